// Storing macro definitions and the definitions of -D options.
//
// Several definitions of one name live side by side when they differ in their
// follow-on texts (a definition that applies only where the name is followed
// by a given text); otherwise a name has one definition record, whose body is
// overwritten in place by a redefinition. An undefined macro keeps its record
// without a body, and a later definition gives it a fresh body.
#include "macro_def.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "char_tables.h"
#include "diag.h"
#include "file_track.h"
#include "input.h"
#include "option_words.h"
#include "pool.h"
#include "streams.h"
#include "symtab.h"

namespace {

constexpr size_t kNameKeep = 1023;    // characters of a formal name that are kept
constexpr size_t kFollowKeep = 4095;  // characters of a follow-on text that are kept
constexpr int kListedBytes = 60;      // bytes of a text that -pdefine shows

bool tracing() { return maint_bit(10) || maint_bit(2); }

unsigned long address(const void* p) {
  return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
}

// The -pdefine line: a formal reference shows as a backquote and the last two
// digits of its index, other control bytes as blanks.
void list_definition(const char* name, const char* text, int nformals) {
  char shown[3 * kListedBytes + 1];
  size_t n = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text ? text : "");
  for (int i = 0; *p && i < kListedBytes; ++i, ++p) {
    if (*p == static_cast<unsigned char>(MB_FORMAL_REF) && p[1] != '\0') {
      int k = p[1];
      shown[n++] = '`';
      shown[n++] = static_cast<char>('0' + (k / 10) % 10);
      shown[n++] = static_cast<char>('0' + k % 10);
      ++p;
      ++i;
    } else {
      shown[n++] = *p < 32 ? ' ' : static_cast<char>(*p);
    }
  }
  shown[n] = '\0';
  if (nformals < 1)
    std::fprintf(glbMsgFile, "        #define %s %s\n", name, shown);
  else
    std::fprintf(glbMsgFile, "        #define %s(~%d~) %s\n", name, nformals, shown);
}

bool is_blank_char(char c) { return c != '\0' && char_class(static_cast<signed char>(c)) == CC_BLANK; }

const char* skip_blank_chars(const char* p) {
  while (is_blank_char(*p)) ++p;
  return p;
}

// A pool copy of the identifier at `*p` (at most kNameKeep characters kept);
// `*p` moves past all of it.
char* read_identifier(const char** p) {
  const char* start = *p;
  const char* q = start;
  while (*q && is_ident_char(static_cast<signed char>(*q))) ++q;
  size_t n = static_cast<size_t>(q - start);
  size_t kept = n < kNameKeep ? n : kNameKeep;
  *p = q;
  return static_cast<char*>(pool_memdup(start, kept, kept + 1));
}

// The position after the character that stopped a formal list.
const char* after_stop(const char* p) { return *p ? p + 1 : p; }

// Everything of the input layer that reading a text could move.
struct InputSnapshot {
  InputSource* source;
  char* ipp;
  char* floor;
  int32_t line, column, code_lines, comment_lines;
  int32_t has_comment, has_code, has_directive, linemode;
};

InputSnapshot take_input_aside() {
  InputSnapshot s{cur_input,      _ipp,          ipp_floor,        LineNumber,
                  lx_column,      lx_codelines,  lx_commentlines,  line_has_comment,
                  line_has_code,  line_has_directive, lx_linemode};
  cur_input = nullptr;
  return s;
}

void put_input_back(const InputSnapshot& s) {
  cur_input = s.source;
  _ipp = s.ipp;
  ipp_floor = s.floor;
  LineNumber = s.line;
  lx_column = s.column;
  lx_codelines = s.code_lines;
  lx_commentlines = s.comment_lines;
  line_has_comment = s.has_comment;
  line_has_code = s.has_code;
  line_has_directive = s.has_directive;
  lx_linemode = s.linemode;
}

}  // namespace

int find_formal(const PoolList* formals, const char* name) {
  if (!formals) return 0;
  int k = 1;
  for (const PoolNode* n = formals->first; n; n = n->next, ++k) {
    const char* formal = n->value.as<const char>();
    if (formal && std::strcmp(formal, name) == 0) return k;
  }
  return 0;
}

defn* macro_def(const char* name, char* text, int nformals, int length, uint8_t flags,
                uint32_t nosubst, char* follow) {
  defn* def = st_get_macro(name, 4);
  if (tracing())
    trace_line("macro_def: %s/%lx, line=%d, nformals=%d, flags=%x, nosubst=%x, follow=%s, text=#%s#",
               name, address(def), lx_pos.line, nformals, flags, nosubst, follow ? follow : "./.",
               text ? text : "");
  MacroBody* body = nullptr;
  if (!def) {
    def = st_add_macro(name);
  } else if (def->body && def->body->follow && follow && std::strcmp(def->body->follow, follow) != 0) {
    def = st_add_macro(name);
  } else if (def->body) {
    MacroBody* old = def->body;
    def->stcl = 0;
    if (macro_text_equal(old->text, text) && !old->follow && !follow) {
      if (tracing()) trace_line("macro_def: redef with same text");
      return def;
    }
    msg_information("redefines \"%s\"", name);
    if (old->flags & MB_IMMUTABLE) {
      if (!(old->flags & MB_VARIADIC)) old->nformals = nformals;
      if (tracing()) trace_line("macro_def: new definition ignored - macro was immutable");
      return nullptr;
    }
    if (tracing()) trace_line("macro_def: redef with different text");
    body = old;
  }
  def->stcl = 0;
  if (!body) {
    body = static_cast<MacroBody*>(pool_alloc(sizeof(MacroBody)));
    def->body = body;
  }
  if (text && std::strncmp(text, "./.", 3) == 0) flags |= MB_EAT_NEXT;
  body->nformals = nformals;
  body->flags = flags;
  body->text = text;
  body->length = length;
  body->nosubst = nosubst;
  body->follow = follow;
  if (opt_pdefine) list_definition(name, text, nformals);
  return def;
}

