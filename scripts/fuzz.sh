#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/, the whole tree instrumented) and
# runs each over its seed corpus in fuzz/corpus/<target>/:
#   scripts/fuzz.sh              every target, the seeds only (what CI runs)
#   scripts/fuzz.sh NAME [SECS]  one target, fuzzing for SECS seconds (60) after the seeds
# Any crash, leak or abort ends the script with a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
mx_ensure_packages
dir=build-fuzz
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOTORIX_FUZZ=ON \
    -DMOTORIX_BUILD_TESTS=OFF -DMOTORIX_BUILD_BENCH=OFF >/dev/null
fi
targets=()
for src in fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
[ $# -ge 1 ] && targets=("$1")
cmake --build "$dir" -j"${MX_JOBS:-$(nproc)}" --target "${targets[@]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for t in "${targets[@]}"; do
  if [ $# -ge 1 ]; then
    # New inputs go to a scratch copy; the seed corpus stays as committed.
    mkdir -p "$work/$t" && cp fuzz/corpus/"$t"/* "$work/$t"/
    "$dir/fuzz/$t" -max_total_time="${2:-60}" "$work/$t" 2>"$work/$t.log" || { tail -40 "$work/$t.log"; exit 1; }
  else
    "$dir/fuzz/$t" -runs=0 fuzz/corpus/"$t" 2>"$work/$t.log" || { tail -40 "$work/$t.log"; exit 1; }
  fi
  echo "$t: $(grep -c . <(ls fuzz/corpus/"$t")) seeds, no crash"
done
