#!/usr/bin/env bash
# Builds and runs every benchmark program (bench/*_bench.cpp) and ends with the goal lines
# of all of them:
#   scripts/bench.sh            every program
#   scripts/bench.sh map ui     the programs whose names start with these words
# Run as root, it first installs what the benchmarks need beyond the build (the
# decision-tree bench's scikit-learn reference, Debian's python3-sklearn); otherwise it
# names what is missing and runs without it (those goals print as missed).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
MX_PACKAGES+=(python3-sklearn)
if [ "$(id -u)" = "0" ]; then
  mx_ensure_packages
else
  missing=$(mx_missing_packages)
  [ -n "$missing" ] && echo "Missing Debian packages (as root this script installs them): $missing"
fi
mx_build >/dev/null
build_dir=$(mx_build_dir)
summary=$(mktemp)
out=$(mktemp)
trap 'rm -f "$summary" "$out"' EXIT
for program in "$build_dir"/bench/*_bench; do
  name=$(basename "$program")
  if [ $# -gt 0 ]; then
    wanted=0
    for w in "$@"; do [[ $name == "$w"* ]] && wanted=1; done
    [ $wanted = 1 ] || continue
  fi
  echo "== $name"
  "$program" 2>&1 | tee "$out" || echo "$name: ended with a failure"
  grep -a '^goal ' "$out" | sed "s/^/$name: /" >>"$summary" || echo "$name: no goal line" >>"$summary"
done
echo "== goals"
cat "$summary"
