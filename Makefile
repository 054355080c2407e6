# The commands a user types. Each installs the Debian packages it needs first.

BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all packages configure build test run clean

all: build

packages:
	@sh scripts/install-packages.sh

configure: packages
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Builds everything and runs every test.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
