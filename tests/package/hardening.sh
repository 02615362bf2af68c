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
for file in "$@"; do
  problems=()
  readelf -h "$file" | grep -q 'Type:[[:space:]]*DYN' || problems+=("not position-independent")
  readelf -lW "$file" | grep -q GNU_RELRO || problems+=("no RELRO segment")
  readelf -dW "$file" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' || problems+=("not bound at load (-z now)")
  if [ "$level" = full ]; then
    imports=$(nm -D --undefined-only "$file")
    grep -q '__stack_chk_fail' <<<"$imports" || problems+=("no stack protector")
    grep -v '__stack_chk_fail' <<<"$imports" | grep -Eq '__[a-z0-9_]+_chk(@|$)' || problems+=("no fortified calls")
  fi
  if [ ${#problems[@]} -gt 0 ]; then
    echo "FAIL: $file: $(IFS=';'; echo "${problems[*]}")" >&2
    status=1
  fi
done
exit $status
