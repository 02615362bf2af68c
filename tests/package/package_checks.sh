#!/usr/bin/env bash
# Checks of the three Debian packages made from this build tree, one step per test:
#   package_checks.sh build|contents|lintian|entries|run
# Settings come from the environment (tests/package/CMakeLists.txt):
#   CPACK, BUILD_DIR, SOURCE_DIR, OUT_DIR, VERSION, HARDENING_LEVEL, HAS_APP, HAS_SHELL_EXTENSION
set -euo pipefail
step=$1
here=$(cd "$(dirname "$0")" && pwd)
packages=(tandrel-diff)
[ "$HAS_APP" = 1 ] && packages+=(tandrel)
[ "$HAS_SHELL_EXTENSION" = 1 ] && packages+=(nautilus-extension-tandrel)
deb() { echo "$OUT_DIR/${1}_${VERSION}_amd64.deb"; }

fail() { echo "FAIL: $*" >&2; exit 1; }
need() {  # need TOOL DEBIAN-PACKAGE
  command -v "$1" >/dev/null || fail "$1 is missing: install the Debian package $2 (scripts/install-deps.sh does)"
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

extract() {  # extract PACKAGE: into $scratch/PACKAGE
  [ -f "$(deb "$1")" ] || fail "no package at $(deb "$1") (the test Package.BuildsTheSameBytesTwice makes it)"
  dpkg-deb -x "$(deb "$1")" "$scratch/$1"
}

case $step in
build)
  need dpkg-deb dpkg; need dpkg-shlibdeps dpkg-dev; need file file; need dpkg-parsechangelog dpkg-dev
  # The package's version is the one debian/changelog gives dpkg-buildpackage.
  changelog_version=$(dpkg-parsechangelog -l "$SOURCE_DIR/debian/changelog" -S Version)
  [ "$changelog_version" = "$VERSION" ] || fail "debian/changelog is at $changelog_version, the project at $VERSION"
  # File times come from the changelog's date, as in dpkg-buildpackage. The
  # staged install must not record the packager's "AppPath". gzip instead of
  # the release packages' xz: the same contents in a quarter of the time.
  export SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$SOURCE_DIR/debian/changelog" -S Timestamp)
  rm -rf "$OUT_DIR" "$OUT_DIR.again"
  for out in "$OUT_DIR" "$OUT_DIR.again"; do
    XDG_CONFIG_HOME=$scratch/config "$CPACK" --config "$BUILD_DIR/CPackConfig.cmake" -B "$out" \
      -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >"$scratch/cpack.log" || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
  done
  [ ! -e "$scratch/config/Quenwick/Tandrel.conf" ] || fail "packaging wrote settings: $(cat "$scratch/config/Quenwick/Tandrel.conf")"
  for package in "${packages[@]}"; do
    file=$(deb "$package")
    [ -f "$file" ] || fail "cpack made no $file: $(ls "$OUT_DIR")"
    again=$OUT_DIR.again/$(basename "$file")
    cmp -s "$file" "$again" || { diff <(dpkg-deb -c "$file") <(dpkg-deb -c "$again") >&2 || true;
                                 fail "two builds of $package differ"; }
  done
  rm -rf "$OUT_DIR.again"
  ;;

