#!/bin/sh
# Bridge benchmark in the real app under Xvfb + openbox; prints figures.
#   bench/bridge/run.sh [path/to/vaskel-creator-studio]
# Needs the end-to-end tests' npm packages (e2e/node_modules, installed by the CMake build).
# BENCH_ROUND_TRIPS and BENCH_WRITE_RUNS change the number of samples.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
binary=${1:-${VASKEL_BINARY:-$root/build/shell/vaskel-creator-studio}}
[ -x "$binary" ] || { echo "no application at $binary (build it, or pass its path)" >&2; exit 2; }

# The script and the harness it uses are TypeScript: compile them into a scratch folder that
# sees the end-to-end tests' packages.
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
ln -s "$root/e2e/node_modules" "$out/node_modules"
mkdir -p "$out/e2e" && cp "$root/e2e/package.json" "$out/e2e/package.json"
(cd "$root/e2e" && node_modules/.bin/tsc --outDir "$out" --rootDir "$root" --module NodeNext \
  --moduleResolution NodeNext --target ES2022 --strict --skipLibCheck --types node \
  "$here/bridge-bench.mts")
VASKEL_BINARY=$(realpath "$binary") node "$out/bench/bridge/bridge-bench.mjs"
