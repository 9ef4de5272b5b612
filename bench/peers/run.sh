#!/usr/bin/env bash
# The peer half of `make bench`: times our BigAmount benchmarks and the peer library on the same
# value set, in turns, and prints both side by side. Needs node; without it, says so and does
# nothing.
#   bench/peers/run.sh BUILD_DIR
set -euo pipefail

build_dir=$1
peers_dir=$(cd "$(dirname "$0")" && pwd)
rounds=3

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

out=$build_dir/peer_comparison
mkdir -p "$out"
"$build_dir/bench/big_amount_bench_values" >"$out/values.json"

# Rounds in turn, so that load on a shared machine falls on both sides alike.
echo "Comparing with the peer: $rounds rounds of our amount benchmarks and the peer's"
ours=() peer=()
for round in $(seq 1 "$rounds"); do
  "$build_dir/bench/siren_bench" --benchmark_filter='^BM_BigAmount' --benchmark_repetitions=3 \
    --benchmark_min_time=0.2 --benchmark_out="$out/ours_$round.json" \
    --benchmark_out_format=json >/dev/null
  node "$peers_dir/big_amount_peer.js" "$out/values.json" "$out/peer_$round.json" \
    --min-time 0.5 >/dev/null
  ours+=("$out/ours_$round.json")
  peer+=("$out/peer_$round.json")
done
node "$peers_dir/compare_peer.js" --ours "${ours[@]}" --peer "${peer[@]}"
