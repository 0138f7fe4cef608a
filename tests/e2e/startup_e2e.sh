#!/usr/bin/env bash
# End to end: the real executable in Xvfb lists a fixture Applications folder in its main window,
# draws the rows, and ends on Ctrl+Q (answering the confirmation with Return).
source "$(dirname "$0")/common.sh"
e2e_require Xvfb openbox xdotool xdpyinfo import convert

apps="$E2E_TMP/Applications"
for name in "Alpha" "Beta" "Gamma"; do
    mkdir -p "$apps/$name.app/Contents/MacOS"
    printf '#!/bin/sh\nexit 0\n' >"$apps/$name.app/Contents/MacOS/$name"
    chmod +x "$apps/$name.app/Contents/MacOS/$name"
done
mkdir -p "$apps/Utilities"

e2e_recording_shell

e2e_start_display
e2e_start_launcher "$apps"

# The main window is the launcher's window that is 530 pixels wide (the start-up window is 600).
main=$(wait_window_of_size 530x 15) || e2e_fail "the main window did not appear"
sleep 0.5

# Row 2 (the third application) is shaded; row 1 is white. Rows are 100 pixels high, below the
# menu bar; the list takes the top of the content area.
eval "$(xdotool getwindowgeometry --shell "$main")"
import -window root "$E2E_TMP/screen.png"
pixel() { convert "$E2E_TMP/screen.png" -format "%[fx:int(255*u.r)],%[fx:int(255*u.g)],%[fx:int(255*u.b)]" -crop "1x1+$1+$2" info:; }
menu=$(( HEIGHT - 500 ))
row1=$(pixel $(( X + 520 )) $(( Y + menu + 150 )))
row2=$(pixel $(( X + 520 )) $(( Y + menu + 250 )))
[ "$row2" = "230,230,230" ] || e2e_fail "row 2 is not shaded ($row2)"
[ "$row1" = "255,255,255" ] || e2e_fail "row 1 is not white ($row1)"

xdotool windowactivate --sync "$main" 2>/dev/null
xdotool key --window "$main" ctrl+q
# The confirmation is the launcher's window that is 300 pixels wide.
dialog=$(wait_window_of_size 300x 10) || e2e_fail "Ctrl+Q did not ask for confirmation"
e2e_press_until_exit "$dialog" Return || e2e_fail "the launcher did not end after Ctrl+Q and Return"
[ "$E2E_STATUS" = "0" ] || e2e_fail "the launcher ended with status $E2E_STATUS"
grep -q "^mount$" "$E2E_TMP/commands.log" 2>/dev/null || echo "note: no mount command recorded"
echo "PASS: main window listed the fixture, rows drawn, Ctrl+Q ended it"
