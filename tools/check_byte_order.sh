#!/usr/bin/env bash
# Fails when code under src/ could come to depend on the machine's byte order:
# - an integer loaded from or stored to bytes other than through src/base/byte_words.h
#   (a memcpy into or out of an object's address, a pointer cast to a wider integer type, a
#   bit_cast to one), which reads the bytes in the machine's order, so that a bit scan or a
#   shift on the word means one thing on x86-64 and another on s390x;
# - a three-way comparison (`<=>`, lexicographical_compare_three_way), which C++20 also
#   derives `<` of std::vector from: libstdc++ 12 compares only the first n bytes of n
#   integers wider than a byte on big-endian targets. Compare with std::lexicographical_compare.
# Lines that are right (units of the machine's own width, never bytes read as a word) are
# exempt when the line just before them says `byte-order: native` and why.
#   bash tools/check_byte_order.sh
set -euo pipefail
cd "$(dirname "$0")/.."

pattern='memcpy\s*\(\s*&|memcpy\s*\([^,;]*,\s*&|reinterpret_cast<\s*(const\s+)?(std::)?u?int(16|32|64)_t\s*\*|bit_cast<\s*(std::)?u?int(16|32|64)_t|<=>|lexicographical_compare_three_way'
found=0
while IFS= read -r -d '' file; do
  [ "$file" = src/base/byte_words.h ] && continue
  hits="$(awk -v pattern="$pattern" '
    BEGIN { gsub(/\\s/, "[ \t]", pattern) }
    /byte-order: native/ { exempt = 1; next }
    $0 ~ pattern { if (!exempt) printf "%s:%d: %s\n", FILENAME, FNR, $0; next }
    { exempt = 0 }' "$file")"
  if [ -n "$hits" ]; then
    echo "$hits"
    found=1
  fi
done < <(git ls-files -z --cached --others --exclude-standard 'src/*.cpp' 'src/*.h')
if [ "$found" -ne 0 ]; then
  echo "byte order: load and store words through src/base/byte_words.h (loadWord64 ...);" \
    "compare integer sequences with std::lexicographical_compare" >&2
  exit 1
fi
echo "byte order: no word loads outside src/base/byte_words.h"
