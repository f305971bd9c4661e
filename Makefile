# Front door: make play | make test | make data | make bench | make fuzz | make clean
JOBS ?= $(shell nproc)
BUILD := build
TESTBUILD := build-asan
GAME_ARGS ?= --windowed --res 960 600

FUZZBUILD := build-fuzz
FUZZ_SECONDS ?= 180

.PHONY: all deps build play test data bench fuzz-build fuzz clean install package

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

test: deps
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DTALVORN_SANITIZE=ON -DTALVORN_BENCH=OFF
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
		ctest --output-on-failure -j $(JOBS) --timeout 600

# Installs the programs, the data sets, manual pages and desktop entries under PREFIX.
PREFIX ?= /usr/local
install: data
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the same files, installed under /usr: build/talvorn_<version>_<arch>.deb.
package: data
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/*.deb

bench: data
	scripts/run-bench $(BUILD)

# Fuzz targets of every data-set reader: clang, libFuzzer, AddressSanitizer and UBSan.
fuzz-build: deps
	cmake -S fuzz -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZBUILD) -j $(JOBS)

# Runs every target for FUZZ_SECONDS (as many at once as there are cores), seeded from the
# generated data sets.
fuzz: fuzz-build build
	fuzz/make-seeds.sh $(FUZZBUILD) $(BUILD)/talvorn-mkdata
	fuzz/run.sh $(FUZZBUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(TESTBUILD) build-fuzz
