# The two commands of the README: `make run` and `make test`. Both install what is missing,
# configure and build first.
BUILD      ?= build
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
CMAKE_ARGS ?=
FUZZ_SECONDS ?= 180

.PHONY: all deps configure build run test bench fuzz install package clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)

# Every test of the ordinary build, then all of them again built with AddressSanitizer and
# UndefinedBehaviorSanitizer, then the core's and the tool's tests under valgrind's memcheck.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@JOBS=$(JOBS) bash scripts/sanitize.sh $(BUILD)-asan
	@bash scripts/memcheck.sh $(BUILD)

bench: deps
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DRFLEVEL_BUILD_BENCH=ON \
	  -DRFLEVEL_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@bash scripts/bench.sh $(BUILD)-bench

# Each fuzz target for FUZZ_SECONDS seconds with libFuzzer; fails when one finds a fault.
fuzz: deps
	@JOBS=$(JOBS) bash scripts/fuzz.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	@cd $(BUILD) && cpack -G DEB

clean:
	@rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan $(BUILD)-fuzz

# ---- habits, a second compiler and a second machine, all part of `make test` ----
# The format check (clang-format 14); the build with clang, every warning an error, and its
# tests; the core and the tool cross-built for arm64, their tests under qemu-user, and the same
# random typing sessions through both rflevel-cli builds.
.PHONY: format-check test-clang test-aarch64 clean-more
test: format-check test-clang test-aarch64

format-check: deps
	@bash scripts/format-check.sh

test-clang: deps
	@JOBS=$(JOBS) bash scripts/preset-test.sh ci $(BUILD)-clang

test-aarch64: build
	@JOBS=$(JOBS) bash scripts/aarch64-test.sh $(BUILD)-aarch64 $(BUILD)

clean: clean-more
clean-more:
	@rm -rf $(BUILD)-clang $(BUILD)-aarch64
