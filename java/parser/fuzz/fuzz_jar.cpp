// libFuzzer target: a buffer as a jar on disk, opened with jarOpen and read
// entry by entry as the class reader reads one: stored data as it is,
// deflated data inflated raw into a buffer of exactly the uncompressed size.
// Each input's archive is dropped from its file record afterwards, so the
// next input (written to the same path) is read afresh.
#include <unistd.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "fuzz_state.h"
#include "jar_archive.h"
#include "streams.h"
#include "symtab.h"

namespace {

void read_entry(jv::JarEntry* entry) {
  int fd = jv::jarSeekEntry(entry);
  if (fd < 0) return;
  std::unique_ptr<unsigned char[]> packed(new unsigned char[entry->compressed + size_t{1}]);
  ssize_t got = read(fd, packed.get(), entry->compressed);
  if (got < 0 || entry->method != 8) return;
  std::unique_ptr<unsigned char[]> out(new unsigned char[entry->uncompressed + size_t{1}]);
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return;
  z.next_in = packed.get();
  z.avail_in = static_cast<uInt>(got);
  z.next_out = out.get();
  z.avail_out = entry->uncompressed;
  inflate(&z, Z_FINISH);
  inflateEnd(&z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    glbMsgFile = std::fopen("/dev/null", "w");
    glbTraceFile = glbMsgFile;
    jv::st_init_once();
    started = true;
  }
  std::string path = java_fuzz_source(data, size);
  jv::JarArchive* jar = jv::jarOpen(path.c_str());
  uint32_t walked = 0;
  for (jv::JarEntry* e = jv::jarFirstEntry(jar); e != nullptr && walked < jar->count; e = jv::jarNextEntry(e)) {
    std::string name = e->name;
    jv::jarFindEntry(jar, name.data());
    read_entry(e);
    walked++;
  }
  jv::filedef* file = jv::st_find_file(path.c_str());
  jv::jarClose(file->jar);
  delete file->jar;
  file->jar = nullptr;
  return 0;
}
