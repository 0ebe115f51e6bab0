#!/usr/bin/env bash
# Whole-process cost of the default run (no argument), loader and start-up included:
#   1. instructions executed, counted by valgrind's callgrind; the budget is 300,000;
#   2. wall time side by side with /bin/true; the budget is 1.2 times its time.
# Wall time uses hyperfine when it is installed, else a timed loop of runs. With
# --install-hyperfine the script installs it first (apt-get; never used by CI).
#
# Usage: bench/process.sh [--install-hyperfine] [--runs N] [BINARY]
#   BINARY defaults to build/bench/sysbanner (the bench preset builds it as release does).
# Exits 1 when a figure is over its budget.
set -euo pipefail

install=0
runs=2000
binary=build/bench/sysbanner
while [ $# -gt 0 ]; do
    case "$1" in
        --install-hyperfine) install=1 ;;
        --runs) runs="$2"; shift ;;
        -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
        *) binary="$1" ;;
    esac
    shift
done

if [ ! -x "$binary" ]; then
    echo "no program at $binary: build it first (cmake --workflow --preset bench)" >&2
    exit 2
fi
if [ "$install" = 1 ] && ! command -v hyperfine >/dev/null; then
    apt-get install -y hyperfine
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# 1. Instructions.
if command -v valgrind >/dev/null; then
    if ! valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$binary" >/dev/null 2>"$work/valgrind.log"; then
        echo "warning: the default run did not succeed; its figures measure a failing run" >&2
        grep -v '^==' "$work/valgrind.log" >&2 || true
    fi
    instructions=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/valgrind.log")
    verdict=within
    if [ "$instructions" -gt 300000 ]; then verdict=OVER; status=1; fi
    printf 'instructions, default run: %d (budget 300000: %s)\n' "$instructions" "$verdict"
else
    echo "instructions: valgrind is not installed (apt-get install valgrind)"
fi

# 2. Wall time against /bin/true, measured side by side.
if command -v hyperfine >/dev/null; then
    hyperfine --shell=none --warmup 200 --runs "$runs" --output=null --ignore-failure \
        --export-json "$work/times.json" /bin/true "$binary" >/dev/null 2>"$work/hyperfine.log"
    read -r true_us ours_us < <(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(r[0]["mean"] * 1e6, r[1]["mean"] * 1e6)' "$work/times.json")
    method="hyperfine, $runs runs each"
else
    # Alternate blocks of each so that a change in machine load hits both alike.
    now() { date +%s%N; }
    true_ns=0; ours_ns=0; blocks=10; per_block=$((runs / blocks))
    for _ in $(seq "$blocks"); do
        t0=$(now); for _ in $(seq "$per_block"); do /bin/true; done; t1=$(now)
        for _ in $(seq "$per_block"); do "$binary" >/dev/null; done; t2=$(now)
        true_ns=$((true_ns + t1 - t0)); ours_ns=$((ours_ns + t2 - t1))
    done
    total=$((blocks * per_block))
    true_us=$(python3 -c "print($true_ns / $total / 1000)")
    ours_us=$(python3 -c "print($ours_ns / $total / 1000)")
    method="timed shell loop, $total runs each (loop overhead included in both)"
fi
ratio=$(python3 -c "print(f'{$ours_us / $true_us:.2f}')")
verdict=$(python3 -c "print('within' if $ours_us <= 1.2 * $true_us else 'OVER')")
[ "$verdict" = OVER ] && status=1
printf 'wall time, default run: %.1f us; /bin/true: %.1f us; ratio %s (budget 1.2: %s) [%s]\n' \
    "$ours_us" "$true_us" "$ratio" "$verdict" "$method"
exit "$status"
