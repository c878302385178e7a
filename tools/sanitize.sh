#!/usr/bin/env bash
# Builds the C++ unit tests with AddressSanitizer (leak detection included) and
# UndefinedBehaviorSanitizer and runs them all with ctest. Any sanitizer report fails the test
# that raised it (the build stops at the first report: -fno-sanitize-recover=all), and any
# failing test makes this script exit non-zero.
#
#   tools/sanitize.sh            build directory: build-sanitize (TV_SANITIZE_BUILD_DIR)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TV_SANITIZE_BUILD_DIR:-$root/build-sanitize}"

node "$root/tools/build.js" --tests --no-addon --sanitize=address,undefined --build-dir="$build"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
jobs="$(nproc 2>/dev/null || echo 2)"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 300
