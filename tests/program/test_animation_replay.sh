#!/usr/bin/env bash
# The animation window of the study course on the real program under Xvfb:
# once the bullet has flown out of the muzzle and left its trace, a real press
# of Enter puts it back in the bore, wipes the trace, leaves the white shape
# over the flight hidden, narrows the chart, and the bullet moves again at
# once, without a second pause of five seconds. The window's pixels are read
# off the X server.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

BORE=c0c0ff   # the bore's colour, the bullet's ground inside the barrel

# Where the bullet is left along the bore's middle row (x 0 to 307): the
# leftmost pixel that is not the bore's colour, -1 when it is not there.
bullet_in_bore() {
    probe "$gun" 0 470 308 1 "$BORE" | cut -d' ' -f2
}

start_x
export SDL_AUDIODRIVER=dummy
start_dpu
main=$(wait_window "ДОПРИЗОВНА ПІДГОТОВКА ЮНАКІВ")
gun=$(course_to "$main" 3)

# Five seconds of waiting, then 5 px a tick of 100 ms: the bullet's left edge
# passes x 400 some twelve seconds after the window opened.
flown_past() {
    [ "$(ink "$gun" 420 448 372 89)" -gt 0 ]
}
wait_until "the bullet to fly past x 420" -t 45 flown_past
read -r trace _ top _ _ _ <<<"$(probe "$gun" 312 448 70 89)"
[ "$trace" -gt 20 ] && [ "$top" -gt 464 ] || fail "no trace behind the bullet ($trace pixels)"
[ "$(bullet_in_bore)" -eq -1 ] || fail "a bullet is still in the bore"
[ "$(ink "$gun" 200 152 103 257)" -gt 0 ] || fail "the chart has not unrolled"

# The flight's rectangle, x 312 to 791 and y 448 to 536, repainted white: no
# trace, no bullet, and no outline of the shape that did the wiping; and the
# chart narrowed.
replayed() {
    [ "$(probe "$gun" 312 448 480 89 | cut -d' ' -f1)" -eq 0 ] && [ "$(ink "$gun" 200 152 103 257)" -eq 0 ]
}
xdotool key Return
wait_until "Enter to wipe the flight's rectangle and narrow the chart" replayed
read -r count left _ right _ _ <<<"$(probe "$gun" 312 448 480 89)"
[ "$count" -eq 0 ] || fail "Enter left $count pixels in the flight's rectangle (x $left to $right)"
[ "$(ink "$gun" 200 152 103 257)" -eq 0 ] || fail "Enter did not narrow the chart"
start=$(bullet_in_bore)
[ "$start" -ge 0 ] && [ "$start" -lt 150 ] || fail "Enter did not put the bullet back at the start (x $start)"

# It moves on within a second, not after a new pause of five.
for _ in $(seq 30); do
    now=$(bullet_in_bore)
    [ "$now" -gt "$start" ] && break
    sleep 0.1
done
[ "$now" -gt "$start" ] || fail "the bullet did not move again after Enter (x $start, then $now)"

kill -TERM "$DPU_PID"
wait_exit
echo "animation replay test passed"
