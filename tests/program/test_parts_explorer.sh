#!/usr/bin/env bash
# The parts explorer of the study course on the real program under Xvfb, with
# real mouse moves and clicks: a part shows its hint when the mouse rests on
# it; a click shows the part's texts at once (the second line only for parts
# 3 and 9) and sets that part blinking while the part chosen before comes back
# for good, also after a double click; a click on a part that has just
# blinked out selects nothing. The window's pixels are read off the X server.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

# Each part's picture: left, top, width, height, as the explorer places it
# (src/core/explorer_parts.h); of a picture reaching past the window's 792
# pixels (part 2) only the part inside the window.
WINDOW_WIDTH=792
PLACES="$(dirname "${BASH_SOURCE[0]}")/../../src/core/explorer_parts.h"
PART=("")
while read -r x y w h; do
    [ $((x + w)) -le $WINDOW_WIDTH ] || w=$((WINDOW_WIDTH - x))
    PART+=("$x $y $w $h")
done < <(sed -n '/ExplorerPartPlaces{{/,/}};/p' "$PLACES" | grep -o '{[0-9]*, [0-9]*, [0-9]*, [0-9]*}' | tr -d '{},')
[ ${#PART[@]} -eq 12 ] || fail "the part places in $PLACES: ${PART[*]}"
TITLE="16 424 776 20"      # the part's name
PURPOSE="16 456 776 16"    # what it is for
SECOND="16 488 776 16"     # the second line, parts 3 and 9

# The middle of part N's picture: "X Y".
middle() {
    local r=(${PART[$1]})
    echo "$((r[0] + r[2] / 2)) $((r[1] + r[3] / 2))"
}

shown() {
    [ "$(ink "$gd" ${PART[$1]})" -gt 0 ]
}

# A hash of the title label's pixels: tells which part's name it shows.
title() {
    probe "$gd" $TITLE | cut -d' ' -f6
}

title_is_not() {
    [ "$(title)" != "$1" ]
}

# Clicks part N (twice with "double") and waits until the title has changed:
# every click here moves the choice to another part.
click_part() {
    local before
    before=$(title)
    if [ "${2:-}" = double ]; then
        double_click_at "$gd" $(middle "$1")
    else
        click_at "$gd" $(middle "$1")
    fi
    wait_until "the name of part $1 after a click on it" title_is_not "$before"
}

# Looks at every part 36 times, 50 ms apart, in one reader of the window's
# pixels (a process for each look is too slow on a busy machine to follow a
# blink); prints how often part N was seen hidden, then how often shown, then
# the other parts seen hidden after the first 12 looks, "-" when none was. A
# part the choice has just left may stay hidden until the blink's next tick,
# 400 ms at most.
watch() {
    local rects=() n
    for n in $(seq 11); do rects+=(${PART[$n]}); done
    "$XPROBE" -n 36 -i 50 "$gd" "${rects[@]}" >"$WORK/watch" || fail "cannot read the pixels of the parts"
    awk -v n="$1" '{ part = (NR - 1) % 11 + 1; look = int((NR - 1) / 11) + 1; hidden = $1 == 0
                     if (part == n) { if (hidden) h++; else s++ }
                     else if (hidden && look > 12 && !(part in other)) { other[part]; list = list " " part } }
                   END { print h + 0, s + 0, list == "" ? "-" : list }' "$WORK/watch"
}

# Part N blinks and every other part is shown all the while.
blinks() {
    local hidden seen others
    read -r hidden seen others <<<"$(watch "$1")"
    [ "$hidden" -gt 0 ] && [ "$seen" -gt 0 ] || fail "part $1 does not blink (hidden $hidden, shown $seen times)"
    [ "$others" = "-" ] || fail "part(s) $others hidden while part $1 is chosen"
}

# The width of the hint on show, 0 when none is. The hint is a window of its
# own named after the program; xdotool's search by name does not find it, so
# the names are read one by one.
hint_width() {
    local id
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = dpu ]; then
            window_size "$id" | cut -dx -f1
            return
        fi
    done
    echo 0
}

