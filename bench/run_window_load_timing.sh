#!/bin/bash
# Opens each generated pair in the window (off screen) several times with
# each build given, the builds in turn, and prints per build the median (and
# range) of the time until the window is idle with lists, previews and every
# thumbnail, and of the CPU time it took. Generate the files first with
# bench/run_large_document_benchmark.sh.
# Usage: bench/run_window_load_timing.sh RUNS FILES_DIR BUILD_DIR [BUILD_DIR ...]
set -eu
runs=$1 dir=$2
shift 2
median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)] " (" v[1] " to " v[NR] ")"}'; }
for pair in rle zip; do
  declare -A idle=() cpu=()
  for _ in $(seq "$runs"); do
    for build in "$@"; do
      out=$(QT_QPA_PLATFORM=offscreen "$build/bench/window_load_timing" "$dir/$pair-left.psd" "$dir/$pair-right.psd" 2>/dev/null)
      idle[$build]+="$(echo "$out" | awk '/^idle/ {print $4}') "
      cpu[$build]+="$(echo "$out" | awk '/^CPU time/ {print $6}') "
    done
  done
  for build in "$@"; do
    echo "$pair pair, $build: idle $(echo "${idle[$build]}" | median) ms, CPU $(echo "${cpu[$build]}" | median) s"
  done
done
