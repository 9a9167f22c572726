#!/usr/bin/env bash
# How long the first preview of a line takes near the start and near the end of a one-hour video,
# with the seek before the input (as the program runs it) and after it (for comparison).
# A benchmark, not a test: it prints figures.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
video="$work/hour.mp4"
echo "generating a one-hour 640x360 video with sound ..."
ffmpeg -v error -f lavfi -i "testsrc=size=640x360:rate=25:duration=3600" -f lavfi -i "sine=frequency=440:duration=3600" \
  -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest -y "$video"

preview() { # start end order
  local start=$1 end=$2 order=$3 out="$work/line.mp3"
  local begin=$(date +%s.%N)
  if [[ $order == before ]]; then
    ffmpeg -v error -ss "$start" -to "$end" -i "$video" -vn -acodec libmp3lame -q:a 4 -y "$out"
  else
    ffmpeg -v error -i "$video" -ss "$start" -to "$end" -vn -acodec libmp3lame -q:a 4 -y "$out"
  fi
  awk -v end="$(date +%s.%N)" -v begin="$begin" 'BEGIN { print end - begin }'
}

for order in before after; do
  near_start=$(preview 10 13.5 $order)
  near_end=$(preview 3540 3543.5 $order)
  printf 'seek %-6s the input: line at 0:10 %6.2f s, line at 59:00 %6.2f s\n' "$order" "$near_start" "$near_end"
done

# The video preview's proxy of a 30 s clip near the end, made as the program makes it (360 px high,
# H.264 "veryfast", seeking before the input); the second preview reads the cached file.
begin=$(date +%s.%N)
ffmpeg -v error -ss 3540 -to 3570 -i "$video" -vf scale=-2:360 -c:v libx264 -preset veryfast -crf 28 -c:a aac \
  -b:a 96k -movflags +faststart -y "$work/proxy.mp4"
awk -v end="$(date +%s.%N)" -v begin="$begin" 'BEGIN { printf "video preview proxy of a 30 s clip at 59:00: %6.2f s\n", end - begin }'
