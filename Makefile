# Thin front end over CMake: set-up, build, assets, run and test in one command each.
BUILD_DIR  ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
TEST_SCREEN ?= 640x360x24
SANITIZE_BUILD_DIR ?= build-asan
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
# The Windows cross build, and the Wine that runs it in tests (its loader is not on PATH).
WIN_BUILD_DIR ?= build-win
WIN_TOOLCHAIN := $(CURDIR)/cmake/MinGW-w64-x86_64.cmake
WINE = $(shell dpkg -L wine64 2>/dev/null | grep -m 1 '/wine64$$')
WINE_PREFIX ?= $(abspath $(WIN_BUILD_DIR))/wineprefix
# Everything run from here gets glibc's malloc backing its large blocks with transparent
# huge pages. llvmpipe keeps every render target and texture in such blocks and touches
# them all at creation: on 4 KiB pages that is ~100 000 page faults, a third to a half of the
# start-up at 1280x720 and more at full screen; frames are as fast either way. A value
# already in the environment wins (GLIBC_TUNABLES= turns it off).
export GLIBC_TUNABLES ?= glibc.malloc.hugetlb=1
# Release: the files of one version (scripts/version.sh) in DIST_DIR. DIST_SIZE is the film's
# size, DIST_FILM_RANGE a part of it (e.g. "--from 20 --to 22", for tests), DIST_CLUSTER the
# options of scripts/capture-cluster.sh to render it on Slurm (e.g. "--segments 40 --partition batch").
DIST_DIR ?= out/dist
DIST_SIZE ?= 640x360
DIST_FILM_RANGE ?=
DIST_CLUSTER ?=
# make dist builds the site (make web) and packs out/web/; 0 leaves the web's zip out.
DIST_WEB ?= 1
# The release test's own set: a film of two seconds keeps it short.
TEST_DIST_DIR ?= $(BUILD_DIR)/dist-test
TEST_DIST_RANGE ?= --from 20 --to 22

.PHONY: all deps configure build assets run test test-sanitize fuzz bench format clean windows-deps windows test-windows \
	wine-prefix windows-screenshot dist test-dist web-deps web serve-web test-web bench-web

all: build

deps:
	@./scripts/setup-deps.sh

$(BUILD_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: deps $(BUILD_DIR)/CMakeCache.txt

# Building also renders the generated assets (models, textures, soundtrack).
build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The generated assets alone (what the Windows package needs from the native build).
assets: configure
	cmake --build $(BUILD_DIR) --target assets -j $(JOBS)

run: build
	@./scripts/run-demo.sh $(BUILD_DIR)

# -noreset: without it the server resets whenever its last client leaves, and a test
# that connects during that moment finds no display.
test: build
	cd $(BUILD_DIR) && SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 $(TEST_SCREEN) -noreset" \
		ctest --output-on-failure -j $(JOBS) -LE 'windows|dist|web'

# The same tests on a build with AddressSanitizer, UndefinedBehaviorSanitizer and leak
# detection (its own build directory; the assets are the regular build's).
test-sanitize: build
	@TEST_SCREEN=$(TEST_SCREEN) ./scripts/test-sanitize.sh $(SANITIZE_BUILD_DIR) $(JOBS)

# Every libFuzzer target (clang) for FUZZ_SECONDS each, from the seed corpus in fuzz/corpus.
fuzz: deps
	@./scripts/run-fuzzers.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS) $(JOBS)

# Windows: cross-built with MinGW-w64 against libraries built from Debian's sources (once,
# into a cache outside the build tree), packed into out/ember_vale-windows.zip.
windows-deps:
	@./scripts/setup-deps.sh windows
	@./scripts/setup-windows-deps.sh

$(WIN_BUILD_DIR)/CMakeCache.txt: | windows-deps
	cmake -S . -B $(WIN_BUILD_DIR) -DCMAKE_TOOLCHAIN_FILE=$(WIN_TOOLCHAIN) -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_PREFIX_PATH="$$(./scripts/setup-windows-deps.sh --prefix)"

windows: windows-deps assets $(WIN_BUILD_DIR)/CMakeCache.txt
	cmake --build $(WIN_BUILD_DIR) -j $(JOBS)

# Wine's first start in a fresh prefix takes a while: done once, inside the build tree.
wine-prefix: windows-deps
	@WINE="$(WINE)" ./scripts/wine-prefix.sh "$(WINE_PREFIX)"

