# Qel: `make run` builds and starts the program, `make test` builds and runs every test.
BUILD      ?= build
ASAN_BUILD ?= build-asan
LINT_BUILD ?= build-lint
CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=Debug
# Installs go to a folder the user owns: the journal is written beside the program.
PREFIX     ?= $(HOME)/.local
INSTALL_BUILD ?= build-release
# Fuzzing: the core alone, built by clang with libFuzzer and the sanitizers; each target runs
# for FUZZ_SECONDS in `make fuzz` and in `make test`.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
# The tests of a suite run side by side, one test a core.
JOBS ?= $(shell nproc)

.PHONY: run test build deps clean install uninstall package
.PHONY: fuzz fuzz-build

deps:
	@bash tools/install-deps
	@if git rev-parse --git-dir >/dev/null 2>&1; then \
	  git config diff.cp1252.textconv 'iconv -f WINDOWS-1252 -t UTF-8'; fi

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD)

run: build
	./$(BUILD)/qel

# The test command: the format check, then four suites side by side, each told apart in the
# output once it ends (make -O). The window tests keep the processor first: the other builds,
# the package's and the lint run at low priority (NICE), so that a test's timing is its own.
# Every build of the test command treats a warning as an error.
NICE ?= nice -n 10
test: CMAKE_FLAGS += -DQEL_WERROR=ON
test: deps
	bash tools/check-format
	$(MAKE) --no-print-directory -j -O CMAKE_FLAGS="$(CMAKE_FLAGS)" test-build test-asan test-lint test-fuzz

.PHONY: test-build test-asan test-lint test-fuzz

# The program's build and its suites, the package's included (their builds run at low priority).
# The benchmarks are compiled too, so that they cannot fall behind the code they measure.
test-build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD)
	cmake --build $(BUILD) --target bench
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same suites on a build with the sanitizers; the package tests build a Release package of
# their own, and run once, above.
test-asan:
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DQEL_SANITIZE=ON
	$(NICE) cmake --build $(ASAN_BUILD)
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE package

# The lint reads the compile commands of a folder of its own, configured and never built,
# without the precompiled headers, which its compiler cannot read.
test-lint:
	cmake -S . -B $(LINT_BUILD) $(CMAKE_FLAGS) -DQEL_PCH=OFF
	$(NICE) bash tools/lint $(LINT_BUILD)

# The two fuzzers side by side, a core each.
test-fuzz:
	$(MAKE) --no-print-directory fuzz CMAKE_FLAGS="$(CMAKE_FLAGS)"

install: deps
	cmake -S . -B $(INSTALL_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	      -DCMAKE_INSTALL_PREFIX=$(abspath $(PREFIX))
	cmake --build $(INSTALL_BUILD)
	cmake --install $(INSTALL_BUILD)

fuzz-build: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) $(CMAKE_FLAGS) -DQEL_FUZZ=ON
	cmake --build $(FUZZ_BUILD)

# One fuzzer: $(1) the target, $(2) its seed folder, $(3) the largest input it makes. New
# inputs go to $(FUZZ_BUILD)/corpus, a crash, hang or leak to $(FUZZ_BUILD)/artifacts.
define run_fuzzer
	mkdir -p $(FUZZ_BUILD)/corpus/$(1) $(FUZZ_BUILD)/artifacts/$(1)
	./$(FUZZ_BUILD)/fuzz/$(1) -max_total_time=$(FUZZ_SECONDS) -max_len=$(3) -timeout=10 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/artifacts/$(1)/ \
	    $(FUZZ_BUILD)/corpus/$(1) fuzz/regressions/$(1) fuzz/corpus/$(2)
endef

# The kept inputs once each, then every fuzzer for its time (side by side under make -j).
.PHONY: fuzz-check fuzz-book fuzz-journal
fuzz: fuzz-book fuzz-journal
fuzz-check: fuzz-build
	python3 tools/check-layers $(FUZZ_BUILD)
	ctest --test-dir $(FUZZ_BUILD) --output-on-failure
fuzz-book: fuzz-check
	$(call run_fuzzer,book_fuzzer,book,8192)
fuzz-journal: fuzz-check
	$(call run_fuzzer,journal_fuzzer,journal,1300)

uninstall:
	@bash tools/uninstall $(INSTALL_BUILD)

# The Debian package, for every user of the machine: a Release build of its own in which the
# book lies in /usr/share/qel and each user's journal in their own data folder. The .deb is
# copied here: `sudo apt install ./qel_1.0_amd64.deb`.
PACKAGE_BUILD ?= build-package
package: deps
	@rm -f qel_*.deb
	deb=$$(bash tools/build-package $(abspath $(PACKAGE_BUILD)) $(CURDIR)) && echo "Built $$(basename "$$deb")"

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(LINT_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(INSTALL_BUILD) $(PACKAGE_BUILD) qel_*.deb

# Benchmarks: a Release build of their own, each figure against its baseline in one run;
# `make bench BENCH_ROUNDS=31` measures longer. Start-up is measured on the offscreen platform
# and again under an Xvfb that the run starts and stops itself.
BENCH_BUILD  ?= build-bench
BENCH_ROUNDS ?= 15
.PHONY: bench

bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(BENCH_BUILD) --target bench
	bash tools/with-xvfb ./$(BENCH_BUILD)/bench/qel_bench --rounds=$(BENCH_ROUNDS)
