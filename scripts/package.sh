#!/usr/bin/env bash
# Builds the release programs and the Debian package build/package/package/tandrel_VERSION_amd64.deb
# (installing what is missing), then checks the package with lintian.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# The release settings, without tests and benchmarks: the build is what the package holds.
cmake --preset release -B build/package -DTANDREL_BUILD_TESTS=OFF -DTANDREL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/package -j "$(nproc)"
rm -rf build/package/package
cpack --config build/package/CPackConfig.cmake -B build/package/package
deb=$(echo build/package/package/tandrel_*_amd64.deb)
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "Package: $deb"
echo "Install it with:  sudo apt install ./$deb"
