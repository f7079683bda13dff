// Taking the address of, or dereferencing, an expression descriptor.
//
// The parser's actions describe an expression before they know whether "&"
// or "*" applies to it; `st_mkexpr_refderef_` folds the operator into the
// descriptor tree so that the database writer sees what is read, written or
// called. An "&" of a "*" cancels, and a chain of subscripts and sequences
// carries the operator down to its innermost operand.
#include "pool.h"
#include "symtab.h"
#include "symtab_internal.h"

// The last word of a descriptor as the trace prints it.
static unsigned long def_word(const expdesc* e) {
  switch (e->kind) {
    case ED_CONST_INDEX:
      return 0;
    case ED_CALL:
      return e->callno;
    case ED_CONDITIONAL:
      return st_addr(e->cond);
    default:
      return st_addr(e->def);
  }
}

static expdesc* traced(expdesc* e) {
  if (st_tracing(ST_TRACE_EXPR))
    trace_line("st_mkexpr ED=%lx KIND=%d ED1=%lx ED2=%lx DEF=%lx POS.line=%d", st_addr(e), e->kind,
               st_addr(e->ed1), st_addr(e->ed2), def_word(e), e->pos.line);
  return e;
}

static expdesc* new_expdesc(int kind, const SourcePos& pos, expdesc* ed1, expdesc* ed2) {
  auto* e = static_cast<expdesc*>(pool_alloc(sizeof(expdesc)));
  e->kind = kind;
  e->pos = pos;
  e->ed1 = ed1;
  e->ed2 = ed2;
  return traced(e);
}

static bool is_chain_kind(int kind) { return kind == ED_SEQUENCE || kind == ED_SUBSCRIPT; }

// "&" or "*" applied to a subscript or sequence chain: find the innermost
// chain node P (following ed1) and its operand Q.
static expdesc* refderef_chain(expdesc* ed, int modifier) {
  expdesc* p = ed;
  while (p->ed1 && is_chain_kind(p->ed1->kind)) p = p->ed1;
  expdesc* q = p->ed1;

  if (!q) {
    p->kind = modifier;
  } else if (p->kind == ED_SEQUENCE && !p->def && q->kind == ED_NAME && !q->ed1) {
    p->kind = modifier;
    p->def = q->def;
    p->ed1 = nullptr;
  } else if (q->kind == ED_NAME && modifier == ST_DEREF) {
    q->kind = ED_DEREF;
  } else if (q->kind == ED_DEREF && modifier == ST_ADDRESS) {
    q->kind = ED_NAME;
  } else if (q->kind == ED_ADDRESS && modifier == ST_DEREF) {
    q->kind = ED_NAME;
  } else if (q->kind == ED_ADDRESS && modifier == ST_ADDRESS) {
    // the address of an address: nothing to fold
  } else if (ed->kind == ED_SUBSCRIPT && modifier == ST_ADDRESS && q->kind != ED_DEREF &&
             q->kind != ED_MODIFY && q->kind != ED_CALL) {
    return new_expdesc(ED_ADDRESS, ed->pos, ed, nullptr);
  }
  return ed;
}

expdesc* st_mkexpr_refderef_(expdesc* ed, int modifier) {
  expdesc* result = ed;
  if (ed) {
    switch (ed->kind) {
      case ED_NAME:
        ed->kind = modifier;
        break;
      case ED_ADDRESS:
        if (modifier == ST_DEREF) ed->kind = ed->def ? ED_NAME : ED_SEQUENCE;
        break;
      case ED_DEREF:
        if (modifier == ST_ADDRESS && ed->def && !ed->ed1 && !ed->ed2) ed->kind = ED_NAME;
        break;
      case ED_SEQUENCE:
      case ED_SUBSCRIPT:
        result = refderef_chain(ed, modifier);
        break;
      case ED_MODIFY:
        // "&++x" takes x's address after the modification: keep the
        // modification and put the modified target beside it.
        if (ed->ed1) {
          auto* copy = static_cast<expdesc*>(pool_alloc(sizeof(expdesc)));
          *copy = *ed->ed1;
          traced(copy);
          expdesc* modified = st_mkexpr_refderef_(copy, modifier);
          result = new_expdesc(ED_SEQUENCE, ed->pos, ed, modified);
        }
        break;
      default:
        break;
    }
  }
  if (st_tracing(ST_TRACE_DETAIL))
    trace_line("st_mkexpr_refderef_ modifier=%d -> %lx", modifier, st_addr(result));
  return result;
}
