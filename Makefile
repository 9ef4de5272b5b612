# Front door: `make run` plays, `make test` checks, `make bench` measures.
# Every target installs missing Debian packages first (see tools/deps.sh).

SANITIZE ?=
JOBS ?= $(shell nproc)
ifeq ($(SANITIZE),1)
  BUILD_DIR ?= build-sanitize
  CMAKE_FLAGS += -DSIREN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
else
  BUILD_DIR ?= build
  CMAKE_FLAGS += -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif
ifneq ($(CI),)
  CMAKE_FLAGS += -DSIREN_WERROR=ON
endif
ifneq ($(WERROR),)
  CMAKE_FLAGS += -DSIREN_WERROR=ON
endif

BIN := $(BUILD_DIR)/src/app/siren-city
ARGS ?=
# PEERS=0 leaves out the side-by-side timing of peer libraries in `make bench`.
PEERS ?= 1

.PHONY: deps configure build run test bench format clean

deps:
	@bash tools/deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# `make run` plays the shipped game in a window (headless where there is no display); content
# without scenes of its own falls back to the showcase scene.
RUN_ASSETS := $(if $(wildcard assets/Scenes/*.json),,--assets tests/data/showcase)

run: build
	$(BIN) $(RUN_ASSETS) $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench:
	@bash tools/deps.sh bench
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-bench -j $(JOBS) --target siren_bench big_amount_bench_values route_search_bench
	build-bench/bench/siren_bench $(BENCH_ARGS)
	build-bench/bench/route_search_bench $(BENCH_ARGS)
ifneq ($(PEERS),0)
	@bash bench/peers/run.sh build-bench
endif

format:
	@find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build build-sanitize build-bench
