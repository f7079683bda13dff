// The directive dispatcher and the small directives: #undef, #line, #error,
// #asm, #byte, the PT macro blocks of -cfrontpt, and the start of a
// compilation for the directives.
//
// The dispatcher reads the directive name with the directive tokenizer
// (macros expanded) and dispatches on the keyword's token code. Directive
// names are keywords of every dialect here: the dialect masks of `import`
// and `include_next` are not consulted, so #include_next works in the
// system headers of any compilation. Only `byte` keeps its dialect.
//
// Line ends: a handler never puts back a line end that a token has already
// consumed (and counted), so every physical line is counted once however
// malformed the directive is.
#include "directives.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "diag.h"
#include "directive_internal.h"
#include "file_table.h"
#include "filedef.h"
#include "include_directives.h"
#include "option_words.h"
#include "pool.h"
#include "pp_lex.h"
#include "token_codes.h"
#include "writer.h"

PoolList* sem_AsmFunctions = nullptr;
DirectiveHooks dir_hooks = {};

// ---- shared helpers ----

void dir_skip_after_token(int code) {
  if (code == PP_EOL) return;
  if (pp_take_line_end()) return;
  skipline();
}

void dir_skip_after_char(int c) {
  if (c == LX_EOI) return;
  if (char_class(c) == CC_NEWLINE) {
    // The line end itself: counted here rather than put back, since the
    // extra line end at a file's end cannot be put back.
    lx_newline();
    return;
  }
  unget_char();
  skipline();
}

int dir_read_word(int c, char* buffer, int size) {
  int n = 0;
  while (c != LX_EOI && is_ident_char(c)) {
    if (n < size - 1) buffer[n++] = static_cast<char>(c);
    c = next_char();
  }
  buffer[n] = 0;
  return c;
}

namespace {

bool trace_defines() { return maint_bit(10) || maint_bit(2); }

// #asm: an inline-assembly block up to #endasm, unless the line goes on with
// what reads as an operand of the keyword.
void do_asm() {
  int c = skip_blanks_cont(next_char());
  if (c == '(' || c == '<' || c == '"') {
    dir_skip_after_char(c);
    return;
  }
  if (!(LanguageFlags & LF_NOENDASM)) {
    dir_skip_after_char(c);
    skip_block(SKIP_ASM);
    return;
  }
  // Without #endasm the block is the rest of the line, and when #asm stands
  // alone, the line after it.
  if (char_class(c) == CC_NEWLINE) {
    lx_newline();
  } else if (c == LX_EOI) {
    return;
  }
  skipline();
}

// #byte NAME declares an int variable (the dialect of -ccs).
void do_byte() {
  DirectiveToken t;
  int code = pp_scan(&t, 1);
  if (code == PP_IDENT) {
    defn* var = st_add_defn(DK_VARIABLE, pool_strdup(t.text));
    typedecl* type = dir_hooks.int_type ? dir_hooks.int_type() : nullptr;
    if (!type) type = st_add_typedecl(DK_INT);
    st_add_typeof(var, type);
    st_set_pos(var, lx_pos.file, lx_pos.line, lx_pos.column);
    gen_def(var, dir_hooks.current_function ? dir_hooks.current_function() : nullptr, "");
  }
  dir_skip_after_token(code);
}

void unknown_control(const DirectiveToken& t, int code) {
  if (!(LanguageFlags & LF_CDYN)) msg_warning("%s: unknown control", t.text);
  dir_skip_after_token(code);
}

// The includer's directory is the first entry of the user list while an
// #include is searched.
void set_includer_dir() {
  if (glbIncludes && glbIncludes->first)
    glbIncludes->first->value = ListValue(WorkingDir ? WorkingDir : ".");
}

// Reads the lines of a PT names block: every line up to one that starts
// with "PT_end" is one definition.
void read_pt_names() {
  FileWatch watch;
  for (;;) {
    int c = skip_blanks(next_char());
    if (watch.left()) {
      if (c != LX_EOI) unget_char();
      return;
    }
    if (c == LX_EOI) return;
    if (char_class(c) == CC_NEWLINE) {
      lx_newline();
      continue;
    }
    if (char_class(c) != CC_IDSTART) {
      unget_char();
      do_define(1);  // reports the line as a bad definition
      continue;
    }
    char name[kPPTextMax];
    int after = dir_read_word(c, name, sizeof name);
    if (std::string_view(name).compare(0, 6, "PT_end") == 0) {
      dir_skip_after_char(after);
      return;
    }
    if (after != LX_EOI) unget_char();
    define_after_name(name, 1);
  }
}

}  // namespace

namespace {

// A directive can run in the middle of another directive's line: the
// argument collector runs the directives it meets between the lines of a
// macro call, and that call may stand in an #if or #include line. The
// tokenizer's modes of the outer line are put aside meanwhile, so that the
// inner directive's name is read as a name (not as the 0 of an #if operand)
// and its "<" as an operator.
struct TokenizerModes {
  int expr_active = pp_expr_active;
  int defined_allowed = pp_defined_allowed;
  int include_name = pp_include_name;
  TokenizerModes() { pp_expr_active = pp_defined_allowed = pp_include_name = 0; }
  ~TokenizerModes() {
    pp_expr_active = expr_active;
    pp_defined_allowed = defined_allowed;
    pp_include_name = include_name;
  }
};

void run_directive();

}  // namespace

