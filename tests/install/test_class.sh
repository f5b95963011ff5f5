#!/usr/bin/env bash
# A class on a shared folder, simulated on one machine: two trainee accounts
# and a teacher made here, two "machines" (host names of their own through
# unshare --uts, each with its own X server), one class folder prepared by
# the installed dpu-class-setup. Both trainees take a theory test and a
# practical control at the same time through the installed launcher; the
# teacher's dpu-journal finds all six records, and nothing of the program is
# copied onto the share. A trainee cannot take, delete, rename or truncate
# another's results, and what a trainee does to hide their own shows as a
# problem in the teacher's journal, and so is a question file the trainees
# cannot read; setup slips (umask 077, an unmounted mount point, a full share,
# a share without ACLs, a share whose root is squashed) are each refused or
# named; a listed pupil's name written from a classmate's account is flagged; a new query.tst of the teacher is the one
# the next test uses; a record written while the share was away reaches the
# class file once, at the next start with the share back; a share turned
# read-only in the middle of a test keeps the record on the machine, says so
# in Ukrainian, and moves it once the share is writable again.
# Needs root (CI runs as root). Usage: test_class.sh BUILD_DIR
set -euo pipefail
export LC_ALL=C.UTF-8

BUILD="$1"
. "$(dirname "$0")/class_accounts.sh"
if [ "$(id -u)" -ne 0 ]; then
    echo "class: skipped (needs root to make accounts)"
    exit 77
fi

T="$(mktemp -d)"
chmod 755 "$T"
TAG="d$$"
TR1="${TAG}t1" TR2="${TAG}t2" TEACHER="${TAG}tc"
G_TRAINEES="${TAG}tr" G_TEACHERS="${TAG}te"
XPIDS=() RUNS=()
cleanup() {
    local status=$?
    for pid in "${RUNS[@]}"; do stop_run "$pid"; done
    for pid in "${XPIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    mountpoint -q "$T/class" && umount "$T/class"
    for m in share full noacl squash; do mountpoint -q "$T/$m" && umount "$T/$m"; done
    remove_class "$T" "$TR1 $TR2 $TEACHER" "$G_TRAINEES $G_TEACHERS"
    exit "$status"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -n "${DISPLAY:-}" ] && import -window root "/tmp/class-fail-$BASHPID.png" 2>/dev/null
    ls -laR "$T/class/results" >&2 2>/dev/null || true
    # What was still running and what it showed tells a slow start from a
    # program that never came.
    ps -eo pid,ppid,user,etimes,stat,args | grep -E "[d]pu|[r]unuser" >&2 || true
    [ -n "${DISPLAY:-}" ] && for w in $(xdotool search --name . 2>/dev/null); do
        echo "window $w: $(xdotool getwindowname "$w" 2>/dev/null)" >&2
    done
    for f in "$T"/run-*.log; do [ -s "$f" ] && sed "s|^|$(basename "$f"): |" "$f" >&2; done
    exit 1
}

P="$T/prefix"
cmake --install "$BUILD" --prefix "$P" >"$T/install.log" || { cat "$T/install.log"; fail "cmake --install"; }
chmod -R a+rX "$P"

groupadd "$G_TRAINEES"
groupadd "$G_TEACHERS"
for u in "$TR1" "$TR2"; do useradd -M -d "$T/home/$u" -G "$G_TRAINEES" "$u"; done
useradd -M -d "$T/home/$TEACHER" -G "$G_TEACHERS" "$TEACHER"
for u in "$TR1" "$TR2" "$TEACHER"; do
    install -d -m 700 -o "$u" -g "$u" "$T/home/$u"
done
# Accounts must be able to run the installed programs at all: in a chroot
# whose top folder is 0700 (a fresh root made under mktemp) they cannot.
if ! runuser -u "$TEACHER" -- "$P/bin/dpu-journal" --version >/dev/null 2>&1; then
    echo "class: skipped (the test's accounts cannot run programs here)"
    exit 77
fi

