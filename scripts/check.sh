#!/usr/bin/env bash
# Everything that must pass, from scratch: the formatting of every C++ file, the release and the
# ASan + UBSan builds with every test in each, the benchmark build, the fuzz targets for a
# minute each on their corpora, and clang-tidy.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every tracked C++ file exactly as .clang-format has it; `clang-format-14 -i FILE` fixes one.
if ! git ls-files -z '*.cpp' '*.hpp' | xargs -0 clang-format-14 --dry-run -Werror; then
    echo "formatting differs: run clang-format-14 -i on the files above" >&2
    exit 1
fi
echo "clang-format: every C++ file formatted"

rm -rf build
cmake --workflow --preset release
cmake --workflow --preset asan
cmake --workflow --preset bench

cmake --preset fuzz
cmake --build --preset fuzz
for source in fuzz/*.cpp; do
    [ -e "$source" ] || continue
    target=$(basename "$source" .cpp)
    echo "== fuzzing $target for 60 s"
    mkdir -p fuzz-out
    log=fuzz-out/$target.log
    if scripts/fuzz.sh "$target" 60 >"$log" 2>&1; then
        grep -E '^(Done [0-9]+ runs|stat::number_of_executed_units)' "$log" || true
    else
        cat "$log"
        echo "fuzz target $target failed" >&2
        exit 1
    fi
done

scripts/tidy.sh
echo "check: all passed"
