# The two commands: `make run` and `make test`. Everything else is a step of theirs.
BUILD := build
ASAN_BUILD := build-asan
CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test bench deps build build-asan test-cpp test-asan

deps:
	@scripts/bootstrap

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)

build-asan: deps
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DSNIBO_SANITIZE=ON -DSNIBO_DESKTOP=OFF >/dev/null
	@cmake --build $(ASAN_BUILD)

run: build

test-cpp: build
	@ctest --test-dir $(BUILD) --output-on-failure -j2

test-asan: build-asan
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --test-dir $(ASAN_BUILD) --output-on-failure -j2

test: test-cpp test-asan

bench: build
	@bench/run $(BUILD)
