#!/usr/bin/env bash
# TypeScript consumers of the installed package (test/package/types/), a CommonJS one and an
# ES module one, compiled with tsc --strict against its declarations, then run.
set -euo pipefail
source "$(dirname "$0")/paths.sh"
need_installed

project="$consumer/types"
rm -rf "$project" && mkdir -p "$project"
cp "$root"/test/package/types/* "$project/"
"$root/node_modules/.bin/tsc" --strict -p "$project/tsconfig.json"
node "$project/out/consumer.cjs"
node "$project/out/consumer.mjs"
echo "tsc --strict: the .cts and .mts consumers compile and run"
