#!/usr/bin/env bash
# Pairs vantelo-cli with other programs on the same files, in one run (ratios, since absolute times drift):
#   SRT parse of 50,000 and 200,000 entries against node with the npm packages `subtitle` and
#   `srt-parser-2` (installed by this script into a temporary folder) and FFmpeg's SRT demuxer;
#   project encode and decode of 10,000 lines and 1,000 clips against `openssl enc`.
# Whole processes, median of 5 runs each, wall time and peak RSS. An anchor that is missing is skipped.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli="$root/build/cli/vantelo-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Median wall seconds and peak RSS (MiB) of a command over 5 runs.
measure() {
  local times=() rss=0
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1
    read -r seconds kib <"$work/time"
    times+=("$seconds")
    ((kib > rss)) && rss=$kib
  done
  printf '%s %d\n' "$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)" $((rss / 1024))
}

report() { # label ours-line anchor-line
  local our_time our_rss their_time their_rss
  read -r our_time our_rss <<<"$2"
  read -r their_time their_rss <<<"$3"
  printf '  %-24s %7.3f s %5d MiB   ours %7.3f s %5d MiB   ratio %5.2f (>1: ours faster)\n' "$1" "$their_time" \
    "$their_rss" "$our_time" "$our_rss" "$(echo "$their_time / $our_time" | bc -l)"
}

node_ready=no
if command -v node >/dev/null && (cd "$work" && npm init -y >/dev/null && npm install --no-audit --no-fund --loglevel=error subtitle srt-parser-2 >/dev/null 2>&1); then
  node_ready=yes
  cat >"$work/subtitle.mjs" <<'JS'
import { readFileSync } from 'node:fs';
import { parseSync } from 'subtitle';
process.stdout.write(JSON.stringify(parseSync(readFileSync(process.argv[2], 'utf8'))));
JS
  cat >"$work/srt_parser_2.mjs" <<'JS'
import { readFileSync } from 'node:fs';
import Parser from 'srt-parser-2';
process.stdout.write(JSON.stringify(new Parser().fromSrt(readFileSync(process.argv[2], 'utf8'))));
JS
fi

for entries in 50000 200000; do
  srt="$work/talk-$entries.srt"
  node -e '
    const n = Number(process.argv[1]); const out = [];
    const t = (ms) => new Date(ms).toISOString().slice(11, 23).replace(".", ",");
    for (let i = 0; i < n; i++) out.push(`${i + 1}\r\n${t(i * 1500)} --> ${t(i * 1500 + 1000)}\r\nLine number ${i + 1} of the talk, with some words\r\nand a second line\r\n`);
    require("fs").writeFileSync(process.argv[2], out.join("\r\n"));' "$entries" "$srt"
  echo "SRT parse, $entries entries ($(($(stat -c %s "$srt") / 1024 / 1024)) MiB), whole processes:"
  ours=$(measure "$cli" srt parse "$srt")
  if [[ $node_ready == yes ]]; then
    report "node + subtitle" "$ours" "$(cd "$work" && measure node subtitle.mjs "$srt")"
    report "node + srt-parser-2" "$ours" "$(cd "$work" && measure node srt_parser_2.mjs "$srt")"
  fi
  command -v ffmpeg >/dev/null && report "ffmpeg SRT demuxer" "$ours" "$(measure ffmpeg -v error -i "$srt" -c:s copy -f null -)"
done

# The project: the plaintext the program writes, then both encoders on it.
document="$work/project.json"
node -e '
  const t = (ms) => new Date(ms).toISOString().slice(11, 23).replace(".", ",");
  const srtArray = Array.from({ length: 10000 }, (_, i) => ({ id: String(i + 1), startTime: t(i * 1500), startSeconds: i * 1.5,
    endTime: t(i * 1500 + 1000), endSeconds: i * 1.5 + 1, text: `Line number ${i + 1} of the talk, with some words` }));
  const clips = Array.from({ length: 1000 }, (_, i) => ({ id: String(1700000000000 + i), text: "words", startIndex: i * 10,
    endIndex: i * 10 + 3, start: i * 15, end: i * 15 + 5.5, duration: 5500, title: null }));
  require("fs").writeFileSync(process.argv[1], JSON.stringify({ metadata: {}, inputVideoPath: "/v/talk.mp4", srtArray, clips }));' "$document"
"$cli" project encode "$document" >"$work/project.vnl"
openssl enc -aes-256-cbc -md md5 -a -A -pass pass:QUITE_PLAIN_WORD9? -in "$document" -out "$work/openssl.vnl" 2>/dev/null
echo "Project of 10,000 lines and 1,000 clips ($(($(stat -c %s "$document") / 1024)) KiB of JSON), whole processes:"
if command -v openssl >/dev/null; then
  report "encode: openssl enc" "$(measure "$cli" project encode "$document")" \
    "$(measure openssl enc -aes-256-cbc -md md5 -a -A -pass pass:QUITE_PLAIN_WORD9? -in "$document")"
  report "decode: openssl enc -d" "$(measure "$cli" project decode "$work/project.vnl")" \
    "$(measure openssl enc -d -aes-256-cbc -md md5 -a -A -pass pass:QUITE_PLAIN_WORD9? -in "$work/openssl.vnl")"
fi
