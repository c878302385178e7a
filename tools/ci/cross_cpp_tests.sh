#!/usr/bin/env bash
# The C++ unit tests built for a big-endian target (s390x) and a 32-bit one (armv7, where long
# and size_t are 32 bits) with Debian's cross compilers, and run there under qemu-user through
# CTest (the toolchain files in cmake/toolchains/ set the emulator). Only the test programs are
# built: no add-on, no sanitizers. GoogleTest is built from its sources for each target. About
# seven minutes on two cores for both. arm64 (aarch64-linux-gnu), where the scans take their
# NEON path and the tests compare it with the portable one, is left to a run that names it: CI
# runs the arm64 add-on's NEON scans through the seeded batch instead.
#   bash tools/ci/cross_cpp_tests.sh [s390x-linux-gnu|arm-linux-gnueabihf|aarch64-linux-gnu ...]
#   (default: the first two)
set -euo pipefail
source "$(dirname "$0")/paths.sh"
jobs="$(nproc 2>/dev/null || echo 2)"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(s390x-linux-gnu arm-linux-gnueabihf)

for target in "${targets[@]}"; do
  dir="$ci/cross-$target"
  start=$SECONDS
  mkdir -p "$dir"
  {
    cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$target.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DTV_BUILD_ADDON=OFF -DTV_BUILD_TESTS=ON \
      -DTV_GTEST_SOURCE_DIR=/usr/src/googletest &&
      cmake --build "$dir" --parallel "$jobs"
  } >"$dir/build.log" 2>&1 || {
    tail -n 40 "$dir/build.log"
    exit 1
  }
  built=$((SECONDS - start))
  ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --no-tests=error \
    >"$dir/ctest.log" 2>&1 || {
    grep -v -E '^ *(Start |[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed)' "$dir/ctest.log" | tail -n 80
    exit 1
  }
  echo "$target under qemu: $(grep -E 'tests passed' "$dir/ctest.log")" \
    "(built in $built s, ran in $((SECONDS - start - built)) s)"
done
