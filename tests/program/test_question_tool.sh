#!/usr/bin/env bash
# The teachers' tool dpu-questions on the shipped question text: build, dump,
# build the dump again to the same bytes, check; and the exit status and the
# message naming record and field for a damaged file, a missing picture, a
# short file and a text that cannot be encoded. Needs no X server.
set -euo pipefail

RUN_DIR="$1"
TOOL="$RUN_DIR/dpu-questions"
TEXT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../data/questions" && pwd)/questions.txt"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cp "$RUN_DIR"/q*.bmp "$WORK/"
cd "$WORK"

"$TOOL" build "$TEXT" -o query.tst >build.out 2>build.err || fail "build: $(cat build.err)"
[ "$(cat build.out)" = "записано 12 питань у query.tst" ] || fail "build says: $(cat build.out)"
[ ! -s build.err ] || fail "build warned: $(cat build.err)"
[ "$(stat -c %s query.tst)" -eq 5100 ] || fail "twelve records are 5100 bytes"
"$TOOL" check query.tst >check.out || fail "check of the shipped file"

"$TOOL" dump query.tst >dump.txt || fail "dump"
# Every marked answer of the text comes back marked, read from the text itself.
grep '^відповідь: !' "$TEXT" > marked.txt
[ "$(wc -l < marked.txt)" -eq 12 ] && grep -qxF -f marked.txt dump.txt \
    && [ "$(grep -cxF -f marked.txt dump.txt)" -eq 12 ] || fail "the dump shows the marks"
"$TOOL" build dump.txt -o again.tst || fail "build of the dump"
cmp -s query.tst again.tst || fail "the dump does not build back to the same file"
"$TOOL" dump query.tst -o dump2.txt && cmp -s dump.txt dump2.txt || fail "dump -o"

# Status 1 and record and field named: a length byte beyond its field.
# The file's 425-byte records and field offsets are written out here as the
# fixed format gives them, on purpose: the tool is checked from outside.
cp query.tst bad.tst
printf '\226' | dd of=bad.tst bs=1 seek=$((2 * 425 + 202)) conv=notrunc status=none   # record 3, answer 2: 150
set +e
"$TOOL" check bad.tst 2>bad.err; status=$?
set -e
[ "$status" -eq 1 ] || fail "check of a damaged file gave $status"
grep -q 'запис 3, відповідь 2: довжина 150 більша за місткість поля 100' bad.err || fail "$(cat bad.err)"

# A missing picture.
rm q05_velocity.bmp
set +e
"$TOOL" check query.tst 2>pic.err; status=$?
set -e
[ "$status" -eq 1 ] && grep -q 'малюнок: «q05_velocity.bmp»: немає такого файлу' pic.err || fail "missing picture: $(cat pic.err)"
# A pipe at the picture's name is no missing file.
mkfifo q05_velocity.bmp
set +e
timeout 10 "$TOOL" check query.tst 2>fifo.err; status=$?
set -e
[ "$status" -eq 1 ] && grep -q 'малюнок: «q05_velocity.bmp»: у .* це не звичайний файл, а тека, канал чи пристрій' fifo.err \
    || fail "picture as a pipe: $status $(cat fifo.err)"
rm q05_velocity.bmp
cp "$RUN_DIR/q05_velocity.bmp" .

# A bitmap whose header claims 5000 x 4000 (both sides allowed, 20 Mpixel too
# many): refused from the header, in the words the program's error box shows.
le32() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"; }
{ printf 'BM'; le32 60054; le32 0; le32 54; le32 40; le32 5000; le32 4000; printf '\001\000\030\000'
  le32 0; le32 60000; le32 2835; le32 2835; le32 0; le32 0; head -c 60000 /dev/zero; } > q05_velocity.bmp
set +e
"$TOOL" check query.tst 2>big.err; status=$?
set -e
[ "$status" -eq 1 ] || fail "check of an oversized picture gave $status"
grep -qF 'запис 5, малюнок: «q05_velocity.bmp»: 5000 x 4000 пікселів' big.err \
    && grep -qF '«Picture q05_velocity.bmp is too large: 5000 x 4000 pixels.»' big.err || fail "oversized picture: $(cat big.err)"
cp "$RUN_DIR/q05_velocity.bmp" .

# Eleven and a half records.
head -c $((11 * 425 + 200)) query.tst > short.tst
set +e
"$TOOL" check short.tst 2>short.err; status=$?
set -e
[ "$status" -eq 1 ] && grep -q 'у файлі 11 цілих записів, а тест читає 12' short.err || fail "short file: $(cat short.err)"

# A character Windows-1251 lacks: nothing is written, the line is named.
sed '0,/^\(питання: .*\)$/s//\1 ★/' "$TEXT" > star.txt
set +e
"$TOOL" build star.txt -o star.tst 2>star.err; status=$?
set -e
[ "$status" -eq 1 ] || fail "build of an unencodable text gave $status"
[ ! -e star.tst ] || fail "a refused build wrote its file"
line=$(grep -n '^питання: .* ★$' star.txt | cut -d: -f1)
grep -q "star.txt:$line: питання 1, питання: символу «★»" star.err || fail "$(cat star.err)"

# Never over the input; a FIFO and /dev/zero as input neither hang nor eat
# memory; a full disk on standard output is a failure.
cp "$TEXT" own.txt
set +e
"$TOOL" build own.txt -o own.txt 2>own.err; status=$?
set -e
[ "$status" -eq 2 ] && cmp -s own.txt "$TEXT" && grep -q 'own.txt' own.err || fail "build over its input: $status $(cat own.err)"
mkfifo pipe
for input in pipe /dev/zero; do
    set +e
    timeout 10 "$TOOL" check "$input" 2>in.err; status=$?
    set -e
    [ "$status" -eq 2 ] || fail "check $input gave $status: $(cat in.err)"
done
set +e
"$TOOL" dump query.tst >/dev/full 2>full.err; status=$?
set -e
[ "$status" -eq 2 ] && grep -q 'на диску немає місця' full.err || fail "dump to /dev/full: $status $(cat full.err)"
"$TOOL" --version | grep -qE '^dpu-questions [0-9]+\.[0-9]+' || fail "--version"
"$TOOL" --help | grep -q 'питання:' || fail "--help"

# Wrong use.
set +e
"$TOOL" frobnicate 2>/dev/null; status=$?
set -e
[ "$status" -eq 2 ] || fail "wrong use gave $status"
echo "question tool test passed"
