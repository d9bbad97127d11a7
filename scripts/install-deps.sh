#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Ondix need.
# Only missing packages are installed; safe to run again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format clang
  libstk-dev librtaudio-dev librtmidi-dev
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri
  libstb-dev libcairo2-dev libfontconfig-dev fonts-dejavu-core
  nlohmann-json3-dev libglm-dev
  libfluidsynth-dev musescore-general-soundfont-small
  libgtest-dev libgmock-dev libbenchmark-dev
  libasound2-dev jackd2
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
# jackd2 asks about realtime scheduling; the answer does not matter for us.
echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
