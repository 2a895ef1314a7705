# The commands of the README: `make run`, `make check` (the short loop: build/ and its tests)
# and `make test` (every stage). Each installs what is missing, configures and builds first.
# The build that is run, tested, installed and packaged is build/, as the `dev` preset names it;
# every other build is in the folder its preset names (CMakePresets.json), so no BUILD= moves
# them.
ifeq ($(origin BUILD),command line)
  $(error BUILD= is not supported: each build is in the folder its preset in CMakePresets.json names (build/, build-windows/, build-clang/, ...))
endif
BUILD      := build
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
CMAKE_ARGS ?=
FUZZ_SECONDS ?= 180

# Every build and test run of CMake and CTest, the workflow presets' too, runs JOBS at a time.
export CMAKE_BUILD_PARALLEL_LEVEL := $(JOBS)
export CTEST_PARALLEL_LEVEL := $(JOBS)

# The package groups of scripts/install-deps.sh a target installs first, and whether its build
# has the tests: building, running, installing and packaging need no test tool.
DEPS        = build
BUILD_TESTS = OFF
check: DEPS = build test
check: BUILD_TESTS = ON
test: DEPS = build test windows
bench: DEPS = build bench windows
windows: DEPS = build windows
fuzz: DEPS = build fuzz

# The home of the tests' and benchmarks' own, in the build tree: HOME, the XDG folders, no
# display and no D-Bus session of the user's (scripts/own-home.sh). `make check`, every stage
# of `make test` and `make bench` run in it.
TEST_HOME = $(abspath $(BUILD))/test-home
OWN_HOME = bash scripts/own-home.sh $(TEST_HOME)

# What `make install` put in place, for `make uninstall`.
INSTALL_RECORD = $(BUILD)/install-record.txt

.PHONY: all deps configure build run check test bench fuzz install uninstall package clean

all: build

deps:
	@bash scripts/install-deps.sh $(DEPS)

# The build that is run, tested, installed and packaged: the `dev` preset (the hardening flags
# of Debian's packages), with the tests only for the targets that run them.
configure: deps
	@cmake --preset dev -DRFLEVEL_BUILD_TESTS=$(BUILD_TESTS) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)

# The short loop: build/ with its tests, and every test of build/ (the core's unit tests, the
# tool's end-to-end tests, the window's tests offscreen and on Xvfb, the fuzz corpora).
check: build
	@$(OWN_HOME) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)


# Every stage, the Linux tests first so that a fault there shows first, then the others in the
# order of the README. Each stage prints a line as it starts and one with its verdict and time
# (scripts/stage.sh; its output is in $(BUILD)/test-stages/); the first that fails ends the
# run. Each stage is a target of its own too: `make test-aarch64` runs that one alone. The
# cross builds compare their rflevel-cli with the one of build/. Every stage runs with the
# tests' own home (TEST_HOME), and after each the real home folders are checked for what the
# run's programs would make there (scripts/home-check.sh); a stage that made any fails, named.
STAGE = @RFLEVEL_STAGE_HOME=$(TEST_HOME) RFLEVEL_HOME_SNAPSHOT=$(HOME_SNAPSHOT) \
  bash scripts/stage.sh $(BUILD)/test-stages

test: deps
	@bash scripts/home-check.sh snapshot $(HOME_SNAPSHOT)
	$(STAGE) linux "build/ and its tests (make check)" $(MAKE) --no-print-directory check
	$(STAGE) format "the format check" $(MAKE) --no-print-directory format-check
	$(STAGE) windows "the Windows build, its packages and its tests under wine" \
	  $(MAKE) --no-print-directory windows-test
	$(STAGE) clang "the build with clang, every warning an error, and its tests" \
	  $(MAKE) --no-print-directory test-clang
	$(STAGE) arm64 "the arm64 cross build, its tests under qemu-user, the differential" \
	  $(MAKE) --no-print-directory test-aarch64
	$(STAGE) web "the web page in headless Chromium and rflevel-cli under node, the differential" \
	  $(MAKE) --no-print-directory test-web
	$(STAGE) asan "the build with AddressSanitizer and UBSan, and its tests" \
	  $(MAKE) --no-print-directory test-asan
	$(STAGE) memcheck "the tests labelled memcheck under valgrind's memcheck" \
	  $(MAKE) --no-print-directory memcheck

HOME_SNAPSHOT = $(BUILD)/home-snapshot.txt

bench: deps
	@cmake --preset bench -DRFLEVEL_BUILD_TESTS=OFF >/dev/null
	@cmake --build --preset bench -j $(JOBS)
	@$(OWN_HOME) bash scripts/bench.sh build-bench

