# Shared by the whole-program tests of dpu-teacher (sourced after lib.sh):
# results records written as the program writes them, the program started
# with a private home, and the rows it shows read through its dump file.

TEACHER="$(cd "$RUN_DIR" && pwd)/dpu-teacher"

# A ShortString field: its length byte, its Windows-1251 bytes, zeros to CAPACITY.
short_string() {
    local text="$1" capacity="$2" bytes
    bytes=$(printf '%s' "$text" | iconv -f UTF-8 -t CP1251 | wc -c)
    printf "\\$(printf '%03o' "$bytes")"
    printf '%s' "$text" | iconv -f UTF-8 -t CP1251
    head -c $((capacity - bytes)) /dev/zero
}

# One 95-byte record: NAME GROUP DATE KIND SCORE.
result_record() {
    short_string "$1" 50
    short_string "$2" 10
    short_string "$3" 10
    short_string "$4" 20
    printf "\\$(printf '%03o' "$5")"
}

# Starts dpu-teacher with ARGS, its settings and working folder in $WORK.
start_teacher() {
    mkdir -p "$WORK/home" "$WORK/data/dpu"
    (cd "$WORK" && HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/data" \
        exec "$TEACHER" --write-rows "$WORK/rows.txt" "$@" >"$WORK/dpu.log" 2>&1) &
    DPU_PID=$!
}

# Waits until the journal shows COUNT rows: wait_rows COUNT WHAT [SECONDS]
wait_rows() {
    local count="$1" what="$2" seconds="${3:-$DEADLINE}"
    local deadline=$((SECONDS + seconds))
    until [ -f "$WORK/rows.txt" ] && [ "$(grep -c . "$WORK/rows.txt")" -eq "$count" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$what (waited $seconds s): $(cat "$WORK/rows.txt" 2>/dev/null)"
        sleep 0.1
    done
}

# Ukrainian keys on the X server: xdotool types Cyrillic from the keyboard map
# then, not through a keycode it remaps for each letter (which drops some).
ukrainian_keyboard() {
    setxkbmap ua || fail "setxkbmap ua"
}

# Types text through the keyboard (Cyrillic, digits, punctuation). The pause
# paces the keys that follow as a hand would; it waits for no state.
type_text() {
    xdotool type --delay 100 "$1"
    sleep 0.3
}
