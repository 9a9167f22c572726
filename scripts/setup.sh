#!/usr/bin/env bash
# Installs what is missing (Debian packages, npm packages from the lock file), then configures
# and builds with two jobs. Safe to run again; fast when nothing changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-declarative-dev qt6-webengine-dev qt6-webchannel-dev libqt6webenginecore6-bin qtkeychain-qt6-dev
  qcoro-qt6-dev nlohmann-json3-dev libsimdjson-dev libbrotli-dev libssl-dev libsecret-1-0 ffmpeg curl openssl
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
  xvfb xauth xdotool dbus gnome-keyring libgtest-dev
  clang libclang-rt-14-dev g++-mingw-w64-x86-64-posix
  qt6-svg-dev help2man dpkg-dev file lintian desktop-file-utils appstream shared-mime-info
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if ! node -e 'const [a,b]=process.versions.node.split(".").map(Number); process.exit(a>20||(a==20&&b>=19)?0:1)'; then
  echo "Node.js 20.19 or newer is needed to build the views" >&2
  exit 1
fi

stamp="$root/ui/node_modules/.vantelo-lock"
if [[ ! -f "$stamp" || "$root/ui/package-lock.json" -nt "$stamp" ]]; then
  (cd "$root/ui" && npm ci --no-audit --no-fund --loglevel=error)
  touch "$stamp"
fi

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j2
