#!/usr/bin/env bash
# The real program under Xvfb: the main window comes up with its caption and
# client size, the music comes out of the sound device, a double click on the
# word МУЗИКА leaves it playing, Enter on the focused music box does nothing,
# a press on МУЗИКА silences it, the space bar brings it back, and the close
# box ends the program.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

start_x
export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$WORK/audio.raw"
start_dpu

main=$(wait_window "ДОПРИЗОВНА ПІДГОТОВКА ЮНАКІВ")
size=$(window_size "$main")
[ "$size" = "693x519" ] || fail "client size $size, expected 693x519"

# Non-silent samples in a stretch of the audio output.
audible() {
    local from="$1" count="$2"
    ! tail -c +"$((from + 1))" "$WORK/audio.raw" | head -c "$count" | cmp -s - <(head -c "$count" /dev/zero)
}

# The device writes silence until the music starts.
music_written() {
    local played
    played=$(stat -c %s "$WORK/audio.raw" 2>/dev/null || echo 0)
    [ "$played" -gt 100000 ] && audible $((played - 100000)) 100000
}
wait_until "the music in the sound device's output" music_written

# Whether the music plays over the next two seconds. The second before lets
# the press take effect: what was written before it may still be sounding,
# and nothing else tells when the press was handled.
playing() {
    sleep 1
    local from to
    from=$(stat -c %s "$WORK/audio.raw")
    sleep 2
    to=$(stat -c %s "$WORK/audio.raw")
    [ "$to" -gt "$from" ] || fail "the sound device stopped writing"
    audible "$from" $((to - from))
}

# A double click on МУЗИКА is two presses: off and on again.
double_click_at "$main" 330 495
playing || fail "silent after a double click on МУЗИКА"

# Enter on the focused check box does nothing: no button is the default one.
xdotool key Tab Tab Tab Tab Return
playing || fail "silent after Enter on the music box"

click_at "$main" 330 495
# A busy machine may take a moment over the press: silence must come within
# a few seconds and then hold for a whole second.
silent_soon() {
    local from to
    for _ in $(seq 8); do
        from=$(stat -c %s "$WORK/audio.raw")
        sleep 1
        to=$(stat -c %s "$WORK/audio.raw")
        [ "$to" -gt "$from" ] && ! audible "$from" $((to - from)) && return 0
    done
    return 1
}
silent_soon || fail "still playing after the press on МУЗИКА"

# Space still toggles the focused box.
xdotool key space
playing || fail "silent after the space bar on the music box"

"$XCLOSE" "$main"
wait_exit
echo "main window test passed"
