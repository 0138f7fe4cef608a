#!/usr/bin/env bash
# A virtual X server with a window manager, for scripts/run.sh and the end-to-end tests. Source
# this file and call xvfb_start_display.

# Starts Xvfb on a display number that the server itself finds free (-displayfd: it binds the
# first number no other server holds and writes it once it accepts connections), then openbox
# on it. LOGDIR (a private folder) receives xvfb.log and openbox.log. Sets DISPLAY, XVFB_PID and
# XVFB_WM_PID; returns 1 when the server does not come up.
xvfb_start_display() {
    local logdir=$1 number=""
    : >"$logdir/display"
    # No key repeat: on a loaded machine the release of a key that xdotool presses can come late
    # enough for the server to repeat it, and a repeated Return launches twice.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ardelay 30000 \
        3>"$logdir/display" >"$logdir/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        read -r number <"$logdir/display" || true
        [ -n "$number" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.05
    done
    [ -n "$number" ] || return 1
    export DISPLAY=":$number"
    xdpyinfo >/dev/null 2>&1 || return 1
    openbox >"$logdir/openbox.log" 2>&1 &
    XVFB_WM_PID=$!
    # A window mapped before the window manager has taken over the screen is framed late, after
    # the program has placed it: wait until openbox announces itself on the root window.
    local check=""
    for _ in $(seq 200); do
        check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*# //p')
        [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q '"' && break
        check=""
        kill -0 "$XVFB_WM_PID" 2>/dev/null || break
        sleep 0.05
    done
    [ -n "$check" ] || return 1
    unset QT_QPA_PLATFORM
}

# Gives the programs started from here a runtime folder of their own (mode 0700, as Qt requires)
# inside the private folder DIR, instead of none.
xvfb_private_runtime_dir() {
    mkdir -p -m 0700 "$1/runtime"
    chmod 0700 "$1/runtime"
    export XDG_RUNTIME_DIR="$1/runtime"
}
