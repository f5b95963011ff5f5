#!/usr/bin/env bash
# dpu-teacher's question editor with real input: the working folder's
# query.tst opens by itself, the first question is edited by typing and the
# right answer moved with the keyboard, Ctrl+S saves; the saved file passes
# dpu-questions check, holds the edit with its mark, and the previous file is
# kept as query.tst.bak.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2"
source "$(dirname "${BASH_SOURCE[0]}")/teacher_lib.sh"

start_x
mkdir -p "$WORK/data/dpu"
cp "$RUN_DIR/query.tst" "$RUN_DIR"/q*.bmp "$WORK/data/dpu/"
original=$(md5sum < "$WORK/data/dpu/query.tst")
: > "$WORK/data/dpu/bonuses.bn"

start_teacher "$WORK/data/dpu/query.tst"
win=$(wait_window "Кабінет викладача") || exit 1
sleep 1
# The list has the keyboard; Enter edits the question chosen.
xdotool key --window "$win" Return
sleep 0.3
xdotool key ctrl+a
type_text "Скільки набоїв у магазині?"
# Answer 1, then the radio button of answer 3 as the right one (Tab walks
# radio, answer, radio, ...).
xdotool key Tab Tab
sleep 0.2
xdotool key ctrl+a
type_text "30 набоїв"
xdotool key --window "$win" ctrl+s
for _ in $(seq 50); do
    [ -f "$WORK/data/dpu/query.tst.bak" ] && break
    sleep 0.2
done
[ -f "$WORK/data/dpu/query.tst.bak" ] || fail "no backup of the previous file"
[ "$(md5sum < "$WORK/data/dpu/query.tst.bak")" = "$original" ] || fail "the backup is not the previous file"

(cd "$WORK/data/dpu" && "$RUN_DIR/dpu-questions" check query.tst) >"$WORK/check.out" 2>&1 || fail "check: $(cat "$WORK/check.out")"
"$RUN_DIR/dpu-questions" dump "$WORK/data/dpu/query.tst" >"$WORK/dump.txt" || fail "dump"
head -n 20 "$WORK/dump.txt" | grep -q "^питання: Скільки набоїв у магазині?$" || fail "the edit is not saved: $(head -n 8 "$WORK/dump.txt")"
grep -q "^відповідь: !\?30 набоїв$" "$WORK/dump.txt" || fail "the answer is not saved: $(head -n 8 "$WORK/dump.txt")"

xdotool key --window "$win" ctrl+q
wait_exit
echo "ok"
