# The two commands of the README: `make run` and `make test`. Both install what is missing,
# configure and build first.
BUILD      ?= build
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
CMAKE_ARGS ?=
FUZZ_SECONDS ?= 180

# The package groups of scripts/install-deps.sh a target installs first, and whether its build
# has the tests: building, running, installing and packaging need no test tool.
DEPS        = build
BUILD_TESTS = OFF
test: DEPS = build test windows
test: BUILD_TESTS = ON
bench: DEPS = build bench windows
windows: DEPS = build windows
fuzz: DEPS = build fuzz

# What `make install` put in place, for `make uninstall`.
INSTALL_RECORD = $(BUILD)/install-record.txt

.PHONY: all deps configure build run test bench fuzz install uninstall package clean

all: build

deps:
	@bash scripts/install-deps.sh $(DEPS)

# The build that is run, tested, installed and packaged has the hardening flags of Debian's
# packages.
configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRFLEVEL_HARDENING=ON \
	  -DRFLEVEL_BUILD_TESTS=$(BUILD_TESTS) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)

# Every test of the ordinary build, then all of them again built with AddressSanitizer and
# UndefinedBehaviorSanitizer, then the core's and the tool's tests under valgrind's memcheck.
# Last, whether the whole run left the home folder as it was at its start (scripts/home-check.sh).
test: home-snapshot build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@JOBS=$(JOBS) bash scripts/sanitize.sh $(BUILD)-asan
	@bash scripts/memcheck.sh $(BUILD)
	@bash scripts/home-check.sh compare $(HOME_SNAPSHOT)

HOME_SNAPSHOT = $(BUILD)/home-snapshot.txt
.PHONY: home-snapshot
home-snapshot:
	@bash scripts/home-check.sh snapshot $(HOME_SNAPSHOT)

bench: deps
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DRFLEVEL_BUILD_BENCH=ON \
	  -DRFLEVEL_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@bash scripts/bench.sh $(BUILD)-bench

# Each fuzz target for FUZZ_SECONDS seconds with libFuzzer; fails when one finds a fault.
fuzz: deps
	@JOBS=$(JOBS) bash scripts/fuzz.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

install: build
	@cmake -DBUILD_DIR=$(BUILD) -DPREFIX=$(PREFIX) -DRECORD=$(INSTALL_RECORD) \
	  -P packaging/install.cmake

# Removes every file `make install` put in place, and the folders it made that are now empty.
uninstall:
	@cmake -DRECORD=$(INSTALL_RECORD) -P packaging/uninstall.cmake

package: build
	@cd $(BUILD) && cpack -G DEB

clean:
	@rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan $(BUILD)-fuzz

# ---- Windows x64: cross-built with mingw-w64 in build-windows/, tested under wine ----
# `make windows` builds rflevel.exe and rflevel-cli.exe and packs the zip and the installer;
# `make test` runs their tests too (the Linux build's rflevel-cli is the reference of the
# differential test); `make bench` gives their sizes.
WINDOWS_BUILD := build-windows

.PHONY: windows windows-test windows-bench windows-clean

windows: deps
	@cmake --preset windows -DRFLEVEL_REFERENCE_BUILD=$(abspath $(BUILD)) >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@cmake --build $(WINDOWS_BUILD) --target package-windows

windows-test: build windows
	@cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)

windows-bench: windows
	@bash scripts/windows-sizes.sh $(WINDOWS_BUILD)

test: windows-test
bench: windows-bench
clean: windows-clean
windows-clean:
	@rm -rf $(WINDOWS_BUILD)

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

# Start-up of rflevel.exe beside a bare Win32 window with the same controls, under wine.
.PHONY: windows-startup-bench
bench: windows-startup-bench
windows-startup-bench: windows
	@bash bench/win32/startup.sh $(WINDOWS_BUILD)
