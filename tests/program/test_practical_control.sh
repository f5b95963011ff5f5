#!/usr/bin/env bash
# A whole practical control on the real program under Xvfb: register (the
# registration window keeps the place it is moved to), take the rifle apart
# and put it together by mouse presses on the pictures (one of them a double
# click, which counts as two presses), with both safety actions, confirm the
# scores box, and find two records of 12 with today's date in the results log.
# Then SIGTERM ends the program.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

start_x
export SDL_AUDIODRIVER=dummy
# A fresh Debian has no locale at all: the program alone runs without one
# (the date, the Cyrillic name and the window titles must stay right), while
# xdotool keeps the UTF-8 locale that lib.sh sets.
DPU_NO_LOCALE=1 start_dpu

main=$(wait_window "ДОПРИЗОВНА ПІДГОТОВКА ЮНАКІВ")
click_at "$main" 340 433   # КОНТРОЛЬ НЕПОВНОГО РОЗБИРАННЯ-ЗБИРАННЯ АК

# The registration opens in the middle of the 1024 x 768 screen; moved away
# and left with ВИХІД, it opens again where it was put.
reg=$(wait_window "Регістрація")
pos=$(window_position "$reg")
[ "$pos" = "322,309" ] || fail "registration at $pos, expected 322,309"
xdotool windowmove "$reg" 100 120
moved() {
    [ "$(window_position "$reg")" = "100,120" ]
}
wait_until "the registration window to move to 100,120" moved
click_at "$reg" 249 121     # ВИХІД
wait_gone "Регістрація"
click_until "Регістрація" "$main" 340 433 is_shown "Регістрація"
reg=$(wait_window "Регістрація")
pos=$(window_position "$reg")
[ "$pos" = "100,120" ] || fail "registration shown again at $pos, expected 100,120"
click_at "$reg" 200 38      # the name box
# Typed as a trainee would, on the Ukrainian keyboard layout.
setxkbmap -display "$DISPLAY" ua
xdotool type --delay 30 "Іваненко Петро"
setxkbmap -display "$DISPLAY" us
click_at "$reg" 200 78      # the group box
xdotool type --delay 30 "11-A"
xdotool key Return          # ТАК is the default button

control=$(wait_window "НЕПОВНЕ РОЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА")
# The receiver cover and the return mechanism by one double click.
take_apart_and_assemble "$control" double_click_at

box=$(wait_window "Information")
xdotool windowfocus "$box" 2>/dev/null || true
xdotool key Return

wait_gone "НЕПОВНЕ РОЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА"

log="$WORK/run/bonuses.bn"
size=$(stat -c %s "$log")
[ "$size" -eq 190 ] || fail "the results log holds $size bytes, expected two records of 95"
[ "$(log_byte 94)" = 12 ] || fail "disassembly score $(log_byte 94)"
[ "$(log_byte 189)" = 12 ] || fail "assembly score $(log_byte 189)"
name1251=$(printf 'Іваненко Петро' | iconv -f UTF-8 -t WINDOWS-1251 | od -An -tx1 | tr -d ' \n')
[ "$(log_byte 0)" = 14 ] && [ "$(log_text 1 14 | od -An -tx1 | tr -d ' \n')" = "$name1251" ] \
    || fail "name \"$(log_text 1 14 | iconv -f WINDOWS-1251 -t UTF-8)\""
[ "$(log_text 96 14 | od -An -tx1 | tr -d ' \n')" = "$name1251" ] || fail "second name differs"
[ "$(log_text 52 4)" = "11-A" ] || fail "group \"$(log_text 52 4)\""
today=$(date +%d.%m.%Y)
[ "$(log_byte 62)" = 10 ] && [ "$(log_text 63 10)" = "$today" ] || fail "date \"$(log_text 63 10)\", expected $today"
# The kinds in Windows-1251: "розбирання" first, then "збирання".
[ "$(log_byte 73)" = 10 ] && [ "$(log_byte 168)" = 8 ] || fail "kind lengths $(log_byte 73) and $(log_byte 168)"
[ "$(log_text 74 10 | od -An -tx1 | tr -d ' \n')" = "f0eee7e1e8f0e0ededff" ] || fail "first kind is not розбирання"

# A logout or shutdown ends the program with SIGTERM, music playing or not.
kill -TERM "$DPU_PID"
wait_exit
echo "practical control test passed"
