#!/usr/bin/env bash
# Everything `npm test` runs: the C++ formatting check (first, since it takes seconds), the C++
# unit tests, the add-on's tests in Node, the builds for other compilers, standard libraries and
# Windows (tools/portable_builds.sh), the Windows add-on in Windows Node under Wine
# (tools/wine_test.sh), the unit tests again under AddressSanitizer +
# UndefinedBehaviorSanitizer, and a short fuzzing run of every fuzz target (TV_FUZZ_SECONDS per
# target, default 8). Stops at the first failure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc 2>/dev/null || echo 2)"

# Every C++ file of the repository, tracked or new, must already be as clang-format leaves it.
git ls-files -z --cached --others --exclude-standard '*.cpp' '*.h' |
  xargs -0 clang-format --dry-run --Werror

node tools/build.js --tests
ctest --test-dir build --output-on-failure --parallel "$jobs"
node --test test/node/
bash tools/portable_builds.sh
bash tools/wine_test.sh build-mingw/tambervelle_native.node build/tambervelle_native.node
bash tools/sanitize.sh
bash tools/fuzz.sh "${TV_FUZZ_SECONDS:-8}"
