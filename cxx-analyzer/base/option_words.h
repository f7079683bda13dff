// The option words of velmor-nolk: one global word per switch, read directly
// by the Parts that need them, and the dialect bits of LanguageFlags.
//
// The option parser sets them (resetting most at the start of every
// invocation); every other stage only reads them. The trace mask and the
// streams live in streams.h. Defaults are those of a run without options.
#pragma once

#include <cstdint>

struct PoolList;
struct PoolNode;

// ---- dialect: LanguageFlags ----
enum : uint32_t {
  LF_CPP = 0x1,          // -cpp and every C++ source
  LF_VMS = 0x4,          // -vms
  LF_MSC = 0x8,          // -msc
  LF_AT = 0x10,          // -at
  LF_GNU = 0x20,         // -gnu, -lnx
  LF_ASM = 0x40,         // -asm
  LF_CDYN = 0x80,        // -cdyn
  LF_CCS = 0x100,        // -ccs
  LF_ICC = 0x200,        // -icc
  LF_KR = 0x400,         // -kr, -trad...
  LF_NOENDASM = 0x800,   // -noendasm
  LF_ASM2 = 0x1000,      // -asm2
  LF_NEU = 0x2000,       // -neu
  LF_C11 = 0x4000,       // -c11
  LF_PLAINC = 0x8000,    // -plainc
  LF_GHS = 0x10000,      // -ghs
  LF_C11K = 0x20000,     // -c11k
  LF_ANY_CPP = LF_CPP | LF_C11,  // what "a C++ compilation" tests
};
extern uint32_t LanguageFlags;

// ---- switches (default in the comment; "reset" = restored per invocation) ----
extern int opt_cfrontpt;      // 0, reset
extern int opt_encmac;        // 0, reset
extern int opt_fptronly;      // 0, not reset
extern int opt_sysincfirst;   // 0, reset
extern int opt_genvdb;        // separate-files switch: 0, reset
extern const char* opt_genvdb_dir;   // ".", not reset
extern int opt_genflow;       // 0, reset
extern const char* opt_genflow_dir;  // ".", not reset
extern int opt_genqcf;        // 0, reset
extern const char* opt_genqcf_dir;   // ".", not reset
extern const char* opt_geninc_dir;   // "", not reset
extern int opt_dataflow;      // 1 (-nodfi clears), reset
extern int opt_usr_include;   // /usr/include switch: 0 (-nousr/-yesusr), reset
extern int opt_syshdrs;       // 1 (-nosys clears), reset
extern int opt_mangle;        // 0, reset
extern int opt_mingen;        // 0, reset
extern int opt_msrc;          // 0, reset
extern const char* opt_msrcf; // null until -msrcf, not reset
extern int opt_sysbodies;     // 1 (-nosysbodies clears), reset
extern int opt_dotnetfuncs;   // 0, reset
extern int opt_funcs;         // 1 (-nofuncs clears), reset
extern int opt_macs;          // 1 (-nomacs clears), reset
extern int opt_types;         // 1 (-notypes clears), reset
extern int opt_vars;          // 1 (-novars clears), reset
extern int opt_locals;        // 0, reset
extern int opt_undefs;        // 1 (-nound clears), reset
extern int opt_lc;            // 0, reset: fold include names to lower case
extern int opt_lci;           // 0, reset
extern int opt_nestcom;       // 0, reset: block comments nest
extern int opt_sfx;           // 0, reset
extern int opt_keeplinks;     // 0, reset
extern int opt_alive;         // 0, reset
extern int opt_pconfig;       // 0, reset
extern int opt_pdefine;       // 0, reset
extern int opt_pinclude;      // 0, reset
extern int opt_pstats;        // 0, reset
extern int opt_unique;        // 0, reset
extern int opt_uaggr;         // 0, reset
extern int opt_trkarray;      // 0, reset
extern int opt_trkmem;        // 0, reset
extern int opt_vuid;          // 0, reset
extern int opt_1prog;         // 0, reset
extern int opt_voidfptr;      // 0, not reset
// (-m64 is glbM64 of the symbol table.)
// The code-page option word given (for -pconfig), null when none; the table
// itself is chosen in char_tables.h.
extern const char* opt_codepage_word;

// ---- include lists (PoolLists of directory texts) ----
extern PoolList* glbIncludes;          // user list; its first entry is the includer's directory
extern PoolList* glbPriorityIncludes;  // -H, -R
extern PoolList* glbSysincludes;       // system list
extern PoolNode* glbIncludeInsertPoint; // -I/-S go in front of it; null = at the end

// Writes "  %s Include Path Search List:\n", "    %s\n" for each directory
// of `list` and a line end on the message stream ("velmor: " in front of the
// first two kinds under -mrk). A null list prints the title and line end.
void print_include_paths(const char* title, const PoolList* list);
