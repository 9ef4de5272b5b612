#!/usr/bin/env bash
# Rewrites the golden screenshots of the showcase (tests/data/showcase/golden/) and of the first
# city (tests/data/city_golden/) from the
# current build. Look at every new picture before committing it: a reference is only as good
# as the frame it was taken from.
set -euo pipefail
cd "$(dirname "$0")/.."
make build JOBS="${JOBS:-4}"
SIREN_REFRESH_GOLDENS=1 build/tests/siren_tests --gtest_filter='ShowcaseGolden.*'
git status --short tests/data/showcase/golden/
SIREN_REFRESH_GOLDENS=1 python3 tests/app/city_golden_test.py build/src/app/siren-city build/tests/golden
git status --short tests/data/city_golden/
