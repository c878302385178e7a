#!/bin/sh
# Regenerates the committed Unicode tables in src/unicode/ from the installed ICU
# (Debian: libicu-dev). Run from anywhere; only the generator links ICU.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

g++ -std=c++20 -O2 -Wall -Wextra -o "$work/generate_tables" "$here/generate_tables.cpp" \
  $(pkg-config --cflags --libs icu-uc)
"$work/generate_tables" "$root/src/unicode"
clang-format -i "$root/src/unicode/unicode_tables_properties.cpp" \
  "$root/src/unicode/unicode_tables_case.cpp"
