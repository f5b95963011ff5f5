#!/usr/bin/env bash
# dpu-teacher's journal with real input: two logs from two classroom machines
# opened from the command line, a group typed into its filter (the rows shown
# read through dpu-teacher --write-rows), and a record a trainee appends while the
# journal is open showing up by itself; the logs are never written.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2"
source "$(dirname "${BASH_SOURCE[0]}")/teacher_lib.sh"

start_x
ukrainian_keyboard
mkdir -p "$WORK/class/pc1" "$WORK/class/pc2"
# The records are dated days before the machine's today: the program flags a
# record dated after its today, and has no other clock.
day() { date -d "$1 days ago" +%d.%m.%Y; }
d1=$(day 15) d2=$(day 14) d3=$(day 11) d4=$(day 8)
{ result_record "Петренко Іван" "Б-11" "$d1" "теорія" 10
  result_record "Коваль Олена" "А-10" "$d2" "збирання" 5; } > "$WORK/class/pc1/bonuses.bn"
{ result_record "Іваненко Петро" "Б-11" "$d3" "розбирання" 8; } > "$WORK/class/pc2/bonuses.bn"
[ "$(stat -c %s "$WORK/class/pc1/bonuses.bn")" -eq 190 ] || fail "the fixture's records are not 95 bytes each"

start_teacher "$WORK/class/pc1/bonuses.bn" "$WORK/class/pc2/bonuses.bn"
win=$(wait_window "Кабінет викладача") || exit 1
wait_rows 3 "both logs are shown"

# A click gives the window the keyboard (there is no window manager); Ctrl+F
# goes to the search box, and the group filter is next to it.
click_at "$win" 400 400
wait_focus "$win"
xdotool key ctrl+f Tab
type_text "Б-11"
wait_rows 2 "typing the group leaves its two records"
grep -q "^Петренко Іван	Б-11	$d1	теорія	10	Високий" "$WORK/rows.txt" || fail "rows: $(cat "$WORK/rows.txt")"
grep -q "^Іваненко Петро	Б-11" "$WORK/rows.txt" || fail "rows: $(cat "$WORK/rows.txt")"
grep -q "Коваль" "$WORK/rows.txt" && fail "another group is shown"

# A trainee finishes a test on the first machine while the journal is open.
before=$(md5sum < "$WORK/class/pc2/bonuses.bn")
result_record "Шевчук Марія" "Б-11" "$d4" "теорія" 3 >> "$WORK/class/pc1/bonuses.bn"
wait_rows 3 "the appended record appears"
grep -q "^Шевчук Марія	Б-11	$d4	теорія	3	Низький" "$WORK/rows.txt" || fail "rows: $(cat "$WORK/rows.txt")"
[ "$(md5sum < "$WORK/class/pc2/bonuses.bn")" = "$before" ] || fail "a log was written"
[ "$(stat -c %s "$WORK/class/pc1/bonuses.bn")" -eq 285 ] || fail "a log was written"

xdotool key ctrl+q
wait_exit
echo "ok"
