#!/usr/bin/env bash
# The launcher of a real installation (cmake --install into a scratch prefix):
# the first start fills the user's working folder and starts the program inside
# it; later starts keep the results log and the teacher's question file, bring
# back what is missing and take newer installed files.
# Usage: test_launcher.sh BUILD_DIR
set -euo pipefail
# xdotool finds the Cyrillic caption of the message window only in a UTF-8
# locale; a fresh Debian has none.
export LC_ALL=C.UTF-8

BUILD="$1"
T="$(mktemp -d)"
PID=""
cleanup() {
    [ -n "$PID" ] && kill -9 "$PID" 2>/dev/null || true
    rm -rf "$T"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

P="$T/prefix"
cmake --install "$BUILD" --prefix "$P" >"$T/install.log" || { cat "$T/install.log"; fail "cmake --install"; }
SHARE="$P/share/dpu"
PROGRAM="$P/libexec/dpu/dpu"
[ -x "$P/bin/dpu" ] || fail "no launcher in bin"
[ -x "$PROGRAM" ] || fail "no program in libexec/dpu"
[ -f "$SHARE/bonuses.bn" ] && [ ! -s "$SHARE/bonuses.bn" ] || fail "the installed results log is missing or not empty"

mkdir -p "$T/home"
export HOME="$T/home"
export XDG_DATA_HOME="$T/data"
WORK="$T/data/dpu"

same_as_installed() {
    local rel
    while IFS= read -r rel; do
        cmp -s "$SHARE/$rel" "$WORK/$rel" || fail "$rel differs from the installed copy"
    done < <(cd "$SHARE" && find . -type f | sed 's|^\./||')
}

# First start, with the real program: it must be running inside the working
# folder, which then holds every installed run-time file.
QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$P/bin/dpu" >"$T/dpu.log" 2>&1 &
PID=$!
started=""
for _ in $(seq 150); do
    if [ "$(readlink "/proc/$PID/exe" 2>/dev/null)" = "$PROGRAM" ]; then
        started=yes
        break
    fi
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.1
done
[ -n "$started" ] || { cat "$T/dpu.log"; fail "the launcher did not start the program"; }
[ "$(readlink "/proc/$PID/cwd")" = "$WORK" ] || fail "the program runs in $(readlink "/proc/$PID/cwd"), not $WORK"
sleep 1
kill -0 "$PID" 2>/dev/null || { cat "$T/dpu.log"; fail "the program ended right after its start"; }
kill "$PID"
wait "$PID" 2>/dev/null || true
PID=""
same_as_installed
[ "$(ls "$WORK" | wc -l)" -gt 10 ] || fail "the working folder holds too little: $(ls "$WORK")"

# From here a stand-in program tells where it was started and with what.
cat >"$PROGRAM" <<'EOF'
#!/bin/sh
pwd >"$HOME/started-in"
printf '%s\n' "$@" >"$HOME/arguments"
EOF
chmod +x "$PROGRAM"

# Between the starts: results are written, the teacher puts in a question
# file, a picture is lost, another is edited by hand, and an update of the
# program brings a new results template, question file and sound.
head -c 190 /dev/urandom >"$WORK/bonuses.bn"
cp "$WORK/bonuses.bn" "$T/results"
echo "the teacher's own questions" >"$WORK/query.tst"
rm "$WORK/r5.bmp"
echo "edited by hand" >>"$WORK/r2.bmp"
cp "$WORK/r2.bmp" "$T/edited"
touch -d '-1 hour' "$SHARE/r2.bmp"
echo "shipped questions" >"$SHARE/query.tst"
touch -d '+1 hour' "$SHARE/query.tst" "$SHARE/bonuses.bn"
cue=$(cd "$SHARE" && ls *.wav | head -n1)
echo "updated" >>"$SHARE/$cue"
touch -d '+1 hour' "$SHARE/$cue"

"$P/bin/dpu" -x "two words"
[ "$(cat "$HOME/started-in")" = "$WORK" ] || fail "second start in $(cat "$HOME/started-in")"
[ "$(cat "$HOME/arguments")" = "$(printf -- '-x\ntwo words')" ] || fail "arguments not passed on"
cmp -s "$WORK/bonuses.bn" "$T/results" || fail "the results log was replaced"
[ "$(cat "$WORK/query.tst")" = "the teacher's own questions" ] || fail "the teacher's question file was replaced"
cmp -s "$SHARE/r5.bmp" "$WORK/r5.bmp" || fail "a lost picture was not brought back"
cmp -s "$T/edited" "$WORK/r2.bmp" || fail "a picture edited after the installation was replaced"
cmp -s "$SHARE/$cue" "$WORK/$cue" || fail "an updated installed file was not taken"
if ls "$WORK" | grep '\.new' >/dev/null; then fail "temporary copies left behind"; fi

# Without XDG_DATA_HOME, or with a relative one (to be ignored), the folder
# is under ~/.local/share; a symbolic link to the launcher works too.
for xdg in unset relative; do
    rm -rf "$HOME"
    mkdir -p "$HOME"
    if [ "$xdg" = unset ]; then
        env -u XDG_DATA_HOME "$P/bin/dpu"
    else
        ln -s "$P/bin/dpu" "$T/dpu-link"
        XDG_DATA_HOME=relative/data "$T/dpu-link"
        rm "$T/dpu-link"
    fi
    [ "$(cat "$HOME/started-in")" = "$HOME/.local/share/dpu" ] || fail "XDG_DATA_HOME $xdg: started in $(cat "$HOME/started-in")"
    [ -f "$HOME/.local/share/dpu/r1.bmp" ] || fail "XDG_DATA_HOME $xdg: folder not filled"
done

# A working folder that cannot be used stops the launcher: a window with the
# reason (started from the menu nobody sees a terminal), one line on standard
# error, exit status 1, and the program not started.
exec 5>"$T/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
XVFB=$!
exec 5>&-
for _ in $(seq 100); do [ -s "$T/display" ] && break; sleep 0.1; done
[ -s "$T/display" ] || fail "Xvfb did not start"
# The number comes when the server listens; wait until it answers as well.
for _ in $(seq 100); do
    DISPLAY=":$(head -n1 "$T/display")" xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
refused() {
    local what="$1" id rc
    shift
    rm -f "$HOME/started-in"
    DISPLAY=":$(head -n1 "$T/display")" QT_QPA_PLATFORM=xcb "$@" 2>"$T/err" &
    local pid=$!
    for _ in $(seq 100); do
        id=$(DISPLAY=":$(head -n1 "$T/display")" xdotool search --onlyvisible --name '^Допризовна підготовка$' 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$id" ]; then
        kill "$pid" 2>/dev/null || true
        rc=0
        wait "$pid" || rc=$?
        fail "$what: no message window (exit status $rc); the launcher said: $(cat "$T/err")"
    fi
    DISPLAY=":$(head -n1 "$T/display")" xdotool windowfocus --sync "$id" 2>/dev/null || true
    DISPLAY=":$(head -n1 "$T/display")" xdotool key Return 2>/dev/null || true
    rc=0
    wait "$pid" || rc=$?
    [ "$rc" -eq 1 ] || fail "$what: exit status $rc; the launcher said: $(cat "$T/err")"
    [ "$(wc -l <"$T/err")" -eq 1 ] || { cat "$T/err"; fail "$what: not one line on standard error"; }
    [ ! -f "$HOME/started-in" ] || fail "$what: the program was started"
}
rm -rf "$HOME" "$T/data"
mkdir -p "$HOME" "$T/data"
: >"$T/blocked"
refused "XDG_DATA_HOME a file" env XDG_DATA_HOME="$T/blocked" "$P/bin/dpu"
: >"$T/data/dpu"
refused "the working folder a file" env XDG_DATA_HOME="$T/data" "$P/bin/dpu"
rm "$T/data/dpu"
refused "HOME unset" env -u HOME -u XDG_DATA_HOME "$P/bin/dpu"
# A display named but not there (a session without X): the one line and
# status 1, not an abort.
rc=0
env DISPLAY=:999 QT_QPA_PLATFORM=xcb XDG_DATA_HOME="$T/blocked" "$P/bin/dpu" 2>"$T/err" || rc=$?
[ "$rc" -eq 1 ] || fail "a display not there: exit status $rc"
[ "$(wc -l <"$T/err")" -eq 1 ] || { cat "$T/err"; fail "a display not there: not one line on standard error"; }
# A folder prepared by one account and reached by another through
# XDG_DATA_HOME: the launcher writes nothing into the other's files.
if [ "$(id -u)" -eq 0 ]; then
    mkdir -p "$T/data/dpu"
    chown nobody "$T/data/dpu"
    refused "a folder of another user" env XDG_DATA_HOME="$T/data" "$P/bin/dpu"
    chown root "$T/data/dpu"
    : >"$T/data/dpu/bonuses.bn"
    chown nobody "$T/data/dpu/bonuses.bn"
    refused "a file of another user" env XDG_DATA_HOME="$T/data" "$P/bin/dpu"
    [ ! -s "$T/data/dpu/bonuses.bn" ] && [ "$(ls "$T/data/dpu")" = bonuses.bn ] || fail "wrote into another's folder"
    # A home the account cannot write in.
    chmod 755 "$T"
    mkdir -p "$T/rohome"
    # Only where "nobody" can run a program at all (not in a chroot whose top
    # folder is 0700, as a fresh root made under mktemp is).
    if runuser -u nobody -- "$P/bin/dpu-journal" --version >/dev/null 2>&1; then
        refused "home not writable" runuser -u nobody -- env -u XDG_DATA_HOME HOME="$T/rohome" \
            DISPLAY=":$(head -n1 "$T/display")" QT_QPA_PLATFORM=xcb "$P/bin/dpu"
    else
        echo "launcher: the unwritable home is not tried: \"nobody\" cannot run programs here"
    fi
fi
kill "$XVFB"

# Without a window system the reason still goes to standard error.
if env -u DISPLAY XDG_DATA_HOME="$T/blocked" "$P/bin/dpu" 2>"$T/err"; then
    fail "started although the working folder cannot be made"
fi
[ -s "$T/err" ] || fail "no message when the working folder cannot be made"

echo "launcher: ok"
