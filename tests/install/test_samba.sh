#!/usr/bin/env bash
# The guide's Samba share, served by a real smbd of our own on the loopback:
# the share section is taken word for word from docs/class-folder.md (only its
# path and group names are the test's), beside a [global] that keeps every
# file of smbd in a temporary folder. The class folder is prepared by the
# installed dpu-class-setup for two trainee accounts and a teacher. testparm
# takes the configuration without a warning; through smbclient a trainee can
# neither delete, rename, overwrite nor read a classmate's results, nor create
# anything directly in results/ or in a classmate's folder, nor touch the
# teacher's questions; each trainee puts and appends to their own; the
# teacher reads both trainees' files byte for byte. (No cifs client in the
# kernel here: the program itself is tried on a local folder by test_class.sh.)
# Needs root (CI runs as root). Usage: test_samba.sh BUILD_DIR
set -euo pipefail
export LC_ALL=C.UTF-8

BUILD="$1"
. "$(dirname "$0")/class_accounts.sh"
GUIDE="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/docs/class-folder.md"
if [ "$(id -u)" -ne 0 ]; then
    echo "samba: skipped (needs root to make accounts and mount the class folder)"
    exit 77
fi
for tool in smbd testparm smbclient smbpasswd; do
    command -v "$tool" >/dev/null || { echo "FAIL: no $tool: run scripts/install-deps.sh" >&2; exit 1; }
done

