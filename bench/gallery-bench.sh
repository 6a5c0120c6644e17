#!/usr/bin/env bash
# Times a whole gallery build through the module beside the engine alone, libvips alone and
# vipsthumbnail making the same two sizes, in one run: builds what it needs in BUILD_DIR, then
# runs the benchmark program (it generates the photos on its first run).
#
#   bench/gallery-bench.sh [BUILD_DIR] [benchmark options: --count N --rounds R ...]
#
# BUILD_DIR defaults to build/; use a Release or RelWithDebInfo build.
set -euo pipefail
build=${1:-build}
shift || true

cmake --build "$build" --target vitrine vitrine_image_bench >/dev/null
exec "$build/bin/vitrine_image_bench" --vitrine "$build/bin/vitrine" "$@"
