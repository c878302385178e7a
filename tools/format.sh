#!/usr/bin/env bash
# Formats every C++ file of the repository, tracked or new, with clang-format; with --check,
# changes nothing and fails when a file is not as clang-format leaves it (what `npm test` runs).
#   bash tools/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(-i)
[ "${1:-}" = "--check" ] && mode=(--dry-run --Werror)
git ls-files -z --cached --others --exclude-standard '*.cpp' '*.h' | xargs -0 clang-format "${mode[@]}"
