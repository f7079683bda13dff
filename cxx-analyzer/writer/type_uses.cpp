// Type uses outside declarations: the uses the token layer meets, queued
// until the parser knows whose they are; the type references inside an
// expression (casts, sizeof); and the declared-by link.
#include <string>
#include <vector>

#include "def_records.h"
#include "option_words.h"
#include "pool.h"
#include "ref_records.h"
#include "writer_hooks.h"
#include "writer_state.h"

// A queued type use, newest first.
struct PendingTypeUse {
  defn* type;
  filedef* file;
  int32_t line;
  int32_t column;
  PendingTypeUse* next;
};

void gen_addtypeuse(defn* type, SourcePos pos) {
  if (!type || !gen.curfile || !opt_types || !gen_writing(pos)) return;
  auto* use = static_cast<PendingTypeUse*>(pool_alloc(sizeof(PendingTypeUse)));
  *use = PendingTypeUse{type, pos.file, pos.line, pos.column, gen.typeuses};
  gen.typeuses = use;
}

void gen_flush_typeuses_owned(defn* owner) {
  PendingTypeUse* list = gen.typeuses;
  gen.typeuses = nullptr;
  for (PendingTypeUse* use = list; use; use = use->next)
    gen_hasref(use->type, owner, SourcePos{use->file, use->line, use->column});
}

void gen_flush_typeuses() { gen_flush_typeuses_owned(nullptr); }

void gen_expr_typerefs(expdesc* expr) {
  if (!expr || !opt_vars || !gen_writing(expr->pos)) return;
  gen_reopen();
  // What is still to walk waits on a stack of its own, in the order of
  // the expression: a braced list or a sum of any length is walked without
  // deepening the process stack.
  std::vector<expdesc*> pending;
  for (expdesc* e = expr;;) {
    while (e) {
      if (e->kind <= ED_DEREF) {
        // A local variable or parameter that is not tracked has no entity in
        // the database, so there is nothing for its use to name; nor has a
        // name no declaration was seen for, such as a variable named in its
        // own initializer (`struct T *p = (typeof(*p) *)q;`, `int n =
        // sizeof(n);`), which the initializer is read before.
        if (e->def && !gen_is_unwritten_template_param(e->def) && !gen_unknown_name(e->def) &&
            gen_HasEntity(e->def)) {
          const char* name = gen_defname(e->def);
          VdbPos p{e->pos.line, e->pos.column};
          if (name && *name) vdb_link('q', name, VdbQuote::always, "|", VdbQuote::as_needed, &p);
        }
        e = e->ed1;
      } else if (e->kind == ED_SUBSCRIPT || e->kind == ED_ARG || e->kind == ED_SEQUENCE) {
        if (e->ed2) pending.push_back(e->ed2);
        e = e->ed1;
      } else if (e->kind == ED_CONDITIONAL) {
        if (e->cond) pending.push_back(e->cond);
        if (e->ed2) pending.push_back(e->ed2);
        e = e->ed1;
      } else {
        e = nullptr;
      }
    }
    if (pending.empty()) return;
    e = pending.back();
    pending.pop_back();
  }
}

void gen_declref(defn* def, defn* target, SourcePos pos) {
  if (!gen.curfile || !def || !target || !gen_writing(pos)) return;
  gen_reopen();
  if (!target->text) {
    target->text = const_cast<char*>(gen_aggrname(target));
    vdb_entity2('I', 't', gen_defname(target), target->name, VdbQuote::always);
  }
  VdbPos p{pos.line, pos.column};
  vdb_link('d', gen_defname(def), VdbQuote::as_needed, gen_defname(target), VdbQuote::as_needed, &p);
}
