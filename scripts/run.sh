#!/usr/bin/env bash
# Builds (installing what is missing) and opens the comparison window on a
# left and a right PSD file. Without arguments it compares the example pair
# in examples/. Without a display it prints the text comparison instead.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build build/release --target tandrel tandrel-diff

if [ $# -eq 0 ]; then
  set -- examples/left.psd examples/right.psd
fi
exec build/release/src/app/tandrel "$@"
