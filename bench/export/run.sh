#!/usr/bin/env bash
# Export and import benchmark: the real app beside libvips and ImageMagick on the same photos.
#   bench/export/run.sh [path/to/vaskel-creator-studio]
# Environment: VASKEL_BINARY (the app; default build/shell/vaskel-creator-studio),
# BENCH_PHOTOS (photos imported and exported, default 4), BENCH_CACHE (where the generated
# photos are kept between runs, default $TMPDIR/vaskel-bench-export), BENCH_REFERENCES=0 (leave
# out libvips and ImageMagick for a quick run; the targets that compare with them are then not
# judged).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
binary=${1:-${VASKEL_BINARY:-$root/build/shell/vaskel-creator-studio}}
[[ -x $binary ]] || { echo "no application at $binary (build it, or pass its path)" >&2; exit 2; }
[[ -d $root/e2e/node_modules ]] || (cd "$root/e2e" && npm ci --no-audit --no-fund --loglevel=error)

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$root/e2e/node_modules/.bin/tsc" -p "$here/tsconfig.json" --outDir "$out"
echo '{"type": "module"}' >"$out/package.json"
ln -s "$root/e2e/node_modules" "$out/node_modules"
VASKEL_BINARY=$(realpath "$binary") node "$out/bench/export/export-bench.js"
