#!/usr/bin/env bash
# --help and --version of the three programs, and a file named like an
# option given as ./--help.
#   help_version.sh VERSION TANDREL-DIFF TANDREL-SELECT [TANDREL]
set -euo pipefail
version=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
# The window program without a display: no window, whatever the test's desktop.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }

for exe in "$@"; do
  name=$(basename "$exe")
  code=0; out=$(run "$exe" --version 2>&1) || code=$?
  [ $code = 0 ] && [ "$out" = "$name $version" ] || fail "$name --version: status $code, '$out'"
  code=0; out=$(run "$exe" --help 2>&1) || code=$?
  [ $code = 0 ] && grep -q "^Usage: $name" <<<"$out" && grep -q -- '--version' <<<"$out" \
    || fail "$name --help: status $code, '$out'"
  # ./--help is a file name, here one that does not exist.
  case $name in
    tandrel-select) args=(left ./--help) expect="is not a PSD or PSB file" ;;
    *) args=(./--help) expect="cannot open" ;;
  esac
  code=0; out=$(run "$exe" "${args[@]}" 2>&1) || code=$?
  [ $code = 2 ] && grep -q "$expect" <<<"$out" || fail "$name ${args[*]}: status $code, '$out'"
done
exit $status
