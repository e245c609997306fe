#!/bin/sh
# Builds the product and starts the launcher. With a display it opens there; without one it runs
# on Qt's VNC platform and says where to connect a VNC viewer.
#   VNC_PORT   port of the VNC server when there is no display (default 5900)
set -eu
cd "$(dirname "$0")/.."

./scripts/configure-and-build.sh
BUILD_DIR="${BUILD_DIR:-build}"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
    exec "$BUILD_DIR/bin/Trevane"
fi

port="${VNC_PORT:-5900}"
cat <<NOTE
No display here: Trevane runs on Qt's VNC platform, port $port.
  On this machine:   vncviewer localhost:$port
  From another one:  ssh -L $port:localhost:$port $(hostname)   then   vncviewer localhost:$port
The VNC server has no password and accepts connections on every interface of this machine while
Trevane runs: use it on a trusted network, or keep port $port closed to others and use the tunnel.
Close Trevane with its EXIT tile (or Ctrl+C here).
NOTE
QT_QPA_PLATFORM="vnc:size=656x411:port=$port" exec "$BUILD_DIR/bin/Trevane"
