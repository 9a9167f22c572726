#!/usr/bin/env bash
# A project file written by vantelo-cli opens with the openssl command line, and the other way round.
set -euo pipefail
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passphrase=$(grep -o 'kProjectPassphrase = ".*"' "$(dirname "$cli")/../generated/vantelo/build_settings.h" | sed 's/^[^"]*"//; s/"$//')
document='{"inputVideoPath":"/v/Été.mp4","srtArray":[],"clips":[],"n":2145.0000000000014}'

printf '%s' "$document" | "$cli" project encode - > "$work/ours.vnl"
decrypted=$(openssl enc -d -aes-256-cbc -md md5 -a -A -pass "pass:$passphrase" -in "$work/ours.vnl" 2>/dev/null)
[[ "$decrypted" == "$document" ]] || { echo "openssl read back: $decrypted"; exit 1; }

printf '%s' "$document" | openssl enc -aes-256-cbc -md md5 -salt -a -A -pass "pass:$passphrase" -out "$work/theirs.vnl" 2>/dev/null
decoded=$("$cli" project decode "$work/theirs.vnl")
[[ "$decoded" == "$document" ]] || { echo "vantelo-cli read back: $decoded"; exit 1; }
echo "both directions agree"
