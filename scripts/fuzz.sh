#!/usr/bin/env bash
# Runs one fuzz target for a number of seconds, starting from its seed corpus:
#
#   scripts/fuzz.sh TARGET SECONDS [LIBFUZZER_OPTION...]
#
# e.g. `scripts/fuzz.sh fuzz_toml_config 1800 -fork=2`. Builds the target with the fuzz preset
# first; fuzz/TARGET.dict, when there is one, is its dictionary. The seeds in fuzz/corpus/TARGET
# are only read; inputs that find new paths go to fuzz-out/TARGET/corpus and are reused by the
# next run. An input that crashes, leaks, trips a sanitizer or takes longer than the per-input
# timeout is saved as fuzz-out/TARGET/crash-*, leak-* or timeout-*, and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: scripts/fuzz.sh TARGET SECONDS [LIBFUZZER_OPTION...]"
target=${1:?$usage}
seconds=${2:?$usage}
shift 2
if [ ! -f "fuzz/$target.cpp" ]; then
    echo "no fuzz target '$target'; there are: $(cd fuzz && ls -- *.cpp | sed 's/\.cpp$//' | tr '\n' ' ')" >&2
    exit 2
fi

[ -f build/fuzz/CMakeCache.txt ] || cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "$target" >/dev/null

options=()
[ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")

out=fuzz-out/$target
mkdir -p "$out/corpus"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "build/fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/" "${options[@]}" "$@" "$out/corpus" "fuzz/corpus/$target"
