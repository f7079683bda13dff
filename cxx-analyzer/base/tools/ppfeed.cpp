// nolk-ppfeed: a test tool that feeds a file or a text through the input
// layer and the directive tokenizer and prints what they produce, one line
// per item, followed by the writer calls they made.
//
//   nolk-ppfeed chars FILE          each character: line, column, code
//   nolk-ppfeed tokens FILE         the directive tokens of every line
//   nolk-ppfeed if EXPR             the value of an #if expression
//   nolk-ppfeed include NAME DIR... the file found for NAME along DIRs
//   nolk-ppfeed directives [OPTION...] FILE
//                                   runs the directives at line starts as
//                                   the scanner does, and prints every other
//                                   line read ("file:line: text"); OPTIONs
//                                   are the analyzer's own (-D, -I, -kr, ...)
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "diag.h"
#include "directives.h"
#include "driver.h"
#include "file_table.h"
#include "option_words.h"
#include "options.h"
#include "paths.h"
#include "file_track.h"
#include "input.h"
#include "macro_expand.h"
#include "pool.h"
#include "pp_lex.h"
#include "recording_writer.h"
#include "streams.h"
#include "symtab.h"
#include "text.h"

namespace {

int usage() {
  fprintf(stderr,
          "usage: nolk-ppfeed chars FILE | tokens FILE | if EXPR | include NAME DIR... |\n"
          "       directives [OPTION...] FILE\n");
  return 2;
}

bool open_main(const char* path) {
  nestcount = -1;
  lx_mainfile = open_include(path, nullptr, nullptr, nullptr, 0, OI_ALLOW_SPECIAL);
  return lx_mainfile != nullptr;
}

void print_chars() {
  for (;;) {
    int line = LineNumber, column = lx_column;
    int c = next_char();
    if (c == LX_EOI) break;
    printf("%d:%d %d%s%c\n", line, column, c, c > 32 && c < 127 ? " " : "",
           c > 32 && c < 127 ? c : ' ');
    if (c == '\n') lx_newline();
  }
}

void print_tokens() {
  DirectiveToken t;
  while (cur_input) {
    int line = LineNumber;
    pp_reset_token();
    int code;
    while ((code = pp_scan(&t, 0)) != PP_EOL) {
      if (code == PP_INTEGER)
        printf("%d integer %lld (%c)\n", line, static_cast<long long>(t.value.value),
               t.value.kind == PPV_UNSIGNED ? 'u' : 's');
      else if (code == PP_IDENT || code == PP_STRING || code == PP_FILESPEC)
        printf("%d %s %s\n", line, pp_token_name(code), t.text);
      else
        printf("%d %s\n", line, pp_token_name(code));
    }
    if (next_char() == LX_EOI) break;
    unget_char();
  }
}

// The scanner's part in directive processing: at every line start the first
// significant character is looked at; '#' runs the directive, any other
// line is printed as it was read.
void feed_directives() {
  for (;;) {
    int c = next_char();
    if (c == LX_EOI) break;
    lx_token.pos.line = LineNumber;  // as the scanner's next token
    c = skip_blanks(c);
    if (c == LX_EOI) break;
    if (c == '#') {
      lx_token.pos.line = LineNumber;
      line_has_directive = 1;
      do_directive();
      continue;
    }
    if (opt_cfrontpt && c == 'P' &&
        (std::strncmp(_ipp, "T_names", 7) == 0 || std::strncmp(_ipp, "T_define", 8) == 0)) {
      lx_token.pos.line = LineNumber;
      line_has_directive = 1;
      do_ptmacro();
      continue;
    }
    int line = LineNumber;
    const char* file = lx_filename ? path_basename(lx_filename) : "-";
    std::string text;
    while (c != LX_EOI && char_class(c) != CC_NEWLINE) {
      text.push_back(static_cast<char>(c));
      c = next_char();
    }
    if (!text.empty()) {
      // The parser would count a statement here.
      line_has_code = 1;
      if (lx_token.pos.file) ++lx_token.pos.file->stmtcnt;
      printf("%s:%d: %s\n", file, line, text.c_str());
    }
    if (c != LX_EOI) lx_newline();
  }
}

// A compilation of FILE with the options before it, as the driver starts
// one, fed through feed_directives.
int run_directives(int argc, char** argv) {
  if (!get_cwd(StartDir, sizeof StartDir)) StartDir[0] = '\0';
  std::vector<char*> options{argv[0]};
  for (int i = 2; i < argc - 1; ++i) options.push_back(argv[i]);
  pool_release();
  st_init();
  init_predefined_macros();
  reset_expansions();  // #if lines expand their macros
  parse_options(static_cast<int>(options.size()), options.data(), OPT_NORMAL);
  writer_calls_clear();
  if (!open_main(argv[argc - 1])) return 1;
  lx_token.pos.file = lx_mainfile;
  feed_directives();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  glbMsgLevel = 3;
  st_init_files();
  st_init();
  init_keywords();
  writer_skip_marklines = true;
  const char* what = argv[1];
  if (strcmp(what, "directives") == 0) {
    int rc = run_directives(argc, argv);
    if (rc != 0) return rc;
  } else if (strcmp(what, "chars") == 0 || strcmp(what, "tokens") == 0) {
    if (!open_main(argv[2])) return 1;
    if (what[0] == 'c')
      print_chars();
    else
      print_tokens();
  } else if (strcmp(what, "if") == 0) {
    size_t n = strlen(argv[2]);
    char* text = static_cast<char*>(pool_alloc(n + 2));
    memcpy(text, argv[2], n);
    text[n] = '\n';
    InsertText(text, static_cast<int>(n + 1));
    printf("value %d\n", ifexpr());
  } else if (strcmp(what, "include") == 0) {
    PoolList* dirs = nullptr;
    for (int i = 3; i < argc; ++i) dirs = lst_append(dirs, pool_strdup(argv[i]));
    nestcount = 0;
    filedef* f = open_include(argv[2], nullptr, dirs, nullptr, 0, 0);
    printf("found %s\n", f ? lx_file_name(f) : "-");
  } else {
    return usage();
  }
  for (const std::string& call : writer_calls) printf("writer: %s\n", call.c_str());
  return 0;
}
