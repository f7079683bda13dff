// The trace bits of velmor-java (MaintMask, set by -maint N as the bit
// numbered N), named by their values, and the form pointers take in traces.
#pragma once

#include <cstdint>

#include "diag.h"
#include "streams.h"

namespace jv {

enum TraceBit : uint32_t {
  TR_GENERAL1 = 0x1,        // with 4: the invocation and phase banners
  TR_DUMP = 0x2,            // st_final dumps the symbol table
  TR_GENERAL = 0x4,         // general trace lines
  TR_MEMORY = 0x20,         // memory statistics, symbol-table statistics
  TR_JAVA = 0x100,          // Java traces
  TR_SYMTAB = 0x200,        // symbol-table traces
  TR_MACRO = 0x400,         // macro and option traces
  TR_NO_CAPTURE = 0x800,
  TR_CAPTURE = 0x1000,
  TR_SMALL_DUMP = 0x2000000,  // the smaller crash report
  TR_RUN_STATS = 0x10000000,  // the run statistics
};

inline bool tr(uint32_t bits) { return (MaintMask & bits) != 0; }

// Pointers print as the hexadecimal of uintptr_t ("%lx").
inline unsigned long hx(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace jv
