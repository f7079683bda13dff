// macro_def (see macro_def.h). Unlike the C/C++ analyzer, a redefinition is
// not reported and no definition is qualified by a follow-on text: a name
// has one definition record, whose body is overwritten in place.
#include "macro_def.h"

#include <cstring>

#include "diag.h"
#include "memory.h"
#include "text.h"
#include "trace_bits.h"

namespace jv {

namespace {

// The macro record of `name`, with or without a body (st_get_macro finds
// only defined macros).
defn* macro_record(const char* name) {
  for (defn* r = st_table.chains[st_hash(name)]; r != nullptr; r = r->next)
    if (r->kind == DK_MACRO && r->name != nullptr && std::strcmp(r->name, name) == 0) return r;
  return nullptr;
}

}  // namespace

defn* macro_def(const char* name, char* text, int nformals, int length, uint8_t flags, uint32_t nosubst) {
  if (tr(TR_MACRO | TR_GENERAL))
    trace_line("macro_def: %s, nformals=%d, flags=%x, nosubst=%x, text=#%s#", name, nformals, flags, nosubst,
               text != nullptr ? text : "");
  defn* def = macro_record(name);
  MacroBody* body = nullptr;
  if (def != nullptr && def->body != nullptr) {
    MacroBody* old = def->body;
    if (macro_text_equal(old->text, text)) return def;
    // The expander still reads this body: a new text would pull it from
    // under the expansion or the argument collection.
    if (macro_flags_in_use(old->flags)) {
      macro_in_use_refused(name);
      return nullptr;
    }
    if (old->flags & MB_IMMUTABLE) {
      if (!(old->flags & MB_VARIADIC)) old->nformals = nformals;
      return nullptr;
    }
    body = old;
  } else if (def == nullptr) {
    def = st_add_macro(name);
  }
  if (body == nullptr) {
    body = static_cast<MacroBody*>(pool_alloc(sizeof(MacroBody), TAG_MACROS));
    def->body = body;
  }
  if (text != nullptr && std::strncmp(text, "./.", 3) == 0) flags |= MB_EAT_NEXT;
  body->text = text;
  body->nformals = nformals;
  body->length = length;
  body->expansion = 0;
  body->flags = flags;
  body->nosubst = nosubst;
  return def;
}

int macro_undef(defn* macro) {
  if (macro->body != nullptr && macro_flags_in_use(macro->body->flags)) {
    macro_in_use_refused(macro->name);
    return 0;
  }
  macro->body = nullptr;
  return 1;
}

}  // namespace jv
