#!/usr/bin/env bash
# Builds the release programs and the Debian package build/release/package/tandrel_VERSION_amd64.deb
# (installing what is missing), then checks the package with lintian.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build build/release -j "$(nproc)"
rm -rf build/release/package
cpack --config build/release/CPackConfig.cmake -B build/release/package
deb=$(echo build/release/package/tandrel_*_amd64.deb)
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "Package: $deb"
echo "Install it with:  sudo apt install ./$deb"
