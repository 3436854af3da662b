# Quick start: `make run` starts the product, `make test` runs every test.
# Both install what is missing, build, and generate the content's media first.
BUILD ?= build
JOBS ?= $(shell nproc)
SANITIZE ?= $(if $(REVISTA_SANITIZE),ON,OFF)
WERROR ?= $(if $(CI),ON,OFF)
BUILD_TYPE ?= RelWithDebInfo

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
TSAN_BUILD ?= build-tsan
# The test programs of the threaded parts: audio device thread, film decoder worker, web requests and
# connectivity probes, logging back-ends, the settings writer.
TSAN_TESTS ?= test_engine_audio test_engine_video test_engine_net test_framework_net test_framework_logging test_framework_data

.PHONY: run test deps configure build content check-content clean bench fuzz tsan screenshots

run: build content
	./$(BUILD)/app/revista $(ARGS)

test: build content
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) $(CTEST_ARGS)

deps:
	bash tools/install_deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DREVISTA_SANITIZE=$(SANITIZE) -DREVISTA_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

content: deps
	@if [ -f tools/generate.py ]; then python3 tools/generate.py --content content --out $(BUILD)/content; fi

# Every benchmark, then one table: measure | project | baseline | ratio | goal (speed ratios, higher is better).
bench: build content
	python3 bench/run_all.py $(BUILD)

# The README's gallery: the playthrough test walks the product headless (640 x 360, off screen) and writes
# a picture of every scene the menu reaches into docs/screens/.
screenshots: build content
	rm -f docs/screens/*.png
	cd $(BUILD) && REVISTA_SCREENS=$(CURDIR)/docs/screens ctest -R '^Playthrough\.' --output-on-failure

check-content: build content
	./$(BUILD)/app/revista --check-content

# libFuzzer harnesses of fuzz/ (clang), each run for FUZZ_SECONDS seconds.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREVISTA_FUZZ=ON -DREVISTA_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzzers
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run.sh $(FUZZ_BUILD)

# The threaded parts and their tests under ThreadSanitizer, in a build folder of their own: only the
# test programs are built (not the product), which keeps the CI run short on two cores.
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREVISTA_TSAN=ON -DREVISTA_BENCH=OFF -DREVISTA_WERROR=$(WERROR)
	cmake --build $(TSAN_BUILD) -j$(JOBS) --target $(TSAN_TESTS)
	@if [ -f tools/generate.py ]; then python3 tools/generate.py --content content --out $(TSAN_BUILD)/content; fi
	tools/run_tsan.sh $(TSAN_BUILD) $(TSAN_TESTS)

clean:
	rm -rf $(BUILD)
