#!/usr/bin/env bash
# Instructions that Formatter::formatText spends per input byte, counted by callgrind, on the
# benchmark text (10,000 lines of 8 to 12 letters and digits) and on ten times as much, with the
# ratio of the two costs (10 means perfectly linear). Exits 1 when a figure is over its budget.
#
# Usage: bench/figlet_callgrind.sh [BUILD_DIR]   (default build/bench; needs valgrind, python3)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
program=$build/bench/figlet_format_text
[[ -x $program ]] || { echo "build $program first (cmake --workflow --preset bench)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() {  # lines -> prints "bytes instructions"
    local text=$work/text_$1.txt out=$work/callgrind_$1.out
    python3 bench/gen_text.py "$1" >"$text"
    valgrind --tool=callgrind --callgrind-out-file="$out" \
        --toggle-collect='figlet::Formatter::formatText*' \
        "$program" --once "$text" >/dev/null 2>"$work/valgrind_$1.log"
    local ir
    ir=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$out")
    echo "$(stat -c %s "$text") $ir"
}

read -r bytes1 ir1 < <(measure 10000)
read -r bytes10 ir10 < <(measure 100000)
# Budgets: 1,400 instructions per byte, and ten times the text at most eleven times the cost.
awk -v b1="$bytes1" -v i1="$ir1" -v b10="$bytes10" -v i10="$ir10" 'BEGIN {
    printf "10,000 lines:  %d bytes, %.0f instructions, %.1f per byte (budget 1400)\n", b1, i1, i1 / b1
    printf "100,000 lines: %d bytes, %.0f instructions, %.1f per byte\n", b10, i10, i10 / b10
    printf "cost ratio for %.2fx the bytes: %.2f (budget 11)\n", b10 / b1, i10 / i1
    exit (i1 / b1 > 1400 || i10 / i1 > 11) ? 1 : 0
}'
