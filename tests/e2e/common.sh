#!/usr/bin/env bash
# Helpers for the end-to-end tests: the real executable in a real X server (Xvfb) with a window
# manager, driven by xdotool. Source this file; call e2e_start_display first.
set -u

E2E_BUILD=${E2E_BUILD:?set E2E_BUILD to the build folder}
E2E_APP="$E2E_BUILD/BKF Launcher.app/Contents/MacOS/BKF Launcher"
E2E_TMP=$(mktemp -d /tmp/bkf-e2e.XXXXXX)
E2E_PIDS=()
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
xvfb_private_runtime_dir "$E2E_TMP"

e2e_fail() {
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null 2>&1; then
        import -window root "$E2E_TMP/failure.png" 2>/dev/null && echo "screen saved to $E2E_TMP/failure.png" >&2
    fi
    exit 1
}

# Ends what the test started; the scratch folder stays only after a failure, for inspection.
e2e_cleanup() {
    local status=$?
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    [ "$status" -eq 0 ] || [ "$status" -eq 77 ] && rm -rf "$E2E_TMP"
    return "$status"
}

# Skips the test (status 77) when one of the named tools is not installed.
e2e_require() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
    done
}
trap e2e_cleanup EXIT

# Starts Xvfb on a free display and openbox on it.
e2e_start_display() {
    xvfb_start_display "$E2E_TMP" || { E2E_PIDS+=(${XVFB_PID:-}); e2e_fail "Xvfb did not start"; }
    E2E_PIDS+=("$XVFB_PID" "$XVFB_WM_PID")
}

# Starts the launcher against an Applications folder; E2E_LAUNCHER_PID holds its process id.
e2e_start_launcher() {
    local apps=$1
    BKF_APPLICATIONS_FOLDER="$apps" "$E2E_APP" >"$E2E_TMP/launcher.out" 2>"$E2E_TMP/launcher.err" &
    E2E_LAUNCHER_PID=$!
    E2E_PIDS+=($E2E_LAUNCHER_PID)
}

# Installs a recording shell as BKF_SHELL: each command line is appended to $E2E_TMP/commands.log.
e2e_recording_shell() {
    cat >"$E2E_TMP/shell" <<SH
#!/bin/sh
printf '%s\n' "\$2" >>"$E2E_TMP/commands.log"
SH
    chmod +x "$E2E_TMP/shell"
    export BKF_SHELL="$E2E_TMP/shell"
}

# The visible launcher window whose client area starts with the given size ("600x250", "530x").
window_of_size() {
    local id
    for id in $(xdotool search --onlyvisible --name "BKF Launcher" 2>/dev/null); do
        if xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: $1"; then echo "$id"; return 0; fi
    done
    return 1
}

# Waits (TIMEOUT seconds, default 15) for such a window; prints its id.
wait_window_of_size() {
    local id
    for _ in $(seq $(( ${2:-15} * 20 ))); do
        id=$(window_of_size "$1") && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}

# Waits until a window whose name matches appears; prints its id.
e2e_wait_window() {
    local name=$1 timeout=${2:-15} id
    for _ in $(seq $((timeout * 10))); do
        id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | tail -n 1)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
    done
    return 1
}

# Gives WINDOW the focus and presses KEY there until the launcher ends (a key sent while the
# window manager is still handing the focus over can be lost), three tries at most. Sets
# E2E_STATUS like e2e_wait_exit; fails when the launcher does not end.
e2e_press_until_exit() {
    local window=$1 key=$2 try
    for try in 1 2 3; do
        xdotool windowactivate --sync "$window" 2>/dev/null
        xdotool windowfocus --sync "$window" 2>/dev/null
        xdotool key --clearmodifiers "$key"
        if e2e_wait_exit 3; then
            [ "$try" = 1 ] || echo "note: $key took $try presses to arrive" >&2
            return 0
        fi
    done
    return 1
}

# Waits for the launcher process to end and sets E2E_STATUS to its exit status. Call it in the
# test's own shell (not in $(...)): only the shell that started the process can wait for it.
e2e_wait_exit() {
    local timeout=${1:-10}
    for _ in $(seq $((timeout * 10))); do
        if ! kill -0 "$E2E_LAUNCHER_PID" 2>/dev/null; then
            wait "$E2E_LAUNCHER_PID"
            E2E_STATUS=$?
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Fails unless the middle of WINDOW's frame lies on the middle of the screen's work area (+-2 pixels
# each way). NAME names the window in the message.
e2e_verify_centred() {
    local window=$1 name=$2 l r t b x y w h area ax ay aw ah dx dy _try
    # The window manager frames a new window a moment after it maps and the launcher centres the
    # framed window then: on a loaded machine that takes a while, so look again for a few seconds.
    for _try in $(seq 25); do
        read -r l r t b < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
        x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $NF }')
        y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $NF }')
        w=$(xwininfo -id "$window" | awk '/^ *Width:/ { print $NF }')
        h=$(xwininfo -id "$window" | awk '/^ *Height:/ { print $NF }')
        area=$(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')
        read -r ax ay aw ah _ <<<"$area"
        # Doubled, to stay in whole pixels: frame left + right against work area left + right.
        dx=$(( (x - l) * 2 + w + l + r - ax * 2 - aw ))
        dy=$(( (y - t) * 2 + h + t + b - ay * 2 - ah ))
        if [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ]; then
            return 0
        fi
        sleep 0.2
    done
    e2e_fail "$name is not centred: frame at $((x - l)),$((y - t)) $((w + l + r))x$((h + t + b)) in ${aw}x${ah}"
}

# Sets WX, WY, WW, WH to the position of WINDOW's client area on the screen and its size
# (xwininfo's figures: xdotool's position of a framed window is off by the frame).
e2e_client_geometry() {
    local info
    info=$(xwininfo -id "$1")
    WX=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
    WY=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
    WW=$(awk '/^ *Width:/ { print $NF }' <<<"$info")
    WH=$(awk '/^ *Height:/ { print $NF }' <<<"$info")
}

# Starts the display and the launcher over the Applications folder APPS, waits for the main
# window (its id in $main) and brings it to the front.
e2e_open_main_window() {
    e2e_start_display
    e2e_start_launcher "$1"
    main=$(wait_window_of_size 530x 15) || e2e_fail "the main window did not appear"
    sleep 0.5
    xdotool windowactivate --sync "$main" 2>/dev/null
}
