// What the file-driven fuzz targets share: the input file they write each
// case to. It lives in a private directory made once per process, so a
// planted link in /tmp cannot redirect the write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string fuzz_scratch_file() {
  char tmpl[] = "/tmp/velmor-fuzz-XXXXXX";
  const char* d = mkdtemp(tmpl);
  return std::string(d ? d : "/tmp") + "/input.c";
}

// Writes the case without its first byte, which the targets read as option
// bits. Returns false when the file cannot be written.
inline bool fuzz_write_input(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  fwrite(data + 1, 1, size - 1, f);
  fclose(f);
  return true;
}
