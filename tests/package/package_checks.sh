#!/usr/bin/env bash
# Checks of the Debian package made from this build tree, one step per test:
#   package_checks.sh build|contents|lintian|entries|run
# Settings come from the environment (tests/package/CMakeLists.txt):
#   CPACK, BUILD_DIR, SOURCE_DIR, OUT_DIR, VERSION, HAS_APP, HAS_SHELL_EXTENSION
set -euo pipefail
step=$1
deb=$OUT_DIR/tandrel_${VERSION}_amd64.deb

fail() { echo "FAIL: $*" >&2; exit 1; }
need() {  # need TOOL DEBIAN-PACKAGE
  command -v "$1" >/dev/null || fail "$1 is missing: install the Debian package $2 (scripts/install-deps.sh does)"
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

extract() {
  [ -f "$deb" ] || fail "no package at $deb (the test Package.Builds makes it)"
  dpkg-deb -x "$deb" "$scratch/root"
}

case $step in
build)
  need dpkg-deb dpkg; need dpkg-shlibdeps dpkg-dev; need file file
  rm -rf "$OUT_DIR"
  # The staged install must not record the packager's "AppPath". gzip instead
  # of the release package's xz: the same contents in a quarter of the time.
  XDG_CONFIG_HOME=$scratch/config "$CPACK" --config "$BUILD_DIR/CPackConfig.cmake" -B "$OUT_DIR" \
    -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip
  [ -f "$deb" ] || fail "cpack made no $deb"
  [ ! -e "$scratch/config/Quenwick/Tandrel.conf" ] || fail "packaging wrote settings: $(cat "$scratch/config/Quenwick/Tandrel.conf")"
  ;;

contents)
  need dpkg-deb dpkg; need pkg-config pkg-config; need file file
  expected=(
    usr/bin/tandrel-diff usr/bin/tandrel-select usr/bin/stl.data usr/bin/str.data
    usr/share/man/man1/tandrel-diff.1.gz usr/share/man/man1/tandrel-select.1.gz
    usr/share/doc/tandrel/copyright usr/share/doc/tandrel/changelog.gz
    usr/share/applications/tandrel.desktop usr/share/metainfo/com.quenwick.tandrel.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/tandrel.svg
    usr/share/bash-completion/completions/tandrel-diff
    usr/share/zsh/vendor-completions/_tandrel-diff
    usr/share/fish/vendor_completions.d/tandrel-diff.fish
    usr/share/nemo/actions/tandrel-left.nemo_action usr/share/nemo/actions/tandrel-right.nemo_action
    usr/share/file-manager/actions/tandrel-left.desktop usr/share/file-manager/actions/tandrel-right.desktop
    usr/share/kio/servicemenus/tandrel-select.desktop)
  sizes=(16 22 24 32 48 64 128 256)
  for size in "${sizes[@]}"; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/tandrel.png"); done
  if [ "$HAS_APP" = 1 ]; then
    expected+=(usr/bin/tandrel usr/share/man/man1/tandrel.1.gz usr/share/doc/tandrel/manual.html)
  fi
  if [ "$HAS_SHELL_EXTENSION" = 1 ]; then
    # The folder GNOME Files itself names, not the one the build worked out.
    extension_dir=$(pkg-config --variable=extensiondir libnautilus-extension-4)
    expected+=("${extension_dir#/}/libtandrel-shell.so")
  fi
  listing=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||')
  missing=0
  for path in "${expected[@]}"; do
    grep -qxF "$path" <<<"$listing" || { echo "missing from the package: /$path" >&2; missing=1; }
  done
  stray=$(grep -v -e '^usr/bin/' -e '^usr/share/' -e '^usr/lib/' -e '/$' <<<"$listing" || true)
  [ -z "$stray" ] || { echo "outside /usr: $stray" >&2; missing=1; }
  [ $missing = 0 ] || fail "the package does not hold what it should"

  # Dependencies come from the binaries; no maintainer script touches users' homes.
  depends=$(dpkg-deb -f "$deb" Depends)
  grep -q 'libc6 (>=' <<<"$depends" || fail "Depends was not worked out from the binaries: '$depends'"
  if [ "$HAS_APP" = 1 ]; then grep -q libqt6widgets6 <<<"$depends" || fail "Depends lacks Qt: '$depends'"; fi
  scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -E '^(pre|post)(inst|rm)$' || true)
  [ -z "$scripts" ] || fail "maintainer scripts in the package: $scripts"

  # Each PNG icon is drawn at the size its folder names.
  extract
  for size in "${sizes[@]}"; do
    png=$scratch/root/usr/share/icons/hicolor/${size}x${size}/apps/tandrel.png
    file -b "$png" | grep -q "PNG image data, $size x $size," || fail "$png is $(file -b "$png")"
  done
  ;;

lintian)
  need lintian lintian
  # Errors fail; warnings and notes are shown for the reader.
  lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' \
    || [ "${PIPESTATUS[0]}" = 0 ] || fail "lintian reports errors"
  ;;

entries)
  need desktop-file-validate desktop-file-utils; need appstreamcli appstream
  extract
  desktop-file-validate "$scratch/root/usr/share/applications/tandrel.desktop" || fail "desktop entry is not valid"
  appstreamcli validate --no-net "$scratch/root/usr/share/metainfo/com.quenwick.tandrel.metainfo.xml" \
    || fail "AppStream metainfo is not valid"
  # The entry names the desktop file and the icon that the package holds.
  grep -q '<launchable type="desktop-id">tandrel.desktop</launchable>' \
    "$scratch/root/usr/share/metainfo/com.quenwick.tandrel.metainfo.xml" || fail "metainfo names another desktop entry"
  grep -qx 'Icon=tandrel' "$scratch/root/usr/share/applications/tandrel.desktop" || fail "desktop entry names another icon"
  ;;

run)
  extract
  bin=$scratch/root/usr/bin
  version=$("$bin/tandrel-diff" --version)
  [ "$version" = "tandrel-diff $VERSION" ] || fail "extracted tandrel-diff --version says '$version'"
  status=0
  "$bin/tandrel-diff" "$SOURCE_DIR/examples/left.psd" "$SOURCE_DIR/examples/right.psd" >"$scratch/pair.txt" || status=$?
  [ $status = 1 ] || fail "extracted tandrel-diff on the example pair exited $status, not 1 (differ)"
  grep -qE '^[0-9]+ rows, [1-9][0-9]* not the same$' "$scratch/pair.txt" \
    || fail "extracted tandrel-diff printed no differences: $(cat "$scratch/pair.txt")"
  status=0
  "$bin/tandrel-select" >/dev/null 2>&1 || status=$?
  [ $status = 2 ] || fail "extracted tandrel-select without arguments exited $status, not 2"
  if [ "$HAS_APP" = 1 ]; then
    # Without a display the window program prints the same comparison.
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/tandrel" \
      "$SOURCE_DIR/examples/left.psd" "$SOURCE_DIR/examples/right.psd" >"$scratch/window.txt" 2>/dev/null || status=$?
    [ $status = 1 ] || fail "extracted tandrel without a display exited $status, not 1"
    cmp -s "$scratch/pair.txt" "$scratch/window.txt" || fail "extracted tandrel printed another comparison"
  fi
  ;;

*) fail "unknown step '$step'" ;;
esac