# The package run under Wine, each test on its own Xvfb (one at a time: each runs a whole
# software-rendered demo).
WINDOWS_TEST_ENV = EV_WINE="$(WINE)" WINEPREFIX="$(WINE_PREFIX)" EV_WINDOWS_PACKAGE="$(CURDIR)/out/ember_vale-windows.zip"
test-windows: windows build wine-prefix
	cd $(BUILD_DIR) && $(WINDOWS_TEST_ENV) ctest --output-on-failure -L windows; status=$$?; \
		WINEPREFIX="$(WINE_PREFIX)" "$(dir $(WINE))wineserver" -k 2>/dev/null; exit $$status

# docs/windows.png: the demo under Wine, grabbed by the Wine test itself.
windows-screenshot: windows build wine-prefix
	$(WINDOWS_TEST_ENV) EV_WINDOWS_SCREENSHOT="$(CURDIR)/docs/windows.png" \
		$(BUILD_DIR)/ember_windows_tests --gtest_filter='*LitHall*'

# One build after the other (the Windows build reads the native build's assets), then the
# files, each made again only when what it is made from changed (packaging/dist.mk).
dist:
	@./scripts/setup-deps.sh dist
	@$(MAKE) --no-print-directory build
	@$(MAKE) --no-print-directory windows
	$(if $(filter 1,$(DIST_WEB)),@$(MAKE) --no-print-directory web)
	@$(MAKE) --no-print-directory -f packaging/dist.mk VERSION="$$(./scripts/version.sh)" BUILD_DIR=$(BUILD_DIR) \
		DIST_DIR=$(DIST_DIR) DIST_SIZE=$(DIST_SIZE) DIST_FILM_RANGE="$(DIST_FILM_RANGE)" \
		DIST_CLUSTER="$(DIST_CLUSTER)" DIST_WEB=$(DIST_WEB)

# The release's set with a short film, then the tests of label dist: the package installed
# on this machine (apt, as root or through sudo), run, and removed; the checksums; a second
# make dist that must make nothing.
test-dist:
	@$(MAKE) --no-print-directory dist DIST_DIR=$(TEST_DIST_DIR) DIST_FILM_RANGE="$(TEST_DIST_RANGE)"
	cd $(BUILD_DIR) && EV_DIST_DIR=$(abspath $(TEST_DIST_DIR)) EV_DIST_FILM_RANGE="$(TEST_DIST_RANGE)" \
		EV_DIST_WEB=$(DIST_WEB) xvfb-run -a -s "-screen 0 $(TEST_SCREEN) -noreset" ctest --output-on-failure -L dist

# The web: the demo built with Emscripten (against zlib and Assimp built once from Debian's
# sources into a cache outside the build tree) into out/web/, a static site.
WEB_BUILD_DIR ?= build-web
WEB_PORT ?= 8080
# Debian's Emscripten finds its JavaScript modules only through NODE_PATH.
WEB_ENV = NODE_PATH=/usr/share/nodejs
web-deps:
	@./scripts/setup-deps.sh web
	@$(WEB_ENV) ./scripts/setup-web-deps.sh

$(WEB_BUILD_DIR)/CMakeCache.txt: | web-deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release \
		-DEV_WEB_DEPS="$$(./scripts/setup-web-deps.sh --prefix)"

web: web-deps assets $(WEB_BUILD_DIR)/CMakeCache.txt
	$(WEB_ENV) cmake --build $(WEB_BUILD_DIR) -j $(JOBS)

# A look at the site on this machine only.
serve-web: web
	@echo "Ember Vale on http://127.0.0.1:$(WEB_PORT)/"
	cd out/web && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# The site in headless Chromium (one test at a time: each page renders on the CPU).
test-web: web build
	cd $(BUILD_DIR) && xvfb-run -a -s "-screen 0 $(TEST_SCREEN) -noreset" ctest --output-on-failure -L web

bench: build
	@./scripts/run-bench.sh $(BUILD_DIR)

# The page's frame rate and time to its first frame against the native frame (not a test).
# Debian's Python: it has the DevTools client (python3-websocket) that setup installs.
bench-web: web build
	xvfb-run -a -s "-screen 0 $(TEST_SCREEN) -noreset" /usr/bin/python3 bench/web_bench.py out/web \
		$(BUILD_DIR)/bench_frame

format:
	find src tests tools bench fuzz -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(WIN_BUILD_DIR) $(SANITIZE_BUILD_DIR) $(FUZZ_BUILD_DIR) $(WEB_BUILD_DIR)
