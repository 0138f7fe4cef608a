#!/usr/bin/env bash
# End to end: the real executable shows its start-up window, then about 3 s later its main window;
# Ctrl+Q asks the confirmation question, and Return ends the process with status 0.
source "$(dirname "$0")/common.sh"
e2e_require Xvfb openbox xdotool xdpyinfo

apps="$E2E_TMP/Applications"
mkdir -p "$apps/Alpha.app/Contents/MacOS" "$apps/Beta.app/Contents/MacOS"
e2e_recording_shell

now_ms() { date +%s%3N; }

e2e_start_display
e2e_start_launcher "$apps"

startup=$(wait_window_of_size 600x250 15) || e2e_fail "the start-up window did not appear"
shown=$(now_ms)
window_of_size 530x >/dev/null && e2e_fail "the main window is up together with the start-up window"

main=$(wait_window_of_size 530x 15) || e2e_fail "the main window did not appear"
waited=$(( $(now_ms) - shown ))
[ "$waited" -ge 2500 ] || e2e_fail "the main window came after $waited ms, before the start-up window's 3 s"
[ "$waited" -le 6000 ] || e2e_fail "the main window came only after $waited ms"
window_of_size 600x250 >/dev/null && e2e_fail "the start-up window is still up"
echo "main window after $waited ms"
sleep 0.5

xdotool windowactivate --sync "$main" 2>/dev/null
xdotool key --window "$main" ctrl+q
dialog=$(wait_window_of_size 300x 10) || e2e_fail "Ctrl+Q did not ask the question"
kill -0 "$E2E_LAUNCHER_PID" 2>/dev/null || e2e_fail "the launcher ended before the question was answered"
window_of_size 530x >/dev/null || e2e_fail "the main window closed before the question was answered"

e2e_press_until_exit "$dialog" Return || e2e_fail "the launcher did not end after Return"
status=$E2E_STATUS
[ "$status" = "0" ] || e2e_fail "the launcher ended with status $status"
echo "PASS: start-up window, main window $waited ms later, Ctrl+Q asked, Return ended it with 0"
