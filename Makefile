# The commands a user types, each a thin layer over a preset of CMakePresets.json
# (which names the build folders and what each builds). Each configures its
# build folder first; on a fresh Debian machine that configure finds packages
# missing, and scripts/install_packages.sh installs them, saying which first.
# Where everything is installed, nothing is installed.

# The presets' folders (their binaryDir), for the logs and what the recipes read.
BUILD = build
SANITIZE_BUILD = build-sanitize
FUZZ_BUILD = build-fuzz
DEB_BUILD = build-deb
JOBS ?= $(shell nproc)
# ON (as CI has it) makes every compiler warning fail the build.
WARNINGS_AS_ERRORS ?= OFF
# Seconds each fuzz target runs within `make test`; within `make fuzz-long`, the
# inputs each target of fuzz/targets.txt runs and the seconds it may take at most.
FUZZ_SECONDS ?= 12
FUZZ_LONG_RUNS ?= 10000000
FUZZ_LONG_SECONDS ?= 3600

CONFIGURE = sh scripts/configure.sh
WARNINGS = -DDRIFT_WARNINGS_AS_ERRORS=$(WARNINGS_AS_ERRORS)
# The C++ sources make format and format-check cover: every tracked one but those
# holding JavaScript (EM_JS, EM_ASYNC_JS), whose script clang-format would read as C++.
FORMATTED = $(shell git grep -L -E 'EM_(ASYNC_)?JS' -- '*.cpp' '*.h')

.PHONY: all packages configure build test test-normal test-sanitize test-fuzz check-build fuzz-long bench run dos \
	dosbox web deb package-test dos-release format format-check clean

all: build

# Installs every Debian package that is missing, saying which first.
packages:
	@sh scripts/install_packages.sh

configure:
	@$(CONFIGURE) normal $(BUILD) $(WARNINGS)

build: configure
	@cmake --build --preset normal -j $(JOBS)

# Builds drift and starts it in the demo art folder: in a window when a window
# system is there, else in the terminal.
run: configure
	@cmake --build --preset drift -j $(JOBS)
	@cd art && "$(abspath $(BUILD))/platform/host/drift"

# Builds everything and runs every test: the normal build's tests, the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded run of
# every fuzz target.
test: test-normal test-sanitize test-fuzz

test-normal: build
	@ctest --preset normal -j $(JOBS)

test-sanitize:
	@$(CONFIGURE) sanitize $(SANITIZE_BUILD) $(WARNINGS)
	@cmake --build --preset sanitize -j $(JOBS)
	@ctest --preset sanitize -j $(JOBS)

test-fuzz:
	@$(CONFIGURE) fuzz $(FUZZ_BUILD) $(WARNINGS) -DDRIFT_FUZZ_SECONDS=$(FUZZ_SECONDS)
	@cmake --build --preset fuzz -j $(JOBS)
	@ctest --preset fuzz -j $(JOBS)

# Both generators a CMake user meets (Unix Makefiles, the default, and Ninja)
# build everything from nothing, the default one's tests pass, and an edited
# header rebuilds DRIFT.EXE under each.
check-build:
	@sh scripts/check_build.sh $(JOBS)

# Every target of fuzz/targets.txt at once, each for FUZZ_LONG_RUNS inputs (at the
# rates of docs/performance.md, under an hour) or FUZZ_LONG_SECONDS, whichever
# ends first, each keeping what it finds in build-fuzz/fuzz/work/TARGET/corpus and
# any failing input in .../artifacts.
fuzz-long:
	@$(CONFIGURE) fuzz $(FUZZ_BUILD) $(WARNINGS)
	@cmake --build --preset fuzz -j $(JOBS)
	@sh fuzz/run_fuzz_long.sh $(FUZZ_BUILD) $(FUZZ_LONG_RUNS) $(FUZZ_LONG_SECONDS)

# Runs the benchmarks and the whole-process measurements; the figures go to
# $(BUILD)/bench/figures/figures.md.
bench: build
	@sh bench/run_benchmarks.sh $(BUILD)

# The real DOS program: builds DRIFT.EXE and shows its size against the segments.
dos: configure
	@cmake --build --preset dos
	@cat $(BUILD)/dos/DRIFT.size.txt

# Runs DRIFT.EXE in DOSBox with the demo art folder as drive C:.
dosbox: dos
	@dosbox -conf platform/dos/dosbox.conf -c "mount c \"$(CURDIR)/art\"" \
		-c "mount d \"$(abspath $(BUILD))/dos\"" -c "c:" -c "d:\drift.exe" -c "exit"

# The web page, $(BUILD)/web/: drift compiled by Debian's Emscripten, with its page,
# font and demo art; serve it with python3 -m http.server -d $(BUILD)/web. Other
# builds go on without the page where Emscripten is missing; this one installs it.
web:
	@command -v emcmake > /dev/null || sh scripts/install_packages.sh
	@$(CONFIGURE) normal $(BUILD) $(WARNINGS)
	@cmake --build $(BUILD) -j $(JOBS) --target web
	@ls -l $(BUILD)/web

# The Debian package, $(DEB_BUILD)/drift_VERSION_ARCH.deb: drift, drift-render and
# DRIFT.EXE built with Debian's own compiler and linker flags (hardening
# included) in a build of their own, then packed by CPack.
deb: packages
	@export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	$(CONFIGURE) deb $(DEB_BUILD)
	@cmake --build --preset deb -j $(JOBS)
	@rm -f $(DEB_BUILD)/drift_*.deb
	@cd $(DEB_BUILD) && cpack -G DEB > /dev/null
	@ls $(DEB_BUILD)/drift_*.deb

# Installs the package on this machine with dpkg, tries what it installed, removes
# it and checks that nothing is left; lintian checks it first. Needs root (sudo
# otherwise).
package-test: deb
	@if [ "$$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi; \
	$$SUDO python3 tests/package/package_test.py --deb "$$(ls $(DEB_BUILD)/drift_*.deb)" --build $(DEB_BUILD)

# The DOS release archive, $(BUILD)/dos/DRIFT.ZIP: DRIFT.EXE, DRIFT.TXT,
# FILE_ID.DIZ and the demo art in ART\.
dos-release: configure
	@cmake --build --preset dos-release
	@python3 -m zipfile -l $(BUILD)/dos/DRIFT.ZIP

# Formats every tracked C++ source as .clang-format says; format-check (CI runs
# it) fails, naming the files, where one differs.
format:
	@clang-format -i $(FORMATTED)

format-check:
	@clang-format --dry-run --Werror $(FORMATTED)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(DEB_BUILD) build-check
