# Front door: make play | make test | make data | make bench | make fuzz | make clean
JOBS ?= $(shell nproc)
BUILD := build
TESTBUILD := build-asan
GAME_ARGS ?= --windowed --res 960 600

FUZZBUILD := build-fuzz
FUZZ_SECONDS ?= 180

.PHONY: all deps build play test test-build test-compat data bench fuzz-build fuzz clean install package web web-deps web-test

all: build

deps:
	@scripts/install-deps

$(BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTALVORN_TESTS=OFF

build: deps $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

data: build
	scripts/make-data $(BUILD)

play: data
	cd $(BUILD)/data/drelkast && ../../talvorn-drelkast $(GAME_ARGS)

test-build: deps
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DTALVORN_SANITIZE=ON -DTALVORN_BENCH=OFF
	cmake --build $(TESTBUILD) -j $(JOBS)

test: test-build
	cd $(TESTBUILD) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
		ctest --output-on-failure -j $(JOBS) --timeout 600
	# Each test binary whole in one process too: no test may lean on what another left behind.
	cd $(TESTBUILD) && export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy; \
		./talvorn_tests_a > whole_a.log 2>&1 & a=$$!; \
		./talvorn_tests_b > whole_b.log 2>&1; b=$$?; wait $$a; a=$$?; \
		if [ $$a != 0 ] || [ $$b != 0 ]; then grep -h -A20 -E 'FAILED|ERROR|runtime error' whole_a.log whole_b.log | head -80; \
		echo "a test binary failed when run whole (logs: $(TESTBUILD)/whole_a.log, whole_b.log)"; exit 1; fi

# The same tests over the SDL 1.2 interface of SDL2 (libsdl1.2-compat), unpacked into the build.
test-compat: test-build
	@scripts/install-deps compat
	scripts/test-compat $(TESTBUILD) $(JOBS)

# Installs the programs, the data sets, manual pages and desktop entries under PREFIX.
PREFIX ?= /usr/local
install: data
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian packages talvorn, talvorn-data and talvorn-dbgsym of the same files under /usr, built
# with Debian's hardening flags in build/deb and checked with lintian and the metadata validators.
PKGBUILD := $(BUILD)/deb
package: deps
	scripts/build-package $(PKGBUILD) $(JOBS)

bench: data
	scripts/run-bench $(BUILD)

# Fuzz targets of every data-set reader: clang, libFuzzer, AddressSanitizer and UBSan.
fuzz-build: deps
	cmake -S fuzz -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZBUILD) -j $(JOBS)

# Runs every target in turn for FUZZ_SECONDS as FUZZ_FORK parallel jobs (one a core), seeded
# from the generated data sets; the corpus in $(FUZZBUILD)/corpus grows from run to run.
FUZZ_FORK ?= $(JOBS)
fuzz: fuzz-build build
	fuzz/make-seeds.sh $(FUZZBUILD) $(BUILD)/talvorn-mkdata
	FUZZ_FORK=$(FUZZ_FORK) fuzz/run.sh $(FUZZBUILD) $(FUZZ_SECONDS)

# The browser build: both games with their data sets, one page each in $(BUILD)/web/<game>/,
# built by Debian's emscripten (whose tools look for their modules in Debian's node folder).
WEBBUILD := build-web
EMENV := NODE_PATH=/usr/share/nodejs
web-deps:
	@scripts/install-deps web

web: data web-deps
	$(EMENV) emcmake cmake -S . -B $(WEBBUILD) -DCMAKE_BUILD_TYPE=Release \
		-DTALVORN_WEB_DATA=$(CURDIR)/$(BUILD)/data -DTALVORN_WEB_OUT=$(CURDIR)/$(BUILD)/web
	$(EMENV) cmake --build $(WEBBUILD) -j $(JOBS)

# Both pages in headless Chromium, served from $(BUILD)/web on 127.0.0.1 (see scripts/web-test).
web-test: web
	/usr/bin/python3 scripts/web-test --build $(BUILD) $(WEBTEST_ARGS)

clean:
	rm -rf $(BUILD) $(TESTBUILD) build-fuzz $(WEBBUILD)
