#!/usr/bin/env bash
# The installer under wine: a silent install (/S) puts the program under
# Program Files with its Start-menu entries and no results log; the program's
# Start-menu entry starts it in the account's %LOCALAPPDATA%\dpu, where its
# window appears and its results log is made; a silent uninstall removes the
# installation and leaves that results log as it was.
# Usage: test_installer.sh INSTALLER HOST_XCLOSE WINE_RUN
source "$(dirname "${BASH_SOURCE[0]}")/../program/lib.sh" . "$2"
INSTALLER="$1"
WINE_RUN="$3"
# A wine prefix of its own: what the installer writes stays out of the one
# the other tests use, and goes with $WORK.
export DPU_WINEPREFIX="$WORK/wineprefix"
DEADLINE=120

start_x
stop_wine() { "$WINE_RUN" --stop 2>/dev/null || true; }
trap 'stop_wine; cleanup' EXIT

drive_c="$DPU_WINEPREFIX/drive_c"
installed="$drive_c/Program Files/dpu"
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Допризовна підготовка юнаків"

"$WINE_RUN" "$INSTALLER" /S || fail "the silent install failed"
"$WINE_RUN" wineboot --shutdown >/dev/null 2>&1 || true
for f in dpu.exe dpu-teacher.exe dpu-journal.exe dpu-questions.exe qt.conf platforms/qwindows.dll \
         dpu-start.cmd uninstall.exe once/query.tst data/r1.bmp data/Arrock2.mid; do
    [ -f "$installed/$f" ] || fail "the installation has no $f"
done
[ ! -e "$installed/bonuses.bn" ] && [ ! -e "$installed/data/bonuses.bn" ] \
    || fail "the installation carries a results log"
for entry in "Допризовна підготовка юнаків" "Кабінет викладача" "Видалити програму"; do
    [ -f "$menu/$entry.lnk" ] || fail "no Start-menu entry \"$entry\""
done

# The Start-menu entry, opened as Explorer opens it.
("$WINE_RUN" start /unix "$menu/Допризовна підготовка юнаків.lnk" >"$WORK/dpu.log" 2>&1 &)
main=$(wait_window "ДОПРИЗОВНА ПІДГОТОВКА ЮНАКІВ")
work_folders=("$drive_c"/users/*/AppData/Local/dpu)
work="${work_folders[0]}"
[ -f "$work/query.tst" ] && [ -f "$work/r1.bmp" ] || fail "no run-time files in $work"
[ -f "$work/bonuses.bn" ] || fail "no results log in $work"
# A record's worth of results, as a trainee's would be.
head -c 95 /dev/urandom > "$WORK/record"
cat "$WORK/record" >> "$work/bonuses.bn"
stop_wine

"$WINE_RUN" "$installed/uninstall.exe" /S || fail "the silent uninstall failed"
# The uninstaller runs from a copy of itself in the temporary folder: wait for it.
gone() { [ ! -e "$installed/dpu.exe" ]; }
wait_until "the uninstaller to remove the program" gone
"$WINE_RUN" wineboot --shutdown >/dev/null 2>&1 || true
[ ! -e "$installed" ] || fail "left under Program Files: $(cd "$installed" && find . | head)"
[ ! -e "$menu" ] || fail "the Start-menu entries are still there"
cmp "$WORK/record" "$work/bonuses.bn" || fail "the uninstall changed the results log"
echo "installer test passed"
