#!/usr/bin/env bash
# The study course on the real program under Xvfb, with real key presses:
# НАВЧАННЯ opens the first window; three presses of the space bar turn its
# pages and each further press opens exactly one next window; the space bar in
# ДОДАТКОВІ ЧАСТИНИ closes all six and leaves the main window. Then the course
# is left twice by the close box: from the animation window and from the
# first page. SIGTERM ends the program.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

CAPTIONS=("${COURSE_CAPTIONS[@]}")

# Lets a press settle, then checks that the window after CAPTIONS[$1] has not
# opened: one press opens at most one window. The pause is the check: a
# window that does not open leaves no state to wait for.
not_yet() {
    local next=$(($1 + 1))
    sleep 0.6
    [ "$next" -ge ${#CAPTIONS[@]} ] && return 0
    ! is_shown "${CAPTIONS[$next]}" || fail "one press went on to \"${CAPTIONS[$next]}\""
}

# Every course window gone, the main window still there and the program alive.
course_over() {
    local caption
    for caption in "${CAPTIONS[@]}"; do
        wait_gone "$caption"
    done
    kill -0 "$DPU_PID" 2>/dev/null || fail "the program ended with the course"
    is_shown "ДОПРИЗОВНА ПІДГОТОВКА ЮНАКІВ" || fail "the main window is gone"
}

# Opens the course; prints the first window's id once it has the keyboard.
start_course() {
    local id
    click_until "${CAPTIONS[0]}" "$main" 340 343 is_shown "${CAPTIONS[0]}"   # НАВЧАННЯ
    id=$(wait_window "${CAPTIONS[0]}") || exit 1
    wait_focus "$id"
    echo "$id"
}

start_x
export SDL_AUDIODRIVER=dummy
start_dpu
main=$(wait_window "ДОПРИЗОВНА ПІДГОТОВКА ЮНАКІВ")

# The whole course, one window a press.
start_course >/dev/null
for _ in 1 2 3; do   # pages 2, 3 and 4
    xdotool key space
    not_yet 0
done
for i in 1 2 3 4 5; do
    xdotool key space
    id=$(wait_window "${CAPTIONS[$i]}")
    wait_focus "$id"
    not_yet "$i"
done
xdotool key Return   # only the space bar ends the course
sleep 0.3            # as in not_yet: the window staying is the check
is_shown "${CAPTIONS[5]}" || fail "Enter closed ДОДАТКОВІ ЧАСТИНИ"
xdotool key space
course_over

# The close box in the middle of the course closes it all.
start_course >/dev/null
xdotool key space space space space   # pages 2, 3 and 4, then the next window
id=$(wait_window "${CAPTIONS[1]}")
wait_focus "$id"
xdotool key space
animation=$(wait_window "${CAPTIONS[2]}")
"$XCLOSE" "$animation"
course_over

# And on the first page.
first=$(start_course)
"$XCLOSE" "$first"
course_over

kill -TERM "$DPU_PID"
wait_exit
echo "course test passed"
