#!/usr/bin/env bash
# The manual pages render without a warning from groff, and the JSON shape
# in tandrel-diff(1) keeps its quotes (a '"' inside a macro's argument ends it).
#   manual_pages.sh SOURCE_DIR
set -euo pipefail
data=$1/data
command -v groff >/dev/null || { echo "FAIL: groff is missing: install the Debian package groff-base" >&2; exit 1; }
status=0
for page in "$data"/*.1; do
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || { echo "FAIL: $(basename "$page"): $warnings" >&2; status=1; }
done
# One long line per paragraph, overstriking removed, spaces collapsed.
text=$(groff -man -Tutf8 -rLL=400n "$data/tandrel-diff.1" 2>/dev/null | sed 's/.\x08//g' | tr -s ' ')
json='{"left": DOC, "right": DOC, "rows": [...], "summary": {"rows": n, "differences": n}}'
grep -qF -- "$json" <<<"$text" || {
  echo "FAIL: tandrel-diff(1) does not show the JSON shape $json; it shows:" >&2
  grep -F -- '--json' <<<"$text" | head -3 >&2
  status=1
}
exit $status
