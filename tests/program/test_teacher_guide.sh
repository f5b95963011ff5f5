#!/usr/bin/env bash
# F1 in dpu-teacher opens the teacher's guide, its first HTML page, in the
# desktop's browser (here a stand-in xdg-open that notes what it was given).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2"
source "$(dirname "${BASH_SOURCE[0]}")/teacher_lib.sh"

start_x
mkdir -p "$WORK/bin"
cat > "$WORK/bin/xdg-open" <<EOS
#!/bin/sh
printf '%s\n' "\$1" >> "$WORK/opened"
EOS
chmod +x "$WORK/bin/xdg-open"
export PATH="$WORK/bin:$PATH"

start_teacher
win=$(wait_window "Кабінет викладача") || exit 1
click_at "$win" 400 400
wait_focus "$win"
xdotool key F1
opened() { [ -s "$WORK/opened" ]; }
wait_until "the guide to be opened" opened
page=$(head -n1 "$WORK/opened")
case "$page" in
file:///*/index.html) ;;
*) fail "F1 opened $page" ;;
esac
path=${page#file://}
[ -f "$path" ] || fail "the guide's page $path is not there"
grep -q '<html lang="uk">' "$path" || fail "$path is no page of the guide"
"$XCLOSE" "$win"
wait_exit
echo "teacher guide test passed"
