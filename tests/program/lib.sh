# Shared by the whole-program tests: a private X server, a scratch copy of the
# run folder, the real program started in it, and ways to find its windows.
# Usage: source lib.sh RUN_DIR XCLOSE

set -euo pipefail

# xdotool matches window titles and types text by the caller's locale: outside
# a UTF-8 one it cannot find a Cyrillic title. A fresh Debian has no LANG.
export LC_ALL=C.UTF-8

RUN_DIR="$1"
XCLOSE="$2"
# Reads window pixels (tests/program/xprobe.c), built beside xclose.
XPROBE="$(dirname "$XCLOSE")/xprobe"
WORK="$(mktemp -d)"
DPU_PID=""
XVFB_PID=""

cleanup() {
    local status=$?
    [ -n "$DPU_PID" ] && kill -9 "$DPU_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    # A sanitized build (build-asan) reports memory errors, leaks and
    # undefined behaviour in the program's output: any one fails the test.
    if [ -f "$WORK/dpu.log" ] && grep -qE "ERROR: [A-Za-z]+Sanitizer|runtime error:" "$WORK/dpu.log"; then
        echo "FAIL: the sanitizer reported an error" >&2
        sed 's/^/dpu: /' "$WORK/dpu.log" >&2
        status=1
    fi
    rm -rf "$WORK"
    exit "$status"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        import -window root "/tmp/dpu-fail-$$.png" 2>/dev/null && echo "screenshot: /tmp/dpu-fail-$$.png" >&2
    fi
    [ -f "$WORK/dpu.log" ] && sed 's/^/dpu: /' "$WORK/dpu.log" >&2
    exit 1
}

start_x() {
    exec 5> "$WORK/display"
    Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$WORK/display" ] && break
        sleep 0.1
    done
    [ -s "$WORK/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$WORK/display")"
    # The program must come up on this X server whatever platform the caller
    # chose for Qt (the window tests use offscreen).
    export QT_QPA_PLATFORM=xcb
}

# Copies the run folder and starts the program inside the copy.
# A byte of the results log in the run folder, as a number, and a run of its bytes.
log_byte() { od -An -tu1 -j "$1" -N1 "$WORK/run/bonuses.bn" | tr -d ' '; }
log_text() { dd if="$WORK/run/bonuses.bn" bs=1 skip="$1" count="$2" status=none; }

start_dpu() {
    mkdir -p "$WORK/run"
    cp -a "$RUN_DIR"/. "$WORK/run/"
    : > "$WORK/run/bonuses.bn"
    # DPU_NO_LOCALE=1: the program alone runs as on a machine with no locale.
    local locale_env=()
    if [ "${DPU_NO_LOCALE:-0}" = 1 ]; then
        locale_env=(-u LC_ALL -u LANG -u LANGUAGE -u LC_CTYPE -u LC_TIME -u LC_MESSAGES)
    fi
    (cd "$WORK/run" && exec env "${locale_env[@]}" ./dpu >"$WORK/dpu.log" 2>&1) &
    DPU_PID=$!
}

# How long a wait for a state (a window, a file, a picture) may take before
# the test fails: generous, as the machine may be loaded; the waits poll, so
# the normal case is quick.
DEADLINE=30

# Polls until COMMAND succeeds; past the deadline the test fails, naming WHAT
# it waited for. Usage: wait_until WHAT [-t SECONDS] COMMAND [ARGS...]
# (COMMAND runs anew at each look: a test of a changing value is a function.)
wait_until() {
    local what="$1" seconds="$DEADLINE"
    shift
    if [ "$1" = -t ]; then
        seconds="$2"
        shift 2
    fi
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "waited $seconds s for $what"
        sleep 0.1
    done
}

