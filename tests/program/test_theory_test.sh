#!/usr/bin/env bash
# A whole theory test on the real program under Xvfb, with a question file
# made here by dpu-questions: register, check that Tab with no answer chosen
# stops only at OK and ДАЛІ, answer the questions by clicks on the answers and
# on OK, confirm the level box, and find one "теорія"
# record with the expected score in the results log. The first test of a run
# always asks the records in one order, so the script knows which answer is
# right on each screen.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

start_x
export SDL_AUDIODRIVER=dummy
start_dpu

write_questions "$WORK/questions.txt"
"$RUN_DIR/dpu-questions" build "$WORK/questions.txt" -o "$WORK/run/query.tst" || fail "dpu-questions build"
"$RUN_DIR/dpu-questions" check "$WORK/run/query.tst" >/dev/null || fail "dpu-questions check"

main=$(wait_window "ДОПРИЗОВНА ПІДГОТОВКА ЮНАКІВ")
click_until "Регістрація" "$main" 340 403 is_shown "Регістрація"   # КОНТРОЛЬ ТЕОРЕТИЧНИХ ЗНАНЬ

reg=$(wait_window "Регістрація")
click_at "$reg" 200 38      # the name box
xdotool type --delay 30 "Bondar Olena"
click_at "$reg" 200 78      # the group box
xdotool type --delay 30 "10-B"
xdotool key Return          # ТАК

test_window=$(wait_window "ТЕСТИ")
[ "$(window_size "$test_window")" = "625x542" ] || fail "test window size $(window_size "$test_window")"

# With no answer chosen, Tab goes from OK to ДАЛІ and back to OK: the space bar
# then presses OK, which judges the first question wrong at once.
wait_focus "$test_window"
xdotool key Tab Tab
[ "$(ink "$test_window" 0 0 625 34)" -eq 0 ] || fail "a feedback word before any answer"
xdotool key space
feedback() {
    [ "$(ink "$test_window" 0 0 625 34)" -gt 0 ]
}
wait_until "a feedback word: two Tabs did not bring the focus back to OK" feedback

# The first question went wrong above; the tenth is answered wrong.
answer_questions "$test_window" 1

box=$(wait_window "Information")
xdotool windowfocus "$box" 2>/dev/null || true
xdotool key Return

wait_gone "ТЕСТИ"

log="$WORK/run/bonuses.bn"
size=$(stat -c %s "$log")
[ "$size" -eq 95 ] || fail "the results log holds $size bytes, expected one record of 95"
[ "$(log_byte 94)" = 10 ] || fail "score $(log_byte 94), expected 10"
[ "$(log_text 1 12)" = "Bondar Olena" ] || fail "name \"$(log_text 1 12)\""
[ "$(log_text 52 4)" = "10-B" ] || fail "group \"$(log_text 52 4)\""
[ "$(log_byte 73)" = 6 ] || fail "kind length $(log_byte 73)"
[ "$(log_text 74 6 | od -An -tx1 | tr -d ' \n')" = "f2e5eef0b3ff" ] || fail "the kind is not теорія"

kill -TERM "$DPU_PID"
wait_exit
echo "theory test passed"
