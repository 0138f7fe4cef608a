#!/usr/bin/env bash
# End to end: the launcher over a hostile Applications folder (tricky names, links that lead
# nowhere, FIFOs, broken and huge property lists, icons that cost without bound) while a
# background loop renames, deletes and recreates bundles: it stays up, scrolls and repaints on
# keys, and quits cleanly on Ctrl+Q and Return. Commands go to a recording shell, never run.
source "$(dirname "$0")/common.sh"
e2e_require Xvfb openbox xdotool xdpyinfo import

apps="$E2E_TMP/Applications"
# The corpus holds some 60 MB: gone with the run (a failure's screen stays in $E2E_TMP).
trap 'e2e_cleanup; rm -rf "$apps"' EXIT
"$E2E_BUILD/tests/make_hostile_corpus" "$apps" "${E2E_HUGE_PLIST_MIB:-50}" || e2e_fail "the corpus could not be made"
e2e_recording_shell

alive() { kill -0 "$E2E_LAUNCHER_PID" 2>/dev/null || e2e_fail "the launcher ended: $(tail -n 5 "$E2E_TMP/launcher.err")"; }
# A digest of what the window shows.
picture() { import -window "$1" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }

e2e_start_display
e2e_start_launcher "$apps"
main=$(wait_window_of_size 530x 30) || e2e_fail "the main window did not appear"
alive

# Racing changes, for a bounded time: bundles renamed away, deleted, made again; an icon swapped
# for a FIFO and back.
(
    end=$((SECONDS + 20))
    while [ "$SECONDS" -lt "$end" ]; do
        for i in 1 2 3 4 5 6; do
            mv "$apps/Racer$i.app" "$apps/Moved$i.app" 2>/dev/null
            rm -rf "$apps/Moved$i.app"
            mkdir -p "$apps/Racer$i.app/Contents/MacOS"
            printf '<plist><dict><key>CFBundleGetInfoString</key>\n<string>again %s</string></dict></plist>\n' "$i" \
                >"$apps/Racer$i.app/Contents/Info.plist"
        done
        icon="$apps/GoodIcon.app/Contents/Resources/good.png"
        mv "$icon" "$icon.away" 2>/dev/null && mkfifo "$icon" && sleep 0.05 && rm -f "$icon" && mv "$icon.away" "$icon"
        sleep 0.02
    done
) &
E2E_PIDS+=($!)

xdotool windowactivate --sync "$main" 2>/dev/null
sleep 0.5
alive
# Down the whole list a page at a time, so that every row is drawn, then back to the top.
before=$(picture "$main")
for key in Down Down $(printf 'Next %.0s' $(seq 14)) End Up Prior Home; do
    xdotool windowactivate --sync "$main" 2>/dev/null
    xdotool key --window "$main" "$key"
    sleep 0.3
    alive
    [ "$key" = End ] && import -window "$main" "$E2E_TMP/end.png" 2>/dev/null && at_end=$(picture "$main")
done
[ "$before" != "${at_end:-$before}" ] || e2e_fail "the window did not change while scrolling"
echo "scrolled and repainted"

# Away and back: each activation lists the changing folder again.
for _ in 1 2 3; do
    xdotool windowminimize --sync "$main" 2>/dev/null
    sleep 0.3
    xdotool windowactivate --sync "$main" 2>/dev/null
    sleep 0.3
    alive
    for key in Next Next Next End; do xdotool key --window "$main" "$key"; sleep 0.2; done
    alive
done

xdotool windowactivate --sync "$main" 2>/dev/null
xdotool key --window "$main" ctrl+q
dialog=$(wait_window_of_size 300x 15) || e2e_fail "Ctrl+Q did not ask the question"
alive
e2e_press_until_exit "$dialog" Return || e2e_fail "the launcher did not end after Return"
[ "$E2E_STATUS" = "0" ] || e2e_fail "the launcher ended with status $E2E_STATUS: $(tail -n 5 "$E2E_TMP/launcher.err")"
grep -q "unhandled exception" "$E2E_TMP/launcher.err" && e2e_fail "an unhandled exception was reported"
[ -e /tmp/bkf-hostile-ran ] && grep -q "$apps" /tmp/bkf-hostile-ran && e2e_fail "a bundle of the corpus was started"
if grep -q "chmod" "$E2E_TMP/commands.log" 2>/dev/null; then e2e_fail "a permissions command was sent"; fi
echo "PASS: stayed up over the hostile folder, answered keys, quit with status 0"
