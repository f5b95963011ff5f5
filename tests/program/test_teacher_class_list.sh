#!/usr/bin/env bash
# Who has not done it yet, as a teacher finds out on a 1024x768 screen: the
# class folder's journal open, the summary page chosen and the group's list
# typed in its box from the keyboard and saved, one pupil's account (with a
# blank, quoted) typed after the name in Latin letters; the list lands in
# the class folder as one name a line, the summary shows the pupils without an attempt, and a listed
# pupil's record in another account's folder is flagged at once (SHOT=FILE
# keeps a picture of the screen for a person to look at).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2"
source "$(dirname "${BASH_SOURCE[0]}")/teacher_lib.sh"

start_x
ukrainian_keyboard
# One account's folder of a class (the folder of whoever runs the test: the
# window reads only folders that are their accounts'), from two machines.
account="$WORK/class/results/$(id -un)"
mkdir -p "$account"
# The records are dated days before the machine's today: the program flags a
# record dated after its today, and has no other clock.
d1=$(date -d "15 days ago" +%d.%m.%Y) d2=$(date -d "14 days ago" +%d.%m.%Y)
result_record "Петренко Іван" "Б-11" "$d1" "теорія" 10 > "$account/pc1.bn"
result_record "Коваль Олена" "Б-11" "$d2" "збирання" 5 > "$account/pc2.bn"

start_teacher "$WORK/class"
win=$(wait_window "Кабінет викладача") || exit 1
wait_rows 2 "the class's records are shown"

# The summary's page by its tab (the second under the filters at 1024x768),
# then its button by its letter.
click_at "$win" 400 300
wait_focus "$win"
click_at "$win" 120 135
xdotool key alt+Cyrillic_es
list=$(wait_window "Список групи") || exit 1
wait_focus "$list"
# The group offered is the journal's only one; Tab goes to the names.
xdotool key Tab
type_text "Петренко Іван"
# The account in Latin letters, as a teacher switches the layout to type it;
# it has a blank, as Windows accounts may, so it is quoted.
setxkbmap us
type_text ' @"ivan 2"'
ukrainian_keyboard
xdotool key Return
type_text "Гнатюк Олена"
xdotool key Return
type_text "Ярема Ганна"
xdotool key alt+Cyrillic_ze
wait_gone "Список групи"

saved="$WORK/class/class-lists/Б-11.txt"
[ -f "$saved" ] || fail "no list saved: $(ls -R "$WORK/class")"
[ "$(cat "$saved")" = "Петренко Іван @\"ivan 2\"
Гнатюк Олена
Ярема Ганна" ] || fail "the list saved: $(cat "$saved")"

# Petrenko's record came from another account than his "ivan 2":
# its row says so.
deadline=$((SECONDS + DEADLINE))
until grep -q "^Петренко Іван"$'\t'".*чужого облікового запису" "$WORK/rows.txt"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the record from another account is not flagged: $(cat "$WORK/rows.txt")"
    sleep 0.1
done

[ -n "${SHOT:-}" ] && import -window root "$SHOT"
# With no window manager the keyboard goes back to the window by a click.
click_at "$win" 500 500
wait_focus "$win"
xdotool key ctrl+q
wait_exit
echo "ok"
