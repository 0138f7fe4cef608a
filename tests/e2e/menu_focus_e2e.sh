#!/usr/bin/env bash
# End to end: File, then Edit opened with the mouse and closed with Escape leave no menu open and
# give the keys back to the list: Down selects the second row, and Return launches it.
source "$(dirname "$0")/common.sh"
e2e_require Xvfb openbox xdotool xdpyinfo xwininfo

apps="$E2E_TMP/Applications"
for name in Alpha Beta; do
    mkdir -p "$apps/$name.app/Contents/MacOS"
    printf '#!/bin/sh\nexit 0\n' >"$apps/$name.app/Contents/MacOS/$name"
    chmod +x "$apps/$name.app/Contents/MacOS/$name"
done
e2e_recording_shell

e2e_open_main_window "$apps"
windows=$(xdotool search --onlyvisible --pid "$E2E_LAUNCHER_PID" 2>/dev/null | wc -l)

# The menu titles stand at the left of the menu bar, the content's top: File, then Edit.
e2e_client_geometry "$main"
bar_y=$(( WY + (WH - 500) / 2 ))
xdotool mousemove --sync $(( WX + 14 )) "$bar_y" click 1
sleep 0.4
[ "$(xdotool search --onlyvisible --pid "$E2E_LAUNCHER_PID" 2>/dev/null | wc -l)" -gt "$windows" ] ||
    e2e_fail "a click on File opened no menu"
xdotool mousemove --sync $(( WX + 56 )) "$bar_y"
sleep 0.4
xdotool key Escape
sleep 0.4
[ "$(xdotool search --onlyvisible --pid "$E2E_LAUNCHER_PID" 2>/dev/null | wc -l)" -eq "$windows" ] ||
    e2e_fail "a menu stayed open after Escape"
xdotool mousemove --sync $(( WX + WW / 2 )) $(( WY + WH + 100 ))
xdotool key Down
sleep 0.3
[ "$(xdotool search --onlyvisible --pid "$E2E_LAUNCHER_PID" 2>/dev/null | wc -l)" -eq "$windows" ] ||
    e2e_fail "Down opened a menu instead of moving the list's selection"
xdotool key Return
for _ in $(seq 30); do
    grep -q '^sudo chmod' "$E2E_TMP/commands.log" 2>/dev/null && break
    sleep 0.1
done
beta='\102\145\164\141\56\141\160\160'
case "$(grep '^sudo chmod' "$E2E_TMP/commands.log" 2>/dev/null)" in
*"$beta"*) ;;
*) e2e_fail "Down then Return did not launch the second row: $(cat "$E2E_TMP/commands.log" 2>/dev/null)" ;;
esac
kill "$E2E_LAUNCHER_PID" 2>/dev/null
echo "PASS: after the menus were used with the mouse, Escape closed them and the list had the keys again"
