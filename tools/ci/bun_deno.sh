#!/usr/bin/env bash
# The installed package in the other runtimes that load Node-API add-ons, each the npm
# registry's linux-x64 glibc build: Bun (@oven/bun-linux-x64) and Deno (@deno/linux-x64-glibc),
# with no flags. In each, the consumers of test/package/ load it through require and import,
# the seeded batch gives the same bytes as in Node, and every Node test file passes under the
# runtime's own test runner, one process per file as under `node --test`. Bun's runner cannot
# run stress_memory.test.js, which starts its own file again as a plain script to measure it.
#   bash tools/ci/bun_deno.sh bun|deno
set -euo pipefail
source "$(dirname "$0")/paths.sh"
need_installed

runtime="${1:?usage: bun_deno.sh bun|deno}"
case "$runtime" in
  bun) program="$(registry_package @oven/bun-linux-x64@1)/bin/bun"
    run=("$program") test=("$program" test) unsupported=(stress_memory.test.js) ;;
  deno) program="$(registry_package @deno/linux-x64-glibc@2)/deno"
    run=("$program" run -A) test=("$program" test -A) unsupported=() ;;
  *) echo "unknown runtime: $runtime" >&2; exit 2 ;;
esac
export NO_COLOR=1
echo "$runtime: $("$program" --version | head -n 1)"

(cd "$consumer" && "${run[@]}" consumer.cjs && "${run[@]}" consumer.mjs)

start=$SECONDS
out="$ci/batch-$runtime.txt"
rm -f "$out"
"${run[@]}" "$root/test/cross/seeded_batch.js" "$out" --count="$batch_count" \
  --addon="$installed" --expect-binary=prebuilds/linux-x64/node.napi.glibc.node
same_batch "$runtime ($((SECONDS - start)) s)" "$out"

start=$SECONDS
logs="$ci/$runtime-tests"
rm -rf "$logs" && mkdir -p "$logs"
passed=0
for file in "$root"/test/node/*.test.js; do
  name="$(basename "$file")"
  [[ " ${unsupported[*]} " == *" $name "* ]] && continue
  log="$logs/${name%.test.js}.log"
  (cd "$root" && TV_ADDON_PACKAGE="$installed" "${test[@]}" "./test/node/$name") >"$log" 2>&1 ||
    { tail -n 60 "$log" >&2; echo "$runtime: $name failed, see $log" >&2; exit 1; }
  passed=$((passed + 1))
done
echo "$runtime: $passed test files pass under its test runner ($((SECONDS - start)) s)"
