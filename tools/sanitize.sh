#!/usr/bin/env bash
# Builds the C++ unit tests with AddressSanitizer (leak detection included) and
# UndefinedBehaviorSanitizer and runs them all with ctest. Any sanitizer report fails the test
# that raised it (the build stops at the first report: -fno-sanitize-recover=all), and any
# failing test makes this script exit non-zero.
#
#   tools/sanitize.sh            the C++ unit tests; build directory build-sanitize
#   tools/sanitize.sh --node     also the Node tests, against an add-on built with the same
#                                sanitizers (their runtimes preloaded into node)
#
# TV_SANITIZE_BUILD_DIR changes the build directory.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TV_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
with_node=false
[ "${1:-}" = "--node" ] && with_node=true

jobs="$(nproc 2>/dev/null || echo 2)"
asan_options="abort_on_error=1:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

node "$root/tools/build.js" --tests --no-addon --sanitize=address,undefined --build-dir="$build"
ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:$asan_options" \
  ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 300

if $with_node; then
  node "$root/tools/build.js" --sanitize=address,undefined --build-dir="$build/addon"
  # The host itself keeps memory until exit, so leaks are not reported for node.
  LD_PRELOAD="$(g++ -print-file-name=libasan.so):$(g++ -print-file-name=libubsan.so)" \
    ASAN_OPTIONS="detect_leaks=0:$asan_options" TV_ADDON_BUILD_DIR="$build/addon" \
    node --test --test-concurrency="$jobs" "$root/test/node/"
fi
