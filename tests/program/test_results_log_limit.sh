#!/usr/bin/env bash
# The real program under a file size limit (prlimit --fsize) that leaves no
# room for the two records of a practical control: the kernel's SIGXFSZ must
# not kill it; the trainee sees "Disk full.", the log keeps the one record it
# held, whole, and the program goes on until SIGTERM ends it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

start_x
export SDL_AUDIODRIVER=dummy
mkdir -p "$WORK/run"
cp -a "$RUN_DIR"/. "$WORK/run/"
head -c 95 /dev/zero | tr '\0' 'e' > "$WORK/run/bonuses.bn"
# The program's output goes through a pipe: the limit applies to every file
# it writes, and the log of its output must not be cut short by it.
(cd "$WORK/run" && exec prlimit --fsize=200 -- ./dpu > >(cat > "$WORK/dpu.log") 2>&1) &
DPU_PID=$!

main=$(wait_window "ДОПРИЗОВНА ПІДГОТОВКА ЮНАКІВ")
click_until "Регістрація" "$main" 340 433 is_shown "Регістрація"   # КОНТРОЛЬ НЕПОВНОГО РОЗБИРАННЯ-ЗБИРАННЯ АК
reg=$(wait_window "Регістрація")
click_at "$reg" 200 38
xdotool type --delay 30 "Limit"
xdotool key Return

control=$(wait_window "НЕПОВНЕ РОЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА")
# Centres of the parts, in the order they come off and go back.
for p in "421 260" "704 227" "178 200" "449 173" "551 175" "431 174" "517 115" "270 171" \
         "257 132" "546 134" "436 93" "509 64" "475 20" "142 262" "691 279" "392 310"; do
    click_at "$control" $p
done

box=$(wait_window "Information")
xdotool windowfocus "$box" 2>/dev/null || true
xdotool key Return

# The error box: the caption is the program's name.
error=$(wait_window "dpu")
xdotool getwindowname "$error" >/dev/null
kill -0 "$DPU_PID" 2>/dev/null || fail "the program died at the write"
size=$(stat -c %s "$WORK/run/bonuses.bn")
[ "$size" -eq 95 ] || fail "the log holds $size bytes, expected the one record before"
[ "$(head -c 95 "$WORK/run/bonuses.bn" | tr -d 'e' | wc -c)" -eq 0 ] || fail "the record before was changed"
# The box's text is not readable through X; the window tests check "Disk full.".
xdotool windowfocus "$error" 2>/dev/null || true
xdotool key Return
# The question whether to try again comes next, under the same caption: this
# box, by its id, is what must go.
error_box_gone() {
    ! xdotool search --onlyvisible --name "^dpu\$" 2>/dev/null | grep -qx "$error"
}
wait_until "the error box to close on Enter" error_box_gone
is_shown "НЕПОВНЕ РОЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА" || fail "the control window should stay open after a failed write"

kill -TERM "$DPU_PID"
wait_exit
echo "results log limit test passed"
