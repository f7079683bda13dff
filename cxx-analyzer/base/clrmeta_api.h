// The interface of the optional clrmeta library: the two entry points that
// write declaration files for .NET assemblies (`clrmeta`) and COM type
// libraries (`commeta`), as generate_inc calls them.
//
// The library is a shared object named "clrmeta.so" in the directory of the
// running program; nothing else is searched. Each entry point receives the
// input's name, the directory of the including file (or "." for an input
// named on the command line), and `out`, a buffer of kClrmetaPathSize bytes
// that holds the -geninc directory on entry and must hold the path of the
// written declaration file (NUL-terminated) when the call returns 0. Result
// codes: 0 written; 1 or 5 the output file cannot be opened; 2 a file of
// the output's name exists but is no declaration file; 3 the input cannot
// be opened; 4 the input is neither an assembly nor a type library; 6 the
// input was not found; anything else an unexpected failure.
#pragma once

inline constexpr int kClrmetaPathSize = 2048;

extern "C" {
// `declare_functions`: 1 unless -dotnetfuncs; `assembly`: 1; `trace`: the
// four lowest bits of the trace mask. The two zero words are reserved.
typedef int (*ClrmetaEntry)(const char* name, const char* dir, char* out, int declare_functions,
                            int assembly, int reserved1, int reserved2, int trace);
// `reserved`: 0.
typedef int (*CommetaEntry)(const char* name, const char* dir, char* out, int declare_functions,
                            int reserved, int trace);
}

// The file name looked for beside the program.
inline constexpr const char* kClrmetaFileName = "clrmeta.so";

// For tests: forgets an earlier load (unloading the library) and makes the
// next need load `path` instead of the file beside the program.
void clrmeta_use_library(const char* path);
