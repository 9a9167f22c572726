#!/usr/bin/env bash
# vantelo-cli export of 20 clips of 10 s from a generated 10-minute 720p video, with --jobs 1 and
# --jobs 2, in the cut mode given (smart, the default, or reencode): wall times and their ratio
# (not a test: it prints figures).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli="${VANTELO_CLI_BIN:-$root/build/cli/vantelo-cli}"
mode=${1:-smart}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ffmpeg -v error -f lavfi -i testsrc2=size=1280x720:rate=30:duration=600 -f lavfi -i sine=frequency=440:duration=600 \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$work/talk.mp4"
node -e '
  const [video] = process.argv.slice(1);
  const lines = [], clips = [];
  for (let i = 0; i < 20; i++) {
    const start = i * 30, end = start + 10;
    lines.push({ id: String(i + 1), startTime: "", startSeconds: start, endTime: "", endSeconds: end, text: `Line ${i + 1}` });
    clips.push({ id: String(i + 1), text: `Line ${i + 1}`, startIndex: i, endIndex: i, start, end, duration: 10000, title: `Clip ${i + 1}` });
  }
  process.stdout.write(JSON.stringify({ inputVideoPath: video, srtArray: lines, clips }));
' "$work/talk.mp4" | "$cli" project encode - >"$work/talk.vnl"

seconds() {
  local t0 t1
  t0=$(date +%s.%N)
  "$cli" export --mode "$mode" --jobs "$1" --out "$work/out$1" "$work/talk.vnl" >/dev/null
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l
}
one=$(seconds 1)
two=$(seconds 2)
printf '%s export of 20 clips (10 s of 720p each): --jobs 1 %.1f s, --jobs 2 %.1f s, ratio %.2f\n' "$mode" "$one" "$two" \
  "$(echo "$one / $two" | bc -l)"
cmp -s <(cd "$work/out1" && md5sum ./*) <(cd "$work/out2" && md5sum ./*) && echo "the same files either way" || echo "THE FILES DIFFER"
