#!/usr/bin/env bash
# The peak memory of a gallery build of large photos that have no load-time shrink: twelve
# 144-megapixel photos, six PNG and six TIFF, built with --jobs 1 and with --jobs 15. The work
# ahead may add at most its budget (384 MiB by default) to the peak of --jobs 1; a photo whose
# decode alone is larger than the budget stays the host's. Prints the seconds and the peak
# resident size of each run. Makes the photos (about 2 GB) in WORK_DIR on its first run.
#
#   bench/memory-bench.sh [BUILD_DIR] [WORK_DIR]
set -euo pipefail
build=${1:-build}
work=${2:-${TMPDIR:-/tmp}/vitrine-memory-bench}
vitrine=$build/bin/vitrine
cmake --build "$build" --target vitrine >/dev/null
mkdir -p "$work/photos"
if [ ! -f "$work/.complete" ]; then
  # A smooth picture with some texture, 12000 x 12000 pixels, 8-bit RGB.
  vips perlin "$work/noise.v" 12000 12000 --cell-size 400
  vips linear "$work/noise.v" "$work/gray.v" 120 128 --uchar
  vips bandjoin "$work/gray.v $work/gray.v $work/gray.v" "$work/base.v"
  for i in 1 2 3 4 5 6; do
    vips flip "$work/base.v" "$work/photos/png-$i.png[compression=1]" $([ $((i % 2)) = 0 ] && echo horizontal || echo vertical)
    vips flip "$work/base.v" "$work/photos/tiff-$i.tif[compression=deflate]" $([ $((i % 2)) = 0 ] && echo vertical || echo horizontal)
  done
  rm -f "$work/noise.v" "$work/gray.v" "$work/base.v"
  touch "$work/.complete"
fi
for jobs in 1 15; do
  rm -rf "$work/gallery-$jobs"
  /usr/bin/time -f "%e %M" -o "$work/time-$jobs" \
    "$vitrine" build "$work/photos" "$work/gallery-$jobs" --jobs "$jobs" --yes --quiet \
    --config "$work/config-$jobs" >/dev/null
  read -r seconds kilobytes <"$work/time-$jobs"
  echo "--jobs $jobs: $seconds s, peak $((kilobytes / 1024)) MiB"
done
