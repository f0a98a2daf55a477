# Thin wrapper over CMake. `make demo` and `make test` install what is
# missing first (scripts/bootstrap.sh).
BUILD ?= build
JOBS ?= 2

.PHONY: all deps configure build test test-sanitize test-memcheck demo benchmark \
	benchmark-octave benchmark-instructions benchmark-quality format package \
	clean

all: build

deps:
	bash scripts/bootstrap.sh

configure: deps
	cmake -S . -B $(BUILD)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The unit tests under AddressSanitizer and UBSan first (any report fails),
# then every test of the normal build, Octave's included, then whole runs of
# the real module with Octave under valgrind.
test: test-sanitize build
	cd $(BUILD) && ctest --output-on-failure
	$(MAKE) --no-print-directory test-memcheck

# Octave test files whose runs valgrind watches: any invalid access, use of
# uninitialised memory, bad free or definite leak in the module's code fails.
# The front end's random calls reach the module by every path it has; under
# valgrind (some 40 times slower) fewer of them run.
MEMCHECK_TESTS ?= test_run test_callbacks test_bad_input test_run_options \
	test_module_batch test_module_constraints test_soak test_front_end_fuzz
MEMCHECK_FUZZ_CALLS ?= 40
test-memcheck: build
	FUZZ_CALLS=$(MEMCHECK_FUZZ_CALLS) FUZZ_PARALLEL_CALLS=1 \
	  bash tests/memcheck/memcheck.sh octave-cli $(BUILD) $(MEMCHECK_TESTS)

test-sanitize: deps
	cmake -S . -B $(BUILD)-sanitize -DZORVEX_SANITIZE=ON \
	  -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(BUILD)-sanitize -j $(JOBS) --target unit_tests
	mkdir -p $(BUILD)-sanitize/run
	cd $(BUILD)-sanitize/run && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  ../unit_tests --gtest_brief=1

# Only the module and its help file: no unit tests, no benchmarks.
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target zorvex_mex
	mkdir -p $(BUILD)/demo
	cd $(BUILD)/demo && octave-cli --no-gui --norc --no-history --quiet \
	  --eval "addpath('$(CURDIR)/matlab'); addpath('$(abspath $(BUILD))'); \
	  addpath('$(CURDIR)/examples'); zorvex_demo; pressure_vessel"

benchmark: build
	$(BUILD)/benchmarks

benchmark-octave: build
	cmake --build $(BUILD) --target callback_baseline_mex
	mkdir -p $(BUILD)/bench-octave
	cd $(BUILD)/bench-octave && octave-cli --no-gui --norc --no-history --quiet \
	  --eval "addpath('$(CURDIR)/matlab'); addpath('$(abspath $(BUILD))'); \
	  addpath('$(CURDIR)/benchmarks/octave'); bench_run"

# The same comparison counted in instructions by callgrind: steady on a busy
# machine, and slow.
benchmark-instructions: build
	cmake --build $(BUILD) --target callback_baseline_mex
	bash benchmarks/octave/instruction_ratio.sh $(BUILD)

# Solution quality against NLopt's ESCH and ISRES and Octave's ga, where
# their Debian packages are installed (octave-nlopt, octave-ga); installs
# nothing. QUALITY_ARGS are bench_quality's arguments, e.g. "'quick'".
QUALITY_ARGS ?=
benchmark-quality:
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target zorvex_mex
	mkdir -p $(BUILD)/bench-quality
	cd $(BUILD)/bench-quality && octave-cli --no-gui --norc --no-history --quiet \
	  --eval "addpath('$(CURDIR)/matlab'); addpath('$(abspath $(BUILD))'); \
	  addpath('$(CURDIR)/examples'); \
	  addpath('$(CURDIR)/benchmarks/quality'); bench_quality($(QUALITY_ARGS))"

# The Octave package $(BUILD)/zorvex-VERSION.tar.gz, for pkg install.
package:
	bash scripts/make_package.sh $(BUILD)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD)
