#!/usr/bin/env bash
# The real program under Openbox (the window manager of LXDE and LXQt): every
# window it opens, and every box, is transient for the main window, so the
# window manager minimises the program as one. Minimising the study course's
# window by a key of the window manager takes the main window with it (or
# the window manager offers no minimise for it), and activating the main
# window (as a task bar or Alt+Tab does) brings both back, the course on top
# with the keyboard. The registration's error box belongs to
# the main window too.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

command -v openbox >/dev/null || fail "openbox is not installed (scripts/install-deps.sh)"

start_x
export SDL_AUDIODRIVER=dummy

# Openbox with its own settings: no theme or menu files needed, and Super+I
# minimises ("iconifies") the focused window, as its title-bar button does.
mkdir -p "$WORK/openbox"
cat > "$WORK/openbox/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard>
    <keybind key="W-i"><action name="Iconify"/></keybind>
  </keyboard>
</openbox_config>
EOF
openbox --config-file "$WORK/openbox/rc.xml" >"$WORK/openbox.log" 2>&1 &
WM_PID=$!
stop_wm() {
    local status=$?
    kill "$WM_PID" 2>/dev/null || true
    (exit "$status")
    cleanup
}
trap stop_wm EXIT
# Openbox manages the screen once it owns the WM_S0 selection.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_until "Openbox to start" wm_running

start_dpu
main=$(wait_window "ДОПРИЗОВНА ПІДГОТОВКА ЮНАКІВ")

# "Normal" or "Iconic", from the window's WM_STATE.
state() {
    xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'
}
# The window this one is transient for, as a number.
owner() {
    local id
    id=$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p')
    [ -n "$id" ] && printf '%d\n' "$id"
}
is_state() { [ "$(state "$1")" = "$2" ]; }

wait_until "the main window to be managed" is_state "$main" Normal
course=$(course_to "$main" 1)
[ "$(owner "$course")" = "$main" ] || fail "the course window is not owned by the main window ($(owner "$course"))"

# Minimises the focused window of WINDOW's group by the window manager's
# key; either the whole program goes and comes back together, or the window
# manager offers no minimise for it and both stay. Never one apart.
minimise_together() {
    local window="$1" main_state window_state
    xdotool key super+i
    # Openbox animates the minimising: a moment for it to show.
    for _ in $(seq 30); do
        [ "$(state "$window")" = Iconic ] && [ "$(state "$main")" = Iconic ] && break
        sleep 0.1
    done
    window_state=$(state "$window")
    main_state=$(state "$main")
    case "$window_state/$main_state" in
    Iconic/Iconic)
        # Activated from a task bar or by Alt+Tab: both come back.
        xdotool windowactivate "$main"
        wait_until "the main window back" is_state "$main" Normal
        wait_until "the window back with it" is_state "$window" Normal
        ;;
    Normal/Normal) echo "minimise not offered for window $window" ;;
    *) fail "window $window is $window_state and the main window $main_state" ;;
    esac
    wait_focus "$window"
}

minimise_together "$course"
"$XCLOSE" "$course"
wait_gone "${COURSE_CAPTIONS[0]}"

# The registration with no results log: its error box and the registration
# itself both belong to the main window.
rm "$WORK/run/bonuses.bn"
# The main window takes presses again only once the course's modal loop has
# unwound and the window manager has given it back the keyboard.
wait_focus "$main"
click_until "error box" "$main" 340 403 is_shown "dpu"   # КОНТРОЛЬ ТЕОРЕТИЧНИХ ЗНАНЬ
box=$(wait_window "dpu")
[ "$(owner "$box")" = "$main" ] || fail "the error box is not owned by the main window ($(owner "$box"))"
wait_focus "$box"
xdotool key Return
reg=$(wait_window "Регістрація")
[ "$(owner "$reg")" = "$main" ] || fail "the registration is not owned by the main window"
wait_focus "$reg"
minimise_together "$reg"
xdotool key Escape   # ВИХІД
wait_gone "Регістрація"

"$XCLOSE" "$main"
wait_exit
echo "window manager test passed"
