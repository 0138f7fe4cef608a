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
source "$root/scripts/xvfb.sh"
private=$(mktemp -d /tmp/bkf-run.XXXXXX)
xvfb_private_runtime_dir "$private"
if ! xvfb_start_display "$private"; then
    [ -z "${XVFB_PID:-}" ] || kill "$XVFB_PID" 2>/dev/null
    echo "Xvfb did not start (see $private/xvfb.log)" >&2
    exit 1
fi
"$app" &
launcher=$!
sleep 5 # the start-up window shows for three seconds, then the main window
import -window root "$shot"
kill "$launcher" "$XVFB_WM_PID" "$XVFB_PID" 2>/dev/null || true
wait 2>/dev/null || true
rm -rf "$private"
echo "No display here: the launcher ran in a virtual X server. Screenshot: $shot"
