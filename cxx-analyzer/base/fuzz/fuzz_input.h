// What the file-driven fuzz targets share: the private directory their files
// live in and the input file they write each case to. The directory is made
// once per process, so a planted link in /tmp cannot redirect the writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// A new directory of this process's own. Without one the run stops: writing
// straight into /tmp is what the directory is there to avoid.
inline std::string fuzz_scratch_dir() {
  char tmpl[] = "/tmp/velmor-fuzz-XXXXXX";
  const char* d = mkdtemp(tmpl);
  if (!d) abort();
  return d;
}

inline std::string fuzz_scratch_file() { return fuzz_scratch_dir() + "/input.c"; }

// Writes the case without its first byte, which the targets read as option
// bits. Returns false when the file cannot be written.
inline bool fuzz_write_input(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  fwrite(data + 1, 1, size - 1, f);
  fclose(f);
  return true;
}