# The share: a file system of its own, mounted at the class folder's path,
# so that it can be taken away and given back.
C="$T/class"
mkdir -p "$C" "$T/share"
mount -t tmpfs -o size=64m,mode=755 tmpfs "$T/share"
mount --bind "$T/share" "$C"
# The installed programs read the setting of their own prefix
# (PREFIX/etc/dpu/dpu.conf; /etc/dpu/dpu.conf for /usr).
SETTING="$P/etc/dpu/dpu.conf"
mkdir -p "$P/etc/dpu"
printf '# classroom 12\nother = kept\n' >"$SETTING"
"$P/bin/dpu-class-setup" "$C" --trainees "$G_TRAINEES" --teachers "$G_TEACHERS" >"$T/setup.log" ||
    { cat "$T/setup.log"; fail "dpu-class-setup"; }
[ "$(cat "$SETTING")" = "$(printf '# classroom 12\nother = kept\nclass_folder = %s' "$C")" ] ||
    fail "the setting: $(cat "$SETTING")"
chmod 755 "$P/etc" "$P/etc/dpu"


# Two X servers: two machines. Started in this shell, not in a $(...)
# subshell, so that their pids reach XPIDS and the cleanup stops them.
start_x() {
    local f="$T/display-$1"
    Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset 5>"$f" >"$T/xvfb-$1.log" 2>&1 &
    XPIDS+=($!)
    for _ in $(seq 100); do [ -s "$f" ] && break; sleep 0.1; done
    [ -s "$f" ] || fail "Xvfb did not start"
    STARTED_DISPLAY=":$(head -n1 "$f")"
}
start_x pc1; DISPLAY_PC1=$STARTED_DISPLAY
start_x pc2; DISPLAY_PC2=$STARTED_DISPLAY

as_user() {
    local user="$1"
    shift
    runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$T/home/$user" LC_ALL=C.UTF-8 "$@"
}

# Setup slips, each named and none silent. setup_as OUT ARGS...: its exit
# status in $status, its messages in OUT.
setup_as() {
    local out="$1"
    shift
    status=0
    "$@" >"$out" 2>&1 || status=$?
}
SETUP=("$P/bin/dpu-class-setup")
GROUPS_ARGS=(--trainees "$G_TRAINEES" --teachers "$G_TEACHERS")
cp "$SETTING" "$T/setting-before"
# Root's umask 077: the setting is still readable by every account.
rm -rf "$P/etc/dpu"
setup_as "$T/slip.log" sh -c "umask 077 && exec ${SETUP[*]} $C ${GROUPS_ARGS[*]}"
[ "$status" -eq 0 ] || { cat "$T/slip.log"; fail "setup under umask 077: $status"; }
as_user "$TR1" cat "$SETTING" | grep -qx "class_folder = $C" || fail "a trainee cannot read the setting made under umask 077"
cp "$SETTING" "$T/setting-before"
# An unmounted mount point: an empty local folder, or one /etc/fstab names a
# disk for (seen through a private mount namespace); refused, nothing made.
mkdir -p "$T/unmounted" "$T/fstab-mount"
setup_as "$T/slip.log" "${SETUP[@]}" "$T/unmounted" "${GROUPS_ARGS[@]}"
[ "$status" -eq 2 ] && grep -q 'не є точкою монтування' "$T/slip.log" && grep -q -- '--local' "$T/slip.log" ||
    { cat "$T/slip.log"; fail "an empty local folder was taken for a share: $status"; }
printf 'server:/export/class %s nfs4 defaults 0 0\n' "$T/fstab-mount" >"$T/fstab"
setup_as "$T/slip.log" unshare -m sh -c "mount --bind $T/fstab /etc/fstab && exec ${SETUP[*]} $T/fstab-mount/c10 ${GROUPS_ARGS[*]}"
[ "$status" -eq 2 ] && grep -q '/etc/fstab' "$T/slip.log" && grep -q 'server:/export/class' "$T/slip.log" ||
    { cat "$T/slip.log"; fail "a folder whose fstab disk is not mounted was taken: $status"; }
