#!/usr/bin/env bash
# End to end: while a launch waits for a slow permissions command, the main window is painted
# again when it is uncovered, and a key pressed meanwhile does not start a second launch inside
# the first. The recording shell sleeps instead of running anything.
source "$(dirname "$0")/common.sh"
e2e_require Xvfb openbox xdotool xdpyinfo xmessage import compare

apps="$E2E_TMP/Applications"
mkdir -p "$apps/Alpha.app/Contents/MacOS" "$apps/Beta.app/Contents/MacOS"
log="$E2E_TMP/commands.log"
cat >"$E2E_TMP/shell" <<SH
#!/bin/sh
case "\$2" in
sudo*) printf 'begin %s\n' "\$2" >>"$log"; sleep 5; printf 'end\n' >>"$log" ;;
esac
exit 0
SH
chmod +x "$E2E_TMP/shell"
export BKF_SHELL="$E2E_TMP/shell"

e2e_open_main_window "$apps"
xdotool key --window "$main" Return
for _ in $(seq 50); do grep -q '^begin' "$log" 2>/dev/null && break; sleep 0.1; done
grep -q '^begin' "$log" 2>/dev/null || e2e_fail "Return ran no permissions command"
sleep 0.5
import -window "$main" "$E2E_TMP/waiting.png" || e2e_fail "no picture of the main window"

# Cover the middle of the window with another one, take it away, and press Return once more.
eval "$(xdotool getwindowgeometry --shell "$main")"
xmessage -geometry "300x150+$((X + 100))+$((Y + 100))" "covering the launcher" &
cover=$!
E2E_PIDS+=($cover)
for _ in $(seq 30); do xdotool search --onlyvisible --classname xmessage >/dev/null 2>&1 && break; sleep 0.1; done
xdotool search --onlyvisible --classname xmessage >/dev/null 2>&1 || e2e_fail "the covering window did not appear"
sleep 0.3
kill "$cover"
sleep 0.8
xdotool key --window "$main" Return
sleep 0.2
import -window "$main" "$E2E_TMP/uncovered.png" || e2e_fail "no picture of the main window"
grep -q '^end' "$log" && e2e_fail "the command ended before the window could be looked at"

differing=$(compare -metric AE "$E2E_TMP/waiting.png" "$E2E_TMP/uncovered.png" null: 2>&1)
[ "${differing%% *}" -le 20 ] 2>/dev/null ||
    e2e_fail "the uncovered window was not painted again during the wait ($differing pixels differ; $E2E_TMP)"

for _ in $(seq 80); do grep -q '^end' "$log" && break; sleep 0.1; done
grep -q '^end' "$log" || e2e_fail "the command did not end"
sleep 1
[ "$(sed -n 2p "$log")" = "end" ] || e2e_fail "a second command started during the first: $(cat "$log")"
kill -0 "$E2E_LAUNCHER_PID" 2>/dev/null || e2e_fail "the launcher ended"
echo "PASS: painted while waiting ($differing pixels differ), no launch inside the launch"
