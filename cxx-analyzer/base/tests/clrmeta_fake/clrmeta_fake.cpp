// A stand-in for the optional clrmeta library, for the tests of #import,
// #using and generate_inc. It writes "NAME.gen" (NAME: the input's base
// name) into the directory given in `out` (the -geninc directory), or into
// `dir` when that is empty, holding one line that names the input, the kind
// and the declare-functions word. An input whose base name is "codeN..."
// fails with result code N instead.
#include <cstdio>
#include <cstring>

namespace {

int generate(const char* name, const char* dir, char* out, const char* kind, int declare_functions) {
  const char* slash = std::strrchr(name, '/');
  const char* base = slash ? slash + 1 : name;
  if (std::strncmp(base, "code", 4) == 0 && base[4] >= '0' && base[4] <= '9') return base[4] - '0';
  char path[2048];
  std::snprintf(path, sizeof path, "%s/%s.gen", out[0] ? out : dir, base);
  FILE* f = std::fopen(path, "w");
  if (!f) return 1;
  std::fprintf(f, "generated %s %s %d\n", base, kind, declare_functions);
  std::fclose(f);
  std::snprintf(out, 2048, "%s", path);
  return 0;
}

}  // namespace

extern "C" int clrmeta(const char* name, const char* dir, char* out, int declare_functions, int, int,
                       int, int) {
  return generate(name, dir, out, "assembly", declare_functions);
}

extern "C" int commeta(const char* name, const char* dir, char* out, int declare_functions, int, int) {
  return generate(name, dir, out, "typelib", declare_functions);
}
