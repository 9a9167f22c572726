#!/usr/bin/env bash
# Compiles the Qt-free code (formats/, the plain services/ headers, host/ scopes and content, the file layer of platform/,
# the transcription reply, the smart cut's plan and bitstream pieces) with the MinGW-w64 cross compiler, to catch what only a Windows build shows.
# Header-only and C dependencies come from the Linux packages through a folder of links.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
compiler=x86_64-w64-mingw32-g++-posix

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/include/openssl"
ln -s /usr/include/nlohmann "$work/include/nlohmann"
ln -s /usr/include/brotli "$work/include/brotli"
cp /usr/include/openssl/* /usr/include/x86_64-linux-gnu/openssl/* "$work/include/openssl/"
printf '#include "services/%s"\n' app_identity.h errors.h host_records.h > "$work/services.cpp"

cd "$root"
sources=("$work/services.cpp" host/src/content/content_server.cpp media/transcription_reply.cpp
  media/smart_cut/bitstream.cpp media/smart_cut/cut_plan.cpp)
for source in formats/*.cpp host/src/scopes/*.cpp platform/*.cpp; do
  [[ $source == *_test.cpp || $source == platform/app_paths.cpp || $source == platform/tool_process.cpp ]] || sources+=("$source")
done
failed=0
for source in "${sources[@]}"; do
  if ! "$compiler" -std=c++20 -Wall -Wextra -Werror -c -o "$work/unit.o" -I. -Ihost/src -I"$work/include" "$source"; then
    echo "FAILED: $source" >&2
    failed=1
  fi
done
((failed == 0)) && echo "Windows cross-compile: ${#sources[@]} files compiled cleanly"
exit "$failed"
