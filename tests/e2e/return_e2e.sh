#!/usr/bin/env bash
# End to end: after a launch whose program opens a window of its own, coming back to the main
# window rebuilds the list at once: a bundle added meanwhile is listed first and selected, and
# Return launches it (its permissions command names it).
source "$(dirname "$0")/common.sh"
e2e_require Xvfb openbox xdotool xdpyinfo xmessage

apps="$E2E_TMP/Applications"
program_pid="$E2E_TMP/program.pid"
mkdir -p "$apps/Zeta.app/Contents/MacOS" "$apps/Utilities"
printf '#!/bin/sh\necho $$ > "%s"\nexec xmessage -name bkfprogram "a program of its own"\n' "$program_pid" \
    >"$apps/Zeta.app/Contents/MacOS/Zeta"
chmod +x "$apps/Zeta.app/Contents/MacOS/Zeta"
e2e_recording_shell
stop_program() {
    local status=$?
    [ -s "$program_pid" ] && kill "$(cat "$program_pid")" 2>/dev/null
    (exit "$status")
    e2e_cleanup
}
trap stop_program EXIT

e2e_open_main_window "$apps"
xdotool key --window "$main" Return

program=""
for _ in $(seq 100); do
    program=$(xdotool search --onlyvisible --classname bkfprogram 2>/dev/null | tail -n 1)
    [ -n "$program" ] && break
    sleep 0.1
done
[ -n "$program" ] || e2e_fail "the launched program's window did not appear"
xdotool windowactivate --sync "$program" 2>/dev/null
sleep 0.5
# The first row's text as it stands before the folder changes.
first_row() {
    e2e_client_geometry "$main"
    import -window root -crop "300x60+$((WX + 80))+$((WY + 20))" rgb:- 2>/dev/null | md5sum
}
before=$(first_row)

mkdir -p "$apps/Aardvark.app/Contents/MacOS"
printf '#!/bin/sh\nexit 0\n' >"$apps/Aardvark.app/Contents/MacOS/Aardvark"
chmod +x "$apps/Aardvark.app/Contents/MacOS/Aardvark"

# The user comes back to the launcher and presses Return.
xdotool windowactivate --sync "$main" 2>/dev/null
# A Return during the rebuild finds no row selected, as it should: wait until the rebuilt list
# shows, however loaded the machine is.
for _ in $(seq 100); do
    [ "$(first_row)" != "$before" ] && break
    sleep 0.1
done
sleep 0.3
# Typed as the user types (to the focused window). On a loaded machine a key can be lost in the
# window manager's focus hand-over; the user would press again, and so does the test: what it
# checks is which bundle a Return launches, never the old row.
for attempt in 1 2 3; do
    if [ "$attempt" -gt 1 ]; then
        echo "note: Return pressed again (attempt $attempt)"
        xdotool windowactivate --sync "$main" 2>/dev/null
        sleep 0.5
    fi
    xdotool key Return
    for _ in $(seq 30); do
        [ "$(grep -c '^sudo chmod' "$E2E_TMP/commands.log")" -ge 2 ] && break 2
        sleep 0.1
    done
done
last=$(grep '^sudo chmod' "$E2E_TMP/commands.log" | sed -n 2p)
# "Aardvark" as the launcher quotes it: one octal escape per byte.
aardvark='\101\141\162\144\166\141\162\153\56\141\160\160'
case "$last" in
*"$aardvark"*) ;;
*) e2e_fail "Return after coming back did not launch Aardvark.app: $(cat "$E2E_TMP/commands.log")" ;;
esac
kill "$E2E_LAUNCHER_PID" 2>/dev/null
echo "PASS: coming back after a launch rebuilt the list; Return launched the bundle added meanwhile"
