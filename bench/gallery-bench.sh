#!/usr/bin/env bash
# Times vitrine's gallery build against vipsthumbnail's best recipe making the same two sizes,
# on one core and on every core, for 100 photos of each set (12 and 40 megapixel JPEGs, 12
# megapixel PNGs), in one run: builds what it needs in BUILD_DIR, then runs the benchmark
# program, which makes the photos on its first run and prints one Markdown table per set for
# bench/RESULTS.md. About 6 minutes on 16 idle cores, plus 2 for the photos the first time.
#
#   bench/gallery-bench.sh [BUILD_DIR] [benchmark options: --count N --rounds R --sets ...]
#
# BUILD_DIR defaults to build/; use a Release or RelWithDebInfo build. Take the figures on an
# idle machine: every row shares the cores with whatever else runs.
set -euo pipefail
build=${1:-build}
shift || true

cmake --build "$build" --target vitrine vitrine_image_bench >/dev/null
exec "$build/bin/vitrine_image_bench" --vitrine "$build/bin/vitrine" "$@"
