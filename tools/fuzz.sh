#!/usr/bin/env bash
# Builds every libFuzzer target of test/fuzz (clang, AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs each one for a number of seconds. Exits non-zero when any target crashes, leaks,
# times out or fails a check, or when a saved regression input fails again.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]     SECONDS defaults to 10; TARGET defaults to all
#
# Each target starts from its committed seeds (test/fuzz/seeds/TARGET), the regex targets
# with the pattern-syntax dictionary test/fuzz/dictionaries/regex.dict, and keeps what it finds
# in BUILD/corpus/TARGET, so later runs go on from there. Inputs that once failed live
# in test/fuzz/regressions/TARGET and are replayed before fuzzing. A failing input is written
# to BUILD/artifacts/. Environment: TV_FUZZ_BUILD_DIR (default build-fuzz), TV_FUZZ_CXX
# (default clang++).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-10}"
[ $# -gt 0 ] && shift
build="${TV_FUZZ_BUILD_DIR:-$root/build-fuzz}"
cxx="${TV_FUZZ_CXX:-clang++}"

# libFuzzer and the sanitizer runtimes come with Debian's clang and libclang-rt packages. Whether
# they are there is asked of the compiler itself, by linking an empty target, so any
# architecture and runtime layout will do.
has_fuzzer_runtime() {
  command -v "$cxx" >/dev/null || return 1
  local probe
  probe="$(mktemp -d)"
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$probe/probe.cpp"
  "$cxx" -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null
  local found=$?
  rm -rf "$probe"
  return $found
}
if ! has_fuzzer_runtime; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    echo "fuzz: $cxx cannot link libFuzzer; installing clang and libclang-rt-14-dev with apt-get" >&2
    apt-get update -qq && apt-get install -y -qq clang libclang-rt-14-dev >/dev/null
  fi
  has_fuzzer_runtime || { echo "fuzz: $cxx with libFuzzer is needed" >&2; exit 2; }
fi

jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S "$root/test/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$build" --parallel "$jobs" >/dev/null

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for src in "$root"/test/fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

mkdir -p "$build/logs" "$build/artifacts"
failed=()
for target in "${targets[@]}"; do
  binary="$build/$target"
  log="$build/logs/$target.log"
  regressions="$root/test/fuzz/regressions/$target"
  if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
    if ! "$binary" -timeout=10 -rss_limit_mb=4096 "$regressions"/* >"$log" 2>&1; then
      echo "FAIL $target: a saved regression input fails (log: $log)"
      tail -n 40 "$log"
      failed+=("$target")
      continue
    fi
  fi
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  dictionary=()
  case "$target" in
    regex_*) dictionary=(-dict="$root/test/fuzz/dictionaries/regex.dict") ;;
  esac
  start=$SECONDS
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
      -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
      ${dictionary[@]+"${dictionary[@]}"} "$corpus" "$root/test/fuzz/seeds/$target" >"$log" 2>&1; then
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)"
    echo "ok   $target: ${runs:-?} runs in $((SECONDS - start)) s"
  else
    echo "FAIL $target (log: $log)"
    tail -n 40 "$log"
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: ${#failed[@]} of ${#targets[@]} targets failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran ${seconds} s each without a failure"
