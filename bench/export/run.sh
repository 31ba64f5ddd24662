#!/usr/bin/env bash
# Export and import benchmark on camera-like photos made from real photographs: the real app
# beside sharp (one process, all cores), the vips command line and ImageMagick on the same photos,
# every figure printed with its target, its ratio to the target and whether it is met.
#   bench/export/run.sh [path/to/vaskel-creator-studio]
#
# Environment:
#   VASKEL_BINARY     the app (default build/shell/vaskel-creator-studio)
#   BENCH_CASES       comma-separated subset of (default all):
#                       solid24  import of the 24 MP photos and their solid-frame export
#                       blur24   import of the 24 MP photos and their blurred-background export
#                       preview  import of the 24 MP photos and their framed preview (solid frame,
#                                then blurred background): double-click and Right arrow through them
#                       thumbs   import of 24 MP baseline JPEGs, progressive JPEGs and PNGs
#                       solid96  import of the 96 MP photo and its solid-frame export
#                       blur96   import of the 96 MP photo and its blurred-background export
#                       plasma   the easy case, a plasma fractal: solid and blurred (no target)
#   BENCH_PHOTOS      how many 24 MP photos solid24/blur24 import and export (default 10)
#   BENCH_PREVIEW_ROUNDS  how often the preview case goes through the photos (default 2)
#   BENCH_REFERENCES  all (default): sharp at compression 1 without adaptive filtering on every
#                       photo, sharp at its defaults and the vips command line on the first two,
#                       ImageMagick's default level for the size reference;
#                     sharp: sharp at compression 1 only (the time targets' reference);
#                     0 or none: no reference tool (targets relative to one are not judged)
#   BENCH_CACHE       where the photos are kept between runs (default $TMPDIR/vaskel-bench-export);
#                     the first run fetches the Debian package mate-backgrounds with apt-get
#                     download into it and makes the photos (a few minutes)
# Quick run while working on the export: BENCH_CASES=solid24 BENCH_PHOTOS=3 BENCH_REFERENCES=sharp
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
binary=${1:-${VASKEL_BINARY:-$root/build/shell/vaskel-creator-studio}}
[[ -x $binary ]] || { echo "no application at $binary (build it, or pass its path)" >&2; exit 2; }
[[ -d $root/e2e/node_modules ]] || (cd "$root/e2e" && npm ci --no-audit --no-fund --loglevel=error)
# sharp and its prebuilt libvips, from the npm registry.
if [[ ! -f $here/node_modules/.package-lock.json || $here/package-lock.json -nt $here/node_modules/.package-lock.json ]]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$root/e2e/node_modules/.bin/tsc" -p "$here/tsconfig.json" --outDir "$out"
echo '{"type": "module"}' >"$out/package.json"
ln -s "$root/e2e/node_modules" "$out/node_modules"
ln -s "$here/node_modules" "$out/bench/export/node_modules"
VASKEL_BINARY=$(realpath "$binary") node "$out/bench/export/export-bench.js"
