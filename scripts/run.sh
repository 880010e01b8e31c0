#!/usr/bin/env bash
# Installs what is needed, builds and starts Tavolin2. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tavolin2
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
  exec ./build/src/app/tavolin2 "$@"
fi

# No desktop: the program runs on a virtual screen. xvfb-run and its X server
# get a session of their own, since Ctrl+C in this terminal would end the X
# server at once, under the program while it saves; Ctrl+C here (and the end
# of this script's terminal) asks the program to quit instead, as kill does.
pidfile=$(mktemp)
trap 'rm -f "$pidfile"' EXIT
# shellcheck disable=SC2016  # $$ and $0 belong to the inner shell
setsid -w xvfb-run -a sh -c 'echo $$ >"$0"; exec "$@"' "$pidfile" ./build/src/app/tavolin2 "$@" &
runner=$!
# shellcheck disable=SC2317  # called by the trap
stop() {
  # The program saves and quits on TERM; before it runs, what would start it goes.
  local p
  p=$(cat "$pidfile" 2>/dev/null || true)
  if [ -n "$p" ]; then kill -TERM "$p" 2>/dev/null || true; else kill -TERM -- "-$runner" 2>/dev/null || true; fi
}
trap stop INT TERM HUP
pid=
while [ -z "$pid" ] && kill -0 "$runner" 2>/dev/null; do
  sleep 0.1
  pid=$(cat "$pidfile")
done
if [ -n "$pid" ]; then
  echo "run.sh: Kein Bildschirm gefunden: Tavolin2 läuft auf einem virtuellen Bildschirm (xvfb-run)." >&2
  echo "run.sh: Beenden mit Strg+C oder kill $pid (die Daten werden gespeichert)." >&2
fi
status=0
while :; do
  wait "$runner" && status=0 || status=$?
  # A signal passed on above interrupts the wait while the program saves.
  kill -0 "$runner" 2>/dev/null || break
done
exit "$status"
