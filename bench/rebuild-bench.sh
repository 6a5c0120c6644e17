#!/usr/bin/env bash
# Times a rebuild with nothing changed: a gallery of COUNT small photos is built once, then the
# same command is run RUNS times more and each run is timed (minimum and median are printed);
# one more run under `strace -f -c` counts the system calls per photo.
#
#   bench/rebuild-bench.sh [BUILD_DIR] [COUNT] [RUNS]
#
# BUILD_DIR defaults to build/ (use a Release or RelWithDebInfo build), COUNT to 10000, RUNS to 7.
# The photos are made once and kept in BUILD_DIR/bench-rebuild/photos-COUNT; the gallery is
# built afresh on every call of this script, so the first run after it is a true rebuild.
set -euo pipefail
build=${1:-build}
count=${2:-10000}
runs=${3:-7}

cmake --build "$build" --target vitrine >/dev/null
vitrine=$build/bin/vitrine
work=$build/bench-rebuild
photos=$work/photos-$count
gallery=$work/gallery-$count
config=$work/config

# Ten different small photos, copied under COUNT names: a rebuild decodes none of them, so
# only their number matters.
if [ ! -f "$photos/.complete" ]; then
  rm -rf "$photos"
  mkdir -p "$photos"
  for i in 0 1 2 3 4 5 6 7 8 9; do
    vips black "$work/black.v" 160 120 --bands 3
    vips linear "$work/black.v" "$work/seed-$i.jpg[Q=85]" 1 $((i * 20 + 30))
  done
  for ((n = 0; n < count; n++)); do
    cp "$work/seed-$((n % 10)).jpg" "$photos/$(printf 'photo-%05d.jpg' "$n")"
  done
  rm -f "$work"/black.v "$work"/seed-*.jpg
  touch "$photos/.complete"
fi

run() { "$vitrine" build "$photos" "$gallery" --config "$config" --quiet "$@"; }

rm -rf "$gallery" "$config"
echo "first build of $count photos..."
# Three workers, so that the set-up leaves the rest of a shared machine alone.
run --jobs 3
# Both builds within the same two seconds of file time would be no rebuild test at all.
sleep 2

times=()
for ((r = 0; r < runs; r++)); do
  start=$(date +%s.%N)
  run
  end=$(date +%s.%N)
  times+=("$(echo "$end - $start" | bc)")
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
min=$(echo "$sorted" | head -1)
median=$(echo "$sorted" | sed -n "$(((runs + 1) / 2))p")
echo "rebuild of $count photos with nothing changed, $runs runs: min $min s, median $median s"
echo "(load average: $(cut -d' ' -f1-3 /proc/loadavg))"

trace=$work/strace-$count.txt
strace -f -c -o "$trace" "$vitrine" build "$photos" "$gallery" --config "$config" --quiet
# strace's table: "% time, seconds, usecs/call, calls, [errors,] syscall", then a total line.
calls=$(awk '$1 ~ /^[0-9]/ && $NF != "total" { n += $4 } END { print n }' "$trace")
echo "system calls: $calls in all, $(echo "scale=1; $calls / $count" | bc) per photo (table: $trace)"
awk '$1 ~ /^[0-9]/ && $NF != "total" { printf "  %-16s %8d  %5.2f per photo\n", $NF, $4, $4 / n }' \
  n="$count" "$trace" | sort -k2 -n -r | head -15
