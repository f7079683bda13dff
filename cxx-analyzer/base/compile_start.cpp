// The start of a compilation: the preprocessor's per-compilation state, the
// include lists, the keyword table and the predefined macros; and the code
// page, which lasts for the rest of the run.
//
// The options are applied after this, so that -D can replace a predefined
// macro and -U remove one.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "char_tables.h"
#include "diag.h"
#include "directives.h"
#include "frontend_seams.h"
#include "input.h"
#include "macro_body.h"
#include "macro_def.h"
#include "option_words.h"
#include "options.h"
#include "pool.h"
#include "symtab.h"
#include "token.h"

namespace {

struct PredefinedMacro {
  const char* name;
  const char* text;
  int nformals;
  uint8_t flags;
};

// __DATE__ comes first and is made from the clock; these follow it.
const PredefinedMacro predefined_macros[] = {
    {"__TIME__", "\"11:11\"", -1, MB_BUILTIN},
    {"__LINE__", "0", -1, MB_BUILTIN},  // filled in at expansion
    {"__FILE__", "", -1, MB_BUILTIN},   // filled in at expansion
    {"defined", "", 1, MB_BUILTIN},
    {"__attribute__", "", 1, MB_IMMUTABLE},
};

const PredefinedMacro cplusplus_macros[] = {
    {"__cplusplus", "199711L", -1, 0},
    {"__STDC__", "1", -1, 0},
};

void define(const PredefinedMacro& m) {
  int length = static_cast<int>(std::strlen(m.text));
  macro_def(pool_strdup(m.name), pool_strdup(m.text), m.nformals, length, m.flags, 0, nullptr);
}

// A double quote, the 24 characters of the local time in ctime form
// ("Thu Oct  4 11:11:11 2016") and a double quote.
void define_date() {
  time_t now = std::time(nullptr);
  char stamp[32];
  struct tm local;
  if (!localtime_r(&now, &local) || !std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S %Y", &local))
    std::strcpy(stamp, "??? ??? ?? ??:??:?? ????");
  char text[40];
  std::snprintf(text, sizeof text, "\"%.24s\"", stamp);
  int length = static_cast<int>(std::strlen(text));
  macro_def(pool_strdup("__DATE__"), pool_strdup(text), -1, length, MB_BUILTIN, 0, nullptr);
}

struct CodePageInfo {
  CodePage page;
  const char* message;
};

const CodePageInfo code_pages[] = {
    {CodePage::ascii, "change to ASCII code page"},
    {CodePage::sjis, "change to Shift-JIS code page"},
    {CodePage::utf8, "change to UTF-8 code page"},
    {CodePage::euc, "change to EUC code page"},
};
const CodePageInfo generic_code_page = {CodePage::generic, "change to generic multi-byte code page"};

}  // namespace

void init_predefined_macros() {
  char_class_table[LX_EOI + 128] = CC_END;
  nolk_seams.reset_expansions();
  skip_depth = 0;
  nestlevel = -1;
  svnestlevel[0] = -1;
  nestcount = 0;
  directives_init();
  forget_absolute_candidates();

  glbIncludes = lst_append(nullptr, pool_strdup("."));
  glbPriorityIncludes = nullptr;
  glbSysincludes = nullptr;
  glbIncludeInsertPoint = nullptr;
  WorkingDir = nullptr;
  lx_pos = SourcePos{nullptr, 0, 0};

  init_keywords();

  define_date();
  for (const PredefinedMacro& m : predefined_macros) define(m);
  if (LanguageFlags & LF_ANY_CPP)
    for (const PredefinedMacro& m : cplusplus_macros) define(m);
}

void add_usr_include() {
  glbIncludes = lst_append(glbIncludes, pool_strdup("/usr/include"));
  glbIncludeInsertPoint = glbIncludes->last;
  glbSysincludes = lst_append(nullptr, pool_strdup("/usr/include"));
}

void set_codepage(int page) {
  const CodePageInfo& info = page >= 0 && page <= 3 ? code_pages[page] : generic_code_page;
  set_mb_table(info.page);
  msg_information(info.message, 0);
}
