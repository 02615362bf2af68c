#!/usr/bin/env bash
# Builds the release programs (hardened) and the three Debian packages
# build/package/package/{tandrel-diff,tandrel,nautilus-extension-tandrel}_VERSION_amd64.deb
# (installing what is missing), then checks their hardening and runs lintian.
# Packagers build the same packages with `dpkg-buildpackage -us -uc -b` (debian/).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh package
# The release settings, without tests and benchmarks: the build is what the packages hold.
cmake --preset package >/dev/null
cmake --build build/package -j "$(nproc)"
rm -rf build/package/package
# File times from debian/changelog: the same tree gives the same bytes.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -S Timestamp) cpack --config build/package/CPackConfig.cmake -B build/package/package
debs=(build/package/package/*_amd64.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$root"; done
bash tests/package/hardening.sh full "$root"/usr/bin/* $(find "$root/usr/lib" -name '*.so')
lintian --fail-on error,warning --tag-display-limit 0 "${debs[@]}"
echo "Packages: ${debs[*]}"
echo "Install them with:  sudo apt install $(printf './%s ' "${debs[@]}")"
