// The option words with their defaults, and the printing of include lists.
#include "option_words.h"

#include <cstdio>

#include "pool.h"
#include "streams.h"

// Dialect words only OR their bits in, so they accumulate until reset_options clears the word:
// -cpp with -gnu gives 0x21.
uint32_t LanguageFlags = 0;

int opt_cfrontpt = 0;
int opt_encmac = 0;
int opt_fptronly = 0;
int opt_sysincfirst = 0;
int opt_genvdb = 0;
// Starts as a literal that is never freed: keep_text frees only its own heap copy. reset_options
// leaves the directory alone, so a later bare -genvdb reuses the last one given.
const char* opt_genvdb_dir = ".";
int opt_genflow = 0;
const char* opt_genflow_dir = ".";
int opt_genqcf = 0;
const char* opt_genqcf_dir = ".";
const char* opt_geninc_dir = "";
// reset_words in options.cpp repeats this 1; a default changed only here is lost at the next
// reset_options.
int opt_dataflow = 1;
int opt_usr_include = 0;
int opt_syshdrs = 1;
int opt_mangle = 0;
int opt_mingen = 0;
int opt_msrc = 0;
const char* opt_msrcf = nullptr;
int opt_sysbodies = 1;
int opt_dotnetfuncs = 0;
int opt_funcs = 1;
int opt_macs = 1;
int opt_types = 1;
int opt_vars = 1;
int opt_locals = 0;
int opt_undefs = 1;
int opt_lc = 0;
int opt_lci = 0;
int opt_nestcom = 0;
int opt_sfx = 0;
int opt_keeplinks = 0;
int opt_alive = 0;
int opt_pconfig = 0;
int opt_pdefine = 0;
int opt_pinclude = 0;
int opt_pstats = 0;
int opt_unique = 0;
int opt_uaggr = 0;
int opt_trkarray = 0;
int opt_trkmem = 0;
int opt_vuid = 0;
int opt_1prog = 0;
int opt_voidfptr = 0;
const char* opt_codepage_word = nullptr;

PoolList* glbIncludes = nullptr;
PoolList* glbPriorityIncludes = nullptr;
PoolList* glbSysincludes = nullptr;
PoolNode* glbIncludeInsertPoint = nullptr;

void print_include_paths(const char* title, const PoolList* list) {
  const char* mark = glbMsgMarker ? "velmor: " : "";
  fprintf(glbMsgFile, "%s  %s Include Path Search List:\n", mark, title);
  if (list) {
    for (const PoolNode* n = list->first; n; n = n->next) {
      const char* dir = n->value.as<const char>();
      // A null text would be undefined behaviour for %s, so such an entry prints as an empty
      // directory line.
      fprintf(glbMsgFile, "%s    %s\n", mark, dir ? dir : "");
    }
  }
  fputc('\n', glbMsgFile);
}
