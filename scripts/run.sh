#!/usr/bin/env bash
# Installs what is missing, builds and runs Ondix. Arguments go to the app (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
exec ./build/ondix "$@"
