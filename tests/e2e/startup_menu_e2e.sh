#!/usr/bin/env bash
# End to end: while the start-up window is up, it stands centred on the screen and the menu bar
# stays reachable with the mouse in a window of its own; File > Quit chosen there, or Ctrl+Q, ends
# the launcher at once, and nothing of the main window's start (its remount commands) runs.
source "$(dirname "$0")/common.sh"
e2e_require Xvfb openbox xdotool xdpyinfo xprop xwininfo

apps="$E2E_TMP/Applications"
mkdir -p "$apps/Alpha.app/Contents/MacOS" "$apps/Beta.app/Contents/MacOS"
e2e_recording_shell

e2e_start_display
e2e_start_launcher "$apps"

startup=$(wait_window_of_size 600x250 15) || e2e_fail "the start-up window did not appear"
sleep 0.4
e2e_verify_centred "$startup" "the start-up window"

host=$(wait_window_of_size 360x 5) || e2e_fail "the menu bar is not shown beside the start-up window"
before=$(xdotool search --onlyvisible --pid "$E2E_LAUNCHER_PID" 2>/dev/null | sort)
e2e_client_geometry "$host"
xdotool mousemove --sync $(( WX + 14 )) $(( WY + WH / 2 )) click 1
popup=""
for _ in $(seq 30); do
    popup=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --pid "$E2E_LAUNCHER_PID" 2>/dev/null | sort) | tail -n 1)
    [ -n "$popup" ] && break
    sleep 0.1
done
[ -n "$popup" ] || e2e_fail "a click on File did not open the File menu"
e2e_client_geometry "$popup"
# Quit is the menu's last item.
xdotool mousemove --sync $(( WX + 30 )) $(( WY + WH - 12 )) click 1
e2e_wait_exit 10 || e2e_fail "File > Quit chosen with the mouse did not end the launcher"
[ "$E2E_STATUS" = "0" ] || e2e_fail "the launcher ended with status $E2E_STATUS"
[ -s "$E2E_TMP/commands.log" ] && e2e_fail "commands ran after the quit: $(cat "$E2E_TMP/commands.log")"
window_of_size 530x >/dev/null && e2e_fail "the main window came up"

# Ctrl+Q while the start-up window is up: the same quit, and nothing of the start runs after it.
e2e_start_launcher "$apps"
startup=$(wait_window_of_size 600x250 15) || e2e_fail "the start-up window did not appear the second time"
sleep 0.3
e2e_press_until_exit "$startup" ctrl+q || e2e_fail "Ctrl+Q did not end the launcher during its start-up window"
[ "$E2E_STATUS" = "0" ] || e2e_fail "the launcher ended with status $E2E_STATUS after Ctrl+Q"
[ -s "$E2E_TMP/commands.log" ] && e2e_fail "commands ran after Ctrl+Q: $(cat "$E2E_TMP/commands.log")"
echo "PASS: start-up window centred, its menu bar reachable with the mouse; File > Quit and Ctrl+Q ended it with nothing run"
