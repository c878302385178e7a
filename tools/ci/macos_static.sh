#!/usr/bin/env bash
# The installed package's macOS binaries, which this machine cannot run, checked statically
# (tools/macos_binary.js): Mach-O bundles for macOS 11 that export only the module
# registration, take Node-API from the host, link only libSystem, and for arm64 carry a valid
# ad-hoc signature. A copy with one byte changed must fail the signature check, or the check
# would pass anything.
set -euo pipefail
source "$(dirname "$0")/paths.sh"
need_installed

node "$root/tools/macos_binary.js" "$installed"/prebuilds/darwin-{x64,arm64}/node.napi.node

tampered="$ci/darwin-arm64-tampered.node"
cp "$installed/prebuilds/darwin-arm64/node.napi.node" "$tampered"
printf '\x01' | dd of="$tampered" bs=1 seek=$((3 * 4096 + 100)) conv=notrunc status=none
if node "$root/tools/macos_binary.js" "$tampered" >"$ci/darwin-tampered.log" 2>&1; then
  echo "a bundle with a changed byte passed the signature check" >&2
  exit 1
fi
grep -q 'page hashes do not match pages 3$' "$ci/darwin-tampered.log" ||
  { cat "$ci/darwin-tampered.log" >&2; exit 1; }
echo "a copy with one byte changed fails:" \
  "$(sed 's/^.*: code signature: //' "$ci/darwin-tampered.log")"
