#!/bin/sh
# Builds and runs the regex reference benchmark against RE2 (Debian package libre2-dev). RE2 is
# linked into this one program by hand, never into the add-on or the CMake build.
#   bench/reference/run_re2_reference.sh [build-dir [benchmark options]]   (a --bench build)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
[ $# -gt 0 ] && shift
out=$build/regex_re2_reference
g++ -std=c++20 -O2 -DNDEBUG -I"$root/src" "$root/bench/reference/regex_re2_reference.cpp" \
  "$build/libtv_regex.a" "$build/libtv_unicode.a" -lre2 -lbenchmark -lpthread -o "$out"
"$out" --benchmark_min_time=0.1 "$@"
