#!/usr/bin/env bash
# The options a program's --help lists are the ones its manual page and its
# bash, zsh and fish completions offer.
#   option_lists.sh PROGRAM NAME SOURCE_DIR
set -euo pipefail
exe=$1
name=$2
data=$3/data

from_help=$("$exe" --help | { grep -oE '^  --[a-z][a-z-]*' || true; } | sed 's/^ *//' | sort -u)
[ -n "$from_help" ] || { echo "FAIL: found no options in $name --help" >&2; exit 1; }

# Each entry of the OPTIONS section starts with .TP and a line naming the option.
from_manual=$(sed -n '/^\.SH OPTIONS/,/^\.SH [^O]/p' "$data/$name.1" \
  | awk 'prev == ".TP" { print } { prev = $0 }' | grep -oE '^\.BI? \\-\\-[a-z]([a-z-]|\\-)*' \
  | sed 's/^\.BI\{0,1\} //; s/\\-/-/g' | sort -u)
from_bash=$(grep -E "compgen -W '" "$data/completion/$name.bash" | grep -oE -- '--[a-z][a-z-]*' | sort -u)
from_zsh=$(grep -oE -- "--[a-z][a-z-]*\[" "$data/completion/_$name" | tr -d '[' | sort -u)
from_fish=$(grep -oE -- ' -l [a-z][a-z-]*' "$data/completion/$name.fish" | sed 's/^ -l /--/' | sort -u)

status=0
compare() {  # compare WHERE LIST
  if [ "$2" != "$from_help" ]; then
    echo "FAIL: $1 does not list the options of $name --help (< help, > $1):" >&2
    diff <(echo "$from_help") <(echo "$2") >&2 || true
    status=1
  fi
}
compare "data/$name.1" "$from_manual"
compare "data/completion/$name.bash" "$from_bash"
compare "data/completion/_$name" "$from_zsh"
compare "data/completion/$name.fish" "$from_fish"
exit $status
