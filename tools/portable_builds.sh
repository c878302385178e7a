#!/usr/bin/env bash
# The builds that stand in for platforms this machine is not, each with its C++ tests and its
# add-on through the Node tests:
# - clang++ on libstdc++, built with the code paths of targets without SSE2 (the portable
#   byte vectors of src/base/simd.h; the tests comparing vector and portable paths then compare
#   the portable path with itself, which this leg prints) and with number literals read
#   through the strtod form (what a standard library without from_chars for double takes), so
#   both run on this machine;
# - clang++ on libc++ (the standard library of macOS), which lacks from_chars for double.
# The Windows add-on is cross-compiled and checked as a prebuilt binary (tools/prebuild.js) and
# tested under Wine (tools/ci/windows_wine.sh).
#   bash tools/portable_builds.sh [clang|libcxx ...]   (default: both)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc 2>/dev/null || echo 2)"
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$jobs}"
legs=("$@")
[ ${#legs[@]} -gt 0 ] || legs=(clang libcxx)

# unit_tests DIR [tools/build.js arguments]: builds the add-on and the C++ tests, runs the tests.
unit_tests() {
  local dir="$1"
  shift
  mkdir -p "$dir"
  node tools/build.js --tests --build-dir="$dir" "$@" >"$dir/build.log" 2>&1 || {
    tail -n 40 "$dir/build.log"
    return 1
  }
  ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --no-tests=error \
    >"$dir/ctest.log" 2>&1 || {
    grep -v -E '^ *(Start |[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed)' "$dir/ctest.log" | tail -n 80
    return 1
  }
  grep -E 'tests passed' "$dir/ctest.log"
}

node_tests() {
  TV_ADDON_BUILD_DIR="$1" node --test test/node/ >"$1/node-test.log" 2>&1 || {
    tail -n 60 "$1/node-test.log"
    return 1
  }
  grep -E '^# (pass|fail)' "$1/node-test.log"
}

for leg in "${legs[@]}"; do
  echo "== portable build: $leg"
  case "$leg" in
    clang)
      unit_tests build-clang --cxx=clang++ -DCMAKE_CXX_FLAGS=-U__SSE2__ -DTV_FORCE_STRTOD=ON
      # Without SSE2 the native back end is the portable one, so the tests that compare a
      # scan's vector path with its portable path compare the portable path with itself here
      # (they still hold it to a plain byte-by-byte reading); the test program says so.
      build-clang/test_base_simd_test --gtest_filter=SimdBackEnds.NameTheNativeBackEnd |
        grep '^simd:'
      node_tests build-clang
      ;;
    libcxx)
      # The installed GoogleTest is built against libstdc++: build it from its sources here.
      unit_tests build-libcxx --cxx=clang++ -DTV_STDLIB=libc++ \
        -DTV_GTEST_SOURCE_DIR=/usr/src/googletest
      node_tests build-libcxx
      ;;
    *)
      echo "unknown leg: $leg" >&2
      exit 2
      ;;
  esac
done
