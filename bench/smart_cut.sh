#!/usr/bin/env bash
# A 30 s clip from a 720p H.264 video with a keyframe every 2 s, cut three ways in one run: the smart
# cut (vantelo-cut), the full re-encode (the program's FFmpeg arguments) and a plain stream copy
# (FFmpeg -c copy, not frame-exact). Five rounds at starts between keyframes; medians and ratios
# (not a test: it prints figures).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cut="${VANTELO_CUT_BIN:-$root/build/host/vantelo-cut}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ffmpeg -v error -f lavfi -i testsrc2=size=1280x720:rate=30:duration=240 -f lavfi -i sine=frequency=440:duration=240 \
  -c:v libx264 -preset veryfast -g 60 -pix_fmt yuv420p -c:a aac -shortest "$work/talk.mp4"

elapsed() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null; t1=$(date +%s.%N); echo "$t1 - $t0" | bc -l; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

smart=() reencode=() copy=()
for start in 17.3 61.7 103.1 150.9 199.5; do
  end=$(echo "$start + 30" | bc -l)
  smart+=("$(elapsed "$cut" -ss "$start" -to "$end" -i "file:$work/talk.mp4" -progress pipe:1 -y "file:$work/smart.mp4")")
  reencode+=("$(elapsed ffmpeg -v error -ss "$start" -to "$end" -i "file:$work/talk.mp4" -c:a copy -progress pipe:1 \
    -nostats -y "$work/reencode.mp4")")
  copy+=("$(elapsed ffmpeg -v error -ss "$start" -to "$end" -i "file:$work/talk.mp4" -c copy -y "$work/copy.mp4")")
done
s=$(printf '%s\n' "${smart[@]}" | median)
r=$(printf '%s\n' "${reencode[@]}" | median)
c=$(printf '%s\n' "${copy[@]}" | median)
printf '30 s of 720p H.264, 2 s keyframes (median of 5): smart %.2f s, full re-encode %.2f s, stream copy %.2f s\n' "$s" "$r" "$c"
printf 'smart / re-encode %.3f (goal <= 0.25); smart / stream copy %.1f (goal <= 3)\n' \
  "$(echo "$s / $r" | bc -l)" "$(echo "$s / $c" | bc -l)"
