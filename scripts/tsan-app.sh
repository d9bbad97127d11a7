#!/usr/bin/env bash
# The whole app, built with ThreadSanitizer, on a private JACK server at 48 kHz: CYCLES
# start/stop cycles of the output (start button, interruption, background and activate),
# the server killed and restarted half-way, then quit. Fails on any ThreadSanitizer report
# (Mesa's software renderer and one race inside libjack are suppressed: scripts/tsan-app.supp),
# on an abnormal end, or when the output is not running again at the end.
#   scripts/tsan-app.sh [CYCLES]   (default 50; CI runs a short one)
set -euo pipefail
cd "$(dirname "$0")/.."
cycles=${1:-50}

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONDIX_TSAN=ON -DONDIX_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$(nproc)" --target ondix

work=$(mktemp -d)
export JACK_DEFAULT_SERVER=ondix-tsan-$$
export JACK_NO_AUDIO_RESERVATION=1
jackd_pid=
# On a loaded machine a server can take long to answer, and a client that asks too early can
# fail once (the server cannot reach it back): ask again until it answers, up to 60 s. The
# sanitized app's JACK threads can take longer than jackd's default 500 ms to answer a
# notification, and a server whose first clients timed out refuses every client after them:
# 5 s.
start_jackd() {
  jackd -n "$JACK_DEFAULT_SERVER" -t 5000 --no-realtime -d dummy -r 48000 -p 512 \
    >>"$work/jackd.log" 2>&1 &
  jackd_pid=$!
  local give_up=$((SECONDS + 60))
  until jack_wait -s "$JACK_DEFAULT_SERVER" -c 2>/dev/null | grep -qx running; do
    if ! kill -0 "$jackd_pid" 2>/dev/null || [ "$SECONDS" -ge "$give_up" ]; then
      echo "tsan-app: jackd ($JACK_DEFAULT_SERVER) did not answer within 60 s:" >&2
      tail -n 20 "$work/jackd.log" >&2
      return 1
    fi
    sleep 0.2
  done
}
cleanup() {
  [ -n "$jackd_pid" ] && kill "$jackd_pid" 2>/dev/null && wait "$jackd_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
start_jackd

# Each cycle: the start button (the patch starts, unless the start's fade has hidden the
# controls and the tap falls through), an interruption (taken at once: the output stops and the
# hub stops the patch), activate (nothing: the app is active), background (stopped patch: the
# output stops), activate (it starts). Under ThreadSanitizer the main thread is slow, so
# commands bunch up; half-way and at the end, each step is awaited before the state: the patch
# stopped, the output stopped by a background, then running after an activate.
# Half-way the output is started and the state written; the script then holds until the
# output has stopped (the server killed below), so that the cycles after it do not run
# before the kill.
{
  echo "at 0.1 wait-loaded"
  t=1
  for ((i = 0; i < cycles; i++)); do
    awk -v t="$t" 'BEGIN {
      printf "at %.2f tap startButton\nat %.2f interrupt-audio\nat %.2f activate\n", t, t + 0.15, t + 0.3
      printf "at %.2f background\nat %.2f activate\n", t + 0.4, t + 0.5 }'
    t=$(awk -v t="$t" 'BEGIN { print t + 0.6 }')
    if [ "$i" -eq $((cycles / 2)) ]; then
      awk -v t="$t" -v f="$work/half.json" 'BEGIN {
        printf "at %.2f wait-state started false\nat %.2f background\n", t + 0.9, t + 1
        printf "at %.2f wait-state audioRunning false\nat %.2f activate\n", t + 1.05, t + 1.1
        printf "at %.2f wait-state audioRunning true\nat %.2f state %s\n", t + 1.2, t + 1.3, f
        printf "at %.2f wait-state audioRunning false\n", t + 1.4 }'
      t=$(awk -v t="$t" 'BEGIN { print t + 4 }')
    fi
  done
  # The end as half-way.
  awk -v t="$t" -v f="$work/end.json" 'BEGIN {
    printf "at %.2f wait-state started false\nat %.2f background\n", t + 1.9, t + 2
    printf "at %.2f wait-state audioRunning false\nat %.2f activate\n", t + 2.05, t + 2.1
    printf "at %.2f wait-state audioRunning true\nat %.2f state %s\n", t + 2.2, t + 2.6, f
    printf "at %.2f quit\n", t + 3 }'
} >"$work/script.txt"

export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan-app.supp halt_on_error=0 exitcode=66 second_deadlock_stack=1"
# A main thread held inside libjack by a server that stopped answering clients ends no script:
# past 20 minutes the run is ended and fails with its log, rather than holding CI up.
timeout --kill-after=10 1200 ./build-tsan/ondix --headless --midi jack \
  --defaults "$work/defaults.json" --script "$work/script.txt" >"$work/app.log" 2>&1 &
app=$!

# Half-way, the server is killed under the app and started again.
while [ ! -f "$work/half.json" ] && kill -0 "$app" 2>/dev/null; do sleep 0.05; done
if [ -f "$work/half.json" ]; then
  kill -KILL "$jackd_pid"
  wait "$jackd_pid" 2>/dev/null || true
  start_jackd
fi

status=0
wait "$app" || status=$?
reports=$(grep -c "WARNING: ThreadSanitizer" "$work/app.log" || true)
running=$(grep -o '"audioRunning": *[a-z]*' "$work/end.json" 2>/dev/null || echo none)
lost=$(grep -c "the JACK server shut down" "$work/app.log" || true)
echo "tsan-app: $cycles cycles, exit $status, $reports ThreadSanitizer reports," \
  "server loss seen $lost time(s), end: $running"
if [ "$status" -ne 0 ] || [ "$reports" -ne 0 ] || [ "$running" != '"audioRunning": true' ] ||
  [ "$lost" -ne 1 ]; then
  grep -v "^audio: render callback" "$work/app.log" | tail -n 200 >&2
  exit 1
fi
