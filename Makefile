# The commands a user types, over the presets of CMakePresets.json. Each
# configures its build directory first; on a fresh Debian machine that configure
# finds packages missing, and scripts/install_packages.sh installs them, saying
# which first. Where everything is installed, nothing is installed.

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
DEB_BUILD ?= build-deb
JOBS ?= $(shell nproc)
# ON (as CI has it) makes every compiler warning fail the build.
WARNINGS_AS_ERRORS ?= OFF
# Seconds each fuzz target runs within `make test`; within `make fuzz-long`, the
# inputs each target runs and the seconds it may take at most for them.
FUZZ_SECONDS ?= 12
FUZZ_LONG_RUNS ?= 10000000
FUZZ_LONG_SECONDS ?= 3600
FUZZ_TARGETS = feed_text load_picture sauce_probe catalogue program_keys formats

CONFIGURE = sh scripts/configure.sh
WARNINGS = -DDRIFT_WARNINGS_AS_ERRORS=$(WARNINGS_AS_ERRORS)

.PHONY: all packages configure build test test-normal test-sanitize test-fuzz check-build fuzz-long bench run dos \
	dosbox deb package-test dos-release clean

all: build

# Installs every Debian package that is missing, saying which first.
packages:
	@sh scripts/install_packages.sh

configure:
	@$(CONFIGURE) normal $(BUILD) $(WARNINGS)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Builds drift and starts it in the demo art folder: in a window when a window
# system is there, else in the terminal.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target drift
	@cd art && "$(abspath $(BUILD))/platform/host/drift"

# Builds everything and runs every test: the normal build's tests, the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded run of
# every fuzz target.
test: test-normal test-sanitize test-fuzz

test-normal: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	@$(CONFIGURE) sanitize $(SANITIZE_BUILD) $(WARNINGS)
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

test-fuzz:
	@$(CONFIGURE) fuzz $(FUZZ_BUILD) $(WARNINGS) -DDRIFT_FUZZ_SECONDS=$(FUZZ_SECONDS)
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS)

# Both generators a CMake user meets (Unix Makefiles, the default, and Ninja)
# build everything from nothing, the default one's tests pass, and an edited
# header rebuilds DRIFT.EXE under each.
check-build:
	@sh scripts/check_build.sh $(JOBS)

# Every fuzz target at once, each for FUZZ_LONG_RUNS inputs (at the rates of
# docs/performance.md, under an hour) or FUZZ_LONG_SECONDS, whichever ends first,
# each keeping what it finds in build-fuzz/fuzz/work/TARGET/corpus and any failing
# input in .../artifacts.
fuzz-long:
	@$(CONFIGURE) fuzz $(FUZZ_BUILD) $(WARNINGS)
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@status=0; jobs=""; for target in $(FUZZ_TARGETS); do \
		case $$target in feed_text|load_picture) pictures=art ;; *) pictures= ;; esac; \
		sh fuzz/run_fuzz_target.sh $(FUZZ_BUILD)/fuzz/$${target}_fuzz fuzz/corpus/$$target \
			$(FUZZ_BUILD)/fuzz/work/$$target $(FUZZ_LONG_SECONDS) $$pictures -runs=$(FUZZ_LONG_RUNS) \
			> $(FUZZ_BUILD)/fuzz/$$target.log 2>&1 & \
		jobs="$$jobs $$!"; \
	done; \
	for job in $$jobs; do wait $$job || status=1; done; \
	for target in $(FUZZ_TARGETS); do echo "$$target: $$(grep -E 'stat::number_of_executed_units|stat::average_exec_per_sec|invariant broken|ERROR' $(FUZZ_BUILD)/fuzz/$$target.log | tr '\n' ' ')"; done; \
	exit $$status

# Runs the benchmarks and the whole-process measurements; the figures go to
# $(BUILD)/bench/figures/figures.md.
bench: build
	@sh bench/run_benchmarks.sh $(BUILD)

# The real DOS program: builds DRIFT.EXE and shows its size against the segments.
dos: configure
	@cmake --build $(BUILD) --target drift_dos
	@cat $(BUILD)/dos/DRIFT.size.txt

# Runs DRIFT.EXE in DOSBox with the demo art folder as drive C:.
dosbox: dos
	@dosbox -conf platform/dos/dosbox.conf -c "mount c \"$(CURDIR)/art\"" \
		-c "mount d \"$(abspath $(BUILD))/dos\"" -c "c:" -c "d:\drift.exe" -c "exit"

# The Debian package, $(DEB_BUILD)/drift_VERSION_ARCH.deb: drift, drift-render and
# DRIFT.EXE built with Debian's own compiler and linker flags (hardening
# included) in a build of their own, then packed by CPack.
deb: packages
	@export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	cmake -S . -B $(DEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON > /dev/null
	@cmake --build $(DEB_BUILD) -j $(JOBS) --target drift drift-render drift_dos drift_install_stage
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
	@cmake --build $(BUILD) --target drift_dos_release
	@python3 -m zipfile -l $(BUILD)/dos/DRIFT.ZIP

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(DEB_BUILD) build-check
