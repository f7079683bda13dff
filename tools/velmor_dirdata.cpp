// velmor-dirdata: prints the directory-data records of a directory.
//
//   velmor-dirdata DIRECTORY [WORD...]
//
// The records are those of the application's collector command: the root, the
// directory's ancestors, the directory itself and its entries; the optional
// words are passed on as the collector's (a "." gives the directory without its
// entries, other words name entries to skip and leave out the root and the
// ancestors). The directory is made absolute first, so that every record names
// the real path. The collector writes into a file; that file lives in a private
// directory and is copied to standard output.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dir_data.h"
#include "file_status.h"
#include "paths.h"

namespace {

const char kProgram[] = "velmor-dirdata";

// Copies the file to standard output; false when reading or writing failed.
bool copy_to_stdout(const char* path) {
  std::FILE* in = std::fopen(path, "rb");
  if (!in) return false;
  char buffer[8192];
  bool ok = true;
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
    if (std::fwrite(buffer, 1, n, stdout) != n) ok = false;
  if (std::ferror(in)) ok = false;
  std::fclose(in);
  return std::fflush(stdout) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY [WORD...]\n", kProgram);
    return 1;
  }
  char directory[kPathBufSize];
  if (std::snprintf(directory, sizeof directory, "%s", argv[1]) >= static_cast<int>(sizeof directory) ||
      !MkAbsolute(directory, nullptr, true, false)) {
    std::fprintf(stderr, "%s: path too long: %s\n", kProgram, argv[1]);
    return 1;
  }
  if (file_kind(directory) != 1) {
    std::fprintf(stderr, "%s: not a directory: %s\n", kProgram, argv[1]);
    return 1;
  }

  char scratch[] = "/tmp/velmor-dirdata-XXXXXX";
  if (!mkdtemp(scratch)) {
    std::perror(kProgram);
    return 1;
  }
  std::string records = std::string(scratch) + "/records";
  std::vector<const char*> words = {"DirDataCol", records.c_str(), directory};
  for (int i = 2; i < argc; i++) words.push_back(argv[i]);

  int status = DirDataCol(static_cast<int>(words.size()), words.data());
  if (status == 0 && !copy_to_stdout(records.c_str())) {
    std::fprintf(stderr, "%s: error writing the records\n", kProgram);
    status = 1;
  }
  unlink(records.c_str());
  rmdir(scratch);
  return status;
}
