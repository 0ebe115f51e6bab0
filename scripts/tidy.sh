#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the project's own sources; any finding
# fails. The release build's compile commands cover the libraries, the program, the tests and
# the benchmarks, the fuzz build's the fuzz targets; each build is configured when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-8}

[ -f build/release/compile_commands.json ] || cmake --preset release >/dev/null
# The release build is made by g++, whose -std=c++23 clang 14 spells c++2b.
run-clang-tidy-14 -quiet -j "$jobs" -p build/release -extra-arg=-std=c++2b \
    "^$root/(toml|figlet|src|util|tests|bench)/"

if compgen -G 'fuzz/*.cpp' >/dev/null; then
    [ -f build/fuzz/compile_commands.json ] || cmake --preset fuzz >/dev/null
    run-clang-tidy-14 -quiet -j "$jobs" -p build/fuzz "^$root/fuzz/"
fi
echo "clang-tidy: no findings"
