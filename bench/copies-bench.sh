#!/usr/bin/env bash
# The cost of the copies for high-density screens: a first build of 100 12-megapixel JPEGs
# (4000 x 3000) with the command's defaults for a new gallery (1600 px images, 200 px
# thumbnails), once in the shipped style 简单, which asks for the copies (images at 2x,
# thumbnails at 2x and 3x), and once in the same style with its "srcset" tokens taken out,
# which makes only the image and the thumbnail; then the same pair at the plug-in's own sizes
# (--plugin-defaults: 350 px images, 75 px thumbnails). Prints the seconds, the peak resident
# size and the gallery's size of each run. Makes the photos (about 300 MB) in WORK_DIR on its
# first run.
#
#   bench/copies-bench.sh [BUILD_DIR] [WORK_DIR] [JOBS] [ROUNDS]
#
# The runs of a round follow each other, so that on a shared machine each pair meets about the
# same load; take the figures on an idle machine.
set -euo pipefail
build=${1:-build}
work=${2:-${TMPDIR:-/tmp}/vitrine-copies-bench}
jobs=${3:-$(nproc)}
rounds=${4:-2}
vitrine=$build/bin/vitrine
cmake --build "$build" --target vitrine >/dev/null
mkdir -p "$work/photos"
if [ ! -f "$work/.complete" ]; then
  # A smooth picture with some texture, turned and flipped so that no two photos are alike.
  vips perlin "$work/noise.v" 4000 3000 --cell-size 150
  vips linear "$work/noise.v" "$work/gray.v" 120 128 --uchar
  vips bandjoin "$work/gray.v $work/gray.v $work/gray.v" "$work/base.v"
  for i in $(seq -w 1 100); do
    vips linear "$work/base.v" "$work/photos/photo-$i.jpg[Q=90]" "1 0.$i 1.$i" "0 $i 0" --uchar
  done
  rm -f "$work/noise.v" "$work/gray.v" "$work/base.v"
  touch "$work/.complete"
fi
# The shipped style without the tokens that ask for copies.
styles=$build/share/vitrine/styles
rm -rf "$work/styles"
mkdir -p "$work/styles"
cp -r "$styles/简单" "$work/styles/简单"
cp -r "$styles/简单" "$work/styles/plain"
sed -i 's/ *srcset="%[A-Z]*SRCSET%"//' "$work/styles/plain/"*.htm
for round in $(seq 1 "$rounds"); do
for sizes in defaults plugin-defaults; do
  for style in 简单 plain; do
    name=$sizes-$style
    rm -rf "$work/gallery-$name" "$work/config-$name"
    /usr/bin/time -f "%e %M" -o "$work/time-$name" \
      "$vitrine" build "$work/photos" "$work/gallery-$name" --"$sizes" --styles "$work/styles" \
      --style "$style" --jobs "$jobs" --yes --quiet --config "$work/config-$name" >/dev/null
    read -r seconds kilobytes <"$work/time-$name"
    bytes=$(du -sk "$work/gallery-$name" | cut -f1)
    echo "round $round, --$sizes, ${style/plain/no copies}: $seconds s, peak $((kilobytes / 1024)) MiB, gallery $((bytes / 1024)) MiB"
  done
done
done
