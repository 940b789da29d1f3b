# Corvelle: `make run` and `make test` are all a new machine needs.
SHELL := /bin/bash
NATIVE  := build/native
WINDOWS := build/windows
FUZZ    := build/fuzz
JOBS    ?= $(shell nproc)
CMAKE_GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: need-setup all setup native windows run test test-native test-windows dist fuzz-build fuzz clean

all: native windows

# The setup script checks each thing it installs and returns at once when all is there.
setup need-setup:
	@bash scripts/setup.sh

$(NATIVE)/CMakeCache.txt:
	cmake -S . -B $(NATIVE) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
$(WINDOWS)/CMakeCache.txt:
	cmake -S . -B $(WINDOWS) $(CMAKE_GEN) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo

native: need-setup $(NATIVE)/CMakeCache.txt
	cmake --build $(NATIVE) -j $(JOBS)
windows: need-setup $(WINDOWS)/CMakeCache.txt
	cmake --build $(WINDOWS) -j $(JOBS)

test-native: native
	ctest --test-dir $(NATIVE) --output-on-failure -j $(JOBS)
test-windows: windows
	scripts/with-display.sh ctest --test-dir $(WINDOWS) --output-on-failure -j $(JOBS)
test: test-native test-windows

# The release folder and zip in build/windows/dist (see docs/distributing.md).
dist: windows
	cmake --build $(WINDOWS) --target dist

run: need-setup windows
	scripts/run.sh $(WINDOWS)

# Fuzzers: clang with libFuzzer, ASan and UBSan. `make fuzz FUZZER=name SECONDS=600`.
fuzz-build:
	@CORVELLE_FUZZ=1 bash scripts/setup.sh
	cmake -S . -B $(FUZZ) $(CMAKE_GEN) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVELLE_FUZZ=ON -DCORVELLE_BENCH=OFF
	cmake --build $(FUZZ) -j $(JOBS)
fuzz: fuzz-build
	scripts/fuzz.sh $(FUZZ) "$(FUZZER)" "$(SECONDS)"

clean:
	rm -rf build
