#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the project's own sources; any finding
# fails. The release build's compile commands cover the libraries, the program and the tests,
# the bench build's the benchmarks and the fuzz build's the fuzz targets; each build is
# configured when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-8}

# The release and bench builds are made by g++, whose -std=c++23 clang 14 spells c++2b.
[ -f build/release/compile_commands.json ] || cmake --preset release >/dev/null
run-clang-tidy-14 -quiet -j "$jobs" -p build/release -extra-arg=-std=c++2b \
    "^$root/(toml|figlet|src|util|tests)/"

if compgen -G 'bench/*.cpp' >/dev/null; then
    [ -f build/bench/compile_commands.json ] || cmake --preset bench >/dev/null
    run-clang-tidy-14 -quiet -j "$jobs" -p build/bench -extra-arg=-std=c++2b "^$root/bench/"
fi

if compgen -G 'fuzz/*.cpp' >/dev/null; then
    [ -f build/fuzz/compile_commands.json ] || cmake --preset fuzz >/dev/null
    run-clang-tidy-14 -quiet -j "$jobs" -p build/fuzz "^$root/fuzz/"
fi
echo "clang-tidy: no findings"
