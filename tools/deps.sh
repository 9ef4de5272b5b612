#!/usr/bin/env bash
# Installs the Debian packages that are missing; silent when all are there.
#   bash tools/deps.sh         what the build, the tests and the window need (make run, make test)
#   bash tools/deps.sh bench   that and what only the benchmarks need (make bench)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libsqlite3-dev libspdlog-dev libcli11-dev
  fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool
)
# Only `make bench` needs these: its side-by-side comparisons with peer libraries.
bench_packages=(
  libboost-graph-dev
)

bench=0
for arg in "$@"; do
  case "$arg" in
    bench) bench=1 ;;
    *) echo "usage: $0 [bench]" >&2; exit 2 ;;
  esac
done
[ $bench -eq 1 ] && packages+=("${bench_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
# node and npm time the peer libraries in `make bench`. Any node on the PATH will do (it may
# come from elsewhere than Debian, with npm inside its own package).
if [ $bench -eq 1 ] && { ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; }; then
  missing+=(nodejs npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "error: packages missing (${missing[*]}) and not root, and sudo is not installed" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
