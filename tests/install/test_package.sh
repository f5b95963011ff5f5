#!/usr/bin/env bash
# The Debian package, built by CPack from the install rules: it holds
# everything the run folder holds, depends on the Debian packages of every
# library its programs link and on what they load at run time, and leaves the
# users' working folders alone (no file outside /usr, no maintainer scripts).
# Nothing is installed on this machine.
# Usage: test_package.sh BUILD_DIR RUN_DIR
set -euo pipefail
# CPack's archive writer converts file names by the locale: with none, a
# Cyrillic name (a sound cue's) cannot be stored. A fresh Debian has no LANG.
export LC_ALL=C.UTF-8

BUILD="$1"
RUN="$2"
T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(cd "$BUILD" && cpack -G DEB -B "$T/out") >"$T/cpack.log" 2>&1 || { cat "$T/cpack.log"; fail "cpack"; }
DEB=$(ls "$T"/out/*.deb)
[ "$(basename "$DEB")" = "dpu_$(dpkg-deb -f "$DEB" Version)_$(dpkg --print-architecture).deb" ] ||
    fail "unexpected package file name $(basename "$DEB")"

# Control information.
dpkg-deb -I "$DEB" >"$T/info"
[ "$(dpkg-deb -f "$DEB" Package)" = dpu ] || fail "package name"
[ "$(dpkg-deb -f "$DEB" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
depends=$(dpkg-deb -f "$DEB" Depends)
echo "Depends: $depends"
# No pipeline here stops reading early (grep -q, awk exit): under pipefail a
# writer cut off by SIGPIPE would fail the test at random.
has_dependency() {
    # A whole package name in the list, alone or as an alternative.
    printf '%s\n' "$depends" | tr ',|' '\n\n' | sed -E 's/^ *//; s/ .*//' | grep -x "$1" >/dev/null
}
for pkg in qt6-qpa-plugins timgm6mb-soundfont fonts-liberation acl; do
    has_dependency "$pkg" || fail "no dependency on $pkg (loaded or run at run time)"
done
for script in preinst postinst prerm postrm; do
    grep -qw "$script" "$T/info" && fail "a $script script: removing the package must not touch anything of the users"
done
grep -qw conffiles "$T/info" && fail "conffiles in the package"

# Contents.
dpkg-deb -c "$DEB" | sed -E 's/^([^ ]+ +){5}//; s/ -> .*//; s|^\./|/|' >"$T/files"
grep -v -e '^/usr/' -e '^/$' "$T/files" && fail "files outside /usr"
in_package() { grep -qxF "$1" "$T/files" || fail "$1 is not in the package"; }

# Every file of the run folder, at its place: the program in libexec, the
# teachers' tools in bin, the rest in share/dpu. Hidden files, editor
# backups and logs are test or editor leftovers.
count=0
while IFS= read -r rel; do
    name=$(basename "$rel")
    case "$name" in
    .* | *~ | *.log) continue ;;
    esac
    case "$rel" in
    dpu) in_package /usr/libexec/dpu/dpu ;;
    dpu-*) in_package "/usr/bin/$rel" ;;
    *) in_package "/usr/share/dpu/$rel" ;;
    esac
    count=$((count + 1))
done < <(cd "$RUN" && find . -type f | sed 's|^\./||')
[ "$count" -gt 10 ] || fail "the run folder holds only $count files"
for f in /usr/bin/dpu /usr/bin/dpu-journal /usr/bin/dpu-class-setup /usr/share/applications/dpu.desktop \
    /usr/share/icons/hicolor/scalable/apps/dpu.svg /usr/share/icons/hicolor/256x256/apps/dpu.png \
    /usr/share/icons/hicolor/32x32/apps/dpu.png \
    /usr/share/doc/dpu/copyright /usr/share/doc/dpu/changelog.gz /usr/share/doc/dpu/README.md; do
    in_package "$f"
done

dpkg-deb -x "$DEB" "$T/root"
[ ! -s "$T/root/usr/share/dpu/bonuses.bn" ] || fail "the packaged results log is not empty"
[ -x "$T/root/usr/bin/dpu" ] && [ -x "$T/root/usr/libexec/dpu/dpu" ] || fail "programs not executable"
desktop-file-validate "$T/root/usr/share/applications/dpu.desktop" || fail "desktop entry"
grep -qx 'Name=Допризовна підготовка' "$T/root/usr/share/applications/dpu.desktop" || fail "desktop entry name"
"$T/root/usr/bin/dpu-journal" --help >"$T/help" || fail "the packaged dpu-journal does not run"
grep -q 'dpu-journal --html' "$T/help" || fail "the packaged dpu-journal gives no help"
# The teacher's guide with its manual pages, and what Debian asks of every
# package: a machine-readable copyright file and a compressed changelog.
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/' \
    "$T/root/usr/share/doc/dpu/copyright" || fail "the copyright file is not in Debian's format"
gzip -t "$T/root/usr/share/doc/dpu/changelog.gz" || fail "the changelog is not compressed"
zcat "$T/root/usr/share/doc/dpu/changelog.gz" | head -n1 | grep -q "^dpu ($(dpkg-deb -f "$DEB" Version))" ||
    fail "the changelog does not start with this version"