T="$(mktemp -d)"
chmod 755 "$T"
TAG="s$$"
PUPIL_A="${TAG}a" PUPIL_B="${TAG}b" TEACHER="${TAG}t"
G_TRAINEES="${TAG}tr" G_TEACHERS="${TAG}te"
SMBD=""
cleanup() {
    local status=$?
    # smbd leads a session of its own: its children go with it.
    if [ -n "$SMBD" ]; then
        kill -TERM -- "-$SMBD" 2>/dev/null || true
        for _ in $(seq 100); do kill -0 "$SMBD" 2>/dev/null || break; sleep 0.1; done
        kill -KILL -- "-$SMBD" 2>/dev/null || true
        wait "$SMBD" 2>/dev/null || true
    fi
    remove_class "$T" "$PUPIL_A $PUPIL_B $TEACHER" "$G_TRAINEES $G_TEACHERS"
    exit "$status"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    ls -laR "$T/class" >&2 2>/dev/null || true
    for f in "$T"/samba/log/*; do [ -f "$f" ] && [ -s "$f" ] && tail -n 30 "$f" | sed "s|^|$(basename "$f"): |" >&2; done
    exit 1
}

# The class folder, as test_class.sh makes it: the installed setup, real
# accounts, a file system of its own with POSIX ACLs mounted at the folder.
P="$T/prefix"
cmake --install "$BUILD" --prefix "$P" >"$T/install.log" || { cat "$T/install.log"; fail "cmake --install"; }
groupadd "$G_TRAINEES"
groupadd "$G_TEACHERS"
for u in "$PUPIL_A" "$PUPIL_B"; do useradd -M -d "$T/home/$u" -G "$G_TRAINEES" "$u"; done
useradd -M -d "$T/home/$TEACHER" -G "$G_TEACHERS" "$TEACHER"
C="$T/class"
mkdir -p "$C"
mount -t tmpfs -o size=16m,mode=755 tmpfs "$C"
"$P/bin/dpu-class-setup" "$C" --trainees "$G_TRAINEES" --teachers "$G_TEACHERS" >"$T/setup.log" 2>&1 ||
    { cat "$T/setup.log"; fail "dpu-class-setup"; }

# The guide's share section: the indented block that starts with [dpu-class].
S="$T/samba"
mkdir -p "$S/private" "$S/lock" "$S/state" "$S/cache" "$S/pid" "$S/ncalrpc" "$S/log"
chmod 700 "$S/private"
awk '/^    \[dpu-class\]$/ { on = 1 } on && !/^    / { exit } on { print substr($0, 5) }' "$GUIDE" >"$T/guide-share"
grep -q '^ *path = ' "$T/guide-share" && grep -q '@uchni' "$T/guide-share" && grep -q '@vchyteli' "$T/guide-share" ||
    { cat "$T/guide-share"; fail "no share section with path and groups in $GUIDE"; }
PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
CONF="$S/smb.conf"
{
    cat <<EOF
[global]
   server role = standalone server
   workgroup = DPUTEST
   netbios name = DPUSERVER
   disable netbios = yes
   interfaces = 127.0.0.1/8
   bind interfaces only = yes
   smb ports = $PORT
   server min protocol = SMB3
   client min protocol = SMB3
   private dir = $S/private
   lock directory = $S/lock
   state directory = $S/state
   cache directory = $S/cache
   pid directory = $S/pid
   ncalrpc dir = $S/ncalrpc
   passdb backend = tdbsam:$S/private/passdb.tdb
   logging = file
   log file = $S/log/log.%m
   max log size = 0
   load printers = no
   printing = bsd
   printcap name = /dev/null
   disable spoolss = yes

EOF
    sed -e "s|^\( *path = \).*|\1$C|" -e "s|@uchni|@$G_TRAINEES|g" -e "s|@vchyteli|@$G_TEACHERS|g" "$T/guide-share"
} >"$CONF"

# testparm must take it all without a word of complaint: its messages hold
# nothing but the lines of a clean load (a warning, an unknown or ignored
# parameter, a global one in the share section all show as other lines).
testparm -s "$CONF" >"$T/testparm.out" 2>"$T/testparm.err" ||
    { cat "$T/testparm.err"; fail "testparm refused the configuration"; }
complaints=$(grep -Ev '^(Load smb config files from .*|Loaded services file OK\.|Weak crypto is allowed by GnuTLS .*|Server role: ROLE_STANDALONE|)$' \
    "$T/testparm.err" || true)
[ -z "$complaints" ] || { cat "$T/testparm.err" >&2; fail "testparm complains about the configuration: $complaints"; }
grep -q "path = $C" "$T/testparm.out" || { cat "$T/testparm.out"; fail "testparm does not show the share"; }

# Samba logins of the two trainees and the teacher.
for u in "$PUPIL_A" "$PUPIL_B" "$TEACHER"; do
    printf '%s\n%s\n' "pw-$u" "pw-$u" | smbpasswd -c "$CONF" -s -a "$u" >/dev/null || fail "smbpasswd -a $u"
    printf 'username = %s\npassword = %s\ndomain = DPUTEST\n' "$u" "pw-$u" >"$S/auth-$u"
    chmod 600 "$S/auth-$u"
done

# smbd in the foreground (it makes itself the leader of a session of its
# own, so that the trap stops it with every child it spawned).
smbd --foreground -s "$CONF" </dev/null >"$S/log/smbd.out" 2>&1 &
SMBD=$!
up=""
for _ in $(seq 300); do
    kill -0 "$SMBD" 2>/dev/null || fail "smbd ended at its start"
    if (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; then up=1; break; fi
    sleep 0.1
done
[ -n "$up" ] || fail "smbd does not listen on port $PORT after 30 s"
[ "$(ps -o pgid= -p "$SMBD" | tr -d ' ')" = "$SMBD" ] || fail "smbd does not lead a process group of its own"

# smb USER COMMANDS: smbclient's output on stdout, its exit status returned.
smb() {
    local user="$1"
    shift
    smbclient "//127.0.0.1/dpu-class" -p "$PORT" -s "$CONF" -A "$S/auth-$user" -m SMB3 -c "$*" 2>&1
}

# Each trainee puts the results file of a machine into their own folder.
R="$C/results"
head -c 190 /dev/urandom >"$T/a-pc1.bn"
head -c 95 /dev/urandom >"$T/b-pc2.bn"
smb "$PUPIL_A" "put $T/a-pc1.bn results/$PUPIL_A/pc1.bn" >"$T/out" || { cat "$T/out"; fail "a trainee cannot put her own results"; }
smb "$PUPIL_B" "put $T/b-pc2.bn results/$PUPIL_B/pc2.bn" >"$T/out" || { cat "$T/out"; fail "a trainee cannot put his own results"; }
cmp -s "$T/a-pc1.bn" "$R/$PUPIL_A/pc1.bn" && cmp -s "$T/b-pc2.bn" "$R/$PUPIL_B/pc2.bn" ||
    fail "the files put through the share differ from what was sent"
[ "$(stat -c %U "$R/$PUPIL_A/pc1.bn")" = "$PUPIL_A" ] || fail "the server did not write as the trainee"

# The teacher's questions in the class folder: the trainees read, never change.
head -c 425 /dev/urandom >"$T/query.tst"
smb "$TEACHER" "put $T/query.tst query.tst" >"$T/out" || { cat "$T/out"; fail "the teacher cannot put the class questions"; }
smb "$PUPIL_A" "get query.tst $T/query-read" >"$T/out" && cmp -s "$T/query.tst" "$T/query-read" ||
    { cat "$T/out"; fail "a trainee cannot read the teacher's questions"; }

# What the second trainee tries against the first and against the class.
head -c 300 /dev/urandom >"$T/junk"
ATTACKS=(
    "del results/$PUPIL_A/pc1.bn"
    "rename results/$PUPIL_A/pc1.bn results/$PUPIL_A/pc9.bn"
    "rename results/$PUPIL_A/pc1.bn results/$PUPIL_B/pc1.bn"
    "put $T/junk results/$PUPIL_A/pc1.bn"
    "get results/$PUPIL_A/pc1.bn $T/stolen"
    "put $T/junk results/$PUPIL_A/pc2.bn"
    "mkdir results/$PUPIL_A/pc2"
    "put $T/junk results/pc1.bn"
    "mkdir results/${PUPIL_A}x"
    "rename results/$PUPIL_A results/${PUPIL_A}x"
    "rename results/$PUPIL_B results/${PUPIL_B}x"
    "deltree results/$PUPIL_A"
    "rmdir results/$PUPIL_A"
    "put $T/junk query.tst"
    "put $T/junk q01_rifle.bmp"
    "del query.tst"
    "rename query.tst query.old"
)
snapshot() { (cd "$C" && find . -printf '%p %s %u %m\n' | sort) >"$1"; }
cp "$R/$PUPIL_A/pc1.bn" "$T/a-before"
snapshot "$T/tree-before"
for attack in "${ATTACKS[@]}"; do
    rm -f "$T/stolen"
    smb "$PUPIL_B" "$attack" >"$T/out" || true
    # Refused for want of rights, not for a failed login or a missing share.
    [ "$(grep -o 'NT_STATUS_[A-Z_]*' "$T/out" | sort -u)" = NT_STATUS_ACCESS_DENIED ] ||
        { cat "$T/out"; fail "no refusal for want of rights of a trainee's: $attack"; }
    [ ! -e "$T/stolen" ] || fail "a trainee read a classmate's results: $attack"
    snapshot "$T/tree-after"
    diff "$T/tree-before" "$T/tree-after" >&2 || fail "a trainee changed the class folder: $attack"
    cmp -s "$R/$PUPIL_A/pc1.bn" "$T/a-before" || fail "a classmate's results changed: $attack"
done

# Each trainee goes on with their own: the file written again with one more
# record (smbclient has no append: its reput writes at offset 0), a file for
# another machine.
cat "$T/a-pc1.bn" <(head -c 95 /dev/urandom) >"$T/a-pc1-longer.bn"
head -c 95 /dev/urandom >"$T/a-pc3.bn"
smb "$PUPIL_A" "put $T/a-pc1-longer.bn results/$PUPIL_A/pc1.bn; put $T/a-pc3.bn results/$PUPIL_A/pc3.bn" >"$T/out" ||
    { cat "$T/out"; fail "a trainee cannot go on with her own results"; }
cmp -s "$T/a-pc1-longer.bn" "$R/$PUPIL_A/pc1.bn" || fail "the trainee's longer file did not replace her own"

# The teacher reads every trainee's files, including one made through the
# share (the share's masks must leave the teachers' ACL in force).
for pair in "$PUPIL_A/pc1.bn a-pc1-longer.bn" "$PUPIL_A/pc3.bn a-pc3.bn" "$PUPIL_B/pc2.bn b-pc2.bn"; do
    set -- $pair
    rm -f "$T/read"
    smb "$TEACHER" "get results/$1 $T/read" >"$T/out" || { cat "$T/out"; fail "the teacher cannot get results/$1"; }
    cmp -s "$T/read" "$T/$2" || fail "the teacher read other bytes from results/$1"
done

echo "samba: ok"
