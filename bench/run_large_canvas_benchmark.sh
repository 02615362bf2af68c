#!/bin/sh
# Generates a pair of 40000 x 8000 documents in the large format (PSB) and
# measures the whole tandrel-diff on it: --json, then --png (wall time and
# peak resident memory), beside the size of the files.
# Usage: bench/run_large_canvas_benchmark.sh [build dir] [files dir]
set -eu
build=${1:-build/release}
dir=${2:-/tmp/tandrel-large-canvas}
mkdir -p "$dir"
[ -f "$dir/left.psb" ] && [ -f "$dir/right.psb" ] || "$build/bench/large_canvas_pair" "$dir"
ls -l "$dir/left.psb" "$dir/right.psb"
for mode in json png; do
  rm -rf "$dir/png"
  if [ "$mode" = json ]; then set -- --json; else set -- --png "$dir/png"; fi
  /usr/bin/time -v "$build/src/cli/tandrel-diff" "$@" "$dir/left.psb" "$dir/right.psb" \
    >"$dir/$mode-out.txt" 2>"$dir/$mode-time.txt" || true
  echo "tandrel-diff --$mode:"
  grep -E 'Elapsed|Maximum resident|User time|System time' "$dir/$mode-time.txt"
  tail -n 1 "$dir/$mode-out.txt"
done
