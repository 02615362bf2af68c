#!/usr/bin/env bash
# Checks that every room under src/ includes only the rooms below it, and
# that the core rooms include no Qt header. Prints each offending line and
# exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/../src"

# What each room may include besides itself.
declare -A allowed=(
  [platform]=""
  [stream]="platform"
  [effects]="platform stream"
  [psd]="platform stream effects"   # layer records own their effects
  [compare]="platform stream effects psd"
  [imaging]="platform stream effects psd"
  [compose]="platform stream effects psd imaging"
  [pipeline]="platform stream effects psd compare imaging compose"
  [views]="platform stream effects psd compare imaging compose pipeline"
  [ui]="platform stream effects psd compare imaging compose pipeline views"
  [cli]="platform stream effects psd compare imaging compose pipeline views"
  [shellext]="platform"
  [app]="platform stream effects psd compare imaging compose pipeline views ui cli"
)
core_rooms="platform stream effects psd compare imaging compose pipeline views"

status=0
for room in "${!allowed[@]}"; do
  [ -d "$room" ] || continue
  permitted=" $room ${allowed[$room]} "
  while IFS= read -r hit; do
    target=${hit#*\#include \"}
    target=${target%%/*}
    # Includes without a folder are the room's own neighbours.
    [[ "$target" == *\"* || "$target" == *.h* ]] && continue
    if [[ "$permitted" != *" $target "* ]]; then
      echo "src/$hit: $room may not include $target"
      status=1
    fi
  done < <(grep -rn --include='*.h' --include='*.cpp' '^#include "' "$room" || true)
done
for room in $core_rooms; do
  if hits=$(grep -rn --include='*.h' --include='*.cpp' -E '^#include <Q' "$room"); then
    echo "$hits" | sed 's/^/src\//; s/$/: the core has no Qt/'
    status=1
  fi
done
[ $status -eq 0 ] && echo "includes: every room includes only the rooms below it"
exit $status
