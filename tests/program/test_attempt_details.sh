#!/usr/bin/env bash
# The details log of the real program under Xvfb: a theory test taken by
# clicks with one question put off with ДАЛІ and two answered wrong, then a
# second test closed by its close box after three answers. dpu-journal
# --questions --csv counts the two wrong answers, the put-off question once,
# and the broken-off test writes no record but a "перервано" line.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
export LC_ALL=C.UTF-8

start_x
export SDL_AUDIODRIVER=dummy
start_dpu

write_questions "$WORK/questions.txt"
"$RUN_DIR/dpu-questions" build "$WORK/questions.txt" -o "$WORK/run/query.tst" || fail "dpu-questions build"

main=$(wait_window "ДОПРИЗОВНА ПІДГОТОВКА ЮНАКІВ")
click_until "Регістрація" "$main" 340 403 is_shown "Регістрація"   # КОНТРОЛЬ ТЕОРЕТИЧНИХ ЗНАНЬ
reg=$(wait_window "Регістрація")
click_at "$reg" 200 38      # the name box
xdotool type --delay 30 "Bondar Olena"
click_at "$reg" 200 78      # the group box
xdotool type --delay 30 "10-B"
xdotool key Return          # ТАК

test_window=$(wait_window "ТЕСТИ")
answer_y=(0 368 392 416)    # the middles of ans1, ans2, ans3
# The first test of a run asks records 0 3 10 11 5 8 9 2 4 6 7 1; ДАЛІ on
# the first puts record 0 off to the end.
click_at "$test_window" 480 472   # ДАЛІ
order=(3 10 11 5 8 9 2 4 6 7 1 0)
for k in $(seq 0 11); do
    r=${order[$k]}
    n=$((r % 3 + 1))
    # Records 10 and 8 are answered wrong.
    if [ "$r" -eq 10 ] || [ "$r" -eq 8 ]; then n=$((n % 3 + 1)); fi
    click_at "$test_window" 110 "${answer_y[$n]}"
    click_at "$test_window" 144 472   # OK
done
box=$(wait_window "Information")
xdotool windowfocus "$box" 2>/dev/null || true
xdotool key Return
wait_gone "ТЕСТИ"

log="$WORK/run/bonuses.bn"
details="$WORK/run/bonuses.details"
journal="$RUN_DIR/dpu-journal"
questions() {
    "$journal" --questions --csv "$log" > "$WORK/questions.csv" 2> "$WORK/journal.err" \
        || fail "dpu-journal --questions: $(cat "$WORK/journal.err")"
    [ ! -s "$WORK/journal.err" ] || fail "dpu-journal found damage: $(cat "$WORK/journal.err")"
    tr -d '\r' < "$WORK/questions.csv" | sed '1s/^\xEF\xBB\xBF//' > "$WORK/questions.txt"
}
questions
[ "$(head -n1 "$WORK/questions.txt")" = "питання,задано,правильно,неправильно,без відповіді" ] || fail "CSV header"
[ "$(wc -l < "$WORK/questions.txt")" -eq 13 ] || fail "$(wc -l < "$WORK/questions.txt") lines, expected a header and 12"
# Hardest first: the two wrong ones, then the rest, each right once; the
# question put off is counted once as asked.
printf 'Питання номер 10?,1,0,1,0\nПитання номер 8?,1,0,1,0\n' | diff - <(sed -n 2,3p "$WORK/questions.txt") >&2 \
    || fail "the two wrong answers are not first"
grep -qxF "Питання номер 0?,1,1,0,0" "$WORK/questions.txt" || fail "the put-off question is not counted once"
[ "$(tail -n +4 "$WORK/questions.txt" | grep -c ',1,1,0,0$')" -eq 10 ] || fail "the rest are not right once each"

# A second test, closed by its close box after three answers.
click_until "Регістрація" "$main" 340 403 is_shown "Регістрація"
reg=$(wait_window "Регістрація")
xdotool windowfocus "$reg" 2>/dev/null || true
xdotool key Return          # ТАК, the same name and group
test_window=$(wait_window "ТЕСТИ")
for _ in 1 2 3; do
    click_at "$test_window" 110 368
    click_at "$test_window" 144 472
done
"$XCLOSE" "$test_window"
wait_gone "ТЕСТИ"

[ "$(stat -c %s "$log")" -eq 95 ] || fail "the results log holds $(stat -c %s "$log") bytes, expected one record"
[ "$(log_byte 94)" = 10 ] || fail "score $(log_byte 94), expected 10"
[ -f "$details" ] && [ ! -L "$details" ] || fail "no details log"
[ "$(wc -l < "$details")" -eq 2 ] || fail "the details log holds $(wc -l < "$details") lines, expected 2"
# UTF-8 as it is, not escaped.
grep -q '"kind":"теорія"' "$details" || fail "the kind is not written in UTF-8"
grep -q '"text":"Питання номер 10?"' "$details" || fail "the question text is not written in UTF-8"
[ "$(sed -n 2p "$details" | grep -o '"ended":"[^"]*"')" = '"ended":"перервано"' ] || fail "the second line is not перервано"
[ "$(sed -n 2p "$details" | grep -o '"answered":true' | wc -l)" -eq 3 ] || fail "the broken-off line has not 3 answers"
[ "$(sed -n 1p "$details" | grep -o '"put_off":1' | wc -l)" -eq 1 ] || fail "the put-off question is not marked once"

# The journal keeps the broken-off test apart and the record one to one.
"$journal" --times --csv "$log" | tr -d '\r' > "$WORK/times.csv"
[ "$(grep -c ',завершено,' "$WORK/times.csv")" -eq 1 ] || fail "the finished test is not matched to its record"
[ "$(grep -c ',перервано,' "$WORK/times.csv")" -eq 1 ] || fail "the broken-off test is not listed as перервано"
"$journal" "$log" > "$WORK/table.txt"
grep -q "Спроби без балу" "$WORK/table.txt" || fail "the table does not list the broken-off test apart"

kill -TERM "$DPU_PID"
wait_exit
echo "details log passed"
