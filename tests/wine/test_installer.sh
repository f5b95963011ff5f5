#!/usr/bin/env bash
# The installer under wine: a silent install (/S) puts the program under
# Program Files with its Start-menu entries and an empty results log; the program's
# Start-menu entry starts it through the launcher in the account's
# %LOCALAPPDATA%\dpu, where its window appears and its results log is made;
# the teacher's entry opens the teacher's window; a silent uninstall removes
# the installation and leaves that results log as it was.
# Usage: test_installer.sh INSTALLER HOST_XCLOSE WINE_RUN
source "$(dirname "${BASH_SOURCE[0]}")/installed_session.sh"

drive_c="$DPU_WINEPREFIX/drive_c"
installed="$drive_c/Program Files/dpu"
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Допризовна підготовка юнаків"

"$WINE_RUN" "$INSTALLER" /S || fail "the silent install failed"
"$WINE_RUN" wineboot --shutdown >/dev/null 2>&1 || true
for f in dpu.exe dpu-teacher.exe dpu-journal.exe dpu-questions.exe qt.conf platforms/qwindows.dll \
         dpu-launch.exe uninstall.exe data/query.tst data/r1.bmp data/Arrock2.mid; do
    [ -f "$installed/$f" ] || fail "the installation has no $f"
done
[ ! -e "$installed/bonuses.bn" ] && [ -f "$installed/data/bonuses.bn" ] && [ ! -s "$installed/data/bonuses.bn" ] \
    || fail "the installation carries results, or no empty results log"
for entry in "Допризовна підготовка юнаків" "Кабінет викладача" "Видалити програму"; do
    [ -f "$menu/$entry.lnk" ] || fail "no Start-menu entry \"$entry\""
done

# open_entry NAME: the Start-menu entry opened as Explorer opens it. "start"
# of a link returns at once, leaving nothing of the test's to watch: a
# stand-in process keeps the waits for windows going until close_entry.
open_entry() {
    ("$WINE_RUN" start /unix "$menu/$1.lnk" >>"$WORK/dpu.log" 2>&1 &)
    sleep 600 &
    DPU_PID=$!
}
close_entry() {
    stop_wine
    kill "$DPU_PID"
    wait "$DPU_PID" 2>/dev/null || true
    DPU_PID=""
}
open_entry "Допризовна підготовка юнаків"
main=$(wait_window "ДОПРИЗОВНА ПІДГОТОВКА ЮНАКІВ")
work_folders=("$drive_c"/users/*/AppData/Local/dpu)
work="${work_folders[0]}"
[ -f "$work/query.tst" ] && [ -f "$work/r1.bmp" ] || fail "no run-time files in $work"
[ -f "$work/bonuses.bn" ] || fail "no results log in $work"
# A record's worth of results, as a trainee's would be.
head -c 95 /dev/urandom > "$WORK/record"
cat "$WORK/record" >> "$work/bonuses.bn"
close_entry

open_entry "Кабінет викладача"
wait_window "Кабінет викладача" >/dev/null
close_entry

"$WINE_RUN" "$installed/uninstall.exe" /S || fail "the silent uninstall failed"
# The uninstaller runs from a copy of itself in the temporary folder: wait for it.
gone() { [ ! -e "$installed/dpu.exe" ]; }
wait_until "the uninstaller to remove the program" gone
"$WINE_RUN" wineboot --shutdown >/dev/null 2>&1 || true
[ ! -e "$installed" ] || fail "left under Program Files: $(cd "$installed" && find . | head)"
[ ! -e "$menu" ] || fail "the Start-menu entries are still there"
cmp "$WORK/record" "$work/bonuses.bn" || fail "the uninstall changed the results log"
echo "installer test passed"
