// A stand-in for the optional clrmeta library, for the tests of #import,
// #using, generate_inc and binary inputs named on the command line. It
// writes "NAME.gen" (NAME: the input's base name) into the directory given
// in `out` (the -geninc directory), or into `dir` when that is empty: a
// first comment line names the input, the kind and the declare-functions
// word, and C++ declarations follow, as a real declaration file holds them:
// a namespace named after the input (its base name up to the first '.')
// with a class and a function. An input whose base name is "codeN..." fails
// with result code N instead.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The namespace of an input: its base name up to the first '.', every
// character that cannot be part of a C++ name written as '_'.
std::string namespace_of(const char* base) {
  std::string name;
  for (const char* p = base; *p && *p != '.'; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) name.insert(0, "_");
  return name;
}

const char* const kDeclarations =
    "namespace %s {\n"
    "class Widget {\n"
    "public:\n"
    "    int size();\n"
    "};\n"
    "int make_widget(int count);\n"
    "}\n";

int generate(const char* name, const char* dir, char* out, const char* kind, int declare_functions) {
  const char* slash = std::strrchr(name, '/');
  const char* base = slash ? slash + 1 : name;
  if (std::strncmp(base, "code", 4) == 0 && base[4] >= '0' && base[4] <= '9') return base[4] - '0';
  char path[2048];
  std::snprintf(path, sizeof path, "%s/%s.gen", out[0] ? out : dir, base);
  FILE* f = std::fopen(path, "w");
  if (!f) return 1;
  std::fprintf(f, "// generated %s %s %d\n", base, kind, declare_functions);
  std::fprintf(f, kDeclarations, namespace_of(base).c_str());
  if (std::fclose(f) != 0) return 1;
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
