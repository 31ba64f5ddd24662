#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Runs apt only when something is missing, so repeated calls cost nothing.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config ninja-build
  libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev nlohmann-json3-dev
  nodejs npm
  # tests
  libgtest-dev xvfb openbox xdotool wmctrl x11-utils webkit2gtk-driver
  desktop-file-utils appstream dbus-x11 at-spi2-core
  python3 python3-gi gir1.2-gtk-3.0   # message-box texts from the clipboard, the drag source, in tests
  gir1.2-atspi-2.0   # reads the page's accessibility tree (AT-SPI) in tests
  clang libclang-rt-14-dev
  libjpeg-turbo-progs imagemagick   # cjpeg/djpeg and convert make and check test images
  # benchmarks: the reference tools measured beside us
  libvips-tools
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# Node.js and npm may come from outside Debian on a developer machine; keep those.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do [[ $p == nodejs || $p == npm ]] || filtered+=("$p"); done
  missing=("${filtered[@]}")
fi

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""; [[ $(id -u) -eq 0 ]] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
