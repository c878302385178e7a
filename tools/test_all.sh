#!/usr/bin/env bash
# Everything `npm test` runs: the C++ formatting check and the check of every include of src/
# against the folder table (cmake/layers.cmake; first, since they take seconds), the C++ unit
# tests, the add-on's tests in Node, the builds for other compilers and standard libraries
# (tools/portable_builds.sh), the unit tests again under AddressSanitizer +
# UndefinedBehaviorSanitizer, and a short fuzzing run of every fuzz target (TV_FUZZ_SECONDS per
# target, default 8); then the package as users get it (tools/ci/): packed with its prebuilt
# binaries and installed with no build tools, tested on every supported Node, on arm64, armv7
# and s390x under emulation, its musl binaries in musl Bun, its macOS binaries statically, on
# Windows under Wine, for its glibc floor, in Bun and Deno, and from TypeScript; and the C++
# unit tests built for s390x (big-endian) and armv7 (32-bit), run under qemu. No word is read
# from text in the machine's byte order (tools/check_byte_order.sh). Stops at the first
# failure; each step prints how long it took.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc 2>/dev/null || echo 2)"

step() {
  local name="$1" start=$SECONDS
  shift
  "$@"
  echo "== $name: $((SECONDS - start)) s"
}

step format bash tools/format.sh --check
step layers cmake -P cmake/check_layers.cmake
step byte-order bash tools/check_byte_order.sh
step build node tools/build.js --tests
step ctest ctest --test-dir build --output-on-failure --parallel "$jobs"
step node-tests node --test test/node/
step portable-builds bash tools/portable_builds.sh
step sanitize bash tools/sanitize.sh
step fuzz bash tools/fuzz.sh "${TV_FUZZ_SECONDS:-8}"
step package-install bash tools/ci/pack_install.sh
step node-versions bash tools/ci/node_versions.sh
step arm64-qemu bash tools/ci/qemu_batch.sh arm64
step armv7-qemu bash tools/ci/qemu_batch.sh arm
step s390x-qemu bash tools/ci/qemu_batch.sh s390x
step musl-bun bash tools/ci/musl_bun.sh
step macos-static bash tools/ci/macos_static.sh
step cross-cpp-tests bash tools/ci/cross_cpp_tests.sh
step windows-wine bash tools/ci/windows_wine.sh
step symbol-floor bash tools/ci/symbol_floor.sh
step bun bash tools/ci/bun_deno.sh bun
step deno bash tools/ci/bun_deno.sh deno
step typescript bash tools/ci/types.sh
