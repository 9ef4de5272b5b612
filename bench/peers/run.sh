#!/usr/bin/env bash
# The peer half of `make bench`: times the peer library on our value set and prints both side
# by side. Needs node; without it, says so and does nothing.
#   bench/peers/run.sh BUILD_DIR OURS.json
set -euo pipefail

build_dir=$1
ours_json=$2
peers_dir=$(cd "$(dirname "$0")" && pwd)

if ! command -v node >/dev/null 2>&1; then
  echo "peer comparison skipped: node is not installed (make deps installs it)"
  exit 0
fi
if [ ! -d "$peers_dir/node_modules/break_infinity.js" ]; then
  if ! command -v npm >/dev/null 2>&1; then
    echo "peer comparison skipped: npm is not installed (make deps installs it)"
    exit 0
  fi
  echo "Installing the pinned peer libraries (npm ci in bench/peers)"
  (cd "$peers_dir" && npm ci --no-audit --no-fund --loglevel=error)
fi

values_json=$build_dir/big_amount_values.json
peer_json=$build_dir/big_amount_peer.json
"$build_dir/bench/big_amount_bench_values" >"$values_json"
node "$peers_dir/big_amount_peer.js" "$values_json" "$peer_json"
node "$peers_dir/compare_peer.js" "$ours_json" "$peer_json"