contents)
  need dpkg-deb dpkg; need pkg-config pkg-config; need file file
  sizes=(16 22 24 32 48 64 128 256)
  declare -A expected
  expected[tandrel-diff]="usr/bin/tandrel-diff usr/share/man/man1/tandrel-diff.1.gz
    usr/share/bash-completion/completions/tandrel-diff usr/share/zsh/vendor-completions/_tandrel-diff
    usr/share/fish/vendor_completions.d/tandrel-diff.fish"
  expected[tandrel]="usr/bin/tandrel usr/bin/tandrel-select usr/share/man/man1/tandrel.1.gz
    usr/share/man/man1/tandrel-select.1.gz usr/share/tandrel/manual.html
    usr/share/applications/tandrel.desktop usr/share/metainfo/com.quenwick.tandrel.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/tandrel.svg
    usr/share/bash-completion/completions/tandrel usr/share/bash-completion/completions/tandrel-select
    usr/share/zsh/vendor-completions/_tandrel usr/share/zsh/vendor-completions/_tandrel-select
    usr/share/fish/vendor_completions.d/tandrel.fish usr/share/fish/vendor_completions.d/tandrel-select.fish
    usr/share/nemo/actions/tandrel-left.nemo_action usr/share/nemo/actions/tandrel-right.nemo_action
    usr/share/file-manager/actions/tandrel-left.desktop usr/share/file-manager/actions/tandrel-right.desktop
    usr/share/kio/servicemenus/tandrel-select.desktop
    $(for size in "${sizes[@]}"; do echo "usr/share/icons/hicolor/${size}x${size}/apps/tandrel.png"; done)"
  if [ "$HAS_SHELL_EXTENSION" = 1 ]; then
    # The folder GNOME Files itself names, not the one the build worked out.
    extension_dir=$(pkg-config --variable=extensiondir libnautilus-extension-4)
    expected[nautilus-extension-tandrel]="${extension_dir#/}/libtandrel-shell.so
      usr/share/tandrel/stl.data usr/share/tandrel/str.data"
  fi
  for package in "${packages[@]}"; do
    file=$(deb "$package")
    # Each package holds exactly its files (and its copyright and changelog),
    # and debian/PACKAGE.install names the same files for dpkg-buildpackage.
    listing=$(dpkg-deb -c "$file" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort)
    want=$( (tr -s ' \n' '\n' <<<"${expected[$package]}" | sed '/^$/d';
             echo "usr/share/doc/$package/copyright"; echo "usr/share/doc/$package/changelog.gz") | sort)
    [ "$listing" = "$want" ] || { diff <(echo "$want") <(echo "$listing") >&2 || true;
                                  fail "$package does not hold what it should (< expected, > held)"; }
    shopt -s extglob
    mapfile -t patterns < "$SOURCE_DIR/debian/$package.install"
    while read -r path; do
      case $path in usr/share/doc/*) continue ;; esac
      matched=0
      for pattern in "${patterns[@]}"; do [[ $path == $pattern ]] && matched=1 && break; done
      [ $matched = 1 ] || fail "debian/$package.install does not name $path"
    done <<<"$listing"
    for pattern in "${patterns[@]}"; do
      grep -q . <(while read -r path; do [[ $path == $pattern ]] && echo x; done <<<"$listing") \
        || fail "debian/$package.install names $pattern, which $package does not hold"
    done
    scripts=$(dpkg-deb --ctrl-tarfile "$file" | tar -t | sed 's|^\./||' | grep -E '^(pre|post)(inst|rm)$' || true)
    [ -z "$scripts" ] || fail "maintainer scripts in $package: $scripts"
  done

  # Dependencies come from the binaries: the command line brings no window
  # system; the window needs the command line (Save report).
  field() { dpkg-deb -f "$(deb "$1")" "$2"; }
  depends=$(field tandrel-diff Depends)
  grep -q 'libc6 (>=' <<<"$depends" || fail "Depends of tandrel-diff was not worked out from the binaries: '$depends'"
  ! grep -Eq 'qt|libx11|libxcb|libgl|libglib|nautilus' <<<"$depends" || fail "tandrel-diff depends on a window system: '$depends'"
  if [ "$HAS_APP" = 1 ]; then
    depends=$(field tandrel Depends)
    grep -q libqt6widgets6 <<<"$depends" || fail "Depends of tandrel lacks Qt: '$depends'"
    grep -qF "tandrel-diff (= $VERSION)" <<<"$depends" || fail "tandrel does not depend on its tandrel-diff: '$depends'"
    grep -q libnotify-bin <<<"$(field tandrel Recommends)" || fail "tandrel recommends no notifier"
    grep -q nemo <<<"$(field tandrel Suggests)" || fail "tandrel suggests no file manager for its actions"
  fi
  if [ "$HAS_SHELL_EXTENSION" = 1 ]; then
    grep -qF "tandrel (= $VERSION)" <<<"$(field nautilus-extension-tandrel Depends)" \
      || fail "the extension does not depend on its tandrel"
    [ "$(field nautilus-extension-tandrel Enhances)" = nautilus ] || fail "the extension does not enhance nautilus"
  fi

  # The programs as packaged carry the build's hardening; each PNG icon is
  # drawn at the size its folder names.
  programs=()
  for package in "${packages[@]}"; do
    extract "$package"
    while read -r path; do programs+=("$path"); done < <(find "$scratch/$package/usr/bin" "$scratch/$package/usr/lib" \
      -type f \( -perm -u+x -o -name '*.so' \) 2>/dev/null)
  done
  bash "$here/hardening.sh" "$HARDENING_LEVEL" "${programs[@]}" || fail "a packaged program is not hardened"
  if [ "$HAS_APP" = 1 ]; then
    for size in "${sizes[@]}"; do
      png=$scratch/tandrel/usr/share/icons/hicolor/${size}x${size}/apps/tandrel.png
      kind=$(file -b "$png")
      grep -q "PNG image data, $size x $size," <<<"$kind" || fail "$png is $kind"
    done
  fi
  ;;

lintian)
  need lintian lintian
  debs=()
  for package in "${packages[@]}"; do debs+=("$(deb "$package")"); done
  # Warnings fail as errors do; notes are shown for the reader.
  lintian --fail-on error,warning --tag-display-limit 0 "${debs[@]}" 2>&1 | grep -v 'running with root privileges' \
    || [ "${PIPESTATUS[0]}" = 0 ] || fail "lintian reports errors or warnings"
  ;;

entries)
  [ "$HAS_APP" = 1 ] || exit 0
  need desktop-file-validate desktop-file-utils; need appstreamcli appstream
  extract tandrel
  root=$scratch/tandrel
  desktop-file-validate "$root/usr/share/applications/tandrel.desktop" || fail "desktop entry is not valid"
  appstreamcli validate --no-net "$root/usr/share/metainfo/com.quenwick.tandrel.metainfo.xml" \
    || fail "AppStream metainfo is not valid"
  # The entry names the desktop file and the icon that the package holds.
  grep -q '<launchable type="desktop-id">tandrel.desktop</launchable>' \
    "$root/usr/share/metainfo/com.quenwick.tandrel.metainfo.xml" || fail "metainfo names another desktop entry"
  grep -qx 'Icon=tandrel' "$root/usr/share/applications/tandrel.desktop" || fail "desktop entry names another icon"
  # Nemo and Caja show "Select right file" only once a left file is chosen.
  grep -qx 'Conditions=exec tandrel-select chosen;' "$root/usr/share/nemo/actions/tandrel-right.nemo_action" \
    || fail "Nemo's right-file action has no condition"
  grep -qx 'ShowIfTrue=tandrel-select chosen' "$root/usr/share/file-manager/actions/tandrel-right.desktop" \
    || fail "Caja's right-file action has no condition"
  ;;

run)
  extract tandrel-diff
  bin=$scratch/tandrel-diff/usr/bin
  version=$("$bin/tandrel-diff" --version)
  [ "$version" = "tandrel-diff $VERSION" ] || fail "extracted tandrel-diff --version says '$version'"
  status=0
  "$bin/tandrel-diff" "$SOURCE_DIR/examples/left.psd" "$SOURCE_DIR/examples/right.psd" >"$scratch/pair.txt" || status=$?
  [ $status = 1 ] || fail "extracted tandrel-diff on the example pair exited $status, not 1 (differ)"
  grep -qE '^[0-9]+ rows, [1-9][0-9]* not the same$' "$scratch/pair.txt" \
    || fail "extracted tandrel-diff printed no differences: $(cat "$scratch/pair.txt")"
  if [ "$HAS_APP" = 1 ]; then
    extract tandrel
    bin=$scratch/tandrel/usr/bin
    status=0
    "$bin/tandrel-select" >/dev/null 2>&1 || status=$?
    [ $status = 2 ] || fail "extracted tandrel-select without arguments exited $status, not 2"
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
