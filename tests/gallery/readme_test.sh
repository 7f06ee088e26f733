#!/usr/bin/env bash
# gallery/README.md names only constants that exist: for each row of its file table that lists
# constants ("| gallerylimits.h | maxDownloadBytes (64 MiB) |"), every name must be declared in
# that header.
# Usage: readme_test.sh SOURCE_FOLDER
set -uo pipefail
source_folder=$1
readme=$source_folder/gallery/README.md
failures=0
while IFS='|' read -r _ file names _; do
  file=$(xargs <<<"$file")
  header=$source_folder/gallery/$file
  [ -f "$header" ] || continue
  while read -r name; do
    [ -n "$name" ] || continue
    grep -Eq "constexpr [^=]* $name =" "$header" || {
      echo "FAIL: gallery/README.md names $name, which $file does not declare" >&2
      failures=$((failures + 1))
    }
  done < <(grep -oE '\b[a-z][A-Za-z]+ \(' <<<"$names" | sed 's/ ($//')
done < <(grep -E '^\| [a-z]+\.h \| [a-z][A-Za-z]+ \(' "$readme")
[ "$failures" -eq 0 ] || exit 1
echo PASS
