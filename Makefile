# The two commands of the README: `make run` and `make test`. Both install what is missing first.
BUILD     := build
ASAN      := build-asan
JOBS      ?= $(shell nproc)
CMAKE_GEN := $(shell command -v ninja >/dev/null 2>&1 && echo -G Ninja)

export ASAN_OPTIONS  ?= detect_leaks=1:abort_on_error=0:strict_string_checks=1:suppressions=$(CURDIR)/tests/asan.supp
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS  ?= suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0

.PHONY: all deps build asan test run bench fuzz fuzz-mutants soak install doc clean

all: build

deps:
	@scripts/install-deps

build:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_GEN) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

asan:
	@cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DZC_SANITIZE=ON $(CMAKE_GEN) >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)

test: deps
	@$(MAKE) --no-print-directory build
	@cd $(BUILD) && ctest -j $(JOBS) --output-on-failure
	@$(MAKE) --no-print-directory asan
	@cd $(ASAN) && ctest -j $(JOBS) --output-on-failure
	@echo "make test: both suites passed"

run: deps
	@$(MAKE) --no-print-directory build
	@scripts/run-demo $(BUILD)

bench: deps
	@$(MAKE) --no-print-directory build
	@scripts/bench $(BUILD)

# The long reliability runs: each fuzz target for FUZZ_SECONDS (default 60) with clang, and the
# soak and random-input tests at full length in both trees.
fuzz: deps
	@scripts/fuzz

# Each fuzz target run against a build with one known fault planted (in a scratch copy).
fuzz-mutants: deps
	@scripts/fuzz-mutants

soak: deps
	@$(MAKE) --no-print-directory build
	@$(MAKE) --no-print-directory asan
	@SOAK_BUILD=$(BUILD) SOAK_ASAN=$(ASAN) scripts/soak

# Installs the library, its headers, CMake package and pkg-config file, the programs and their
# desktop files under PREFIX (DESTDIR for a staged install).
PREFIX ?= /usr/local
install:
	@$(MAKE) --no-print-directory build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# The API reference (Doxygen) in build/doc/html.
doc:
	@command -v doxygen >/dev/null 2>&1 || { echo "make doc: doxygen is missing (apt-get install doxygen)" >&2; exit 1; }
	@mkdir -p $(BUILD)/doc
	@( cat docs/Doxyfile; echo "OUTPUT_DIRECTORY = $(BUILD)/doc"; echo "WARN_LOGFILE = $(BUILD)/doc/warnings.log"; \
	   echo "PROJECT_NUMBER = $$(sed -n 's/^project(ZelCalc VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" ) | doxygen -
	@echo "make doc: $(BUILD)/doc/html/index.html"

clean:
	rm -rf $(BUILD) $(ASAN)