void do_directive() {
  TokenizerModes outer;
  run_directive();
}

namespace {

void run_directive() {
  pp_take_line_end();
  DirectiveToken t;
  int code = pp_scan(&t, 1);
  if (code == PP_EOL) return;  // '#' alone
  if (code == PP_INTEGER) {
    do_line(t.value.value);
    return;
  }
  if (code != PP_IDENT) {
    msg_error("illegal # line", 0);
    dir_skip_after_token(code);
    return;
  }
  if (filedef* file = dir_current_file()) ++file->stmtcnt;
  if (!t.def || t.def->kind != DK_KEYWORD) {
    dir_skip_after_token(code);
    return;
  }
  switch (t.def->token) {
    case tok::DIR_DEFINE: do_define(0); break;
    case tok::DIR_ELIF: do_elif(); break;
    case tok::DIR_ENDIF: do_endif(); break;
    case tok::DIR_IFDEF: do_ifdef(1); break;
    case tok::DIR_IFNDEF: do_ifdef(0); break;
    case tok::DIR_INCLUDE:
      set_includer_dir();
      do_include();
      break;
    case tok::DIR_IMPORT: do_import(); break;
    case tok::DIR_LINE: {
      DirectiveToken n;
      int ncode = pp_scan(&n, 1);
      if (ncode == PP_INTEGER) {
        do_line(n.value.value);
      } else {
        msg_error("#line without linenumber", 0);
        dir_skip_after_token(ncode);
      }
      break;
    }
    case tok::DIR_UNDEF: do_undef(); break;
    case tok::DIR_PRAGMA: do_pragma(); break;
    case tok::DIR_ERROR: do_error(); break;
    case tok::DIR_BYTE:
      if (LanguageFlags & LF_CCS)
        do_byte();
      else
        unknown_control(t, code);
      break;
    case tok::DIR_INCLUDE_NEXT: do_include_next(); break;
    case tok::IF: do_if(); break;
    case tok::ELSE: do_else(); break;
    case tok::TKN_USING: do_using(); break;
    case tok::TKN_ASM: do_asm(); break;
    default: unknown_control(t, code); break;
  }
}

}  // namespace

void do_undef() {
  DirectiveToken t;
  int code = pp_scan(&t, 0);
  if (code == PP_IDENT) {
    defn* macro = st_get_macro(t.text, 0);
    if (!macro) {
      gen_undefmacroref(t.text, lx_pos);
    } else {
      if (trace_defines())
        trace_line("do_undef %lx/%s line=%d",
                   static_cast<unsigned long>(reinterpret_cast<uintptr_t>(macro)), t.text, LineNumber);
      gen_macrouse(macro, lx_pos, 3);
      if (!(macro->body->flags & MB_IMMUTABLE)) {
        if (dir_macro_in_use(macro))
          macro_in_use_refused(t.text);
        else
          macro->body = nullptr;
      }
    }
    if (opt_pdefine) fprintf(glbMsgFile, "        #undef %s\n", t.text);
  } else {
    msg_error("illegal #undef construction", 0);
  }
  dir_skip_after_token(code);
}

void do_line(long long number) {
  if (maint_bit(10) || maint_bit(2))
    trace_line("do_line: curline=%d, new line=%lld\n", LineNumber, number);
  DirectiveToken t;
  dir_skip_after_token(pp_scan(&t, 1));
}

void do_error() {
  constexpr int kMax = 1023;
  char text[kMax + 1];
  int n = 0;
  int c = skip_blanks_cont(next_char());
  for (;;) {
    if (c == LX_EOI) break;
    if (char_class(c) == CC_NEWLINE) {
      lx_newline();
      break;
    }
    if (c == '\\') {
      int e = next_char();
      if (char_class(e) == CC_NEWLINE) {
        lx_newline();  // the text goes on on the next line
      } else if (e == LX_EOI) {
        break;
      }
      // A backslash is dropped together with the character after it.
      c = next_char();
      continue;
    }
    if (n < kMax) text[n++] = static_cast<char>(c);
    c = next_char();
  }
  text[n] = 0;
  // The text is the argument of a fixed format: it is printed as written.
  msg_error("%s", text);
}

void do_ptmacro() {
  DirectiveToken t;
  const char* name = pp_get_ident(&t, 0);
  if (!name) {
    msg_error("#define: illegal PT macro name", 0);
    dir_skip_after_token(t.code);
    return;
  }
  if (std::strcmp(name, "T_names") == 0) {
    skipline();
    read_pt_names();
  } else if (std::strcmp(name, "T_define") == 0) {
    do_define(2);
    skipline();
  }
}

void directives_init() {
  nestlevel = -1;
  svnestlevel[0] = -1;
  sem_AsmFunctions = nullptr;
  glbImportRenames = nullptr;
  st_walk_files(reset_file_marks);
}
