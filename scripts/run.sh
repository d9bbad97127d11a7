#!/usr/bin/env bash
# Installs what is missing, builds the app and its bundle (not the tests) and runs Ondix.
# Arguments go to the app (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh --target ondix
exec ./build/ondix "$@"
