#!/usr/bin/env bash
# The same session on the Linux program and on dpu.exe under wine, both on
# Xvfb and driven by xdotool: a theory test (one answer wrong on purpose) and
# a practical control taken apart and put together, by the same presses and
# keys. The two results logs must be the same, byte for byte: the records,
# their Windows-1251 names and kinds, the dates and the scores.
# Usage: test_program.sh HOST_RUN_DIR HOST_XCLOSE WINDOWS_RUN_DIR WINE_RUN
source "$(dirname "${BASH_SOURCE[0]}")/../program/lib.sh" "$1" "$2"
WINDOWS_RUN_DIR="$3"
WINE_RUN="$4"
HOST_RUN_DIR="$RUN_DIR"
source "$(dirname "${BASH_SOURCE[0]}")/trainee_keys.sh"

start_x
export SDL_AUDIODRIVER=dummy
# wine starts a program in seconds, and its first start in a fresh prefix
# takes longer still.
DEADLINE=120

# The Linux theory test's questions, asked in a known order.
write_questions "$WORK/questions.txt"
# Built beside the pictures it names, which the tool checks.
mkdir -p "$WORK/run"
cp -a "$HOST_RUN_DIR"/. "$WORK/run/"
"$HOST_RUN_DIR/dpu-questions" build "$WORK/questions.txt" -o "$WORK/run/query.tst" >/dev/null \
    || fail "dpu-questions build"
cp "$WORK/run/query.tst" "$WORK/query.tst"

# session PROGRAM...: the program started in a fresh copy of its run folder
# ($WORK/run, with the questions above and an empty results log), the two
# activities taken, the program ended; its results log left in $WORK/run.
session() {
    local main control
    (cd "$WORK/run" && exec "$@" >"$WORK/dpu.log" 2>&1) &
    DPU_PID=$!

    main=$(wait_window "ДОПРИЗОВНА ПІДГОТОВКА ЮНАКІВ") || exit 1
    theory_test "$main" "Бондар Олена" "10-Б"

    click_until "the registration" "$main" 340 433 is_shown "Регістрація"   # КОНТРОЛЬ НЕПОВНОГО РОЗБИРАННЯ-ЗБИРАННЯ АК
    register "Іваненко Петро" "11-А"
    control=$(wait_window "НЕПОВНЕ РОЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА") || exit 1
    take_apart_and_assemble "$control" click_twice
    confirm
    wait_gone "НЕПОВНЕ РОЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА"

    # Three records: the test, the disassembly and the assembly.
    records() { [ "$(stat -c %s "$WORK/run/bonuses.bn")" -ge 285 ]; }
    wait_until "three records in the results log" records
    kill -TERM "$DPU_PID" 2>/dev/null || true
    wait_exit
}

# fresh_run FOLDER: $WORK/run made anew from FOLDER.
fresh_run() {
    rm -rf "$WORK/run"
    mkdir -p "$WORK/run"
    cp -a "$1"/. "$WORK/run/"
    cp "$WORK/query.tst" "$WORK/run/query.tst"
    : > "$WORK/run/bonuses.bn"
}

# The Cyrillic names are typed on the Ukrainian layout, as a trainee would;
# wine reads the layout when it starts.
setxkbmap -display "$DISPLAY" ua

fresh_run "$HOST_RUN_DIR"
session ./dpu
cp "$WORK/run/bonuses.bn" "$WORK/linux.bn"

# The record holds the date in the system's short date format. The Linux
# program's C.UTF-8 locale has a month name there, for which the program
# writes dd.MM.yyyy; that is also Windows' Ukrainian short date, given to wine.
"$WINE_RUN" reg add 'HKCU\Control Panel\International' /v sShortDate /t REG_SZ \
    /d dd.MM.yyyy /f >/dev/null 2>&1 || fail "cannot set wine's short date format"

fresh_run "$WINDOWS_RUN_DIR"
session "$WINE_RUN" ./dpu.exe
cp "$WORK/run/bonuses.bn" "$WORK/windows.bn"
"$WINE_RUN" --stop

[ "$(stat -c %s "$WORK/linux.bn")" -eq 285 ] \
    || fail "the Linux program wrote $(stat -c %s "$WORK/linux.bn") bytes, expected three records of 95"
if ! cmp "$WORK/linux.bn" "$WORK/windows.bn"; then
    echo "Linux:" >&2; od -c "$WORK/linux.bn" >&2
    echo "Windows:" >&2; od -c "$WORK/windows.bn" >&2
    fail "dpu.exe under wine wrote another results log than the Linux program"
fi
echo "dpu.exe under wine wrote the same results log as the Linux program"
