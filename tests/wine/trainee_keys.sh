# How a trainee answers dpu.exe's own windows under wine (sourced after
# program/lib.sh): the registration typed on the Ukrainian layout, and the
# box at the end of an activity closed.

# register NAME GROUP: the name and group typed, ТАК by Return.
register() {
    local reg
    reg=$(wait_window "Регістрація") || exit 1
    click_at "$reg" 200 38      # the name box
    type_ua "$1"
    click_at "$reg" 200 78      # the group box
    type_ua "$2"
    xdotool key Return
}

# confirm: Return on the box the program shows at the end of an activity.
confirm() {
    local box
    box=$(wait_window "Information") || exit 1
    xdotool windowfocus "$box" 2>/dev/null || true
    # wine with no window manager gives the box the keys only once it is
    # clicked: a Return before that went to the window behind it.
    click_at "$box" 6 6
    xdotool key Return
}
