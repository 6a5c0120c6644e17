#!/usr/bin/env bash
# Times a whole gallery build through the module on the benchmark's photos, beside vipsthumbnail
# making the same two sizes. Run vitrine_image_bench once first: it generates the photos.
#
#   bench/gallery-bench.sh [BUILD_DIR] [PHOTOS_DIR]
#
# BUILD_DIR defaults to build/ (the command is BUILD_DIR/bin/vitrine); PHOTOS_DIR to the
# benchmark's cache, BUILD_DIR/bin/bench-images.
set -euo pipefail
build=${1:-build}
photos=${2:-$build/bin/bench-images}
vitrine=$build/bin/vitrine

if [ ! -x "$vitrine" ]; then
  echo "gallery-bench: $vitrine is not built yet; build the vitrine target first" >&2
  exit 2
fi
if ! ls "$photos"/*.jpg >/dev/null 2>&1; then
  echo "gallery-bench: no photos in $photos; run $build/bin/vitrine_image_bench first" >&2
  exit 2
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
count=$(ls "$photos"/*.jpg | wc -l)

seconds() { awk -v start="$1" -v end="$(date +%s.%N)" 'BEGIN { print end - start }'; }
report() { awk -v what="$1" -v s="$2" -v n="$count" 'BEGIN { printf "%-34s %7.2f s  %7.1f images/s\n", what, s, n / s }'; }

start=$(date +%s.%N)
"$vitrine" build "$photos" "$out/gallery" --image-size 350 --thumb-size 75 --quiet --yes
report "vitrine build (whole gallery)" "$(seconds "$start")"

mkdir -p "$out/peer-350" "$out/peer-75"
start=$(date +%s.%N)
vipsthumbnail --size 350 -o "$out/peer-350/%s.jpg[Q=60,strip]" "$photos"/*.jpg
vipsthumbnail --size 75 -o "$out/peer-75/%s.jpg[Q=60,strip]" "$photos"/*.jpg
report "vipsthumbnail (two sizes)" "$(seconds "$start")"