# Each fuzz target for FUZZ_SECONDS seconds with libFuzzer; fails when one finds a fault.
fuzz: deps
	@JOBS=$(JOBS) bash scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)

install: build
	@cmake -DBUILD_DIR=$(BUILD) -DPREFIX=$(PREFIX) -DRECORD=$(INSTALL_RECORD) \
	  -P packaging/install.cmake

# Removes every file `make install` put in place, and the folders it made that are now empty.
uninstall:
	@cmake -DRECORD=$(INSTALL_RECORD) -P packaging/uninstall.cmake

package: build web
	@cd $(BUILD) && cpack -G DEB
	@cp $(WEB_BUILD)/src/web/rflevel.html $(BUILD)/
	@echo "The web page: $(BUILD)/rflevel.html"

clean:
	@rm -rf $(BUILD) build-bench build-asan build-fuzz

# ---- the stages of `make test` after the Linux one ----
# The cross builds (Windows, arm64) and memcheck need build/ with its tests: the reference
# rflevel-cli and the tools of the differential tests are built there.
.PHONY: format-check windows-test test-clang test-aarch64 test-asan memcheck
format-check test-clang test-aarch64 test-asan memcheck: DEPS = build test
windows-test: DEPS = build test windows
windows-test test-aarch64 memcheck: BUILD_TESTS = ON

# clang-format 14 over every C++ source.
format-check: deps
	@bash scripts/format-check.sh

# The Windows programs, their zip and installer, and their tests under wine, in build-windows/
# (the `windows` workflow preset).
windows-test: build
	@cmake --workflow --preset windows

# Everything built with clang, every warning an error, and every test, in build-clang/ (the `ci`
# workflow preset).
test-clang: deps
	@cmake --workflow --preset ci

# The core and the tool cross-built for arm64 in build-aarch64/, every test under qemu-user and
# the differential sessions against build/ (the `aarch64` workflow preset).
test-aarch64: build
	@cmake --workflow --preset aarch64

# Everything built with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and every
# test; any sanitizer report fails.
test-asan: deps
	@bash scripts/sanitize.sh

# The tests of build/ labelled memcheck (the core's, the form's, the tool's, the fuzz corpus
# replays) under valgrind's memcheck.
memcheck: build
	@bash scripts/memcheck.sh $(BUILD)

# ---- Windows x64: cross-built with mingw-w64 in build-windows/ ----
# `make windows` builds rflevel.exe and rflevel-cli.exe and packs the zip and the installer;
# `make bench` gives their sizes.
WINDOWS_BUILD := build-windows

.PHONY: windows windows-bench windows-clean

windows: deps
	@cmake --preset windows >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@cmake --build $(WINDOWS_BUILD) --target package-windows

windows-bench: windows
	@bash scripts/windows-sizes.sh $(WINDOWS_BUILD)

bench: windows-bench
clean: windows-clean
windows-clean:
	@rm -rf $(WINDOWS_BUILD)

.PHONY: clean-more
clean: clean-more
clean-more:
	@rm -rf build-clang build-aarch64

# Start-up of rflevel.exe beside a bare Win32 window with the same controls, under wine.
.PHONY: windows-startup-bench
bench: windows-startup-bench
windows-startup-bench: windows
	@$(OWN_HOME) bash bench/win32/startup.sh $(WINDOWS_BUILD)

# ---- the web page: built with emscripten in build-web/ ----
# `make web` builds rflevel.html, one file to open in a browser (file:// will do), and rflevel-cli
# for node; `make test-web` also tests the page in headless Chromium and the tool under node
# against build/ (the `web` workflow preset).
WEB_BUILD := build-web

.PHONY: web test-web web-clean
web: DEPS = build web
test-web: DEPS = build test web
test-web: BUILD_TESTS = ON
package: DEPS = build web

web: deps
	@cmake --preset web >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)
	@echo "The web page: $(WEB_BUILD)/src/web/rflevel.html"

test-web: build
	@NODE_PATH=/usr/share/nodejs cmake --workflow --preset web

# The page's start-up beside a bare page, a keystroke, its size and its answers to bad input, in
# headless Chromium from file://.
.PHONY: web-bench
bench: web-bench
web-bench: DEPS = build bench web
web-bench: web
	@$(OWN_HOME) /usr/bin/python3 bench/web/bench.py $(WEB_BUILD)/src/web/rflevel.html bench/web/floor.html \
	  $(WEB_BUILD)/bench

clean: web-clean
web-clean:
	@rm -rf $(WEB_BUILD)