# Waits for a visible window with exactly this caption; prints its id.
wait_window() {
    local caption="$1" id deadline=$((SECONDS + DEADLINE))
    while [ "$SECONDS" -lt "$deadline" ]; do
        id=$(xdotool search --onlyvisible --name "^${caption}\$" 2>/dev/null | head -n1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        kill -0 "$DPU_PID" 2>/dev/null || fail "the program ended while waiting for \"$caption\""
        sleep 0.1
    done
    fail "no window \"$caption\" within $DEADLINE s"
}

# Whether a visible window has exactly this caption.
is_shown() {
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

# Waits until the window with this id has the keyboard: a window shown under
# a bare X server takes it a moment after it shows.
has_focus() {
    [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$1" ]
}
wait_focus() {
    wait_until "window $1 to take the keyboard" has_focus "$1"
}

# Client size as WIDTHxHEIGHT (no window manager: the window is the client).
window_size() {
    xdotool getwindowgeometry "$1" | awk '/Geometry/ {print $2}'
}

# Top-left corner on the screen as X,Y.
window_position() {
    xdotool getwindowgeometry "$1" | awk '/Position/ {print $2}'
}

# Waits until no visible window has this caption.
wait_gone() {
    local caption="$1" deadline=$((SECONDS + DEADLINE))
    while is_shown "$caption"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the window \"$caption\" is still there after $DEADLINE s"
        sleep 0.1
    done
}

# A press of the left button at client coordinates. The pauses pace the
# input as a hand would (the pointer rests before the press); they wait for
# no state: the program takes the X events in order.
click_at() {
    xdotool mousemove --window "$1" "$2" "$3" sleep 0.1 click 1 sleep 0.15
}

# Waits until WINDOW stays where it is for a moment: a window manager that
# places a window again as it comes back from another (Openbox after a
# restore) moves it under a press aimed at one of its buttons, and the press
# lands on the button below.
window_place() {
    xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/^ *Position: //p'
}
wait_still() {
    local before after
    before=$(window_place "$1")
    for _ in $(seq 50); do
        sleep 0.2
        after=$(window_place "$1")
        [ "$after" = "$before" ] && return 0
        before=$after
    done
}

# Clicks at client coordinates until COMMAND succeeds: a press that lands in
# the moment a modal loop unwinds is lost, as it would be for a person, who
# presses again. Usage: click_until WHAT WINDOW X Y COMMAND [ARGS...]
click_until() {
    local what="$1" window="$2" x="$3" y="$4" deadline=$((SECONDS + DEADLINE))
    shift 4
    while [ "$SECONDS" -lt "$deadline" ]; do
        wait_still "$window"
        click_at "$window" "$x" "$y"
        for _ in $(seq 30); do
            "$@" && return 0
            sleep 0.1
        done
    done
    fail "clicked for $DEADLINE s and no $what"
}

# Types TEXT (Ukrainian letters, digits, space, "-", "'") by the keys of the
# "ua" layout (setxkbmap ua), capitals as Shift and the letter's key. Unlike
# `xdotool type`, which binds a letter it cannot match to a spare keycode for
# the moment of the press, it only presses keys the layout has: wine reads the
# keyboard map once, at its start, and takes such a press for another letter.
# The keys go at a typist's pace: at 60 ms apart wine now and then took one
# letter for the next.
declare -A UA_KEYSYMS=(
    [а]=Cyrillic_a [б]=Cyrillic_be [в]=Cyrillic_ve [г]=Cyrillic_ghe
    [ґ]=Ukrainian_ghe_with_upturn [д]=Cyrillic_de [е]=Cyrillic_ie [є]=Ukrainian_ie
    [ж]=Cyrillic_zhe [з]=Cyrillic_ze [и]=Cyrillic_i [і]=Ukrainian_i [ї]=Ukrainian_yi
    [й]=Cyrillic_shorti [к]=Cyrillic_ka [л]=Cyrillic_el [м]=Cyrillic_em [н]=Cyrillic_en
    [о]=Cyrillic_o [п]=Cyrillic_pe [р]=Cyrillic_er [с]=Cyrillic_es [т]=Cyrillic_te
    [у]=Cyrillic_u [ф]=Cyrillic_ef [х]=Cyrillic_ha [ц]=Cyrillic_tse [ч]=Cyrillic_che
    [ш]=Cyrillic_sha [щ]=Cyrillic_shcha [ь]=Cyrillic_softsign [ю]=Cyrillic_yu
    [я]=Cyrillic_ya [" "]=space [-]=minus ["'"]=apostrophe
)
type_ua() {
    local text="$1" keys=() c lower i
    for ((i = 0; i < ${#text}; i++)); do
        c="${text:i:1}"
        lower="${c,,}"
        if [[ "$c" == [0-9] ]]; then
            keys+=("$c")
        elif [ -n "${UA_KEYSYMS[$lower]:-}" ]; then
            if [ "$c" = "$lower" ]; then keys+=("${UA_KEYSYMS[$lower]}"); else keys+=("shift+${UA_KEYSYMS[$lower]}"); fi
        else
            fail "type_ua: no key for \"$c\""
        fi
    done
    xdotool key --delay 150 "${keys[@]}"
}

# A real double click of the left button at client coordinates: the X server
# sends two presses 60 ms apart, which Qt takes as a double click. The pause
# after it keeps the next press out of the double-click interval.
double_click_at() {
    xdotool mousemove --window "$1" "$2" "$3" sleep 0.1 click --repeat 2 --delay 60 1 sleep 0.5
}

wait_exit() {
    local deadline=$((SECONDS + DEADLINE))
    while kill -0 "$DPU_PID" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the program did not end within $DEADLINE s"
        sleep 0.1
    done
    wait "$DPU_PID" 2>/dev/null || true
    DPU_PID=""
}

# Pixels of a window's rectangle: "COUNT LEFT TOP RIGHT BOTTOM HASH", COUNT of
# them other than the ground colour (RRGGBB, white if left out) and the box
# they lie in. Usage: probe WINDOW X Y WIDTH HEIGHT [GROUND]
probe() {
    "$XPROBE" "$@" || fail "cannot read the pixels of window $1"
}

# How many pixels of the rectangle are not the ground colour.
ink() {
    probe "$@" | cut -d' ' -f1
}

# The question file the theory tests take, as dpu-questions source, to FILE:
# twelve questions, answer r mod 3 + 1 right on record r, every picture one
# that ships. The first test of a run asks them in a known order (below).
write_questions() {
    local pictures=(q01_rifle q02_caliber q03_magazine q04_range q05_velocity q06_rate
                    q07_carrier q08_return q09_bolt q10_cover q11_order q12_safety)
    local r n mark
    {
        for r in $(seq 0 11); do
            echo "питання: Питання номер $r?"
            for n in 1 2 3; do
                mark=""
                [ "$n" -eq $((r % 3 + 1)) ] && mark="!"
                echo "відповідь: ${mark}Відповідь $n"
            done
            echo "малюнок: ${pictures[$r]}.bmp"
            echo
        done
    } > "$1"
}

# Answers the questions of write_questions on the test window WINDOW, from
# the FIRST-th shown (0 to 11) to the last, by a click on the answer and one
# on OK: each right but the tenth.
answer_questions() {
    local window="$1" first="$2" k r n
    local order=(0 3 10 11 5 8 9 2 4 6 7 1)
    local answer_y=(0 368 392 416)    # the middles of ans1, ans2, ans3
    for ((k = first; k < 12; k++)); do
        r=${order[$k]}
        n=$((r % 3 + 1))
        if [ "$k" -eq 9 ]; then n=$((n % 3 + 1)); fi
        click_at "$window" 110 "${answer_y[$n]}"
        click_at "$window" 144 472   # OK
    done
}

# The practical control taken apart and put together on the window CONTROL,
# each part pressed at its centre in its order and both safety actions at
# their moment. PAIR presses (500, 175), on the receiver cover at stage 4 and
# on the return mechanism at stage 5: double_click_at takes off both at once,
# click_twice one after the other.
take_apart_and_assemble() {
    local control="$1" pair="$2" p
    click_at "$control" 421 260          # 1 magazine
    click_at "$control" 400 404          # the safety, at stage 2: the right moment
    click_at "$control" 704 227          # 2 cleaning-kit case
    click_at "$control" 178 200          # 3 cleaning rod
    "$pair" "$control" 500 175           # 4 receiver cover, 5 return mechanism
    for p in "431 174" "517 115" "270 171" \
             "257 132" "546 134" "436 93" "509 64" "475 20"; do
        click_at "$control" $p
    done
    click_at "$control" 400 404          # the safety, at assembly stage 4
    for p in "142 262" "691 279" "392 310"; do
        click_at "$control" $p
    done
}
click_twice() { click_at "$@"; click_at "$@"; }

# The study course's windows in their order.
COURSE_CAPTIONS=(
    "АВТОМАТ КАЛАШНИКОВА"
    "ЗАРУБІЖНІ АНАЛОГИ АВТОМАТА КАЛАШНИКОВА"
    "ПРИНЦИП ДІЇ АВТОМАТА КАЛАШНИКОВА"
    "ОСНОВНІ ХАРАКТЕРИСТИКИ АВТОМАТА КАЛАШНИКОВА"
    "ОСНОВНІ ЧАСТИНИ І МЕХАНІЗМИ АВТОМАТА КАЛАШНИКОВА ТА ЇХ ПРИЗНАЧЕННЯ"
    "ДОДАТКОВІ ЧАСТИНИ"
)

# From the main window MAIN: НАВЧАННЯ, then the space bar up to the course's
# window number STEP (1 to 6); prints that window's id.
course_to() {
    local main="$1" step="$2" id i
    click_at "$main" 340 343   # НАВЧАННЯ
    # A failure inside $(...) ends only that subshell: pass it on.
    id=$(wait_window "${COURSE_CAPTIONS[0]}") || exit 1
    wait_focus "$id"
    xdotool key space space space   # pages 2, 3 and 4
    for ((i = 1; i < step; i++)); do
        xdotool key space
        id=$(wait_window "${COURSE_CAPTIONS[$i]}") || exit 1
        wait_focus "$id"
    done
    echo "$id"
}
