# Quick start: `make run` starts the product, `make test` runs every test.
# Both install what is missing, build, and generate the content's media first.
BUILD ?= build
JOBS ?= $(shell nproc)
SANITIZE ?= $(if $(REVISTA_SANITIZE),ON,OFF)
WERROR ?= $(if $(CI),ON,OFF)
BUILD_TYPE ?= RelWithDebInfo

.PHONY: run test deps configure build content check-content clean bench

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
	@if [ -f content/make/generate.py ]; then python3 content/make/generate.py --content content --out $(BUILD)/content; fi

# Every benchmark, then one table: measure | project | baseline | ratio | goal (speed ratios, higher is better).
bench: build content
	python3 bench/run_all.py $(BUILD)

check-content: build content
	./$(BUILD)/app/revista --check-content

clean:
	rm -rf $(BUILD)
