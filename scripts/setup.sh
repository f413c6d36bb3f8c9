#!/usr/bin/env bash
# Installs, when missing, every Debian package the project builds, runs and tests with.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git clang-format clang libclang-rt-14-dev
  liballegro5-dev liballegro-audio5-dev liballegro-acodec5-dev
  liballegro-image5-dev liballegro-ttf5-dev liballegro-physfs5-dev
  libphysfs-dev liblua5.2-dev lua5.2
  libsdl2-dev libx11-dev libgl-dev libfreetype-dev libpng-dev zlib1g-dev libzip-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  xvfb xauth xdotool x11-utils imagemagick
  sox librsvg2-bin fonts-dejavu-core fonts-texgyre
  gettext
  alsa-utils libasound2-plugins
  libstb-dev
  love time
  bubblewrap patchelf
)
# The Windows launcher's cross compiler and Wine to test it under; scripts/test skips the
# Windows tests with a message when these cannot be installed.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64)

missing_of() {
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
mapfile -t missing < <(missing_of "${PACKAGES[@]}")
mapfile -t missing_windows < <(missing_of "${WINDOWS_PACKAGES[@]}")
[ ${#missing[@]} -eq 0 ] && [ ${#missing_windows[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ${#missing_windows[@]} -gt 0 ]; then
  echo "Installing: ${missing_windows[*]}"
  $SUDO apt-get install -y -qq --no-install-recommends "${missing_windows[@]}" ||
    echo "Could not install ${missing_windows[*]}: the Windows launcher's tests will be skipped."
fi
