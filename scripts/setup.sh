#!/usr/bin/env bash
# Installs, when missing, every Debian package the project builds, runs and tests with.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git clang-format clang libclang-rt-14-dev
  liballegro5-dev liballegro-audio5-dev liballegro-acodec5-dev
  liballegro-image5-dev liballegro-ttf5-dev liballegro-physfs5-dev
  libphysfs-dev liblua5.2-dev lua5.2
  libsdl2-dev libx11-dev libgl-dev libfreetype-dev libpng-dev zlib1g-dev libzip-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick
  sox librsvg2-bin fonts-dejavu-core fonts-texgyre
  alsa-utils libasound2-plugins
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
