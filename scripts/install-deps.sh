#!/usr/bin/env bash
# Installs the Debian packages the build and its tests need, when any is missing;
# with "package", only those the package build (scripts/package.sh) uses.
# As root it runs apt-get itself, printing one line; apt's full output goes to
# a log file, named when the installation fails. Otherwise it prints the command to run.
set -euo pipefail

# Build: compilers, compiler cache, linker, libraries (libdeflate inflates whole
# planes), and rsvg-convert for the icons.
packages=(cmake ninja-build g++ clang ccache mold zlib1g-dev libdeflate-dev libgtest-dev libbenchmark-dev libpng-dev
          pkg-config qt6-base-dev libx11-dev fonts-liberation libnautilus-extension-dev librsvg2-bin
          chromium)  # the HTML report's test opens it in headless Chromium
# Package and its checks: dpkg-shlibdeps and file (used by CPack), lintian,
# desktop-file-validate, appstreamcli; groff for the manual pages' check.
packages+=(dpkg-dev file lintian desktop-file-utils appstream groff-base)
if [ "${1:-}" = package ]; then
  packages=(cmake ninja-build g++ ccache zlib1g-dev libdeflate-dev libpng-dev pkg-config qt6-base-dev libx11-dev
            libnautilus-extension-dev librsvg2-bin dpkg-dev file lintian binutils)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with:  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing with apt-get: ${missing[*]}"
log=$(mktemp "${TMPDIR:-/tmp}/tandrel-install-deps.XXXXXX.log")
export DEBIAN_FRONTEND=noninteractive
if apt-get update >"$log" 2>&1 && apt-get install -y --no-install-recommends "${missing[@]}" >>"$log" 2>&1; then
  rm -f "$log"
else
  echo "Installing the packages failed; apt-get's output is in $log" >&2
  exit 1
fi
