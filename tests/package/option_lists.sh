#!/usr/bin/env bash
# The options tandrel-diff --help lists are the ones its manual page and its
# bash, zsh and fish completions offer.
#   option_lists.sh TANDREL-DIFF SOURCE_DIR
set -euo pipefail
exe=$1
data=$2/data

from_help=$("$exe" --help | grep -oE '^  --[a-z][a-z-]*' | sed 's/^ *//' | sort -u)
[ -n "$from_help" ] || { echo "FAIL: found no options in tandrel-diff --help" >&2; exit 1; }

# Each entry of the OPTIONS section starts with .TP and a line naming the option.
from_manual=$(sed -n '/^\.SH OPTIONS/,/^\.SH [^O]/p' "$data/tandrel-diff.1" \
  | awk 'prev == ".TP" { print } { prev = $0 }' | grep -oE '^\.BI? \\-\\-[a-z]([a-z-]|\\-)*' \
  | sed 's/^\.BI\{0,1\} //; s/\\-/-/g' | sort -u)
from_bash=$(grep -E "compgen -W '--" "$data/completion/tandrel-diff.bash" | grep -oE -- '--[a-z][a-z-]*' | sort -u)
from_zsh=$(grep -oE -- "--[a-z][a-z-]*\[" "$data/completion/_tandrel-diff" | tr -d '[' | sort -u)
from_fish=$(grep -oE -- ' -l [a-z][a-z-]*' "$data/completion/tandrel-diff.fish" | sed 's/^ -l /--/' | sort -u)

status=0
compare() {  # compare WHERE LIST
  if [ "$2" != "$from_help" ]; then
    echo "FAIL: $1 does not list the options of tandrel-diff --help (< help, > $1):" >&2
    diff <(echo "$from_help") <(echo "$2") >&2 || true
    status=1
  fi
}
compare "data/tandrel-diff.1" "$from_manual"
compare "data/completion/tandrel-diff.bash" "$from_bash"
compare "data/completion/_tandrel-diff" "$from_zsh"
compare "data/completion/tandrel-diff.fish" "$from_fish"
exit $status
