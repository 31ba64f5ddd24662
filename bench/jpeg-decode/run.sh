#!/usr/bin/env bash
# Speed of the page's JPEG row decoder (page/assembly/jpegDecode.ts through jpegRows.ts) in Node,
# one thread, beside libjpeg-turbo's djpeg, for each photo as stored and for copies of it tagged
# with an EXIF orientation; also checks that its bytes equal djpeg's (turned upright).
#   bench/jpeg-decode/run.sh [photo.jpg ...]
# Without arguments it takes the 24 MP and 96 MP baseline photos that bench/export/run.sh makes
# in $BENCH_CACHE (default $TMPDIR/vaskel-bench-export).
# Environment: BENCH_RUNS timed runs per photo (default 5); BENCH_CHECK=0 skips the byte check;
# BENCH_ORIENTATIONS the orientations of the tagged copies (default 6; empty for none).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=${BENCH_CACHE:-${TMPDIR:-/tmp}/vaskel-bench-export}
command -v djpeg >/dev/null || { echo "djpeg is missing (libjpeg-turbo-progs)" >&2; exit 2; }
[[ -d $root/page/node_modules ]] || (cd "$root/page" && npm ci --no-audit --no-fund --loglevel=error)
if (($# == 0)); then
  set -- "$cache/dune-6000x4000-grain4.q92-422.jpg" "$cache/garden-12000x8000-grain4.q92-422.jpg"
fi
cd "$root/page"
exec node "$here/jpeg-decode-bench.mjs" "$root/page" "$@"
