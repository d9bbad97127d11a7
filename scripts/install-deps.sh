#!/usr/bin/env bash
# Installs the Debian 12 packages of scripts/debian-packages.txt that building, running and
# testing Ondix need. Only missing packages are installed; safe to run again.
set -euo pipefail
source "$(dirname "$0")/packages.sh"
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

source "$(dirname "$0")/packages.sh"
if [ ${#missing[@]} -ne 0 ]; then
  echo "install-deps: still not installed: ${missing[*]}" >&2
  exit 1
fi
