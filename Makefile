# The two commands a newcomer needs: `make run` plays the game, `make test` runs every test.
# Quiet: make shows the build's progress and what it runs, not its own directory changes.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc)
BUILD := build
ASAN_BUILD := build-asan
CMAKE_FLAGS ?=
ifdef CI
CMAKE_FLAGS += -DDRIVE_WERROR=ON
endif

.PHONY: run test deps build build-asan clean bench fuzz soak layout screenshots test-clang test-arm64 build-arm64 format

deps:
	@tools/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDRIVE_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The game, the services stand-in and the tools the README names next (drive-report,
# drive-consent-audit, drive-layout), in the configuration `make test` also builds, so they share
# their objects; then the game against the stand-in on loopback: tools/play-with-services.
run: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target drive drive-services drive-report drive-consent-audit drive-layout \
	  -- --no-print-directory
	@tools/play-with-services $(BUILD)/bin $(ARGS)

test: build build-asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)
	fuzz/run --if-clang 30

# The phone's toolchain: clang with libc++ (build-clang/, x86-64), and the same cross-compiled for
# arm64 (build-arm64/) with its tests under qemu-user. Both build with -Werror, and both run every
# scenario script beside the default build and compare the traces (tools/compare-traces).
CLANG_BUILD := build-clang
ARM64_BUILD := build-arm64
XVFB := $(if $(shell command -v xvfb-run),xvfb-run -a -s "-screen 0 2600x2600x24")

test-clang:
	@tools/install-deps --clang
	cmake -S . -B $(CLANG_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/clang-libcxx.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRIVE_WERROR=ON >/dev/null
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	cd $(CLANG_BUILD) && $(XVFB) ctest --output-on-failure -j $(JOBS)
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target drive -- --no-print-directory
	tools/compare-traces $(BUILD) $(CLANG_BUILD)

build-arm64:
	@tools/install-deps --arm64
	cmake -S . -B $(ARM64_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-clang-libcxx.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRIVE_WERROR=ON >/dev/null
	cmake --build $(ARM64_BUILD) -j $(JOBS)

# ARM64_CTEST_ARGS picks a part of the tests (.ci/run leaves some out).
ARM64_CTEST_ARGS ?=
test-arm64: build-arm64
	cd $(ARM64_BUILD) && ctest --output-on-failure -j $(JOBS) $(ARM64_CTEST_ARGS)
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target drive -- --no-print-directory
	tools/compare-traces $(BUILD) $(ARM64_BUILD)

# Formats every C++ file with clang-format and .clang-format; make test checks it (tree.format).
format:
	@tools/format

# The layout check of every screen at every phone shape, strict (make test runs it as the
# layout.* tests); the checked screens are saved under build/layout/.
layout: build
	@command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (make deps installs it)"; exit 1; }
	xvfb-run -a -s "-screen 0 2600x2600x24" $(BUILD)/bin/drive-layout --shots $(BUILD)/layout

# Benchmarks (Release, build-bench/), written to bench/RESULTS.md.
bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDRIVE_BUILD_BENCH=ON -DDRIVE_BUILD_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build build-bench -j $(JOBS) --target drive bench_drive bench_process bench_results bench_headless_runner \
	  bench_window bench_scaling drive-layout
	build-bench/bin/bench_drive --benchmark_out=build-bench/micro.json --benchmark_out_format=json
	build-bench/bin/bench_scaling --callgrind --out build-bench/scaling.json
	build-bench/bin/bench_process --drive build-bench/bin/drive --headless-runner build-bench/bin/bench_headless_runner \
	  --godot /usr/bin/godot3-server --bench-dir bench --out build-bench/process.json >/dev/null
	$(if $(shell command -v xvfb-run),xvfb-run -a -s "-screen 0 2600x2600x24") build-bench/bin/bench_window \
	  --drive build-bench/bin/drive --layout build-bench/bin/drive-layout --godot /usr/bin/godot3 \
	  --godot-project bench/godot-drive --out build-bench/window.json >/dev/null
	build-bench/bin/bench_results --micro build-bench/micro.json --process build-bench/process.json \
	  --window build-bench/window.json --scaling build-bench/scaling.json --findings bench/findings.md --out bench/RESULTS.md

# Every fuzz target for 10 minutes (clang, build-fuzz/).
fuzz: deps
	fuzz/run 600

# The reliability tests at full length: 1,000 kills of the preference store, an hour of soak.
# Each prints its seed; DRIVE_KILL_SEED=... or DRIVE_SOAK_SEED=... gives a run again.
soak: build build-asan
	DRIVE_KILL_ROUNDS=1000 DRIVE_SOAK_SECONDS=3600 $(BUILD)/bin/test_reliability
	DRIVE_KILL_ROUNDS=1000 DRIVE_SOAK_SECONDS=3600 UBSAN_OPTIONS=print_stacktrace=1 $(ASAN_BUILD)/bin/test_reliability

# The README's pictures: the window's tour of the game under xvfb-run, into docs/screenshots/.
screenshots: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target drive -- --no-print-directory
	@data=$$(mktemp -d) && trap 'rm -rf "$$data"' EXIT && \
	  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1600x1600x24" $(BUILD)/bin/drive --script docs/screenshots/tour.txt \
	    --settings docs/screenshots/tour.json --data "$$data" --fresh >/dev/null

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-bench build-fuzz $(CLANG_BUILD) $(ARM64_BUILD)
