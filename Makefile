# Thin front end over CMake: set-up, build, assets, run and test in one command each.
BUILD_DIR  ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
TEST_SCREEN ?= 640x360x24
SANITIZE_BUILD_DIR ?= build-asan
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build run test test-sanitize fuzz bench format clean windows-deps

all: build

deps:
	@./scripts/setup-deps.sh

$(BUILD_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: deps $(BUILD_DIR)/CMakeCache.txt

# Building also renders the generated assets (models, textures, soundtrack).
build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@./scripts/run-demo.sh $(BUILD_DIR)

# -noreset: without it the server resets whenever its last client leaves, and a test
# that connects during that moment finds no display.
test: build
	cd $(BUILD_DIR) && SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 $(TEST_SCREEN) -noreset" \
		ctest --output-on-failure -j $(JOBS)

# The same tests on a build with AddressSanitizer, UndefinedBehaviorSanitizer and leak
# detection (its own build directory; the assets are the regular build's).
test-sanitize: build
	@TEST_SCREEN=$(TEST_SCREEN) ./scripts/test-sanitize.sh $(SANITIZE_BUILD_DIR) $(JOBS)

# Every libFuzzer target (clang) for FUZZ_SECONDS each, from the seed corpus in fuzz/corpus.
fuzz: deps
	@./scripts/run-fuzzers.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS) $(JOBS)

# The Windows cross build's libraries, built from Debian's sources once into a cache outside
# the build tree; scripts/check-windows-deps.sh proves them under Wine.
windows-deps:
	@./scripts/setup-deps.sh windows
	@./scripts/setup-windows-deps.sh

bench: build
	@./scripts/run-bench.sh $(BUILD_DIR)

format:
	find src tests tools bench fuzz -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_BUILD_DIR) $(FUZZ_BUILD_DIR)
