#!/usr/bin/env bash
# The oldest glibc and libstdc++ the shipped glibc binaries need, read with `objdump -T` from the
# installed package: fails above GLIBC_2.28 / GLIBCXX_3.4.25 (tools/symbol_floor.js).
set -euo pipefail
source "$(dirname "$0")/paths.sh"
need_installed

for binary in "$installed"/prebuilds/linux-*/*.glibc.node; do
  echo "$(basename "$(dirname "$binary")"): highest symbol versions" \
    "$(objdump -T "$binary" | grep -oE '\((GLIBC|GLIBCXX|CXXABI|GCC)_[0-9.]+\)' |
      tr -d '()' | sort -t_ -k1,1 -k2V | awk -F_ '{ last[$1] = $0 } END { for (f in last) printf "%s ", last[f] }')"
done
node "$root/tools/symbol_floor.js" "$installed"/prebuilds/linux-*/*.glibc.node
