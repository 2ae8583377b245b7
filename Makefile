# The README's two commands: `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
RELEASE_BUILD ?= build-release
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=
PREFIX     ?= /usr/local
# Warnings stop the build only in the project's own test runs (see `test`); left empty,
# a build keeps the choice it was configured with, so `make run` after `make test` does
# not compile everything again.
WERROR     ?=
WERROR_ARG  = $(if $(WERROR),-DILVARON_WERROR=$(WERROR))

.PHONY: run test deps build build-asan build-release install package unit clean fuzz

deps:
	@sh scripts/install-deps.sh --live

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR_ARG) \
		-DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DILVARON_SANITIZE=ON \
		$(WERROR_ARG) $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The optimised build, where an optimiser's warnings show; `make test` builds the program with it.
build-release: deps
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release $(WERROR_ARG) $(CMAKE_ARGS)
	cmake --build $(RELEASE_BUILD) -j $(JOBS) --target ilvaron ilvaron-script

# Installs under PREFIX (default /usr/local); DESTDIR=/some/root stages the files there instead.
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the same files, in $(BUILD); install it with apt-get install ./FILE.deb.
package: build
	cd $(BUILD) && cpack -G DEB

run: build
	@if [ -x $(BUILD)/ilvaron ]; then \
		exec $(BUILD)/ilvaron; \
	else \
		echo "Ilvaron is built, but its window system is not there yet: nothing to run."; \
	fi

# The whole suite twice: a normal build, then one under AddressSanitizer and
# UndefinedBehaviorSanitizer, where any report fails the run. Here every warning is an
# error, and an optimised build of the program must be clean as well.
test: WERROR = ON
test: build build-asan build-release
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && \
		ASAN_OPTIONS=abort_on_error=0:halt_on_error=1:detect_leaks=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS)

# The fuzzers under libFuzzer (clang, with AddressSanitizer and UndefinedBehaviorSanitizer),
# each for FUZZ_SECONDS in turn; a crash stops the run and leaves its input in
# $(FUZZ_BUILD)/fuzz-crashes. The libraries get coverage instrumentation too.
fuzz:
	@sh scripts/install-deps.sh --fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DILVARON_FUZZ=ON -DILVARON_SANITIZE=ON \
		-DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
		$(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target formula_fuzz number_fuzz format_fuzz
	sh fuzz/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(RELEASE_BUILD)