[ ! -e "$T/unmounted/results" ] && [ ! -e "$T/fstab-mount/c10" ] || fail "a refused setup made folders"
cmp -s "$SETTING" "$T/setting-before" || fail "a refused setup changed the setting"
# A full share: the cause named, the setting left as it was.
mkdir -p "$T/full"
mount -t tmpfs -o size=1m,nr_inodes=8 tmpfs "$T/full"
for i in $(seq 20); do { : >"$T/full/f$i"; } 2>/dev/null || break; done
setup_as "$T/slip.log" "${SETUP[@]}" "$T/full" "${GROUPS_ARGS[@]}"
umount "$T/full"
[ "$status" -eq 1 ] && grep -q 'диск заповнено' "$T/slip.log" || { cat "$T/slip.log"; fail "a full share: $status"; }
cmp -s "$SETTING" "$T/setting-before" || fail "a failed setup changed the setting"
# A share that takes no POSIX ACLs (ramfs, as an NFSv4 mount without them):
# the setting is written and the commands for the server are printed.
mkdir -p "$T/noacl"
mount -t ramfs ramfs "$T/noacl"
setup_as "$T/slip.log" "${SETUP[@]}" "$T/noacl" "${GROUPS_ARGS[@]}"
umount "$T/noacl"
[ "$status" -eq 3 ] && grep -q 'на сервері' "$T/slip.log" && grep -q "setfacl .*$T/noacl" "$T/slip.log" ||
    { cat "$T/slip.log"; fail "a share without ACLs: $status"; }
grep -qx "class_folder = $T/noacl" "$SETTING" || fail "the setting was not written for a share without ACLs"
# A share under NFS root_squash: this machine's root is nobody there. Seen
# here as root in a user namespace of the account nobody: chown and setfacl
# are refused (EPERM), and creating or opening what nobody may not (EACCES).
# The server's admin made the folders by hand, a trainee's own one already
# the trainee's. The setting is still written (exit 3), nothing on the share
# changes, and the commands printed for the server make it what setup makes.
mkdir -p "$T/squash"
mount -t tmpfs -o size=4m,mode=755 tmpfs "$T/squash"
install -d -m 755 "$T/squash/results"
install -d -m 700 -o "$TR1" "$T/squash/results/$TR1"
# The setting stays this machine's: root_squash does not reach /etc.
chown nobody "$P/etc/dpu" "$SETTING"
setup_as "$T/slip.log" runuser -u nobody -- unshare -U --map-root-user "${SETUP[@]}" "$T/squash" "${GROUPS_ARGS[@]}"
chown root:root "$P/etc/dpu" "$SETTING"
[ "$status" -eq 3 ] && grep -q 'Виконайте від імені root на сервері' "$T/slip.log" ||
    { cat "$T/slip.log"; fail "setup under root_squash: $status"; }
grep -qx "class_folder = $T/squash" "$SETTING" || fail "the setting was not written under root_squash"
[ "$(stat -c '%U %a' "$T/squash/results/$TR1")" = "$TR1 700" ] || fail "setup under root_squash changed the share"
sed -n 's/^  \(chown\|setfacl\|mkdir\) /\1 /p' "$T/slip.log" >"$T/on-server.sh"
sh -e "$T/on-server.sh" || { cat "$T/slip.log"; fail "the commands printed for the server"; }
[ "$(stat -c '%U:%G %a' "$T/squash/results/$TR1")" = "$TR1:$G_TEACHERS 2750" ] &&
    [ "$(stat -c '%U:%G %a' "$T/squash/results/$TR2")" = "$TR2:$G_TEACHERS 2750" ] ||
    { cat "$T/on-server.sh"; fail "the server's commands did not make the trainees' folders"; }
as_user "$TR1" sh -c "echo x >$T/squash/results/$TR1/pc1.bn" || fail "a trainee cannot write after the server's commands"
as_user "$TEACHER" cat "$T/squash/results/$TR1/pc1.bn" >/dev/null || fail "the teacher cannot read after the server's commands"
if as_user "$TR2" ls "$T/squash/results" >/dev/null 2>&1; then fail "a trainee lists results after the server's commands"; fi
umount "$T/squash"
# A local class on purpose, then the class folder of the rest of the test.
setup_as "$T/slip.log" "${SETUP[@]}" "$T/unmounted" "${GROUPS_ARGS[@]}" --local
[ "$status" -eq 0 ] && [ -d "$T/unmounted/results/$TR1" ] || { cat "$T/slip.log"; fail "--local: $status"; }
setup_as "$T/slip.log" "${SETUP[@]}" "$C" "${GROUPS_ARGS[@]}"
[ "$status" -eq 0 ] || { cat "$T/slip.log"; fail "setup again: $status"; }