# Every picture a chapter of the guide shows is in the package beside it.
for chapter in "$T"/root/usr/share/doc/dpu/*.md; do
    while read -r picture; do
        [ -f "$T/root/usr/share/doc/dpu/$picture" ] ||
            fail "$(basename "$chapter") shows $picture, which is not in the package"
    done < <(grep -o '!\[[^]]*\]([^)]*)' "$chapter" | sed 's/.*(\(.*\))/\1/')
done
ls "$T"/root/usr/share/doc/dpu/teacher-window/*.png >/dev/null 2>&1 || fail "the teacher's guide has no pictures"
for page in "$T"/root/usr/share/man/uk/man1/*.1.gz; do
    [ -e "$page" ] || continue
    gzip -t "$page" || fail "$(basename "$page") is not compressed"
done
# A manual page for every installed program, in Ukrainian and in English.
for program in dpu dpu-teacher dpu-class-setup dpu-journal dpu-questions; do
    for dir in /usr/share/man/uk/man1 /usr/share/man/man1; do
        in_package "$dir/$program.1.gz"
        man -l "$T/root$dir/$program.1.gz" >/dev/null 2>"$T/man.err" && [ ! -s "$T/man.err" ] ||
            fail "$dir/$program.1.gz: $(cat "$T/man.err")"
    done
done
# The guide as HTML pages, the links between them and their pictures there.
in_package /usr/share/doc/dpu/index.html
for page in "$T"/root/usr/share/doc/dpu/*.html; do
    grep -q '<meta charset="utf-8">' "$page" || fail "$(basename "$page") declares no character set"
    while read -r target; do
        [ -f "$T/root/usr/share/doc/dpu/${target%%#*}" ] || fail "$(basename "$page") links to $target, which is not there"
    done < <(grep -oE '(href|src)="[^":#]+[^"]*"' "$page" | sed -E 's/^(href|src)="//; s/"$//')
done
grep -q 'href="journal.html"' "$T/root/usr/share/doc/dpu/index.html" || fail "the guide's index does not link its chapters"
# Software centres list the program and the teacher's window.
for id in org.example.dpu org.example.dpu_teacher; do
    in_package "/usr/share/metainfo/$id.metainfo.xml"
done
appstreamcli validate --no-net "$T"/root/usr/share/metainfo/*.metainfo.xml || fail "AppStream metainfo"
grep -q '<name xml:lang="uk">Кабінет викладача</name>' "$T/root/usr/share/metainfo/org.example.dpu_teacher.metainfo.xml" ||
    fail "no Ukrainian name of the teacher's window"
# Debian's checks: no error and no warning.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps.sh)"
lintian --fail-on error,warning "$DEB" >"$T/lintian.log" 2>&1 || { cat "$T/lintian.log"; fail "lintian"; }

# The teacher's window in the menu, with its icon.
for f in /usr/bin/dpu-teacher /usr/share/applications/dpu-teacher.desktop \
    /usr/share/icons/hicolor/scalable/apps/dpu-teacher.svg /usr/share/icons/hicolor/64x64/apps/dpu-teacher.png; do
    in_package "$f"
done
desktop-file-validate "$T/root/usr/share/applications/dpu-teacher.desktop" || fail "teacher's desktop entry"
grep -qx 'Name=Кабінет викладача' "$T/root/usr/share/applications/dpu-teacher.desktop" || fail "teacher's entry name"

# Each library a packaged program links comes from a Debian package that the
# package depends on.
for elf in "$T/root/usr/libexec/dpu/dpu" "$T/root"/usr/bin/dpu-*; do
    case "$(file -b "$elf")" in
    ELF*) ;;
    *) continue ;;
    esac
    while IFS= read -r soname; do
        path=$(ldconfig -p | awk -v lib="$soname" '$1 == lib && !found { print $NF; found = 1 }')
        [ -n "$path" ] || fail "$soname (linked by $(basename "$elf")) not found on this machine"
        owner=$({ dpkg -S "$(readlink -f "$path")" 2>/dev/null || dpkg -S "$path" 2>/dev/null || true; } | head -n1)
        [ -n "$owner" ] || fail "no package holds $path"
        owner=${owner%%:*}
        has_dependency "$owner" || fail "$(basename "$elf") links $soname of $owner, which is not a dependency"
    done < <(objdump -p "$elf" | awk '$1 == "NEEDED" { print $2 }')
done

# On a fresh machine apt finds every dependency in Debian: a simulation
# against an empty list of installed packages (nothing changes here).
if apt-cache show qt6-qpa-plugins >/dev/null 2>&1; then
    : >"$T/status"
    apt-get install -s -q -o Dir::State::status="$T/status" "$DEB" >"$T/apt.log" 2>&1 ||
        { cat "$T/apt.log"; fail "apt cannot install the package on a fresh machine"; }
    for pkg in dpu qt6-qpa-plugins timgm6mb-soundfont fonts-liberation libqt6widgets6 libsdl2-mixer-2.0-0; do
        grep -q "^Inst $pkg " "$T/apt.log" || { cat "$T/apt.log"; fail "a fresh machine would not get $pkg"; }
    done
fi

echo "package: ok ($(wc -l <"$T/files") entries)"