# Rests the mouse on part N until a hint of another width than OLD shows;
# prints its width.
rest_on() {
    local old="$2" w
    xdotool mousemove --window "$gd" $(middle "$1")
    for _ in $(seq 40); do
        w=$(hint_width)
        if [ "$w" -gt 0 ] && [ "$w" -ne "$old" ]; then
            echo "$w"
            return
        fi
        sleep 0.1
    done
    fail "no hint on part $1"
}

start_x
export SDL_AUDIODRIVER=dummy
start_dpu
main=$(wait_window "ДОПРИЗОВНА ПІДГОТОВКА ЮНАКІВ")
gd=$(course_to "$main" 5)

# Nothing chosen yet: no texts, nothing blinks.
[ "$(ink "$gd" 16 420 776 100)" -eq 0 ] || fail "texts before the first click"
read -r hidden _ others <<<"$(watch 3)"
[ "$hidden" -eq 0 ] || fail "part 3 blinks before any click"
[ "$others" = "-" ] || fail "part(s) $others hidden before any click"

# Hints: the short "ЦІВКА" of part 11, then the long one of part 3.
short=$(rest_on 11 0)
long=$(rest_on 3 "$short")
[ "$long" -gt "$short" ] || fail "the hint of part 3 ($long px) is not wider than that of part 11 ($short px)"

click_part 3
[ "$(ink "$gd" $TITLE)" -gt 0 ] && [ "$(ink "$gd" $PURPOSE)" -gt 0 ] || fail "no texts after a click on part 3"
[ "$(ink "$gd" $SECOND)" -gt 0 ] || fail "part 3 shows no second line"
barrel=$(title)
blinks 3

click_part 1
[ "$(ink "$gd" $SECOND)" -eq 0 ] || fail "part 1 left a second line"
[ "$(title)" != "$barrel" ] || fail "part 1 shows the title of part 3"
blinks 1   # and part 3 is back for good

click_part 9
[ "$(ink "$gd" $SECOND)" -gt 0 ] || fail "part 9 shows no second line"
blinks 9

# Part 4 chosen and blinking. Once it has blinked out, a click on part 6 moves
# the choice, and part 4 stays hidden until the next tick: a click on it in
# that time must not choose it. The two clicks are sent the moment part 4 is
# seen hidden; should the tick come first on a busy machine, part 4 is rightly
# chosen again and the try is repeated.
click_part 4
magazine=$(title)
[ "$(ink "$gd" $SECOND)" -eq 0 ] || fail "part 4 left a second line"
swallowed=""
for _ in 1 2 3 4 5; do
    hid=""
    for _ in $(seq 40); do
        if ! shown 4; then hid=yes; break; fi
        sleep 0.02
    done
    [ -n "$hid" ] || fail "part 4 does not blink"
    xdotool mousemove --window "$gd" $(middle 6) click 1 mousemove --window "$gd" $(middle 4) click 1
    # Let both clicks be handled: no state tells a click that chose nothing
    # from one not handled yet.
    sleep 0.3
    if [ "$(title)" != "$magazine" ]; then
        swallowed=yes
        break
    fi
done
[ -n "$swallowed" ] || fail "a click on the hidden part 4 chose it, five times out of five"
blinks 6   # and part 4 is back
click_part 4
[ "$(title)" = "$magazine" ] || fail "a click on the shown part 4 did not choose it"

# Real double clicks moving the choice, at random moments of the blink and,
# every other time, just as the part chosen before has blinked out: that part
# comes back and stays, the double-clicked one blinks.
chosen=4
tries=0
for next in 6 7 11 4 10 6; do
    tries=$((tries + 1))
    if [ $((tries % 2)) -eq 0 ]; then
        for _ in $(seq 40); do
            shown "$chosen" || break
            sleep 0.02
        done
    else
        sleep "0.$(printf '%03d' $((RANDOM % 400)))"   # a random moment of the blink
    fi
    click_part "$next" double
    blinks "$next"   # and every other part, $chosen among them, is shown
    chosen=$next
done

kill -TERM "$DPU_PID"
wait_exit
echo "parts explorer test passed"
