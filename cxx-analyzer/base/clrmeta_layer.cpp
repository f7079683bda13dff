// generate_inc: the platform layer in front of the optional clrmeta library.
//
// The library is loaded once per process, on first need, and only by its
// absolute path in the directory of the running program (never through the
// loader's search path or the current directory, where any source tree
// could put a file of that name). When it is missing, or lacks one of its
// two entry points, the first attempt reports it and every later call
// answers null without a message: #import and #using of inputs that have no
// declaration file yet are then reported and skipped.
#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "clrmeta_api.h"
#include "diag.h"
#include "include_directives.h"
#include "option_words.h"
#include "pool.h"
#include "streams.h"

namespace {

struct ClrmetaLibrary {
  bool tried = false;
  void* handle = nullptr;
  ClrmetaEntry clrmeta = nullptr;
  CommetaEntry commeta = nullptr;
  std::string path_override;
};

ClrmetaLibrary library;

// The library's path beside the program; empty when the program's own path
// cannot be read.
std::string library_path() {
  if (!library.path_override.empty()) return library.path_override;
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return std::string();
  self[n] = 0;
  char* slash = std::strrchr(self, '/');
  if (!slash) return std::string();
  *slash = 0;
  return std::string(self) + "/" + kClrmetaFileName;
}

void unload() {
  if (library.handle) dlclose(library.handle);
  library.handle = nullptr;
  library.clrmeta = nullptr;
  library.commeta = nullptr;
}

// Loads the library on the first call; true when both entry points are there.
bool load_once() {
  if (library.tried) return library.clrmeta && library.commeta;
  library.tried = true;
  std::string path = library_path();
  if (!path.empty() && path[0] == '/') library.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library.handle) {
    msg_error("cannot load Velmor clrmeta.dll, limited #import and #using functionality", 0);
    return false;
  }
  library.clrmeta = reinterpret_cast<ClrmetaEntry>(dlsym(library.handle, "clrmeta"));
  library.commeta = reinterpret_cast<CommetaEntry>(dlsym(library.handle, "commeta"));
  if (!library.clrmeta || !library.commeta) {
    msg_error("cannot activate Velmor clrmeta, limited #import and #using functionality", 0);
    unload();
    return false;
  }
  return true;
}

struct ResultMessage {
  int code;
  const char* text;
  bool names_output;  // the argument is the output path, else the input name
};

const ResultMessage result_messages[] = {
    {1, "cannot open output file %s", true},
    {2, "output file for %s exists but not .inc file", true},
    {3, "could not open %s", false},
    {4, "%s not .net clr file nor type library", false},
    {5, "cannot open output file %s", true},
    {6, "could not find %s", false},
};

}  // namespace

char* generate_inc(const char* name, const char* dir, int kind) {
  if (!load_once()) return nullptr;
  auto* out = static_cast<char*>(xmalloc(kClrmetaPathSize));
  const char* geninc = opt_geninc_dir ? opt_geninc_dir : "";
  std::strncpy(out, geninc, kClrmetaPathSize - 1);
  int declare_functions = opt_dotnetfuncs ? 0 : 1;
  int trace = static_cast<int>(MaintMask & 0xF);
  int rc = kind == GEN_ASSEMBLY ? library.clrmeta(name, dir, out, declare_functions, 1, 0, 0, trace)
                                : library.commeta(name, dir, out, declare_functions, 0, trace);
  out[kClrmetaPathSize - 1] = 0;  // whatever the library left there
  if (rc == 0) {
    if (maint_bit(0) || maint_bit(2))
      trace_line("do_using: generate #using/#import .inc for %s resulted in %s", name, out);
    msg_information("generated %s for .net file", out);
    return out;
  }
  const ResultMessage* m = nullptr;
  for (const ResultMessage& r : result_messages)
    if (r.code == rc) m = &r;
  if (m)
    msg_error(m->text, m->names_output ? static_cast<const char*>(out) : name);
  else
    msg_error("unexpected error processing %s as .net file", name);
  xfree(out);
  return nullptr;
}

void clrmeta_use_library(const char* path) {
  unload();
  library.tried = false;
  library.path_override = path ? path : "";
}
