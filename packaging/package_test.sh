#!/usr/bin/env bash
# Builds the Debian package from a finished build folder and checks it as a distribution would:
# its files and dependencies, lintian, the desktop entry, metainfo and MIME type, and that the
# packaged program, extracted into a temporary root, opens its main window. Runs in a display.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'kill "$program" 2>/dev/null || true; rm -rf "$work"' EXIT
program=

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" || { cat "$work/cpack.log"; exit 1; }
deb="$work/out/vantelo_1.0.0_amd64.deb"

listing=$(dpkg-deb -c "$deb")
for path in usr/bin/vantelo usr/bin/vantelo-cli usr/bin/vantelo-cut usr/share/man/man1/vantelo-cut.1.gz \
  usr/share/applications/com.dervalon.vantelo.desktop usr/share/metainfo/com.dervalon.vantelo.metainfo.xml \
  usr/share/mime/packages/com.dervalon.vantelo.xml usr/share/icons/hicolor/scalable/apps/com.dervalon.vantelo.svg \
  usr/share/icons/hicolor/16x16/apps/com.dervalon.vantelo.png usr/share/icons/hicolor/512x512/apps/com.dervalon.vantelo.png \
  usr/share/man/man1/vantelo.1.gz usr/share/man/man1/vantelo-cli.1.gz \
  usr/share/doc/vantelo/copyright usr/share/doc/vantelo/changelog.gz; do
  grep -q " \./$path\$" <<<"$listing" || { echo "the package lacks /$path"; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
for needed in ffmpeg curl libsecret-1-0 libqt6webenginecore6 libavformat59; do
  grep -q "\b$needed\b" <<<"$depends" || { echo "the package does not depend on $needed: $depends"; exit 1; }
done

lintian --fail-on error "$deb" 2>/dev/null

dpkg-deb -x "$deb" "$work/root"
share="$work/root/usr/share"
desktop-file-validate "$share/applications/com.dervalon.vantelo.desktop"
appstreamcli validate --no-net "$share/metainfo/com.dervalon.vantelo.metainfo.xml" >/dev/null
mkdir -p "$work/mime/packages"
cp "$share/mime/packages/com.dervalon.vantelo.xml" "$work/mime/packages/"
update-mime-database "$work/mime"
grep -q "application/x-vantelo-project:\*\.vnl" "$work/mime/globs2" || { echo "*.vnl is not a Vantelo project"; exit 1; }

[[ $("$work/root/usr/bin/vantelo-cli" --version) == "vantelo-cli 1.0.0" ]]
# The shipped programs carry the distribution's hardening: position-independent, read-only
# relocations bound at start, and the stack protector. (The CET marks of -fcf-protection need every
# linked object to carry them, Debian's start files included, and fortified calls show only where
# the code calls a fortifiable function: neither is a property of the program to check.)
for program in vantelo vantelo-cli vantelo-cut; do
  binary="$work/root/usr/bin/$program"
  # Read whole before matching: grep -q would end the pipe early, which pipefail counts as a failure.
  header=$(readelf -h "$binary") segments=$(readelf -l "$binary") dynamic=$(readelf -d "$binary")
  symbols=$(readelf -W --dyn-syms "$binary")
  grep -q 'Type:.*DYN' <<<"$header" || { echo "$program is not position-independent"; exit 1; }
  grep -q GNU_RELRO <<<"$segments" || { echo "$program has no RELRO"; exit 1; }
  grep -Eq 'BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || { echo "$program is not bound at start"; exit 1; }
  grep -q __stack_chk_fail <<<"$symbols" || { echo "$program lacks the stack protector"; exit 1; }
done

# The packaged cut tool starts and refuses a call without its arguments.
status=0
"$work/root/usr/bin/vantelo-cut" 2>/dev/null || status=$?
[[ $status == 2 ]] || { echo "vantelo-cut answered $status to no arguments"; exit 1; }
zcat "$share/man/man1/vantelo-cli.1.gz" | grep -q "export \\\\-\\\\-out\|export \[" || { echo "the manual lacks export"; exit 1; }

# The packaged program opens its main window (the title is the product name).
export HOME="$work/home" XDG_RUNTIME_DIR="$work/home"
mkdir -m 700 "$HOME"
"$work/root/usr/bin/vantelo" &
program=$!
timeout 60 xdotool search --sync --onlyvisible --name '^Vantelo$' >/dev/null
kill -0 "$program"
echo "package $(basename "$deb") checked"