int get_cmdline_formals(const char** pos, PoolList* formals, const char* macro_name) {
  const char* p = skip_blank_chars(*pos);
  int variadic = 0;
  if (*p == ')') {
    *pos = p + 1;
    return 0;
  }
  for (;;) {
    if (*p && char_class(static_cast<signed char>(*p)) == CC_IDSTART) {
      char* name = read_identifier(&p);
      p = skip_blank_chars(p);
      if (*p == '.') {
        if (p[1] != '.' || p[2] != '.') {
          msg_error("#define: bad formal parameter in %s, found illegal dot", macro_name);
          *pos = after_stop(p);
          return variadic;
        }
        variadic = 1;
        p += 3;
      }
      if (find_formal(formals, name))
        msg_warning("formal parameter \"%s\" already used in command line macro definition", name);
      lst_append(formals, name);
    } else if (*p == '.') {
      if (p[1] != '.' || p[2] != '.') {
        msg_error("#define: bad formal parameter in %s, found illegal dot", macro_name);
        *pos = after_stop(p);
        return variadic;
      }
      variadic = 1;
      p += 3;
      lst_append(formals, pool_strdup("__VA_ARGS__"));
    } else {
      msg_error("#define: bad formal parameter in %s", macro_name);
      *pos = after_stop(p);
      return variadic;
    }
    p = skip_blank_chars(p);
    if (*p == ')') {
      ++p;
      break;
    }
    if (*p != ',') {
      msg_error("#define: bad formal parameter list for %s", macro_name);
      *pos = after_stop(p);
      return variadic;
    }
    p = skip_blank_chars(p + 1);
  }
  // A last parameter named __args__ is the old spelling of a variadic list.
  if (formals->last && std::strcmp(formals->last->value.as<const char>(), "__args__") == 0)
    variadic = 1;
  *pos = p;
  return variadic;
}

char* define_from_text(const char* text, const PoolList* formals, int* length, uint32_t* nosubst) {
  size_t n = std::strlen(text);
  char* copy = static_cast<char*>(pool_memdup(text, n, n + 1));
  // The text is read on an input stack of its own, so that reading can never
  // run on into the file that was being read (a -D option in a pragma line).
  InputSnapshot saved = take_input_aside();
  InsertText(copy, static_cast<int>(n));
  char* body = scan_macro_body(nosubst, formals, length, 0);
  while (cur_input) {
    InputSource* s = cur_input;
    cur_input = s->prev;
  }
  put_input_back(saved);
  return body;
}

void define_cmdline_macro(const char* option_text) {
  const char* p = option_text;
  if (!*p || char_class(static_cast<signed char>(*p)) != CC_IDSTART) {
    msg_error("identifier missing in -D%s", option_text);
    return;
  }
  const char* name_start = p;
  while (*p && is_ident_char(static_cast<signed char>(*p))) ++p;
  size_t name_length = static_cast<size_t>(p - name_start);
  char* name = static_cast<char*>(pool_memdup(name_start, name_length, name_length + 1));
  uint8_t flags = 0;
  char* follow = nullptr;
  if (*p == '`') {
    flags |= MB_IMMUTABLE;
    ++p;
  } else if (*p == '?') {
    const char* start = ++p;
    while (*p) {
      int cls = char_class(static_cast<signed char>(*p));
      if (cls == CC_BLANK || cls == CC_NEWLINE) break;
      ++p;
    }
    size_t n = static_cast<size_t>(p - start);
    size_t kept = n < kFollowKeep ? n : kFollowKeep;
    follow = static_cast<char*>(pool_memdup(start, kept, kept + 1));
  }
  PoolList* formals = nullptr;
  int nformals = -1;
  if (*p == '(') {
    ++p;
    formals = static_cast<PoolList*>(pool_alloc(sizeof(PoolList)));
    if (get_cmdline_formals(&p, formals, name)) flags |= MB_VARIADIC;
    nformals = lst_count(formals);
  }
  p = skip_blank_chars(p);
  char* text;
  int length = 0;
  uint32_t nosubst = 0;
  if (*p == '\0') {
    text = pool_strdup("1");
  } else if (*p == '=') {
    text = define_from_text(p + 1, formals, &length, &nosubst);
  } else {
    msg_error("malformed option -D%s", name);
    return;
  }
  if (redefines_body_in_use(name, text, follow)) {
    macro_in_use_refused(name);
    return;
  }
  macro_def(name, text, nformals, length, flags, nosubst, follow);
}
