#!/usr/bin/env bash
# Installs what is needed, builds, and starts the launcher.
# It lists /Applications when that folder holds application bundles, otherwise the sample
# Applications folder that the build makes. Without a display it runs the launcher in a virtual
# X server, saves a screenshot, names the file and exits.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
export BUILD_DIR=${BUILD_DIR:-$root/build}
"$root/scripts/build.sh"
app="$BUILD_DIR/BKF Launcher.app/Contents/MacOS/BKF Launcher"

if compgen -G "/Applications/*.app" >/dev/null; then
    apps=/Applications
else
    apps="$BUILD_DIR/SampleApplications"
    export BKF_APPLICATIONS_FOLDER="$apps"
fi
echo "Applications folder: $apps"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$app"
fi

# No display: a virtual one with a window manager, then a screenshot once the main window is up.
shot="$BUILD_DIR/screenshot.png"
n=99
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=":$n"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5
unset QT_QPA_PLATFORM
"$app" &
launcher=$!
sleep 5 # the start-up window shows for three seconds, then the main window
import -window root "$shot"
kill "$launcher" "$wm" "$xvfb" 2>/dev/null || true
wait 2>/dev/null || true
echo "No display here: the launcher ran in a virtual X server. Screenshot: $shot"
