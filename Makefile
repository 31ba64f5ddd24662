# The two commands of this project:
#   make run    installs what is missing, builds everything and starts the program
#   make test   installs what is missing, builds everything and runs every test under CTest
BUILD ?= build
JOBS ?= 2

.PHONY: deps configure build run test bench clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVASKEL_HARDENING_TESTS=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/shell/vaskel-creator-studio

test: build
	ctest --test-dir $(BUILD) --output-on-failure

clean:
	rm -rf $(BUILD)
