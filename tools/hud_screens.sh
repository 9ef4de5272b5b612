#!/usr/bin/env bash
# Retakes the HUD's and the content popups' screenshots under docs/screens/ (headless, on the
# offscreen renderer), in the test city with the shipped HUD.
set -euo pipefail
cd "$(dirname "$0")/.."
make build JOBS="${JOBS:-4}" >/dev/null
cmake --build build --target hud_screens -j "${JOBS:-4}" >/dev/null
build/tests/hud_screens docs/screens | grep '^wrote'
