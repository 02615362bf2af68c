#!/usr/bin/env bash
# Builds (installing what is missing) and compares a left and a right PSD file.
# Without arguments it compares the example pair in examples/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build build/release --target tandrel-diff

if [ $# -eq 0 ]; then
  set -- examples/left.psd examples/right.psd
fi
exec build/release/src/cli/tandrel-diff "$@"
