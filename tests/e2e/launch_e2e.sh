#!/usr/bin/env bash
# End to end: the real executable in Xvfb remounts the volumes of a fixture mount table when it
# opens, then launches the selected bundle on Return: the permissions command, the launch sheet,
# and the bundle's program started in its bundle.
source "$(dirname "$0")/common.sh"
e2e_require Xvfb openbox xdotool xdpyinfo

apps="$E2E_TMP/Applications"
marker="$E2E_TMP/launched"
first="$apps/My Tool's.app"
mkdir -p "$first/Contents/MacOS" "$apps/Zeta.app/Contents/MacOS"
cat >"$first/Contents/Info.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>CFBundleExecutable</key>
	<string>tool</string>
</dict>
</plist>
PLIST
printf '#!/bin/sh\npwd > "%s"\n' "$marker" >"$first/Contents/MacOS/tool"
printf '#!/bin/sh\ntouch "%s.wrong"\n' "$marker" >"$apps/Zeta.app/Contents/MacOS/Zeta"
chmod +x "$first/Contents/MacOS/tool" "$apps/Zeta.app/Contents/MacOS/Zeta"

# The recording shell: logs each command line; "mount" prints a fixture mount table.
log="$E2E_TMP/commands.log"
cat >"$E2E_TMP/shell" <<SH
#!/bin/sh
printf '%s\n' "\$2" >>"$log"
if [ "\$2" = mount ]; then
    printf '%s\n' '/dev/disk0s2 on / (hfs, local, journaled)' 'devfs on /dev (devfs, local)' \
        '/dev/disk1s1 on /Volumes/My Disk (msdos, local)'
fi
exit 0
SH
chmod +x "$E2E_TMP/shell"
export BKF_SHELL="$E2E_TMP/shell"

e2e_open_main_window "$apps"
xdotool key --window "$main" Return

for _ in $(seq 50); do [ -s "$marker" ] && break; sleep 0.1; done
[ -s "$marker" ] || e2e_fail "the bundle's program did not run"
[ "$(cat "$marker")" = "$first" ] || e2e_fail "the program ran in $(cat "$marker")"
[ -e "$marker.wrong" ] && e2e_fail "the other bundle was launched"

# The sheet: a window of 300 x 200 while the launch goes on, gone after about a second.
sheet=$(xdotool search --onlyvisible --name "Untitled" 2>/dev/null | tail -n 1)
if [ -n "$sheet" ]; then
    xdotool getwindowgeometry "$sheet" | grep -q "Geometry: 300x200" || e2e_fail "the sheet is not 300x200"
else
    echo "note: the sheet had closed before it could be looked at"
fi
for _ in $(seq 40); do
    [ -z "$(xdotool search --onlyvisible --name "Untitled" 2>/dev/null)" ] && break
    sleep 0.1
done
[ -z "$(xdotool search --onlyvisible --name "Untitled" 2>/dev/null)" ] || e2e_fail "the sheet stayed open"

expected=$(cat <<'LOG'
mount
/sbin/mount -u -o -w $'/'
/sbin/mount -u -o -w $'/\126\157\154\165\155\145\163/\115\171\40\104\151\163\153'
LOG
)
# The path as the launcher quotes it: "/" as itself, every other byte as an octal escape.
quote() {
    printf '%s' "$1" | od -An -v -to1 |
        awk 'BEGIN { printf "$\047" } { for (i = 1; i <= NF; i++) { v = $i + 0; if (v == 57) printf "/"; else printf "\\%d", v } } END { printf "\047" }'
}
expected="$expected
sudo chmod -R 777 $(quote "$first")/"
actual=$(cat "$log")
[ "$actual" = "$expected" ] || e2e_fail "commands differ:
--- expected
$expected
--- actual
$actual"

kill "$E2E_LAUNCHER_PID" 2>/dev/null
echo "PASS: remount commands recorded, Return launched the selected bundle behind its sheet"
