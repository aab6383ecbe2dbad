# Qel: `make run` builds and starts the program, `make test` builds and runs every test.
BUILD      ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=Debug
# Installs go to a folder the user owns: the journal is written beside the program.
PREFIX     ?= $(HOME)/.local
INSTALL_BUILD ?= build-release

.PHONY: run test build deps clean install uninstall

deps:
	@bash tools/install-deps

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD)

run: build
	./$(BUILD)/qel

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DQEL_SANITIZE=ON
	cmake --build $(ASAN_BUILD)
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(ASAN_BUILD) --output-on-failure

install: deps
	cmake -S . -B $(INSTALL_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	      -DCMAKE_INSTALL_PREFIX=$(abspath $(PREFIX))
	cmake --build $(INSTALL_BUILD)
	cmake --install $(INSTALL_BUILD)

uninstall:
	@bash tools/uninstall $(INSTALL_BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
