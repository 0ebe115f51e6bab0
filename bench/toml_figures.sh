#!/usr/bin/env bash
# Figures of the TOML reader for documents of 1 MB and 10 MB: instructions per input byte of one
# parse and decode (valgrind's callgrind, the parse alone), and the peak resident memory that
# one parse adds, per input byte.
#
#   bench/toml_figures.sh GENERATOR [BUILD_DIR]
#
# GENERATOR is a script called as `GENERATOR SIZE OUTPUT` that writes a document of SIZE bytes
# (for example 1MB). BUILD_DIR is the benchmark build (default build/bench).
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 GENERATOR [BUILD_DIR]" >&2
    exit 2
fi
generator=$1
build=${2:-build/bench}
program=$build/bench/toml_parse
[ -x "$program" ] || { echo "$program not built (cmake --workflow --preset bench)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for size in 1MB 10MB; do
    doc=$work/doc_$size.toml
    python3 "$generator" "$size" "$doc"
    bytes=$(stat -c %s "$doc")

    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/cg.out" \
        "$program" --once="$doc" >/dev/null 2>"$work/cg.log"
    instructions=$(awk '/^(summary|totals):/ { print $2; exit }' "$work/cg.out")

    rss=$("$program" --once="$doc" | awk '/^peak_rss_per_byte/ { print $2 }')
    entries=$("$program" --once="$doc" | awk '/^entries/ { print $2 }')

    awk -v s="$size" -v b="$bytes" -v i="$instructions" -v r="$rss" -v e="$entries" 'BEGIN {
        printf "%-5s %10d bytes  %6d entries  %12d instructions  %6.2f instructions/byte  %5.2f peak RSS bytes/byte\n",
            s, b, e, i, i / b, r
    }'
done
