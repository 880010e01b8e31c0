#!/usr/bin/env bash
# Installs what is needed, builds and starts Tavolin2. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tavolin2
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  # No desktop: run on a virtual screen.
  exec xvfb-run -a ./build/src/app/tavolin2 "$@"
fi
exec ./build/src/app/tavolin2 "$@"
