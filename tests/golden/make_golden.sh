#!/bin/sh
# Writes the golden pairs again (tools/make_golden_pairs.cpp) and what
# tandrel-diff makes of each: expected.json (--json --explain), expected.txt
# (--explain --width 100) and difference.png. The golden test compares the
# outputs of every build with these files; after a change that is meant to
# alter an output, run this and review the change as a diff (git diff
# tests/golden) before committing it.
# Usage: tests/golden/make_golden.sh [build dir]   (default: build/release)
set -eu
cd "$(dirname "$0")/../.."
build=${1:-build/release}
cmake --build "$build" --target tandrel-make-golden-pairs tandrel-diff
diff_tool=$(pwd)/$build/src/cli/tandrel-diff
pairs="design sizes control-names"
for pair in $pairs; do mkdir -p "tests/golden/$pair"; done
"$build/tests/tandrel-make-golden-pairs" tests/golden
cd tests/golden
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Exit status 1 (the files differ) is what these pairs are for.
run() { "$diff_tool" "$@" || [ $? -eq 1 ]; }
for pair in $pairs; do
  run --json --explain "$pair/left.psd" "$pair/right.psd" > "$pair/expected.json"
  run --explain --width 100 "$pair/left.psd" "$pair/right.psd" > "$pair/expected.txt"
  run --png "$scratch/$pair" "$pair/left.psd" "$pair/right.psd" > /dev/null
  cp "$scratch/$pair/difference.png" "$pair/difference.png"
done
echo "golden outputs written; review them with: git diff --stat tests/golden"
