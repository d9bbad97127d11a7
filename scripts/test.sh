#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the Release build against a JACK
# server on the dummy driver, the unit tests again under ASan+UBSan (and one JACK server kill
# and restart), the thread hand-over and a short run of the whole app under ThreadSanitizer,
# then the benchmarks (which report and never fail), and last each fuzz
# target for a bounded time from its corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

./scripts/install-deps.sh
# The list the install script installs is the list the build needs: prove it before building.
./scripts/check-deps.sh
./scripts/build.sh

export JACK_NO_AUDIO_RESERVATION=1
# Every JACK test runs here: one that cannot get its server fails with the reason, not skips.
export ONDIX_REQUIRE_JACK=1
./scripts/jack-dummy.sh start
trap './scripts/jack-dummy.sh stop' EXIT

echo "== sanitizer builds"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DONDIX_SANITIZE=ON -DONDIX_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONDIX_TSAN=ON -DONDIX_BENCH=OFF >/dev/null
# Only the binaries that hand work between threads run under ThreadSanitizer.
cmake --build build-tsan -j"$jobs" --target audio_handover_tsan_tests \
  foundation_runloop_virtual_test foundation_runloop_real_test foundation_notification_test \
  midi_ring_tsan_test

echo "== benchmarks (reported, never failing)"
if [ -x build/ondix_bench ]; then
  ./build/ondix_bench --benchmark_min_time=0.2 || echo "benchmarks failed to run"
fi

echo "== unit tests under ASan+UBSan"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan -L unit --output-on-failure --timeout 300 -j"$jobs"
echo "== a JACK server killed under the output, under ASan"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan -R 'audio\.JackOutputTest\.ServerKilled' \
  --output-on-failure --timeout 300
echo "== thread hand-over under ThreadSanitizer"
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan -L tsan --output-on-failure --timeout 300
echo "== the whole app under ThreadSanitizer: a few output stop cycles, one server kill"
./scripts/tsan-app.sh 4
echo "== all tests (Release)"
ctest --test-dir build --output-on-failure --timeout 300 -j"$jobs"
echo "== fuzzing: every reader of outside input, from its corpus, 40 s a target"
./scripts/fuzz.sh -t 40
