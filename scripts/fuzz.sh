#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan+UBSan) into build-fuzz/ and runs each from its
# seed corpus in tests/fuzz/corpus/ for a bounded time. A crash, leak, sanitizer report,
# timeout or out-of-memory fails the run; the failing input's path and bytes are printed.
#
#   scripts/fuzz.sh [-t SECONDS] [-j JOBS] [TARGET...]     (targets: user_defaults interface
#                                                           script command_line sample image ply)
# New inputs go to build-fuzz/fuzz-work/TARGET/ (the seed corpus is only read); failing inputs
# to build-fuzz/fuzz-artifacts/TARGET/. Mend what fails, then copy the input into
# tests/fuzz/corpus/TARGET/ as "regression-<what>", so every later run tries it first.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=45
jobs=$(( $(nproc) / 2 ))
[ "$jobs" -ge 1 ] || jobs=1
while getopts "t:j:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
all_targets=(user_defaults interface script command_line sample image ply)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONDIX_FUZZ=ON \
  >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")

logs=build-fuzz/fuzz-logs
rm -rf "$logs"
mkdir -p "$logs"

# One target: its own work corpus and artifact folder; libFuzzer's own lines go to its log.
run_one() {
  local t=$1 seconds=$2
  local work=build-fuzz/fuzz-work/$t artifacts=build-fuzz/fuzz-artifacts/$t/
  mkdir -p "$work" "$artifacts"
  local dict=()
  [ -f "tests/fuzz/$t.dict" ] && dict=(-dict="tests/fuzz/$t.dict")
  # The readers log every bad input; -close_fd_mask keeps that out, sanitizer reports stay.
  if build-fuzz/fuzz/fuzz_"$t" "$work" "tests/fuzz/corpus/$t" "${dict[@]}" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 \
      -print_final_stats=1 -artifact_prefix="$artifacts" >"$logs/$t.log" 2>&1; then
    echo ok >"$logs/$t.status"
  else
    echo failed >"$logs/$t.status"
  fi
}
export -f run_one
export logs
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c "run_one {} $seconds"

failed=0
for t in "${targets[@]}"; do
  status=$(cat "$logs/$t.status" 2>/dev/null || echo failed)
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$logs/$t.log" | tail -1 || true)
  execs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$logs/$t.log" | grep -oE '[0-9]+' || true)
  echo "fuzz $t: $status (${execs:-?} runs, ${cov:-no coverage line})"
  if [ "$status" != ok ]; then
    failed=1
    echo "---- fuzz_$t log (last 80 lines)"
    tail -n 80 "$logs/$t.log"
    for input in build-fuzz/fuzz-artifacts/"$t"/*; do
      [ -f "$input" ] || continue
      echo "---- failing input: $input ($(stat -c %s "$input") bytes)"
      head -c 8192 "$input" | od -A d -t x1z -v
    done
  fi
done
exit $failed
