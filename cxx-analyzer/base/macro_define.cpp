// #define: reads the name, the marks right after it (a backquote for an
// immutable macro, '?' and a follow-on text, '(' and a formal list) and the
// replacement text, and stores the definition through macro_def.
//
// The marks count only directly after the name: "#define F (x)" is an
// object-like macro whose text is "(x)". A formal list that goes wrong keeps
// the names read so far, and the rest of the line becomes the text; a list
// that breaks off at the line end gives an empty text and never reaches into
// the next line. A definition that would replace or change the body of a
// macro the expander is still reading is refused.
#include <cstring>

#include "diag.h"
#include "directive_internal.h"
#include "directives.h"
#include "macro_def.h"
#include "pool.h"
#include "pp_lex.h"
#include "writer.h"

namespace {

constexpr int kMaxFormals = 255;  // a reference holds the index in one byte
constexpr int kFollowMax = 4095;

bool ends_line(int c) { return c == LX_EOI || char_class(c) == CC_NEWLINE; }

// Three dots after the first was read: true when the next two are dots;
// otherwise `*c` is the character that was not one.
bool read_two_dots(int* c) {
  *c = next_char();
  if (*c != '.') return false;
  *c = next_char();
  return *c == '.';
}

// get_formals with the character that ended the list (')' after a good
// list) in `*stop`.
int read_formals(PoolList* list, int* stop) {
  bool variadic = false;
  bool too_many = false;
  auto add = [&](char* name) {
    if (lst_count(list) >= kMaxFormals) {
      if (!too_many) msg_error("#define: bad formal parameter list", 0);
      too_many = true;
      return;
    }
    lst_append(list, name);
  };
  int c = skip_blanks_cont(next_char());
  if (c == ')') {
    *stop = c;
    return 0;
  }
  for (;;) {
    if (char_class(c) == CC_IDSTART) {
      char name[kPPTextMax];
      c = skip_blanks_cont(dir_read_word(c, name, sizeof name));
      if (c == '.') {
        if (!read_two_dots(&c)) {
          msg_error("#define: bad formal parameter, found illegal dot", 0);
          *stop = c;
          return variadic;
        }
        variadic = true;
        c = next_char();
      }
      if (find_formal(list, name)) msg_warning("formal parameter \"%s\" already used", name);
      add(pool_strdup(name));
    } else if (c == '.') {
      if (!read_two_dots(&c)) {
        msg_error("#define: bad formal parameter, found illegal dot", 0);
        *stop = c;
        return variadic;
      }
      variadic = true;
      add(pool_strdup("__VA_ARGS__"));
      c = next_char();
    } else {
      msg_error("#define: bad formal parameter", 0);
      *stop = c;
      return variadic;
    }
    c = skip_blanks_cont(c);
    if (c == ')') break;
    if (c != ',') {
      msg_error("#define: bad formal parameter list", 0);
      *stop = c;
      return variadic;
    }
    c = skip_blanks_cont(next_char());
  }
  *stop = c;
  if (list->last && std::strcmp(list->last->value.as<const char>(), "__args__") == 0) variadic = true;
  return variadic ? 1 : 0;
}

}  // namespace

// Whether storing a definition of `name` with `text` and `follow` would
// replace or change a body that the expander is still reading.
bool redefines_body_in_use(const char* name, const char* text, const char* follow) {
  defn* old = st_get_macro(name, 4);
  if (!dir_macro_in_use(old)) return false;
  const char* old_follow = old->body->follow;
  if (old_follow && follow && std::strcmp(old_follow, follow) != 0) return false;  // a new record
  if (!old_follow && !follow && macro_text_equal(old->body->text ? old->body->text : "", text))
    return false;  // the same definition: nothing changes
  return true;
}

int get_formals(PoolList* list) {
  int stop;
  return read_formals(list, &stop);
}

void do_define(int mode) {
  DirectiveToken t;
  const char* name = pp_get_ident(&t, 0);
  if (!name) {
    msg_error("#define: illegal macro name", 0);
    dir_skip_after_token(t.code);
    return;
  }
  define_after_name(name, mode);
}

void define_after_name(const char* name, int mode) {
  int c = next_char();
  int line = LineNumber;
  uint8_t flags = 0;
  char* follow = nullptr;
  if (c == '`') {
    flags |= MB_IMMUTABLE;
    c = next_char();
  } else if (c == '?') {
    char text[kFollowMax + 1];
    int n = 0;
    for (c = next_char(); !ends_line(c) && char_class(c) != CC_BLANK; c = next_char())
      if (n < kFollowMax) text[n++] = static_cast<char>(c);
    text[n] = 0;
    follow = pool_strdup(text);
  }
  PoolList* formals = nullptr;
  int nformals = -1;
  if (c == '(') {
    formals = static_cast<PoolList*>(pool_alloc(sizeof(PoolList)));
    int stop;
    if (read_formals(formals, &stop)) flags |= MB_VARIADIC;
    nformals = lst_count(formals);
    // After a list that broke off, reading goes on after the character that
    // stopped it, unless that was the line end.
    c = ends_line(stop) ? stop : next_char();
  }
  c = skip_blanks(c);
  char* text;
  int length = 0;
  uint32_t nosubst = 0;
  bool counted_end = true;
  if (ends_line(c) && mode != 2) {
    text = pool_strdup("");
    counted_end = c != LX_EOI;
  } else {
    if (c != LX_EOI) unget_char();
    text = scan_macro_body(&nosubst, formals, &length, mode);
  }
  if (redefines_body_in_use(name, text, follow)) {
    macro_in_use_refused(name);
  } else {
    defn* def = macro_def(pool_strdup(name), text, nformals, length, flags, nosubst, follow);
    if (def) gen_macrodef(def, line);
  }
  if (counted_end) lx_newline();
}
