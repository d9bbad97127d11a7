#!/usr/bin/env bash
# Fails, naming them, when packages of scripts/debian-packages.txt are not installed.
set -euo pipefail
source "$(dirname "$0")/packages.sh"
if [ ${#missing[@]} -ne 0 ]; then
  echo "check-deps: these packages of scripts/debian-packages.txt are not installed:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  echo "Run ./scripts/install-deps.sh (as root or with sudo)." >&2
  exit 1
fi
echo "check-deps: all ${#packages[@]} packages installed"
