#!/usr/bin/env bash
# The package as users get it: `npm pack` (its prepack step builds the nine prebuilt binaries,
# each checked as it is built: tools/prebuild.js), then the tarball
# installed into new projects whose PATH holds only node and npm, so that nothing can be
# compiled: plainly, and with install scripts disabled. Each project loads it through
# require, a default import and named imports, and calls the five functions. Without a
# prebuilt binary and without build tools, the install script must explain itself in one
# paragraph rather than fail with a trace.
set -euo pipefail
source "$(dirname "$0")/paths.sh"

# The later checks compare with a batch of this install's binary, made anew.
rm -rf "$ci/pack" "$ci"/batch-*.txt && mkdir -p "$ci/pack"
(cd "$root" && npm pack --silent --pack-destination "$ci/pack" >/dev/null)
tarball="$(ls "$ci"/pack/tambervelle-native-*.tgz)"
# Every platform with a prebuilt binary, under the file name node-gyp-build looks for there.
expected_prebuilds="package/prebuilds/darwin-arm64/node.napi.node
package/prebuilds/darwin-x64/node.napi.node
package/prebuilds/linux-arm/node.napi.armv7.glibc.node
package/prebuilds/linux-arm64/node.napi.glibc.node
package/prebuilds/linux-arm64/node.napi.musl.node
package/prebuilds/linux-s390x/node.napi.glibc.node
package/prebuilds/linux-x64/node.napi.glibc.node
package/prebuilds/linux-x64/node.napi.musl.node
package/prebuilds/win32-x64/node.napi.node"
prebuilds="$(tar -tzf "$tarball" | grep /prebuilds/ | sort)"
[ "$prebuilds" = "$expected_prebuilds" ] || {
  printf 'the tarball holds the prebuilt binaries\n%s\nnot\n%s\n' "$prebuilds" "$expected_prebuilds" >&2
  exit 1
}
unpacked_kb="$(tar -tvzf "$tarball" | awk '{ total += $3 } END { printf "%d", total / 1024 }')"
echo "packed $(basename "$tarball"): $(du -k "$tarball" | cut -f1) kB, $unpacked_kb kB unpacked;" \
  "prebuilt binaries:"
tar -tvzf "$tarball" | grep /prebuilds/ | awk '{ print "  " $NF ": " $3 " bytes" }'

# node and npm only; npm runs install scripts with /bin/sh given by its full path.
bin="$ci/node-only-bin"
rm -rf "$bin" && mkdir -p "$bin"
ln -s "$(command -v node)" "$bin/node"
ln -s "$(readlink -f "$(command -v npm)")" "$bin/npm"
node_only() { env PATH="$bin" npm_config_script_shell=/bin/sh "$@"; }
env PATH="$bin" /bin/sh -c 'command -v cmake || command -v c++ || command -v g++ || command -v make' &&
  { echo "build tools are still on the restricted PATH" >&2; exit 1; }

install_into() {
  local project="$1"
  shift
  rm -rf "$project" && mkdir -p "$project"
  echo '{ "name": "consumer", "version": "1.0.0", "private": true }' >"$project/package.json"
  cp "$root"/test/package/*.cjs "$root"/test/package/*.mjs "$project/"
  local start=$SECONDS
  (cd "$project" && node_only npm install --no-audit --no-fund --foreground-scripts "$@" \
    "$tarball") >"$project/install.log" 2>&1 || { cat "$project/install.log" >&2; exit 1; }
  echo "installed into $project ${*:-(install scripts on)} in $((SECONDS - start)) s"
  [ ! -e "$project/node_modules/tambervelle-native/build" ] ||
    { echo "the install compiled in build/ although a prebuilt binary fits" >&2; exit 1; }
  (cd "$project" && node_only node consumer.cjs && node_only node consumer.mjs)
}

install_into "$consumer"
# The install script ran, found the prebuilt binary loading, and did nothing more.
grep -q '> node tools/install.js' "$consumer/install.log" ||
  { echo "the plain install did not run the install script" >&2; exit 1; }
install_into "$ci/consumer-no-scripts" --ignore-scripts

# A platform no prebuilt binary fits, played by removing them from the second install.
rm -rf "$ci/consumer-no-scripts/node_modules/tambervelle-native/prebuilds"
if (cd "$ci/consumer-no-scripts" && node_only npm rebuild --loglevel=error tambervelle-native) \
  >"$ci/no-tools.log" 2>&1; then
  echo "the install succeeded with no binary and no build tools" >&2
  exit 1
fi
grep -q 'no prebuilt binary fits' "$ci/no-tools.log" &&
  grep -q 'CMake 3.20 or later and a C++20 compiler' "$ci/no-tools.log" &&
  grep -q 'npm rebuild tambervelle-native' "$ci/no-tools.log" &&
  ! grep -qE '^\s+at ' "$ci/no-tools.log" ||
  { echo "the message without build tools is not the expected paragraph:" >&2; cat "$ci/no-tools.log" >&2; exit 1; }
echo "without a fitting binary and build tools the install says:"
grep 'no prebuilt binary fits' "$ci/no-tools.log"
