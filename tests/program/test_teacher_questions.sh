#!/usr/bin/env bash
# dpu-teacher's question editor with real input: the working folder's
# query.tst named on the command line opens on the question page, the first
# question and its right answer are edited by typing (Latin letters: the
# keyboard map has them all, so no key is remapped while typing), Ctrl+S saves; the saved file passes
# dpu-questions check, holds the edit with its mark, and the previous file is
# kept as query.tst.bak. Then the program itself takes a theory test from the
# saved file and shows the edited question and answer.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2"
source "$(dirname "${BASH_SOURCE[0]}")/teacher_lib.sh"

start_x
mkdir -p "$WORK/data/dpu"
cp "$RUN_DIR/query.tst" "$RUN_DIR"/q*.bmp "$WORK/data/dpu/"
original=$(md5sum < "$WORK/data/dpu/query.tst")
: > "$WORK/data/dpu/bonuses.bn"

start_teacher "$WORK/data/dpu/query.tst"
win=$(wait_window "Кабінет викладача") || exit 1
# A click on the first question of the list (it gives the window the
# keyboard: there is no window manager), then Enter edits it.
click_at "$win" 100 121
wait_focus "$win"
xdotool key Return
# The focus moves inside the window, where X shows nothing of it: these short
# pauses let it move before the next keys.
sleep 0.3
xdotool key ctrl+a
type_text "Skilky nabojiv u magazyni AK-74?"
# Answer 1, the right one, is next after its radio button.
xdotool key Tab Tab
sleep 0.2
xdotool key ctrl+a
type_text "30 nabojiv"
xdotool key ctrl+s
wait_until "the backup of the previous file (query.tst.bak)" [ -f "$WORK/data/dpu/query.tst.bak" ]
[ "$(md5sum < "$WORK/data/dpu/query.tst.bak")" = "$original" ] || fail "the backup is not the previous file"

(cd "$WORK/data/dpu" && "$(dirname "$TEACHER")/dpu-questions" check query.tst) >"$WORK/check.out" 2>&1 || fail "check: $(cat "$WORK/check.out")"
"$(dirname "$TEACHER")/dpu-questions" dump "$WORK/data/dpu/query.tst" >"$WORK/dump.txt" || fail "dump"
head -n 20 "$WORK/dump.txt" | grep -q "^питання: Skilky nabojiv u magazyni AK-74?$" || fail "the edit is not saved: $(head -n 8 "$WORK/dump.txt")"
grep -q "^відповідь: !30 nabojiv$" "$WORK/dump.txt" || fail "the answer is not saved: $(head -n 8 "$WORK/dump.txt")"

xdotool key ctrl+q
wait_exit

# The first test of a run asks record 0 first: the edited one. Its right
# answer is chosen, then the test is broken off; the details line tells what
# the window showed (the answer's text is read from its button).
start_dpu
cp "$WORK/data/dpu/query.tst" "$WORK/run/query.tst"
main=$(wait_window "ДОПРИЗОВНА ПІДГОТОВКА ЮНАКІВ")
click_until "Регістрація" "$main" 340 403 is_shown "Регістрація"   # КОНТРОЛЬ ТЕОРЕТИЧНИХ ЗНАНЬ
reg=$(wait_window "Регістрація")
wait_focus "$reg"
click_at "$reg" 200 38
xdotool type --delay 30 "Bondar Olena"
click_at "$reg" 200 78
xdotool type --delay 30 "10-B"
xdotool key Return
test_window=$(wait_window "ТЕСТИ")
wait_focus "$test_window"
click_at "$test_window" 110 368   # the first answer
click_at "$test_window" 144 472   # OK
"$XCLOSE" "$test_window"
wait_gone "ТЕСТИ"
details="$WORK/run/bonuses.details"
wait_until "the details of the broken-off test" test -s "$details"
grep -q '"answer":1,"answer_text":"30 nabojiv","answered":true,"asked":true,[^}]*"right":true,"text":"Skilky nabojiv u magazyni AK-74?"' \
    "$details" || fail "the test did not show the edited question: $(cat "$details")"
main=$(wait_window "ДОПРИЗОВНА ПІДГОТОВКА ЮНАКІВ")
"$XCLOSE" "$main"
wait_exit
echo "ok"
