#!/usr/bin/env bash
# The programs carry the hardening of Debian's build flags.
#   hardening.sh full|link FILE...
# link (sanitized builds, whose compile flags stay their own): position-
# independent, full RELRO (a RELRO segment, bound at load). full: also the
# stack protector and fortified library calls.
set -euo pipefail
level=$1
shift
for tool in readelf nm; do
  command -v $tool >/dev/null || { echo "FAIL: $tool is missing: install the Debian package binutils" >&2; exit 1; }
done
status=0
# Each tool's whole output is taken first: with pipefail, a grep -q that
# stops reading early would fail the pipe.
for file in "$@"; do
  problems=()
  header=$(readelf -h "$file")
  segments=$(readelf -lW "$file")
  dynamic=$(readelf -dW "$file")
  grep -q 'Type:[[:space:]]*DYN' <<<"$header" || problems+=("not position-independent")
  grep -q GNU_RELRO <<<"$segments" || problems+=("no RELRO segment")
  grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || problems+=("not bound at load (-z now)")
  if [ "$level" = full ]; then
    imports=$(nm -D --undefined-only "$file")
    grep -q '__stack_chk_fail' <<<"$imports" || problems+=("no stack protector")
    # __memcpy_chk, __fprintf_chk, ... (not __stack_chk_fail)
    grep -Eq '__[a-z0-9_]+_chk(@|$)' <<<"$imports" || problems+=("no fortified calls")
  fi
  if [ ${#problems[@]} -gt 0 ]; then
    echo "FAIL: $file: $(IFS=';'; echo "${problems[*]}")" >&2
    status=1
  fi
done
exit $status