# Starts the installed launcher as USER on HOST; prints the pid of runuser.
start_dpu() {
    local user="$1" host="$2" display="$3"
    unshare --uts sh -c "hostname $host && exec runuser -u $user -- env -i PATH=/usr/bin:/bin \
        HOME=$T/home/$user LC_ALL=C.UTF-8 DISPLAY=$display \
        QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy $P/bin/dpu" >"$T/run-$user-$host.log" 2>&1 &
    echo $!
}
stop_run() {
    local pid="$1" child
    child=$(pgrep -P "$pid" 2>/dev/null || true)
    [ -n "$child" ] && kill "$child" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

wait_window() {
    local caption="$1" id
    for _ in $(seq 150); do
        id=$(xdotool search --onlyvisible --name "^${caption}\$" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    fail "no window \"$caption\" on $DISPLAY"
}
wait_gone() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.2
    done
    fail "the window \"$1\" is still there on $DISPLAY"
}
# Keys go to the window that has the keyboard: wait until the new one has it.
wait_focus() {
    for _ in $(seq 150); do
        [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "window $1 never took the keyboard on $DISPLAY"
}
click_at() {
    xdotool mousemove --window "$1" "$2" "$3"
    sleep 0.1
    xdotool click 1
    sleep 0.15
}
press_return() {
    xdotool windowfocus "$1" 2>/dev/null || true
    xdotool key Return
}
MAIN="ДОПРИЗОВНА ПІДГОТОВКА ЮНАКІВ"
LAUNCHER="Допризовна підготовка"

register() {
    local reg
    reg=$(wait_window "Регістрація") || exit 1
    wait_focus "$reg"
    click_at "$reg" 200 38
    xdotool type --delay 30 "$1"
    click_at "$reg" 200 78
    xdotool type --delay 30 "$2"
    xdotool key Return
}

# The first theory test of a run asks the records in one order; the answer
# clicked for record r is r mod 3 + 1.
theory_test() {
    local main test_window k r
    main=$(wait_window "$MAIN") || exit 1
    click_at "$main" 340 403
    register "$1" "$2"
    test_window=$(wait_window "ТЕСТИ") || exit 1
    wait_focus "$test_window"
    local order=(0 3 10 11 5 8 9 2 4 6 7 1) answer_y=(0 368 392 416)
    for k in $(seq 0 11); do
        r=${order[$k]}
        click_at "$test_window" 110 "${answer_y[$((r % 3 + 1))]}"
        click_at "$test_window" 144 472
    done
    press_return "$(wait_window Information)"
    wait_gone "ТЕСТИ"
}

practical_control() {
    local main control p reg
    main=$(wait_window "$MAIN") || exit 1
    click_at "$main" 340 433
    # The registration window keeps the texts typed for the theory test.
    reg=$(wait_window "Регістрація") || exit 1
    wait_focus "$reg"
    xdotool key Return
    control=$(wait_window "НЕПОВНЕ РОЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА") || exit 1
    click_at "$control" 421 260
    click_at "$control" 400 404
    click_at "$control" 704 227
    click_at "$control" 178 200
    xdotool mousemove --window "$control" 500 175
    sleep 0.1
    xdotool click --repeat 2 --delay 60 1
    sleep 0.5
    for p in "431 174" "517 115" "270 171" "257 132" "546 134" "436 93" "509 64" "475 20"; do
        click_at "$control" $p
    done
    click_at "$control" 400 404
    for p in "142 262" "691 279" "392 310"; do
        click_at "$control" $p
    done
    press_return "$(wait_window Information)"
    wait_gone "НЕПОВНЕ РОЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА"
}

# questions FILE RIGHT: twelve questions with the shipped pictures, the right
# answer of record r given by the shell expression RIGHT (r is set).
questions() {
    local pictures=(q01_rifle q02_caliber q03_magazine q04_range q05_velocity q06_rate
                    q07_carrier q08_return q09_bolt q10_cover q11_order q12_safety) r n mark
    for r in $(seq 0 11); do
        echo "питання: Питання класу $r?"
        for n in 1 2 3; do
            mark=""
            [ "$n" -eq $(($2)) ] && mark="!"
            echo "відповідь: ${mark}Відповідь $n"
        done
        echo "малюнок: ${pictures[$r]}.bmp"
    done >"$1"
}

# The teacher's questions: the answer clicked is always right.
questions "$T/q1.txt" 'r % 3 + 1'
chmod 644 "$T/q1.txt"
# The question file goes into the class folder with its pictures (the build
# checks them beside it), as the teacher's guide says.
as_user "$TEACHER" sh -c "cp $P/share/dpu/q[01][0-9]_*.bmp $C/" || fail "the teacher cannot put pictures"
as_user "$TEACHER" "$P/bin/dpu-questions" build "$T/q1.txt" -o "$C/query.tst" >/dev/null || fail "the teacher cannot put questions"

log_of() { echo "$C/results/$2/$1.bn"; }
score_at() { od -An -tu1 -j "$(($2 * 95 + 94))" -N1 "$1" | tr -d ' '; }

# Both machines at the same time.
run1=$(start_dpu "$TR1" pc1 "$DISPLAY_PC1"); RUNS+=("$run1")
run2=$(start_dpu "$TR2" pc2 "$DISPLAY_PC2"); RUNS+=("$run2")
(export DISPLAY="$DISPLAY_PC1"; theory_test "Bondar Olena" "10-B"; practical_control) &
drive1=$!
(export DISPLAY="$DISPLAY_PC2"; theory_test "Koval Ivan" "10-B"; practical_control) &
drive2=$!
wait "$drive1" || fail "the trainee on pc1"
wait "$drive2" || fail "the trainee on pc2"
stop_run "$run1"
stop_run "$run2"

for who in "pc1 $TR1" "pc2 $TR2"; do
    log=$(log_of $who)
    [ -f "$log" ] && [ ! -L "$log" ] || fail "no results file $log"
    [ "$(stat -c %s "$log")" -eq 285 ] || fail "$log holds $(stat -c %s "$log") bytes"
    for i in 0 1 2; do [ "$(score_at "$log" $i)" = 12 ] || fail "$log: record $i scored $(score_at "$log" $i)"; done
done
# Only results and details files live on the share.
extra=$(find "$C/results" -mindepth 1 ! -type d ! -name '*.bn' ! -name '*.details')
[ -z "$extra" ] || fail "program files on the share: $extra"
[ -f "$T/home/$TR1/.local/share/dpu/r1.bmp" ] || fail "no pictures in the local working folder"
as_user "$TEACHER" "$P/bin/dpu-journal" --json >"$T/journal.json" 2>"$T/journal.err" || { cat "$T/journal.err"; fail "the teacher's dpu-journal"; }
[ "$(grep -c '"score": *12' "$T/journal.json")" -eq 6 ] || { cat "$T/journal.json"; fail "the journal does not show six records"; }
grep -q "\"source\": *\"pc1-$TR1\"" "$T/journal.json" && grep -q "\"source\": *\"pc2-$TR2\"" "$T/journal.json" ||
    fail "the journal does not tell the machines apart"
grep -q '"problems": *\[\s*\]' <(tr -d '\n' <"$T/journal.json") || fail "the journal found damage"
as_user "$TEACHER" "$P/bin/dpu-journal" --summary >"$T/summary.txt"
[ "$(grep -c '10-B' "$T/summary.txt")" -eq 2 ] || { cat "$T/summary.txt"; fail "summary"; }

# Another trainee's results cannot be deleted, truncated, changed or moved.
other=$(log_of pc1 "$TR1")
cp "$other" "$T/before"
for attempt in "rm -f $other" "truncate -s 0 $other" "sh -c 'echo x >>$other'" \
               "mv $(dirname "$other") $C/results/stolen" "rm -rf $(dirname "$other")" \
               "sh -c 'echo x >$C/query.tst'" "mkdir $C/results/${TAG}new" "ln -s /tmp $C/results/${TAG}new" \
               "mv $C/results/$TR2 $C/results/${TAG}renamed"; do
    if as_user "$TR2" sh -c "$attempt" 2>/dev/null; then fail "a trainee could: $attempt"; fi
done
cmp -s "$other" "$T/before" || fail "another trainee's results changed"
as_user "$TR2" sh -c "cat $other" >/dev/null 2>&1 && fail "a trainee could read another's results"
as_user "$TEACHER" sh -c "cat $other" >/dev/null || fail "the teacher cannot read the results"

# A classmate's name written from one's own account: a 0 for Bondar Olena
# appended by the second trainee to their own file. Once the teacher's class
# list names whose account is whose, it is flagged and not her latest mark;
# the list lies where no trainee can write.
mine_log=$(log_of pc2 "$TR2")
{ head -c 94 "$(log_of pc1 "$TR1")"; printf '\0'; } >"$T/forged.bn"
as_user "$TR2" sh -c "cat >>$mine_log" <"$T/forged.bn" || fail "the trainee could not append to their own file"
as_user "$TEACHER" sh -c "mkdir -p $C/class-lists && printf 'Bondar Olena @%s\nKoval Ivan\t@%s\n' $TR1 $TR2 >$C/class-lists/10-B.txt" ||
    fail "the teacher cannot write a class list"
as_user "$TEACHER" "$P/bin/dpu-journal" --summary --csv >"$T/summary.csv" 2>"$T/journal.err" || { cat "$T/journal.err"; fail "the journal with a class list"; }
grep -q "^10-B,\"Bondar Olena ⚠ не враховано записів, що не можуть бути справжніми: 1; записи з кількох облікових записів\",12," "$T/summary.csv" ||
    { cat "$T/summary.csv"; fail "the forged 0 is not flagged in the summary, or ranked"; }
as_user "$TEACHER" "$P/bin/dpu-journal" --csv >"$T/records.csv"
grep -q "^Bondar Olena,10-B,.*,0,⚠ запис від чужого облікового запису,pc2-$TR2" "$T/records.csv" ||
    { cat "$T/records.csv"; fail "the forged record is not flagged in the CSV"; }
if as_user "$TR2" sh -c "echo 'Bondar Olena @$TR2' >>$C/class-lists/10-B.txt" 2>/dev/null; then fail "a trainee could change the class list"; fi
truncate -s 285 "$mine_log"

# What a trainee may do to their own folder to hide it is a problem line in
# the teacher's journal (exit 1), never a silent gap.
mine="$C/results/$TR2"
for hide in "chmod 700 $mine" "ln -s $T/home/$TR2 $mine/pc9.bn" "mkfifo $mine/pc7.details"; do
    cp -a "$mine" "$T/mine-before"
    as_user "$TR2" sh -c "$hide" || fail "the trainee could not: $hide"
    if as_user "$TEACHER" "$P/bin/dpu-journal" --json >"$T/hidden.json" 2>"$T/hidden.err"; then
        fail "the journal exits 0 after: $hide"
    fi
    grep -q "$mine" "$T/hidden.err" || { cat "$T/hidden.err"; fail "no problem line after: $hide"; }
    rm -rf "$mine" && mv "$T/mine-before" "$mine"
done
as_user "$TEACHER" "$P/bin/dpu-journal" --json >/dev/null 2>&1 || fail "the journal after the trainee's folder came back"
# The teacher's question file copied with mode 0600: the trainees could not
# read it, and the teacher's journal says so.
as_user "$TEACHER" sh -c "chmod 600 $C/query.tst"
if as_user "$TEACHER" "$P/bin/dpu-journal" --json >/dev/null 2>"$T/private.err"; then fail "the journal exits 0 beside a 0600 query.tst"; fi
grep -q "query.tst: учні не можуть прочитати" "$T/private.err" || { cat "$T/private.err"; fail "no problem line for a 0600 query.tst"; }
as_user "$TEACHER" sh -c "chmod 644 $C/query.tst"

# The teacher replaces the questions: now answer 1 is always right, and the
# same clicks score 4 at the next start of an existing trainee.
questions "$T/q2.txt" '1'
chmod 644 "$T/q2.txt"
as_user "$TEACHER" "$P/bin/dpu-questions" build "$T/q2.txt" -o "$C/query.tst" >/dev/null || fail "the teacher cannot replace questions"
run1=$(start_dpu "$TR1" pc1 "$DISPLAY_PC1"); RUNS+=("$run1")
(export DISPLAY="$DISPLAY_PC1"; theory_test "Bondar Olena" "10-B") || fail "the second test on pc1"
stop_run "$run1"
log=$(log_of pc1 "$TR1")
[ "$(stat -c %s "$log")" -eq 380 ] || fail "the trainee's own file stopped working"
[ "$(score_at "$log" 3)" = 4 ] || fail "the test did not use the class's new questions (score $(score_at "$log" 3))"

# The share away at the start: a window says where the record goes, the test
# is taken, the record waits in the account's own folder...
umount "$C"
run2=$(start_dpu "$TR2" pc2 "$DISPLAY_PC2"); RUNS+=("$run2")
(
    export DISPLAY="$DISPLAY_PC2"
    press_return "$(wait_window "$LAUNCHER")"
    theory_test "Koval Ivan" "10-B"
    # Closed with the share still away: told again where the record waits.
    pkill -TERM -P "$(pgrep -P "$run2")" 2>/dev/null || true
    press_return "$(wait_window "$LAUNCHER")"
) || fail "the test without the share"
stop_run "$run2"
grep -q 'недоступна' "$T/run-$TR2-pc2.log" || fail "no message about the share"
waiting="$T/home/$TR2/.local/share/dpu/bonuses.bn"
[ "$(stat -c %s "$waiting")" -eq 95 ] || fail "the record did not wait in the own folder"
cp "$waiting" "$T/waiting-record"

# ...and reaches the class file, once, when the share is back.
mount --bind "$T/share" "$C"
log=$(log_of pc2 "$TR2")
run2=$(start_dpu "$TR2" pc2 "$DISPLAY_PC2"); RUNS+=("$run2")
(
    export DISPLAY="$DISPLAY_PC2"
    press_return "$(wait_window "$LAUNCHER")"
    wait_window "$MAIN" >/dev/null
) || fail "no start with the share back"
stop_run "$run2"
grep -q 'перенесено' "$T/run-$TR2-pc2.log" || fail "no message about the moved record"
[ "$(stat -c %s "$log")" -eq 380 ] || fail "the class file holds $(stat -c %s "$log") bytes, expected 4 records"
cmp -s <(tail -c 95 "$log") "$T/waiting-record" || fail "the moved record differs"
[ ! -s "$waiting" ] || fail "the record still waits"
run2=$(start_dpu "$TR2" pc2 "$DISPLAY_PC2"); RUNS+=("$run2")
(export DISPLAY="$DISPLAY_PC2"; wait_window "$MAIN" >/dev/null; sleep 1
 xdotool search --onlyvisible --name "^$LAUNCHER\$" >/dev/null 2>&1 && exit 1 || exit 0) ||
    fail "a message at a start with nothing waiting"
stop_run "$run2"
[ "$(stat -c %s "$log")" -eq 380 ] || fail "the record was moved twice"

# The share turned read-only between the registration and the end of a test:
# the record is kept on the machine at once, the trainee is told in Ukrainian
# where it is, and it reaches the class file at the next start.
run1=$(start_dpu "$TR1" pc1 "$DISPLAY_PC1"); RUNS+=("$run1")
log=$(log_of pc1 "$TR1")
(
    export DISPLAY="$DISPLAY_PC1"
    main=$(wait_window "$MAIN")
    click_at "$main" 340 403
    register "Bondar Olena" "10-B"
    test_window=$(wait_window "ТЕСТИ")
    mount -o remount,bind,ro "$C"
    for k in $(seq 0 11); do click_at "$test_window" 110 368; click_at "$test_window" 144 472; done
    press_return "$(wait_window Information)"
    wait_gone "ТЕСТИ"
    # The trainee closes the program; the launcher cannot move the record.
    pkill -TERM -P "$(pgrep -P "$run1")" 2>/dev/null || true
    press_return "$(wait_window "$LAUNCHER")"
) || fail "the test with the share read-only"
stop_run "$run1"
grep -q 'лише для читання' "$T/run-$TR1-pc1.log" || fail "no Ukrainian message naming the cause"
grep -q "$C" "$T/run-$TR1-pc1.log" || fail "the message does not name the class folder"
! grep -q 'File not found\|File access denied' "$T/run-$TR1-pc1.log" || fail "an English message"
[ "$(stat -c %s "$log")" -eq 380 ] || fail "the class file changed while the share was read-only"
[ "$(stat -c %s "$T/home/$TR1/.local/share/dpu/bonuses.bn")" -eq 95 ] || fail "the record was not kept on the machine"
mount -o remount,bind,rw "$C"
run1=$(start_dpu "$TR1" pc1 "$DISPLAY_PC1"); RUNS+=("$run1")
(
    export DISPLAY="$DISPLAY_PC1"
    press_return "$(wait_window "$LAUNCHER")"
    wait_window "$MAIN" >/dev/null
) || fail "no start with the share writable again"
stop_run "$run1"
[ "$(stat -c %s "$log")" -eq 475 ] || fail "the kept record did not reach the class file once"
as_user "$TEACHER" "$P/bin/dpu-journal" --json >"$T/journal.json" 2>"$T/journal.err" || { cat "$T/journal.err"; fail "the final journal"; }
[ "$(grep -c '"score"' "$T/journal.json")" -eq 9 ] || fail "the final journal does not hold nine records"

echo "class: ok"
