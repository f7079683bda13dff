// #pragma: the pragmas the analyzer acts on; every other one is ignored.
//
// cmdflag runs the option parser on the rest of the line (the option
// parser refuses the words that would change the process); once marks the
// file as read-once; push_macro and pop_macro save and restore a macro's
// body; inline_asm names a function whose body is assembler; asm skips an
// assembler block up to "#pragma endasm"; analyze leaves the rest of its line
// to the scanner as source text.
//
// The pragma operator _Pragma("...") of C99 and C++11 is the same pragma
// written as a string, often in a macro body: do_pragma_text reads its words
// from that string, with the same effects as the line would have. The
// directive and the operator share each pragma's effect; only the reading
// of the words differs. `asm`, whose block is the lines after it, has no
// operator form and is ignored there.
#include <cstdio>
#include <cstring>

#include "diag.h"
#include "directive_internal.h"
#include "directives.h"
#include "filedef.h"
#include "options.h"
#include "pool.h"
#include "pp_lex.h"
#include "writer.h"

namespace {

constexpr int kLineMax = 1023;

// Reads the rest of the line from `c` on: at most kLineMax characters are
// kept, the rest is read and dropped. Returns the character that ended it
// (a line end, not counted, or the end of input).
int read_rest_of_line(int c, char* text) {
  int n = 0;
  while (c != LX_EOI && char_class(c) != CC_NEWLINE) {
    if (n < kLineMax) text[n++] = static_cast<char>(c);
    c = next_char();
  }
  text[n] = 0;
  return c;
}

// "-SNAME" (also inside a double quote) where NAME is a macro with a body:
// NAME is replaced by the macro's text, when the result fits.
void substitute_include_macro(char* text) {
  size_t at = text[0] == '"' ? 1 : 0;
  if (std::strncmp(text + at, "-S", 2) != 0) return;
  size_t name_start = at + 2;
  size_t name_end = name_start;
  while (text[name_end] && is_ident_char(static_cast<signed char>(text[name_end]))) ++name_end;
  if (name_end == name_start) return;
  char name[kLineMax + 1];
  std::memcpy(name, text + name_start, name_end - name_start);
  name[name_end - name_start] = 0;
  defn* macro = st_get_macro(name, 0);
  if (!macro || !macro->body->text) return;
  size_t body = std::strlen(macro->body->text);
  size_t rest = std::strlen(text + name_end);
  if (name_start + body + rest >= kLineMax + 1) return;
  std::memmove(text + name_start + body, text + name_end, rest + 1);
  std::memcpy(text + name_start, macro->body->text, body);
}

void run_cmdflag(char* text) {
  substitute_include_macro(text);
  do_cmdflag(text);
}

void pragma_cmdflag() {
  char text[kLineMax + 1];
  int end = read_rest_of_line(skip_blanks(next_char()), text);
  run_cmdflag(text);
  if (end != LX_EOI) lx_newline();
}

void mark_once() {
  filedef* file = dir_current_file();
  if (file) file->noreopen = 1;
  if (maint_bit(0) || maint_bit(2))
    trace_line("#pragma once %lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(file)));
}

// Skips whole lines up to one that reads "#pragma endasm" (which is skipped
// too), the end of the input, or the end of the file the block began in.
void pragma_asm() {
  FileWatch watch;
  for (;;) {
    int c = skip_blanks(next_char());
    if (watch.left()) {
      if (c != LX_EOI) unget_char();
      return;
    }
    if (c == LX_EOI) return;
    if (c == '#') {
      char word[16];
      c = dir_read_word(skip_blanks(next_char()), word, sizeof word);
      if (std::strcmp(word, "pragma") == 0) {
        c = dir_read_word(skip_blanks(c), word, sizeof word);
        if (std::strcmp(word, "endasm") == 0) {
          dir_skip_after_char(c);
          return;
        }
      }
    }
    dir_skip_after_char(c);
  }
}

// push_macro and pop_macro without their '(' (`name_given` false: the
// string is missing too) or with the macro's name.
void warn_push_pop(bool push, bool name_given) {
  if (!name_given)
    msg_warning(push ? "incorrect #pragma push_macro ignored" : "incorrect #pragma pop_macro ignored", 0);
  else
    msg_warning(push ? "#pragma push_macro ignored because name not found"
                     : "#pragma pop_macro ignored because name not found",
                0);
}

void push_or_pop_macro(bool push, const char* name) {
  defn* macro = st_get_macro(name, 4);
  if (macro && macro->body)
    gen_macrouse(macro, lx_pos, 3);
  else
    gen_undefmacroref(name, lx_pos);
  if (maint_bit(10) || maint_bit(2)) trace_line("do_pragma: %s %s", push ? "push_macro" : "pop_macro", name);
  if (push) {
    st_push_macro(macro);
  } else if (dir_macro_in_use(macro)) {
    macro_in_use_refused(name);
  } else {
    st_pop_macro(macro);
  }
}

// #pragma push_macro("NAME") and pop_macro("NAME"). Returns the code of the
// last token read.
int pragma_push_pop(bool push) {
  DirectiveToken t;
  int code = pp_scan(&t, 0);
  if (code != '(') {
    warn_push_pop(push, false);
    return code;
  }
  code = pp_scan(&t, 0);
  if (code != PP_STRING) {
    warn_push_pop(push, true);
    return code;
  }
  push_or_pop_macro(push, t.text);
  return code;
}

void add_asm_function(const char* name) {
  sem_AsmFunctions = lst_push_front(pool_strdup(name), sem_AsmFunctions);
  if (maint_bit(2)) trace_line("do_macro added %s to sem_AsmFunctions", name);
}

int pragma_inline_asm() {
  DirectiveToken t;
  int code = pp_scan(&t, 0);
  if (code == '(') code = pp_scan(&t, 0);
  if (code == PP_IDENT) add_asm_function(t.text);
  return code;
}

// The words of a pragma operator's text: blanks, names, single characters
// and string literals (whose escapes are kept as written, as the line's
// tokenizer keeps them).
struct PragmaWords {
  const char* p;

  void blanks() {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  }
  bool take(char c) {
    blanks();
    if (*p != c) return false;
    ++p;
    return true;
  }
  // A name into `out` (kLineMax + 1 bytes); false when none stands here.
  bool name(char* out) {
    blanks();
    int n = 0;
    while (is_ident_char(static_cast<signed char>(*p))) {
      if (n < kLineMax) out[n++] = *p;
      ++p;
    }
    out[n] = 0;
    return n > 0;
  }
  bool string(char* out) {
    if (!take('"')) return false;
    int n = 0;
    while (*p && *p != '"') {
      if (*p == '\\' && p[1]) {
        if (n < kLineMax) out[n++] = *p;
        ++p;
      }
      if (n < kLineMax) out[n++] = *p;
      ++p;
    }
    out[n] = 0;
    return take('"');
  }
};

void text_push_pop(bool push, PragmaWords& words) {
  char name[kLineMax + 1];
  if (!words.take('('))
    warn_push_pop(push, false);
  else if (!words.string(name))
    warn_push_pop(push, true);
  else
    push_or_pop_macro(push, name);
}

}  // namespace

void do_pragma() {
  DirectiveToken t;
  const char* name = pp_get_ident(&t, 1);
  int code = t.code;
  if (!name) {
    dir_skip_after_token(code);
    return;
  }
  if (std::strcmp(name, "cmdflag") == 0) {
    pragma_cmdflag();
    return;
  }
  if (std::strcmp(name, "analyze") == 0) return;  // the scanner reads on
  if (std::strcmp(name, "asm") == 0) {
    dir_skip_after_token(code);
    pragma_asm();
    return;
  }
  if (std::strcmp(name, "once") == 0) {
    mark_once();
  } else if (std::strcmp(name, "push_macro") == 0) {
    code = pragma_push_pop(true);
  } else if (std::strcmp(name, "pop_macro") == 0) {
    code = pragma_push_pop(false);
  } else if (std::strcmp(name, "inline_asm") == 0) {
    code = pragma_inline_asm();
  }
  dir_skip_after_token(code);
}

void do_pragma_text(const char* text) {
  PragmaWords words{text};
  char name[kLineMax + 1];
  if (!words.name(name)) return;
  if (maint_bit(10) || maint_bit(2)) trace_line("_Pragma: %s", text);
  if (std::strcmp(name, "cmdflag") == 0) {
    char rest[kLineMax + 1];
    words.blanks();
    std::snprintf(rest, sizeof rest, "%s", words.p);
    run_cmdflag(rest);
  } else if (std::strcmp(name, "analyze") == 0) {
    // The rest of the text is source text, as the rest of the line is.
    words.blanks();
    if (*words.p) InsertText(pool_strdup(words.p), static_cast<int>(std::strlen(words.p)));
  } else if (std::strcmp(name, "once") == 0) {
    mark_once();
  } else if (std::strcmp(name, "push_macro") == 0) {
    text_push_pop(true, words);
  } else if (std::strcmp(name, "pop_macro") == 0) {
    text_push_pop(false, words);
  } else if (std::strcmp(name, "inline_asm") == 0) {
    char function[kLineMax + 1];
    words.take('(');
    if (words.name(function)) add_asm_function(function);
  }
}
