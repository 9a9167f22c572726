#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs each for SECONDS (default 300) from its seed corpus; prints executions and crashes per target.
# Exits 1 when any target crashed; the crashing inputs are kept in build-fuzz/crashes/.
set -euo pipefail
seconds=${1:-300}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
targets=(srt_roundtrip project_decode app_conf grant_record path_scope content_path asset_address transcription_reply
  compact_json video_bitstream subtitle_readers)

if [[ ! -f "$build/build.ninja" ]]; then
  CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja >/dev/null
fi
cmake --build "$build" -j2 >/dev/null

mkdir -p "$build/crashes"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Scope checks look at the file system; the targets get an empty folder of their own to look from.
cd "$work"
crashed=0
printf '%-22s %12s %8s\n' target executions crashes
for target in "${targets[@]}"; do
  corpus="$work/corpus-$target"
  mkdir -p "$corpus"
  log="$work/$target.log"
  status=0
  "$build/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/crashes/$target-" "$corpus" "$root/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  crashes=0
  if ((status != 0)); then
    crashes=1
    crashed=1
    grep -E "ERROR|SUMMARY|deadly signal|Test unit written" "$log" | head -5 >&2 || true
  fi
  printf '%-22s %12s %8s\n' "$target" "${executions:-?}" "$crashes"
done
exit "$crashed"
