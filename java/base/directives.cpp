// The preprocessor directives of velmor-java: the dispatcher, conditionals
// and skipped blocks, #define and #undef, the inclusion directives, #pragma,
// #asm, #error and the line-number forms.
//
// A handler consumes the rest of its line (pp_skip_rest), unless the line
// end was read already: then nothing more is read, so a directive line is
// never counted twice nor the next line swallowed.
#include <cstring>
#include <string>

#include "char_class.h"
#include "diag.h"
#include "file_track.h"
#include "input.h"
#include "macro_def.h"
#include "memory.h"
#include "options.h"
#include "pp_lex.h"
#include "run_state.h"
#include "text.h"
#include "token.h"
#include "trace_bits.h"
#include "writer.h"

namespace jv {

// Indexed by nestlevel: 0 while the conditional may still take #elif or #else, nonzero once its
// #else was met.
uint8_t if_state[256] = {};

namespace {

constexpr int kLineTextMax = 1024;

// Bytes arrive signed, so the cast turns -127 into 0x81 before the ranges are tested. The second
// byte of a Shift-JIS pair can have the value of a backslash, which is why the scanners ask about
// the byte before one.
bool is_sjis_lead(int c) {
  auto u = static_cast<unsigned char>(c);
  return (u >= 0x80 && u <= 0x9F) || (u >= 0xE0 && u <= 0xFC);
}

bool is_newline(int c) { return char_class(c) == CC_NEWLINE; }

const char* cur_name() { return lx_token.pos.file != nullptr ? lx_file_name(lx_token.pos.file) : "???"; }

bool traced() { return tr(0x4100) || tr(TR_GENERAL); }

// The nestlevel saved for the current include depth. Conditionals at or below it belong to an
// including file, so #elif, #else and #endif must leave them alone. Outside the table's range it
// is -1, and each level from 0 up counts as open.
int entry_level() { return nestcount >= 0 && nestcount <= kMaxIncludeDepth ? svnestlevel[nestcount] : -1; }

SourcePos token_pos() { return SourcePos{lx_token.pos.file, lx_token.pos.line, lx_token.pos.column}; }

// A line end that a handler read itself is counted.
void count_line_end(int c) {
  // VT, FF and CR also end a line for is_newline, but only LF advances the count, so a CR LF pair
  // would add one line and not two.
  if (c == '\n') lx_newline();
}

// The rest of the line after blanks, at most 1,024 characters (the rest is
// skipped with the line); a backslash before a line end continues it unless
// `continuation` is off or it follows a Shift-JIS lead byte.
std::string rest_of_line(bool continuation) {
  std::string text;
  int prev = 0;
  int c = skip_blanks(lx_getc());
  for (;; c = lx_getc()) {
    if (c == kEndOfInput) break;
    if (is_newline(c)) {
      count_line_end(c);
      break;
    }
    if (continuation && c == '\\' && !is_sjis_lead(prev)) {
      int d = lx_getc();
      // Both the backslash and the line end are dropped: "ab\" followed by a line "cd" gives
      // "abcd".
      if (is_newline(d)) {
        count_line_end(d);
        prev = d;
        continue;
      }
      // Put back so that the loop examines it in its turn; a second backslash can itself begin a
      // continuation.
      lx_ungetc();
    }
    if (text.size() < kLineTextMax) text += static_cast<char>(c);
    prev = c;
  }
  // Marks the line as read: do_error and the cmdflag branch of do_pragma return after this without
  // pp_skip_rest.
  pp_token.code = PP_EOL;
  return text;
}

// Skips the lines up to one whose first character after blanks and
// comments is '#' (read); false at the end of the input, or when the file
// `within` (if given) has ended.
bool next_directive_line(const InputSource* within) {
  for (;;) {
    if (lx_file_ended(within)) return false;
    int c = skip_blanks(lx_getc());
    if (c == kEndOfInput) return false;
    if (c == '#') return true;
    // A blank line was read up to its end already; skipline here would drop the line after it.
    if (is_newline(c))
      count_line_end(c);
    else
      skipline();
  }
}

// ---- conditionals ----

void do_if() {
  if (traced()) trace_line("do_if: file=%s line=%d nestlevel=%d", cur_name(), lx_pos.line, nestlevel);
  // Pushed before any skipping, because skip_block takes the current nestlevel as the level whose
  // end it looks for.
  push_ifstate();
  // Mode 0 can stop at this level's #else or at a true #elif. After a true condition the group is
  // read normally, and do_elif or do_else later skips the remaining groups.
  if (ifexpr() == 0) skip_block(0);
}

void do_ifdef(bool ifndef) {
  if (traced())
    trace_line("%s: file=%s line=%d nestlevel=%d", ifndef ? "ifndef" : "ifdef", cur_name(), lx_pos.line, nestlevel);
  push_ifstate();
  char* name = pp_get_ident(0);
  if (name == nullptr) {
    msg_warning("illegal #ifdef construction", 0);
    pp_skip_rest();
    // Without a name there is no condition to test, so #ifdef and #ifndef alike skip their first
    // group.
    skip_block(0);
    return;
  }
  defn* macro = st_get_macro(name);
  // A record without a body counts as undefined, so a macro can be known to the symbol table and
  // still fail the test.
  bool defined = macro != nullptr && macro->body != nullptr;
  if (defined)
    gen_macroref(macro, token_pos(), 0);
  else
    gen_undefmacroref(name, token_pos());
  filedef* file = lx_token.pos.file;
  // An #ifndef that is the file's first counted statement, with no code lines before it, makes its
  // name the candidate include guard. do_directive has counted this directive already, hence 1 and
  // not 0.
  if (ifndef && file != nullptr && st_get_stmtcnt(file) == 1 && lx_pos.codelines == 0)
    file->include_once = pool_strdup(name);
  pp_skip_rest();
  // #ifdef skips when the name is undefined (false == false), #ifndef when it is defined (true ==
  // true).
  if (defined == ifndef) skip_block(0);
}

// Reached when an earlier group was read, since skip_block itself evaluates an #elif that it meets
// while looking for a group. The expression is therefore dropped unevaluated and the other groups
// are skipped.
void do_elif() {
  if (traced()) trace_line("do_elif: file=%s line=%d nestlevel=%d", cur_name(), lx_pos.line, nestlevel);
  pp_skip_rest();
  if (nestlevel > entry_level() && if_state[nestlevel] == 0) {
    --nestlevel;
    push_ifstate();
    skip_block(1);
  } else {
    msg_error("#elif without corresponding #if", 0);
  }
}

void do_else() {
  if (traced()) trace_line("do_else: file=%s line=%d nestlevel=%d", cur_name(), lx_pos.line, nestlevel);
  pp_skip_rest();
  if (nestlevel > entry_level() && if_state[nestlevel] == 0) {
    if_state[nestlevel] = 1;
    // Mode 1 passes this level's #else and #elif lines and stops at its #endif, because one group
    // was read already.
    skip_block(1);
  } else {
    msg_error("#else without corresponding #if", 0);
  }
}

void do_endif() {
  if (traced())
    trace_line("do_endif: file=%s line=%d nestcount=%d nestlevel=%d svnestlevel=%d", cur_name(), lx_pos.line,
               nestcount, nestlevel, entry_level());
  pp_skip_rest();
  if (nestlevel <= entry_level()) {
    msg_error("#endif without corresponding #if", 0);
    return;
  }
  --nestlevel;
  filedef* file = lx_token.pos.file;
  if (nestlevel == entry_level() && file != nullptr && file->include_once != nullptr) {
    // The first #endif back at the entry level stores the statement count. If another one follows,
    // the file holds more than one outermost conditional, so it is not wrapped in a single guard
    // and include_once is dropped.
    if (file->guard_stmtcnt == 0)
      file->guard_stmtcnt = st_get_stmtcnt(file);
    else
      file->include_once = nullptr;
  }
}

// ---- definitions ----

struct Formals {
  char buffer[1024];
  int used = 0;
  // Each name points into buffer, so a copied Formals would still refer to the original. The 32
  // entries match the 32 bits of the mask that scan_macro_body fills.
  const char* names[32];
  int count = 0;
};

// Answers the position counted from 1, so that 0 can mean "not a formal" and the index byte stored
// in a body is never the terminator.
int find_formal(const Formals& f, const char* name) {
  for (int i = 0; i < f.count; i++)
    if (std::strcmp(f.names[i], name) == 0) return i + 1;
  return 0;
}

// Far below every variadic result: with 1 to 32 formals those run from -3 to -34.
constexpr int kFormalError = -10000;

// A failed formal list: its line is skipped unless the failing character
// ended it.
int formal_error(const char* message, int c) {
  msg_error(message, 0);
  if (is_newline(c))
    count_line_end(c);
  else if (c != kEndOfInput)
    skipline();
  return kFormalError;
}

// Answers the first character after the identifier for the caller to go on with. Characters beyond
// 256 are read but not stored, so names that differ only after that compare equal.
int read_ident(int c, std::string& name) {
  name.clear();
  while (c != kEndOfInput && is_ident_char(c)) {
    if (name.size() < 256) name += static_cast<char>(c);
    c = lx_getc();
  }
  return c;
}

// After "(": the number of formals, -2 - number for a variadic list, or
// kFormalError.
int get_formals(Formals& f) {
  bool variadic = false;
  int c = skip_blanks_cont(lx_getc());
  // An empty list gives 0, distinct from the -1 that do_define keeps for a macro without
  // parentheses.
  if (c == ')') return 0;
  for (;;) {
    std::string name;
    if (c == '.') {
      if (lx_getc() != '.' || lx_getc() != '.') return formal_error("#define: bad formal parameter, found illegal dot", c);
      // A bare "..." is entered under the name "$", which find_formal can then match in the body.
      name = "$";
      variadic = true;
      c = lx_getc();
    } else if (char_class(c) == CC_IDENT) {
      c = skip_blanks_cont(read_ident(c, name));
      if (c == '.') {
        if (lx_getc() != '.' || lx_getc() != '.') return formal_error("#define: bad formal parameter, found illegal dot", c);
        variadic = true;
        c = lx_getc();
      }
    } else {
      return formal_error("#define: bad formal parameter", c);
    }
    // Formals after the 32nd are still checked for syntax but not stored, so their uses in the
    // body stay plain text.
    if (f.count < 32) {
      // A duplicate is stored all the same, because it holds a position in the argument list;
      // find_formal answers the first of the two.
      if (find_formal(f, name.c_str()) != 0) msg_warning("formal parameter \"%s\" already used", name.c_str());
      // Three names of 256 characters take 771 bytes with their terminators; a fourth would need
      // 1,028 and is fatal.
      if (f.used + static_cast<int>(name.size()) + 1 > static_cast<int>(sizeof f.buffer))
        msg_fatal("formal parameter buffer overflow", 0);
      std::memcpy(f.buffer + f.used, name.c_str(), name.size() + 1);
      f.names[f.count++] = f.buffer + f.used;
      f.used += static_cast<int>(name.size()) + 1;
    }
    c = skip_blanks_cont(c);
    if (c == ')') break;
    if (c != ',') return formal_error("#define: bad formal parameter list", c);
    c = skip_blanks_cont(lx_getc());
  }
  // For (a, b, ...) the count is 3 and the result -5; do_define gets the 3 back as -2 - (-5).
  return variadic ? -2 - f.count : f.count;
}

// A growing pool buffer of a replacement text.
struct BodyText {
  char* text;
  int length = 0;
  int size = 16;
  BodyText() : text(static_cast<char*>(pool_alloc(16, TAG_MACROS))) {}
  void add(int c) {
    // One byte is kept for the terminator: at size 16 the sixteenth character finds 15 + 1 >= 16
    // and moves the text to 32 bytes first. The outgrown buffer is left to the pool.
    if (length + 1 >= size) {
      char* bigger = static_cast<char*>(pool_alloc(static_cast<size_t>(size) * 2, TAG_MACROS));
      std::memcpy(bigger, text, static_cast<size_t>(length));
      text = bigger;
      size *= 2;
    }
    text[length++] = static_cast<char>(c);
    text[length] = '\0';
  }
};

// The replacement text from `c` to the line end; answers the character that
// ended it (a line end, not yet counted, or the end of input). A formal is
// stored as the byte 1 and its index; a byte 1 of the source as a blank.
int scan_macro_body(int c, const Formals& f, bool with_formals, BodyText& body, uint32_t* nosubst) {
  int last_formal = 0;       // the formal of the last identifier read (0: none)
  bool after_formal = false;  // nothing since the last formal
  // Set after a ## whose left side is not a formal, so that a formal on its right gets marked.
  bool paste = false;
  // Formal 1 sets bit 0 and formal 32 sets bit 31; 0 means no formal and sets nothing.
  auto mark = [&](int formal) {
    if (formal > 0) *nosubst |= 1u << (formal - 1);
  };
  for (;;) {
    if (c == kEndOfInput || is_newline(c)) return c;
    if (c == '\\') {
      int d = lx_getc();
      if (is_newline(d)) {
        // Unlike in rest_of_line, a continued line leaves a blank, which keeps the words on both
        // sides apart.
        body.add(' ');
        count_line_end(d);
        c = lx_getc();
        after_formal = false;
        continue;
      }
      body.add('\\');
      after_formal = false;
      paste = false;
      // The character after the backslash goes round the loop again, since it may begin an
      // identifier, a quote or a comment.
      c = d;
      continue;
    }
    if (c == '"' || c == '\'') {
      int quote = c;
      int prev = 0;
      body.add(c);
      for (;;) {
        int d = lx_getc();
        if (d == kEndOfInput) break;
        if (is_newline(d)) {
          count_line_end(d);
          continue;
        }
        body.add(d == 1 ? ' ' : d);
        // The character after a backslash is copied without a test, so \" does not close the
        // string. After a Shift-JIS lead byte the backslash is the second half of a character, and
        // a quote that follows does close it.
        if (d == '\\' && !is_sjis_lead(prev)) {
          int e = lx_getc();
          if (e == kEndOfInput) break;
          if (is_newline(e)) {
            count_line_end(e);
            prev = e;
            continue;
          }
          body.add(e == 1 ? ' ' : e);
          prev = e;
          continue;
        }
        if (d == quote) break;
        prev = d;
      }
      after_formal = false;
      paste = false;
      c = lx_getc();
      continue;
    }
    if (c == '/') {
      int d = lx_getc();
      if (d == '*') {
        skipcomment();
        // A comment leaves one blank and touches neither after_formal nor paste, so a formal
        // followed by a comment and then ## is still marked.
        body.add(' ');
        c = lx_getc();
        continue;
      }
      if (d == '/') {
        // A line comment ends the text, unless a backslash before its line
        // end continues it.
        int prev = 0, before = 0;
        for (;;) {
          int e = lx_getc();
          if (e == kEndOfInput) return e;
          if (is_newline(e)) {
            // The byte before the backslash decides whether it is a real one or the second half of
            // a Shift-JIS character.
            if (prev == '\\' && !is_sjis_lead(before)) {
              body.add(' ');
              count_line_end(e);
              break;
            }
            return e;
          }
          before = prev;
          prev = e;
        }
        c = lx_getc();
        continue;
      }
      body.add('/');
      after_formal = false;
      paste = false;
      c = d;
      continue;
    }
    if (char_class(c) == CC_IDENT) {
      std::string name;
      c = read_ident(c, name);
      int formal = with_formals ? find_formal(f, name.c_str()) : 0;
      if (formal != 0) {
        body.add(1);
        body.add(formal);
        if (paste) mark(formal);
        paste = false;
        after_formal = true;
      } else {
        for (char ch : name) body.add(ch);
        after_formal = false;
        paste = false;
      }
      last_formal = formal;
      continue;
    }
    if (c == '#') {
      body.add('#');
      // A # after a formal, blanks aside, marks that formal at once; the second # of a ## then
      // goes round the loop as a character of its own.
      if (after_formal) {
        mark(last_formal);
        after_formal = false;
        c = lx_getc();
        continue;
      }
      int d = lx_getc();
      if (d == '#') {
        body.add('#');
        if (last_formal != 0) {
          mark(last_formal);
          paste = false;
        } else {
          // In x_ ## n, with only n a formal, last_formal is 0 here, so paste carries the mark
          // over to n.
          paste = true;
        }
        c = lx_getc();
      } else {
        c = d;
      }
      continue;
    }
    body.add(c == 1 ? ' ' : c);
    // Blanks leave both states alone, so "a ##" is treated like "a##".
    if (char_class(c) != CC_BLANK) {
      after_formal = false;
      paste = false;
    }
    c = lx_getc();
  }
}

void do_define() {
  // Taken before the body is read, because continued lines move lx_pos.line on while the record
  // needs the directive's line.
  int line = lx_pos.line;
  char* name = pp_get_ident(0);
  if (name == nullptr) {
    msg_error("#define: illegal macro name", 0);
    pp_skip_rest();
    return;
  }
  char* macro_name = pool_strdup(name);
  Formals formals;
  int nformals = -1;
  uint8_t flags = 0;
  int c = lx_getc();
  // No blanks are skipped before this test: in "#define F (x)" the parenthesis belongs to the body
  // and F has no formals.
  if (c == '(') {
    int r = get_formals(formals);
    if (r == kFormalError) {
      pp_token.code = PP_EOL;
      return;
    }
    if (r < 0) {
      flags |= MB_VARIADIC;
      r = -2 - r;
    }
    nformals = r;
    c = lx_getc();
  }
  c = skip_blanks(c);
  BodyText body;
  uint32_t nosubst = 0;
  c = scan_macro_body(c, formals, nformals > 0, body, &nosubst);
  pp_token.code = PP_EOL;
  defn* macro = macro_def(macro_name, body.text, nformals, body.length, flags, nosubst);
  if (macro != nullptr) gen_macrodef(macro, line);
  // Counted last, so that lx_pos still stands on the directive's final line while macro_def and
  // gen_macrodef run.
  count_line_end(c);
}

void do_undef() {
  char* name = pp_get_ident(0);
  if (name == nullptr) {
    msg_error("illegal #undef construction", 0);
  } else {
    defn* macro = st_get_macro(name);
    if (macro != nullptr && macro->body != nullptr) {
      // The reference is recorded while the macro still has its body; macro_undef must come after.
      gen_macroref(macro, token_pos(), 0);
      macro_undef(macro);
    } else {
      gen_undefmacroref(name, token_pos());
    }
  }
  pp_skip_rest();
}

// ---- inclusion ----

// The operand of an inclusion directive: a file specifier or string (and
// any strings after it); `code` its token code, 0 for anything else.
struct Operand {
  std::string name;
  int code = 0;
};

Operand read_operand() {
  Operand op;
  // The mode is on for the first token only, so that <a.h> can be read as one file specifier and
  // the tokens after it normally.
  pp_filespec_mode = 1;
  int code = pp_lex(0);
  pp_filespec_mode = 0;
  if (code != PP_FILESPEC && code != PP_STRING) return op;
  op.code = code;
  op.name = pp_token.text;
  while ((code = pp_lex(0)) == PP_STRING) op.name += pp_token.text;
  return op;
}

// Opens `name` along the system list and the user list whose first entry
// stands for the current file's directory (skipped for a file specifier).
void include_file(std::string name, int code, int base_name) {
  // Refilled for each inclusion, since the current directory changes from file to file; "." serves
  // when none is known.
  if (glbIncludes != nullptr && glbIncludes->first != nullptr)
    glbIncludes->first->value = const_cast<char*>(lx_pos.dir != nullptr ? lx_pos.dir : ".");
  char* path = path_normalize(pool_strdup(name.c_str()));
  if (glbOpt.lci) str_lower(path);
  PoolList second = {nullptr, nullptr};
  PoolList* user = glbIncludes;
  if (code == PP_FILESPEC && glbIncludes != nullptr && glbIncludes->first != nullptr) {
    // The shortened list lives on the stack and shares the nodes after the first, so glbIncludes
    // itself stays whole. Its last is null when the directory entry was the only one.
    second = PoolList{glbIncludes->first->next, glbIncludes->first->next != nullptr ? glbIncludes->last : nullptr};
    user = &second;
  }
  open_include(path, glbSysincludes, user, base_name);
}

void do_include() {
  int c = skip_blanks(lx_getc());
  std::string name;
  int code = 0;
  if (c == '<' || c == '"') {
    // The delimiter goes back so that pp_lex sees the whole operand from its start.
    lx_ungetc();
    Operand op = read_operand();
    name = op.name;
    code = op.code;
    pp_skip_rest();
  }
  // After a '<' or '"' without a usable operand the line was already skipped, so nothing more may
  // be read here; the name is empty and the function returns below.
  if (code == 0 && c != '<' && c != '"') {
    // The rest of the line, from the offending word on, is taken as the name.
    std::string word;
    for (size_t i = 0; c != kEndOfInput && !is_newline(c); c = lx_getc(), i++) {
      if (name.size() < kLineTextMax) name += static_cast<char>(c);
      // The word grows only while its length equals i, so it stops at the first other character:
      // foo.h gives the word foo and the name foo.h.
      if (word.size() == i && is_ident_char(c)) word += static_cast<char>(c);
    }
    msg_syntax("warning", "bad include syntax at", word.c_str());
    count_line_end(c);
    pp_token.code = PP_EOL;
  }
  if (tr(TR_GENERAL1 | TR_GENERAL))
    trace_line("do_include: name=%s, line=%d, incdelimiter=%c", name.c_str(), lx_token.pos.line,
               code == PP_FILESPEC ? '<' : code == PP_STRING ? '"' : (name.empty() ? ' ' : name[0]));
  if (name.empty()) return;
  include_file(name, code, 0);
}

void do_import() {
  Operand op = read_operand();
  pp_skip_rest();
  if (op.code == 0) {
    msg_error("bad import syntax", 0);
    return;
  }
  if (traced()) trace_line("do_import: name=%s, line=%d", op.name.c_str(), lx_token.pos.line);
  size_t dot = op.name.rfind('.');
  // The extension is exchanged: lib.tlb is opened as lib.tlh, and a name without a dot as it
  // stands.
  if (dot != std::string::npos) op.name = op.name.substr(0, dot + 1) + "tlh";
  include_file(op.name, op.code, 1);
}

void do_using() {
  Operand op = read_operand();
  pp_skip_rest();
  if (op.code == 0) {
    msg_error("bad using syntax", 0);
    return;
  }
  msg_warning("#using is expecting %s.inc to contain assembly description in C++ syntax", op.name.c_str());
  if (traced()) trace_line("do_using: name=%s, line=%d", op.name.c_str(), lx_token.pos.line);
  // The suffix is added, not exchanged: a.dll gives a.dll.inc. The search below goes without the
  // system list.
  std::string name = op.name + ".inc";
  char* path = path_normalize(pool_strdup(name.c_str()));
  open_include(path, nullptr, glbIncludes, 1);
}

// ---- other directives ----

// Skips lines up to a line "#pragma endasm" (or the end of the input).
void skip_pragma_asm() {
  for (;;) {
    if (!next_directive_line(nullptr)) return;
    pp_reset_token();
    // This call passes the directive's own name; the next one reads the word that is compared with
    // endasm.
    pp_lex(0);
    bool end = pp_lex(0) == PP_IDENT && std::strcmp(pp_token.text, "endasm") == 0;
    pp_skip_rest();
    if (end) return;
  }
}

void do_pragma() {
  if (pp_lex(0) != PP_IDENT) {
    pp_skip_rest();
    return;
  }
  if (std::strcmp(pp_token.text, "cmdflag") == 0) {
    // Continuation is off, so a backslash at the end of the line stays in the text and the next
    // line is not joined.
    std::string text = rest_of_line(false);
    do_cmdflag(text.c_str());
    return;
  }
  // Compared before pp_skip_rest, which may read further tokens into pp_token.
  bool is_asm = std::strcmp(pp_token.text, "asm") == 0;
  pp_skip_rest();
  if (is_asm) skip_pragma_asm();
}

void do_asm() {
  int c = skip_blanks(lx_getc());
  // One of these characters marks the one-line form, of which only this line is dropped. Without
  // it a block follows, and mode 2 skips it up to #endasm.
  if (c == '(' || c == '<' || c == '"') {
    skipline();
    pp_token.code = PP_EOL;
    return;
  }
  if (is_newline(c))
    count_line_end(c);
  else if (c != kEndOfInput)
    skipline();
  pp_token.code = PP_EOL;
  skip_block(2);
}

void do_error() {
  std::string text = rest_of_line(true);
  // The text is passed as an argument and not as the format, so a % in it is printed unchanged.
  msg_error("%s", text.c_str());
}

void do_line(bool have_number) {
  // have_number is true for the form # 12 "file", whose number do_directive has read already.
  if (!have_number && pp_lex(0) != PP_INTEGER) {
    msg_error("#line without linenumber", 0);
    pp_skip_rest();
    return;
  }
  if (tr(TR_MACRO) || tr(TR_GENERAL))
    trace_line("do_line: curline=%d, new line=%d\n", lx_pos.line, pp_token.value);
  // The operands are only read past: the new number goes to the trace above, and lx_pos.line is
  // not changed here.
  if (pp_lex(0) == PP_STRING) pp_lex(0);
  pp_skip_rest();
}

}  // namespace

void push_ifstate() {
  // From 254 the level may still rise to 255, the last index of if_state.
  if (nestlevel > 254) msg_fatal("too many nested #if/#ifdef/#ifndef", 0);
  ++nestlevel;
  if_state[nestlevel] = 0;
}

// Reads directive lines up to the end of a block. Mode 0 follows a false condition and can stop at
// this level's #else or a true #elif; mode 1 follows a group that was read and goes on to #endif;
// mode 2 is an assembler block and also stops at #endasm. The end of the file stops all three.
void skip_block(int mode) {
  ++skip_depth;
  filedef* file = lx_token.pos.file;
  int first_line = lx_pos.line;
  int level = nestlevel;
  // Kept so that the search ends with this file and does not run on into the one that included it.
  InputSource* source = cur_input;
  int last_line = 0, last_column = 0;
  for (;;) {
    if (!next_directive_line(source)) {
      last_line = lx_pos.line;
      last_column = lx_pos.column;
      // A block left open in a file ends with that file.
      if (lx_file_ended(source) && nestcount > 0) lx_finish_file();
      break;
    }
    // Messages of a directive met here stand at its line.
    lx_token.pos.line = lx_pos.line;
    pp_reset_token();
    pp_lex(0);
    // Directives are known by the token of their predefined entry, not by spelling; a line without
    // one gets -1 and is passed over.
    int code = pp_token.code == PP_IDENT && pp_token.def != nullptr && pp_token.def->text.kind == DefText::Kind::token
                   ? pp_token.def->text.token
                   : -1;
    bool ends = false;
    // #else, #elif and #endif act on a conditional of this file only: in an
    // assembler block outside every conditional they change nothing.
    bool open = nestlevel > entry_level();
    // A nested conditional is only counted, its expression not evaluated, so that its #else and
    // #endif are not taken for the block's own.
    if (code == IF || code == TK_IFDEF || code == TK_IFNDEF) {
      push_ifstate();
    } else if (code == ELSE && open) {
      // The nonzero state makes a later #else or #elif of this level an error in do_else and
      // do_elif.
      ++if_state[nestlevel];
      ends = nestlevel == level && mode != 1;
    } else if (code == TK_ELIF && open) {
      if (nestlevel == level && mode != 1) {
        // Leaving and pushing again keeps nestlevel as it was, with a fresh state of 0 for the new
        // group.
        --nestlevel;
        push_ifstate();
        if (ifexpr() != 0) {
          last_line = lx_pos.line;
          last_column = lx_pos.column;
          break;
        }
      }
    } else if (code == TK_ENDIF && open) {
      if (tr(0x4100) || tr(TR_GENERAL))
        trace_line("finding #endif at line %d, nestlevel %d, skiplevel %d", lx_pos.line, nestlevel, level);
      // Compared before the level drops, while nestlevel still names the conditional that this
      // #endif closes.
      ends = nestlevel == level;
      --nestlevel;
    } else if (code == TK_ENDASM) {
      ends = mode == 2;
    }
    pp_skip_rest();
    if (ends) {
      last_line = lx_pos.line;
      last_column = lx_pos.column;
      break;
    }
  }
  --skip_depth;
  bool lower = false;
  // When the same file also stands lower in the include stack, it is being included again from
  // within itself, and no "Omitted" record is written.
  for (int i = 0; i < nestcount && i <= kMaxIncludeDepth; i++)
    if (lx_include_files[i] == file) lower = true;
  if (!lower) qcm_info1("Omitted", SourcePos{file, first_line, 0}, SourcePos{file, last_line, last_column}, nullptr);
  if (tr(0x4100) || tr(TR_GENERAL))
    trace_line("Skipping #if/#asm block (%d) from line %d to line %d", mode, first_line, last_line);
}

void do_directive() {
  pp_reset_token();
  int code = pp_lex(0);
  // A lone # is a valid empty directive; its line end is read already, so nothing is skipped.
  if (code == PP_EOL) return;
  if (code != PP_IDENT && code != PP_INTEGER) {
    msg_error("illegal # line", 0);
    pp_skip_rest();
    return;
  }
  // Counted before the handler runs: do_ifdef expects a count of 1 at a file's first directive.
  if (lx_token.pos.file != nullptr) st_inc_stmtcnt(lx_token.pos.file);
  if (code == PP_INTEGER) {
    do_line(true);
    return;
  }
  const defn* keyword = pp_token.def;
  // An unknown word is passed over without a message. The warning at the end of the switch is for
  // a word that has a token but no case there, such as #endasm outside a block.
  if (keyword == nullptr || keyword->text.kind != DefText::Kind::token) {
    pp_skip_rest();
    return;
  }
  switch (keyword->text.token) {
    case TK_DEFINE: do_define(); break;
    case TK_ELIF: do_elif(); break;
    case TK_ENDIF: do_endif(); break;
    case TK_IFDEF: do_ifdef(false); break;
    case TK_IFNDEF: do_ifdef(true); break;
    case TK_INCLUDE: do_include(); break;
    case TK_LINE: do_line(false); break;
    case TK_UNDEF: do_undef(); break;
    case TK_PRAGMA: do_pragma(); break;
    case TK_ERROR: do_error(); break;
    case ELSE: do_else(); break;
    case IF: do_if(); break;
    case IMPORT: do_import(); break;
    case TK_ASM: do_asm(); break;
    case TK_USING: do_using(); break;
    default:
      msg_warning("%s: unknown control", pp_token.text);
      pp_skip_rest();
      break;
  }
}

}  // namespace jv
