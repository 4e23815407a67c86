#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, once.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config git
      debhelper devscripts
      libpixman-1-dev libcairo2-dev libfreetype-dev libpng-dev libdeflate-dev libpugixml-dev nlohmann-json3-dev
      libsdl2-dev libsdl2-mixer-dev libmp3lame-dev libmpg123-dev flite pocketsphinx pocketsphinx-en-us
      fonts-comic-neue fonts-dejavu-core fonts-leckerli-one
      libgtest-dev libgmock-dev xvfb xdotool xauth x11-utils x11-apps
      clang libclang-rt-dev clang-format
      dpkg-dev lintian appstream man-db python3
      emscripten node-acorn meson autotools-dev patch xz-utils
      chromium)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
