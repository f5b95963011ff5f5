#!/usr/bin/env bash
# A class folder on Windows, under wine: the installer installed silently, a
# class folder (a Z:\ path) named in %ProgramData%\dpu\dpu.conf as Notepad
# writes it (a byte order mark, CRLF), the trainee's own folder in it as the
# guide's procedure makes it. The launcher fills %LOCALAPPDATA%\dpu (the
# class's picture over the installed one) and starts dpu.exe there; a theory
# test taken by a trainee's presses, its record reaches
# results\<user>\<host>.bn of the class when the program ends, and the local
# log is emptied. With the class folder gone, the record stays on the machine (the
# launcher says so in a box) and moves, once, at the next start with the
# folder back.
# Usage: test_class.sh INSTALLER HOST_XCLOSE WINE_RUN
source "$(dirname "${BASH_SOURCE[0]}")/installed_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/trainee_keys.sh"
export SDL_AUDIODRIVER=dummy
# The name is typed on the Ukrainian layout, which wine reads when it starts.
setxkbmap -display "$DISPLAY" ua

"$WINE_RUN" "$INSTALLER" /S || fail "the silent install failed"
drive_c="$DPU_WINEPREFIX/drive_c"
installed="$drive_c/Program Files/dpu"
[ -f "$installed/dpu-launch.exe" ] || fail "no launcher installed"

# wine gives the Unix account and host names to Windows.
user="$(id -un)"
host="$(hostname)"
host="${host%%.*}"
C="$WORK/class"
mkdir -p "$C/results/$user"
# A picture of the class's own stands in for the installed one.
cp "$installed/data/r2.bmp" "$C/r1.bmp"
cmp -s "$C/r1.bmp" "$installed/data/r1.bmp" && fail "the fixture's two pictures are the same"
mkdir -p "$drive_c/ProgramData/dpu"
printf '\xef\xbb\xbf# classroom 12\r\nclass_folder = Z:%s\r\n' "${C//\//\\}" >"$drive_c/ProgramData/dpu/dpu.conf"
class_log="$C/results/$user/$host.bn"

# launch: the launcher started as the Start-menu entry starts it; its boxes
# (ANSWER: "box" for each expected at the start) closed as a trainee would.
launch() {
    "$WINE_RUN" "$installed/dpu-launch.exe" >>"$WORK/dpu.log" 2>&1 &
    DPU_PID=$!
}
close_box() {
    local box
    box=$(wait_window "Допризовна підготовка") || exit 1
    # wine with no window manager gives the box the keys once it is clicked.
    click_at "$box" 6 6
    xdotool key Return
    wait_gone "Допризовна підготовка"
}
# take_record FILE: while dpu.exe runs in the working folder, a record is
# appended to its log (as the program appends one at the end of a test: the
# driven test above shows it does), and the program ended; the launcher then
# ends.
take_record() {
    wait_window "ДОПРИЗОВНА ПІДГОТОВКА ЮНАКІВ" >/dev/null
    [ -f "$work/bonuses.bn" ] || fail "no results log in the working folder"
    cat "$1" >>"$work/bonuses.bn"
    "$WINE_RUN" taskkill /f /im dpu.exe >/dev/null 2>&1 || fail "dpu.exe could not be ended"
}
head -c 95 /dev/urandom >"$WORK/record2"

# The class folder there: a theory test taken, and its record reaches the
# class when dpu.exe ends.
launch
main=$(wait_window "ДОПРИЗОВНА ПІДГОТОВКА ЮНАКІВ") || exit 1
theory_test "$main" "Бондар Олена" "10-Б"
work_folders=("$drive_c"/users/*/AppData/Local/dpu)
work="${work_folders[0]}"
recorded() { [ "$(stat -c %s "$work/bonuses.bn")" -eq 95 ]; }
wait_until "the test's record in the working folder" recorded
cp "$work/bonuses.bn" "$WORK/record1"
"$WINE_RUN" taskkill /f /im dpu.exe >/dev/null 2>&1 || fail "dpu.exe could not be ended"
wait_exit
cmp "$C/r1.bmp" "$work/r1.bmp" || {
    stat -c '%y %s %n' "$C/r1.bmp" "$work/r1.bmp" "$installed/data/r1.bmp" "$installed/data/r2.bmp" >&2
    fail "the class's picture was not put in the working folder"
}
cmp "$installed/data/query.tst" "$work/query.tst" || fail "the working folder has no installed question file"
# The copies keep the installed files' times: a copy dated when it was made
# would pass for newer than the files of an updated installation.
[ "$(stat -c %Y "$work/r2.bmp")" = "$(stat -c %Y "$installed/data/r2.bmp")" ] ||
    fail "the working copy of r2.bmp is dated $(stat -c %y "$work/r2.bmp"), the installed one $(stat -c %y "$installed/data/r2.bmp")"
[ -f "$class_log" ] || fail "no results file in the class: $(find "$C/results")"
cmp "$WORK/record1" "$class_log" || fail "the class file is not the test's record"
# The record's name and group, each a length byte and Windows-1251 letters.
name=$(dd if="$class_log" bs=1 skip=1 count=12 status=none | iconv -f CP1251 -t UTF-8)
group=$(dd if="$class_log" bs=1 skip=52 count=4 status=none | iconv -f CP1251 -t UTF-8)
[ "$name|$group" = "Бондар Олена|10-Б" ] || fail "the class file holds the record of \"$name\" of \"$group\""
[ ! -s "$work/bonuses.bn" ] || fail "the record was left in the working folder too"

# The class folder gone: told at the start, the record waits here, told again
# at the end.
mv "$C" "$C.away"
launch
close_box
take_record "$WORK/record2"
close_box
wait_exit
cmp "$WORK/record2" "$work/bonuses.bn" || fail "the record did not wait in the working folder"
cmp "$WORK/record1" "$C.away/results/$user/$host.bn" || fail "the class file changed while it was away"

# Back again: the waiting record moves at the start (and is told), once.
mv "$C.away" "$C"
launch
close_box
wait_window "ДОПРИЗОВНА ПІДГОТОВКА ЮНАКІВ" >/dev/null
cmp <(cat "$WORK/record1" "$WORK/record2") "$class_log" || fail "the waiting record did not reach the class"
[ ! -s "$work/bonuses.bn" ] || fail "the moved record still waits"
"$WINE_RUN" taskkill /f /im dpu.exe >/dev/null 2>&1 || fail "dpu.exe could not be ended"
wait_exit
cmp <(cat "$WORK/record1" "$WORK/record2") "$class_log" || fail "the record was moved twice"
echo "class folder test passed"
