// libFuzzer target: a buffer read as a class file, from a scratch file, by
// the class-file reader with the real writer writing its database into a
// scratch directory (-genvdb). Every input starts a fresh invocation's
// symbol table, built-in classes and writer state, so a finding reproduces
// from its input alone.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "class_reading_state.h"
#include "fuzz_state.h"

namespace {

std::string scratch_dir;

void remove_scratch() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch_dir, ignored);
}

// The scratch folder (made once per process, removed at its end) with the
// class file and the database directory.
const std::string& scratch() {
  std::string& dir = scratch_dir;
  if (dir.empty()) {
    char name[] = "/tmp/velmor-java-fuzz-class-XXXXXX";
    if (mkdtemp(name) == nullptr) std::abort();
    dir = name;
    if (mkdir((dir + "/db").c_str(), 0700) != 0) std::abort();
    std::atexit(remove_scratch);
  }
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace jv;
  java_fuzz_next_input();
  st_init();
  const std::string path = scratch() + "/fuzz.class";
  const std::string db = scratch() + "/db";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  glbOpt.genvdb = true;
  glbOpt.vdb_dir = db.c_str();
  fresh_class_reading(1, db.c_str());
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) std::abort();
  ReadClassFile(path.c_str(), nullptr, fd, static_cast<uint32_t>(size), 0);
  close(fd);
  gen_final(nullptr);
  gen_finalfiles();
  gen_term();
  return 0;
}
