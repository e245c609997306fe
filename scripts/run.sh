#!/bin/sh
# Builds the product and starts the launcher. With a display it opens there; without one it runs
# on a virtual display behind a loopback-only VNC server and says where to connect a viewer.
#   VNC_PORT   port of the VNC server when there is no display (default 5900)
set -eu
cd "$(dirname "$0")/.."

./scripts/configure-and-build.sh
BUILD_DIR="${BUILD_DIR:-build}"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
    exec "$BUILD_DIR/bin/Trevane"
fi

port="${VNC_PORT:-5900}"
# A virtual X display served by a VNC server that listens on loopback only, so
# nobody else on the network can reach the window.
./scripts/install-deps.sh xvfb x11vnc

work="$(mktemp -d)"
xvfb_pid=""
vnc_pid=""
cleanup() {
    [ -n "$vnc_pid" ] && kill "$vnc_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
tries=0
while [ ! -s "$work/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "run.sh: the virtual display did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    sleep 0.1
done
display=":$(cat "$work/display")"

x11vnc -display "$display" -localhost -rfbport "$port" -nopw -forever -quiet >"$work/vnc.log" 2>&1 &
vnc_pid=$!

cat <<NOTE
No display here: Trevane runs on a virtual display, shown by a VNC server on 127.0.0.1:$port.
  On this machine:   vncviewer localhost:$port
  From another one:  ssh -L $port:localhost:$port $(hostname)   then   vncviewer localhost:$port
Close Trevane with its EXIT tile (or Ctrl+C here).
NOTE
status=0
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$BUILD_DIR/bin/Trevane" || status=$?
exit "$status"
