// The save stack of #pragma push_macro and #pragma pop_macro.
//
// Each macro definition keeps its own stack of save records. A push copies
// the current body (and the writer's text word) into a new record; a pop
// makes the copy in the top record the macro's body again, or leaves the
// macro undefined when nothing was pushed or the pushed macro had no body.
#include "pool.h"
#include "symtab.h"

void st_push_macro(defn* macro) {
  if (!macro || macro->kind != DK_MACRO) return;
  auto* save = static_cast<MacroSave*>(pool_alloc(sizeof(MacroSave)));
  save->link = macro->saved;
  if (macro->body) {
    save->body = *macro->body;
    save->has_body = 1;
  }
  save->text = macro->text;
  macro->saved = save;
}

void st_pop_macro(defn* macro) {
  if (!macro || macro->kind != DK_MACRO) return;
  MacroSave* save = macro->saved;
  if (!save) {
    macro->body = nullptr;
    return;
  }
  macro->saved = save->link;
  macro->body = save->has_body ? &save->body : nullptr;
  if (save->text) macro->text = save->text;
}
