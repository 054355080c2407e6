# The commands a user types. Each installs the Debian packages it needs first.

BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all packages configure build test run dos dosbox clean

all: build

packages:
	@sh scripts/install-packages.sh

configure: packages
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Builds drift and starts it in the demo art folder: in a window when a window
# system is there, else in the terminal.
run: build
	@cd art && "$(abspath $(BUILD))/platform/host/drift"

# Builds everything and runs every test.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The real DOS program: builds DRIFT.EXE and shows its size against the segments.
dos: configure
	@cmake --build $(BUILD) --target drift_dos
	@cat $(BUILD)/dos/DRIFT.size.txt

# Runs DRIFT.EXE in DOSBox with the demo art folder as drive C:.
dosbox: dos
	@dosbox -conf platform/dos/dosbox.conf -c "mount c \"$(CURDIR)/art\"" \
		-c "mount d \"$(abspath $(BUILD))/dos\"" -c "c:" -c "d:\drift.exe" -c "exit"

clean:
	rm -rf $(BUILD)
