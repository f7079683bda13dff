# The two commands a new user needs:
#   make check   installs what is missing, builds, runs every test (normal and sanitizer builds)
#   make demo    installs what is missing, builds a release build, runs the example job
#
# Everything else here serves those two.

JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
BUILD     ?= build
# Debian packages the build and the tests need; `deps` installs any that are missing.
PACKAGES  := cmake g++ make bison clang
PACKAGES  += libgtest-dev libgmock-dev libbenchmark-dev
PACKAGES  += libsqlite3-dev
PACKAGES  += tcl tcl8.6-dev tk8.6-dev
PACKAGES  += zlib1g-dev
PACKAGES  += libgv-tcl libcups2-dev xvfb xauth libtk-img
# The JDK's jimage extracts java.base's class files for the Java tests and the demo.
PACKAGES  += openjdk-17-jdk-headless

.PHONY: check demo deps build-debug build-asan build-release test-debug test-asan clean

check: deps test-debug test-asan

demo: deps build-release
	@sh tools/demo.sh $(BUILD)/release

deps:
	@sh tools/install_deps.sh $(PACKAGES)

# Configure every time (cheap): a subsystem folder that gained its first
# CMakeLists.txt joins the build without a clean.
build-debug:
	cmake -S . -B $(BUILD)/debug -DCMAKE_BUILD_TYPE=Debug >/dev/null
	+cmake --build $(BUILD)/debug -j $(JOBS)
build-asan:
	cmake -S . -B $(BUILD)/asan -DCMAKE_BUILD_TYPE=Debug -DVELMOR_SANITIZE=ON >/dev/null
	+cmake --build $(BUILD)/asan -j $(JOBS)
build-release:
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release >/dev/null
	+cmake --build $(BUILD)/release -j $(JOBS)

test-debug: build-debug
	cd $(BUILD)/debug && ctest --output-on-failure -j $(JOBS)
test-asan: build-asan
	cd $(BUILD)/asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
