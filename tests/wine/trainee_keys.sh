# How a trainee answers dpu.exe's own windows under wine (sourced after
# program/lib.sh): the registration typed on the Ukrainian layout, the box at
# the end of an activity closed, a whole theory test taken.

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

# theory_test MAIN NAME GROUP: the theory test taken from the main window by
# its button, the questions answered as answer_questions answers them (the
# tenth wrong), the box at the end closed.
theory_test() {
    local test_window
    # A press in the moment a window is shown or comes back may be lost:
    # pressed again, as a person would.
    click_until "the registration" "$1" 340 403 is_shown "Регістрація"   # КОНТРОЛЬ ТЕОРЕТИЧНИХ ЗНАНЬ
    register "$2" "$3"
    test_window=$(wait_window "ТЕСТИ") || exit 1
    answer_questions "$test_window" 0
    confirm
    wait_gone "ТЕСТИ"
}
