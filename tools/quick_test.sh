#!/usr/bin/env bash
# The inner loop: formats the C++ files, checks the includes against the layer table, builds the
# add-on and the C++ tests into BUILD (default build/) and runs CTest and the Node tests. The
# sanitizer, fuzz, portable and package checks are left to `npm test`.
#   bash tools/quick_test.sh [BUILD]        (npm run quick)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="${1:-build}"
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}"
bash tools/format.sh
cmake -P cmake/check_layers.cmake
node tools/build.js --tests --build-dir="$build"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs"
TV_ADDON_BUILD_DIR="$build" node --test test/node/
