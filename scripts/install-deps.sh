#!/bin/sh
# Installs the Debian packages the build and the tests need, plus any named as
# arguments; touches apt only when one is missing.
set -eu

# fonts-nanum: Hangul glyphs for the Korean texts; qt6-translations-l10n: Qt's own buttons in
# Korean; libpng-dev: the launcher's pictures decoded straight into the format they are painted
# in; xvfb, openbox, icewm, xdotool, x11-utils: the desktops the end-to-end GUI tests drive (two
# window managers);
# clang-format, clang, libclang-rt-14-dev: CI's format check and fuzz targets; dpkg-dev, file,
# man-db, desktop-file-utils, appstream, lintian, devscripts (hardening-check): building and
# checking the Debian packages;
# libqrencode-dev, libzint-dev: the QR codes and barcodes on printer-sim's receipt picture;
# zbar-tools, libzxing-dev: zbarimg and ZXing, which the tests read those symbols back with
# (ZXing reads PDF417 and GS1 DataBar too); nftables: nft, with which the
# namespace lab loses datagrams at random (the kernel here has no netem); at-spi2-core,
# python3-pyatspi: the accessibility bus and a reader of it for a desktop test (which starts its
# own session bus: dbus-x11 would have every Qt program without one start a bus that outlives it);
# qt6-l10n-tools, qt6-tools-dev: lupdate and lrelease, which make the dialogs' Korean texts.
packages="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools \
libgtest-dev libgmock-dev libbenchmark-dev iproute2 python3 fonts-dejavu-core zlib1g-dev \
fonts-nanum qt6-translations-l10n libpng-dev xvfb openbox icewm xdotool x11-utils \
clang-format clang libclang-rt-14-dev \
dpkg-dev file man-db desktop-file-utils appstream lintian devscripts \
libqrencode-dev libzint-dev zbar-tools libzxing-dev nftables valgrind \
at-spi2-core python3-pyatspi qt6-l10n-tools qt6-tools-dev $*"

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

echo "install-deps: installing$missing"
if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: run as root to install:$missing" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
# shellcheck disable=SC2086
apt-get install -y --no-install-recommends $missing
