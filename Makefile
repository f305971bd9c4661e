# Front door: make play | make test | make data | make bench | make clean
JOBS ?= $(shell nproc)
BUILD := build
TESTBUILD := build-asan
GAME_ARGS ?= --windowed --nowait

.PHONY: all deps build play test data bench clean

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

bench: build
	scripts/run-bench $(BUILD)

clean:
	rm -rf $(BUILD) $(TESTBUILD) build-fuzz
