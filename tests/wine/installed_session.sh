# What a test of the installed program under wine starts with; sourced by it
# with its own arguments (INSTALLER HOST_XCLOSE WINE_RUN): lib.sh, a wine
# prefix of the test's own (what the installer and the test write there
# stays out of the other tests' prefix and goes with $WORK), an X server, and
# wine stopped at the end with the test's own status kept for cleanup.
source "$(dirname "${BASH_SOURCE[0]}")/../program/lib.sh" . "$2"
INSTALLER="$1"
WINE_RUN="$3"
export DPU_WINEPREFIX="$WORK/wineprefix"
# wine starts a program in seconds, and the first start in a fresh prefix
# takes longer still.
DEADLINE=120

start_x
stop_wine() { "$WINE_RUN" --stop 2>/dev/null || true; }
trap 'status=$?; stop_wine; (exit "$status"); cleanup' EXIT
