#!/usr/bin/env bash
# Builds the C++ unit tests of formats/, core/, media/ and cli/ a second time with GCC's
# AddressSanitizer and UndefinedBehaviorSanitizer (GCC 12's coroutine faults live there) and runs
# them; then vantelo-cli export, so built, cuts 128 clips 64 at a time with few file descriptors
# left, where starting a tool fails part-way. Exits 1 on any failure or sanitizer report.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-sanitized"
tests=(formats_test editor_store_test main_window_controller_test document_actions_test export_window_controller_test
  app_config_test derived_state_test field_table_test platform_test media_test smart_cut_plan_test cli_test cli_export_plan_test compact_json_test)

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
cmake --build "$build" -j2 --target "${tests[@]}" vantelo-cli vantelo-cut >/dev/null

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
failed=0
for test in "${tests[@]}"; do
  binary=$(find "$build" -name "$test" -type f -perm -u+x | head -n 1)
  if ! "$binary" --gtest_brief=1 >"$build/$test.log" 2>&1; then
    echo "FAILED: $test (log: $build/$test.log)" >&2
    tail -20 "$build/$test.log" >&2
    failed=1
  fi
done

# Many cuts at once with few descriptors: starts fail, and the batch must end cleanly, not crash.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -v error -f lavfi -i testsrc=size=64x48:rate=25:duration=2 -c:v libx264 -pix_fmt yuv420p "$work/v.mp4"
node -e '
  const clips = Array.from({ length: 128 }, (_, i) => ({ id: String(i + 1), text: "", startIndex: 0, endIndex: 1,
    start: 0.2, end: 1.2, duration: 1000, title: `c${i}` }));
  process.stdout.write(JSON.stringify({ inputVideoPath: process.argv[1], srtArray: [], clips }));
' "$work/v.mp4" | "$build/cli/vantelo-cli" project encode - >"$work/p.vnl"
status=0
(ulimit -n 120 && "$build/cli/vantelo-cli" export --mode reencode --jobs 64 --out "$work/out" "$work/p.vnl") \
  >"$work/export.log" 2>&1 || status=$?
if ((status > 1)) || grep -q "Sanitizer" "$work/export.log"; then
  echo "FAILED: vantelo-cli export with few descriptors ended with status $status" >&2
  tail -20 "$work/export.log" >&2
  failed=1
fi
((failed == 0)) && echo "sanitized unit tests: ${#tests[@]} passed; the crowded export ended with status $status"
exit "$failed"
