# The two commands: `make run` and `make test`. Everything else is a step of theirs.
CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
RELEASE_BUILD := build
TEST_BUILD := build-test
ASAN_BUILD := build-asan

.PHONY: run test bench deps interface build build-test build-asan test-interface lint-interface lint-cpp test-cpp test-asan test-e2e package test-package

run: build
	./$(RELEASE_BUILD)/snibo

test: test-interface lint-interface lint-cpp test-cpp test-asan test-e2e test-package

deps:
	@scripts/bootstrap

# The interface's build output in dist/, which the program embeds.
interface: deps
	@npm run --silent build

build: interface
	@cmake -S . -B $(RELEASE_BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(RELEASE_BUILD)

# The program as the end-to-end tests drive it, and the C++ suites.
build-test: interface
	@cmake -S . -B $(TEST_BUILD) $(CMAKE_FLAGS) -DSNIBO_TEST_BUILD=ON >/dev/null
	@cmake --build $(TEST_BUILD)

# The C++ suites once more under the address and undefined-behaviour sanitizers.
build-asan: deps
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DSNIBO_SANITIZE=ON -DSNIBO_DESKTOP=OFF >/dev/null
	@cmake --build $(ASAN_BUILD)

test-interface: deps
	@npm run --silent typecheck
	@npm run --silent test

# Import directions and TypeScript's lint rules; any finding, a warning too, fails.
lint-interface: deps
	@npm run --silent lint

# The C++ style and clang-tidy's fault-finding checks over the program's sources; any finding fails.
lint-cpp: build-test
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
	@run-clang-tidy -quiet -p $(TEST_BUILD) -j $$(nproc) '$(CURDIR)/(engine|host)/' >$(TEST_BUILD)/clang-tidy.log 2>&1 \
		|| { grep -E 'error:|warning:' $(TEST_BUILD)/clang-tidy.log; exit 1; }

test-cpp: build-test
	@ctest --test-dir $(TEST_BUILD) --output-on-failure -j2

test-asan: build-asan
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --test-dir $(ASAN_BUILD) --output-on-failure -j2

test-e2e: build-test
	@SNIBO_E2E_BUILD=$(CURDIR)/$(TEST_BUILD) node --test --test-concurrency=1 e2e/

# The .deb of the release build in build/package, made by CPack (settings in packaging/).
package: build
	@rm -f $(RELEASE_BUILD)/package/*.deb
	@cpack --config $(RELEASE_BUILD)/CPackConfig.cmake -B $(CURDIR)/$(RELEASE_BUILD)/package >/dev/null
	@ls $(RELEASE_BUILD)/package/*.deb

# The package's contents and metadata, and the program installed from it starting in a window.
test-package: package
	@packaging/check-package $(RELEASE_BUILD)

bench: build build-test
	@bench/run $(RELEASE_BUILD) $(TEST_BUILD)
