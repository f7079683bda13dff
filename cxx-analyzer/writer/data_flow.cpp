// The data-flow records of a flow node: each expression is flattened into
// its evaluation steps (calls, assignments, conditionals and the expression
// itself); each step becomes an assignment or use record "{= line target
// sources } " or a call record "{c line number called {arg} ... } ".
//
// Descriptor trees can be very deep in either operand (a sum of 100,000
// terms, an initializer of 200,000 elements), so no walk here recurses: each
// walk follows one operand in a loop and keeps what must come after it on an
// explicit stack, which preserves the order of evaluation.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "diag.h"
#include "flow_writer.h"
#include "pool.h"
#include "ref_records.h"
#include "streams.h"
#include "symtab.h"
#include "writer.h"

namespace {

unsigned long address(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

// Kind 6 keeps its call number and kind 9 its condition where the other
// kinds keep their definition; kind 3 keeps a constant index there.
defn* definition_of(const expdesc* e) {
  if (!e) return nullptr;
  switch (e->kind) {
    case ED_CONST_INDEX:
    case ED_CALL:
    case ED_CONDITIONAL:
      return nullptr;
    default:
      return e->def;
  }
}

bool is_function(const defn* d) { return d && (d->kind == DK_FUNCTION || d->kind == DK_FUNCDECL); }

const typedecl* type_of(const defn* d) { return d ? st_as_typedecl(st_get_typeof(d)) : nullptr; }

// The type with renames (typedefs) looked through.
const typedecl* resolved(const typedecl* t) {
  for (int steps = 0; t && t->kind == DK_RENAME && steps < 100; ++steps) t = st_as_typedecl(st_get_typeof(t));
  return t;
}

bool is_array(const defn* d) {
  const typedecl* t = resolved(type_of(d));
  return t && t->kind == DK_ARRAY;
}

bool is_array_of_arrays(const defn* d) {
  const typedecl* t = resolved(type_of(d));
  if (!t || t->kind != DK_ARRAY) return false;
  const typedecl* element = resolved(st_as_typedecl(st_get_typeof(t)));
  return element && element->kind == DK_ARRAY;
}

// The line of a step: that of the first descriptor of its first-operand
// chain that has one; code that continues in another file, or while a file
// switch inside the function is pending, stands at the saved line.
int32_t step_line(const expdesc* e) {
  for (; e; e = e->ed1) {
    if (e->pos.line == 0) continue;
    if (cfd.saved_line && (cfd.gcfFileNestedInFunction != 0 || (e->pos.file && e->pos.file != cfd.gcfFileDef)))
      return cfd.saved_line;
    return e->pos.line;
  }
  return 0;
}

bool names_definition(const expdesc* e, int mode) { return mode != 3 && definition_of(e) != nullptr; }

bool has_operands(const expdesc* e) { return e && (e->ed1 || e->ed2); }

bool trivial(const expdesc* e, int mode) {
  if (!e || e->kind == ED_CONST_INDEX) return true;
  if (e->kind == ED_SUBSCRIPT) return false;
  if (e->kind == ED_CALL || e->kind == ED_CONDITIONAL) return false;
  if (names_definition(e, mode) || names_definition(e->ed1, mode) || names_definition(e->ed2, mode)) return false;
  return !has_operands(e->ed1) && !has_operands(e->ed2);
}

void internal_error(int kind) {
  msg_syntax("internal error", "unexpected expression desc1", std::to_string(kind).c_str());
}

// A new sequence descriptor for the re-linking of an assignment.
expdesc* make_sequence(const SourcePos& pos, expdesc* first, expdesc* second) {
  auto* ed = static_cast<expdesc*>(pool_alloc(sizeof(expdesc)));
  ed->kind = ED_SEQUENCE;
  ed->pos = pos;
  ed->ed1 = first;
  ed->ed2 = second;
  ed->def = nullptr;
  if (maint_bit(5)) {
    trace_line("st_mkexpr ED=%lx KIND=%d ED1=%lx ED2=%lx DEF=%lx POS.line=%d", address(ed), ED_SEQUENCE,
               address(first), address(second), 0ul, pos.line);
    trace_line("st_mkexpr_seq ED1=%lx", address(first));
    trace_line("st_mkexpr_seq ED2=%lx __LINE__=%d", address(second), __LINE__);
  }
  return ed;
}

expdesc* make_assignment(const expdesc* model, expdesc* target, expdesc* value) {
  auto* ed = static_cast<expdesc*>(pool_alloc(sizeof(expdesc)));
  *ed = *model;
  ed->ed1 = target;
  ed->ed2 = value;
  return ed;
}

// An assignment to a sequence that begins with an assignment, (a = b, c) =
// v: the sequence's assignment comes first and the outer assignment applies
// to the sequence's second part; a value that shares the sequence reads that
// part in its place, so that every part is visited once.
bool relink(expdesc* e, expdesc** first, expdesc** rest) {
  if (e->kind != ED_MODIFY || !e->ed1 || e->ed1->kind != ED_SEQUENCE || !e->ed1->ed1 ||
      e->ed1->ed1->kind != ED_MODIFY)
    return false;
  expdesc* seq = e->ed1;
  expdesc* part = seq->ed2;
  expdesc* value = e->ed2;
  if (value == seq) {
    value = part;
  } else if (value && value->kind == ED_SEQUENCE && (value->ed1 == seq || value->ed2 == seq)) {
    value = value->ed1 == seq ? make_sequence(seq->ed1->pos, part, value->ed2)
                              : make_sequence(seq->ed1->pos, value->ed1, part);
  }
  *first = seq->ed1;
  *rest = make_assignment(e, part, value);
  return true;
}

struct Step {
  expdesc* expr;
  bool last;  // the expression itself, appended after its steps
};

// The reads of a target chain: along the first operands of the target, up
// to an assignment, every operand below a call that has a second operand
// reads it.
void target_reads(expdesc* target, std::string& out) {
  for (expdesc* e = target; e && e->kind != ED_MODIFY; e = e->ed1)
    if (e->kind < ED_CALL && e->ed2) exprPutDFI(e->ed2, 1, out);
}

// Assignments whose targets are the same simple variable or the same
// operation share one record.
struct TargetKey {
  int kind;
  const defn* def;
  bool operator==(const TargetKey& o) const { return kind == o.kind && def == o.def; }
};
struct TargetKeyHash {
  size_t operator()(const TargetKey& k) const { return std::hash<const void*>()(k.def) ^ static_cast<size_t>(k.kind); }
};

bool simple_target(const expdesc* assignment, TargetKey* key) {
  const expdesc* t = assignment->ed1;
  if (!t || !definition_of(t)) return false;
  if (t->kind == ED_NAME && !t->ed1 && !t->ed2) {
    *key = TargetKey{ED_NAME, t->def};
    return true;
  }
  if (t->kind == ED_SUBSCRIPT) {
    *key = TargetKey{ED_SUBSCRIPT, t->def};
    return true;
  }
  return false;
}

void write_steps(std::vector<Step>& steps, int block_flag, std::string& out) {
  // The later assignments to each simple target, in order.
  std::unordered_map<TargetKey, std::vector<size_t>, TargetKeyHash> by_target;
  for (size_t i = 0; i < steps.size(); ++i) {
    TargetKey key{};
    if (steps[i].expr->kind == ED_MODIFY && !steps[i].last && simple_target(steps[i].expr, &key))
      by_target[key].push_back(i);
  }
  std::vector<bool> merged(steps.size(), false);
  for (size_t i = 0; i < steps.size(); ++i) {
    if (merged[i]) continue;
    expdesc* e = steps[i].expr;
    const int32_t line = step_line(e);
    switch (e->kind) {
      case ED_NAME:
      case ED_ADDRESS:
      case ED_DEREF:
      case ED_SUBSCRIPT:
        if (e->kind == ED_SUBSCRIPT && trivial(e, 1)) break;
        out += "{= " + std::to_string(line) + " {} ";
        exprPutDFI(e, 1, out);
        out += "} ";
        break;
      case ED_CONST_INDEX:
        break;
      case ED_MODIFY: {
        if (trivial(e, 0)) break;
        out += "{= " + std::to_string(step_line(e->ed1)) + ' ';
        const size_t mark = out.size();
        exprPutDFI(e->ed1, 0, out);
        if (out.size() == mark) out += "{} ";
        exprPutDFI(e->ed2, 1, out);
        TargetKey key{};
        if (!steps[i].last && simple_target(e, &key)) {
          for (size_t later : by_target[key]) {
            if (later <= i || merged[later]) continue;
            merged[later] = true;
            exprPutDFI(steps[later].expr->ed2, 1, out);
            target_reads(steps[later].expr->ed1, out);
          }
        }
        target_reads(e->ed1, out);
        out += "} ";
        break;
      }
      case ED_CALL: {
        const uint32_t number = ++cfd.call_counter;
        expdesc* called = e->ed1;
        out += "{c " + std::to_string(step_line(called)) + ' ' + std::to_string(number) + ' ';
        e->callno = number;
        exprPutDFI(called, 2, out);
        for (expdesc* cell = e->ed2; cell;) {
          expdesc* arg = cell->kind == ED_ARG ? cell->ed1 : cell;
          out += '{';
          exprPutDFI(arg, 4, out);
          out += "} ";
          cell = cell->kind == ED_ARG ? cell->ed2 : nullptr;
        }
        if (called && called->kind != ED_MODIFY) {
          expdesc* x = called->ed1;
          expdesc* y = called->ed2;
          if (!trivial(x, 3)) {
            out += "{{} ";
            exprPutDFI(x, 3, out);
            exprPutDFI(y, 1, out);
            out += "} ";
          } else if (!trivial(y, 1)) {
            out += "{{} ";
            exprPutDFI(y, 1, out);
            out += "} ";
          }
        }
        out += "} ";
        break;
      }
      case ED_ARG:
        gen_DFIassign(e->ed1, e->ed2, 0, out);
        break;
      case ED_SEQUENCE:
        gen_DFIassign(e->ed1, e->ed2, block_flag, out);
        break;
      case ED_CONDITIONAL:
        if (!steps[i].last) {
          out += "{= " + std::to_string(step_line(e->cond)) + " {} ";
          exprPutDFI(e->cond, 1, out);
          out += "} ";
        } else {
          gen_DFIassign(e->ed1, e->ed2, block_flag, out);
        }
        break;
      default:
        internal_error(e->kind);
        break;
    }
  }
}

// The steps of one expression, then the expression itself where it is a
// step of its own.
void collect_steps(expdesc* expr, int block_flag, std::vector<Step>& steps) {
  if (!expr) return;
  std::vector<expdesc*> list;
  exprSeqList(expr, list);
  for (expdesc* e : list) steps.push_back(Step{e, false});
  switch (expr->kind) {
    case ED_NAME:
    case ED_ADDRESS:
    case ED_DEREF:
    case ED_SUBSCRIPT:
    case ED_ARG:
    case ED_CONDITIONAL:
      steps.push_back(Step{expr, true});
      break;
    case ED_SEQUENCE:
      if (!(block_flag && gen_is_constructor_call(expr->ed2))) steps.push_back(Step{expr, true});
      break;
    default:
      break;
  }
}

}  // namespace

void exprSeqList(expdesc* expr, std::vector<expdesc*>& steps) {
  // Work items: a descriptor to expand, or (emit) one to append as a step.
  struct Item {
    expdesc* expr;
    bool emit;
  };
  std::vector<Item> work;
  work.push_back(Item{expr, false});
  while (!work.empty()) {
    Item item = work.back();
    work.pop_back();
    if (item.emit) {
      steps.push_back(item.expr);
      continue;
    }
    // The first operand's steps come first: the loop follows it while the
    // second operand (and, for assignments and calls, the step itself) waits
    // on the stack.
    for (expdesc* e = item.expr; e;) {
      switch (e->kind) {
        case ED_NAME:
        case ED_ADDRESS:
        case ED_DEREF:
        case ED_SUBSCRIPT:
        case ED_ARG:
        case ED_SEQUENCE:
          if (e->ed1) {
            work.push_back(Item{e->ed2, false});
            e = e->ed1;
          } else {
            e = e->ed2;
          }
          continue;
        case ED_CONST_INDEX:
          break;
        case ED_MODIFY: {
          expdesc* first = nullptr;
          expdesc* rest = nullptr;
          if (relink(e, &first, &rest)) {
            work.push_back(Item{rest, false});
            e = first;
            continue;
          }
          work.push_back(Item{e, true});
          work.push_back(Item{e->ed2, false});
          e = e->ed1;
          continue;
        }
        case ED_CALL:
          work.push_back(Item{e, true});
          work.push_back(Item{e->ed2, false});
          e = e->ed1;
          continue;
        case ED_CONDITIONAL:
          work.push_back(Item{e->ed2, false});
          work.push_back(Item{e->ed1, false});
          work.push_back(Item{e, true});
          e = e->cond;
          continue;
        default:
          internal_error(e->kind);
          break;
      }
      break;
    }
  }
}

void exprDFI_list(const std::vector<expdesc*>& exprs, int block_flag, std::string& out) {
  std::vector<Step> steps;
  for (expdesc* e : exprs) {
    if (maint_bit(4))
      trace_line("exprDFI pexpdesc=%lx level=%d isBlock=%d kind=%d inners=%lx", address(e), 0, block_flag,
                 e ? e->kind : -1, address(e ? e->ed1 : nullptr));
    collect_steps(e, block_flag, steps);
  }
  write_steps(steps, block_flag, out);
}

void exprDFI(expdesc* expr, int level, int block_flag, std::string& out) {
  if (maint_bit(4))
    trace_line("exprDFI pexpdesc=%lx level=%d isBlock=%d kind=%d inners=%lx", address(expr), level, block_flag,
               expr ? expr->kind : -1, address(expr ? expr->ed1 : nullptr));
  std::vector<Step> steps;
  collect_steps(expr, block_flag, steps);
  write_steps(steps, block_flag, out);
}

void gen_DFIassign(expdesc* first, expdesc* second, int block_flag, std::string& out) {
  bool opened = false;
  for (expdesc* part : {first, second}) {
    if (part && part->kind == ED_MODIFY) {
      if (block_flag && gen_IsEmptyExpr(part->ed1)) continue;
      part = part->ed1;
    }
    if (!part || part->kind == ED_CONST_INDEX) continue;
    if (!opened) {
      out += "{= " + std::to_string(step_line(part)) + " {} ";
      opened = true;
    }
    exprPutDFI(part, 1, out);
  }
  if (opened) out += "} ";
}

int exprPutDFI(expdesc* expr, int mode, std::string& out) {
  struct Item {
    expdesc* expr;
    int mode;
  };
  std::vector<Item> work;
  work.push_back(Item{expr, mode});
  int result = 0;
  while (!work.empty()) {
    Item item = work.back();
    work.pop_back();
    int m = item.mode;
    for (expdesc* e = item.expr; e;) {
      if (maint_bit(4)) trace_line("exprPutDFI expdesc=%lx mode=%d kind=%d", address(e), m, e->kind);
      bool done = false;
      switch (e->kind) {
        case ED_NAME:
        case ED_ADDRESS:
        case ED_DEREF: {
          const bool star = m == 2 && e->kind == ED_NAME && !is_function(e->def);
          if (m != 3) {
            if (e->ed1) {
              out += '{';
              if (star)
                out += '*';
              else if ((m == 1 || m == 4) && e->kind == ED_ADDRESS && e->ed1->kind == ED_SUBSCRIPT)
                out += '&';
              for (expdesc* c = e; c;) {
                if (c->kind == ED_CALL) {
                  if (c->callno) out += std::to_string(c->callno) + ' ';
                  c = c->ed1 ? c->ed1->ed1 : nullptr;
                  continue;
                }
                if (c->kind < ED_MODIFY && c->kind != ED_CONST_INDEX && c->def) {
                  const char* prefix = c->kind == ED_ADDRESS ? "&" : c->kind == ED_DEREF ? "*" : "";
                  if (c->kind == ED_ADDRESS && m != 4 && is_array(c->def)) prefix = "";
                  out += prefix;
                  out += gen_defname(c->def);
                  out += ' ';
                }
                c = c->ed1;
              }
              out += "} ";
            } else if (e->def) {
              if (star) out += '*';
              const char* prefix = e->kind == ED_ADDRESS ? "&" : e->kind == ED_DEREF ? "*" : "";
              if (e->kind == ED_DEREF && is_array_of_arrays(e->def)) prefix = "";
              if (e->kind == ED_ADDRESS && m != 4 && is_array(e->def)) prefix = "";
              out += prefix;
              out += gen_defname(e->def);
              out += ' ';
            }
          }
          if (m == 1 || m == 3 || m == 4) {
            // The second operands along the chain are read (index
            // expressions, the operands of operations).
            std::vector<expdesc*> reads;
            for (expdesc* c = e; c; c = c->kind == ED_CALL ? (c->ed1 ? c->ed1->ed1 : nullptr) : c->ed1) {
              if (c->kind == ED_CALL || c->kind >= ED_MODIFY) continue;
              if (c->ed2 && (m != 3 || c->kind == ED_SUBSCRIPT)) reads.push_back(c->ed2);
            }
            for (auto r = reads.rbegin(); r != reads.rend(); ++r) work.push_back(Item{*r, 1});
          }
          result = 1;
          done = true;
          break;
        }
        case ED_SUBSCRIPT:
          // The operand with the same mode (not for the object of a member
          // call), then, where the mode reads, the index.
          if (m == 1 || m == 3 || m == 4) work.push_back(Item{e->ed2, m == 3 ? 1 : m});
          if (m != 3 && e->ed1) work.push_back(Item{e->ed1, m});
          done = true;
          break;
        case ED_MODIFY:
          m = m == 2 ? 2 : 0;
          e = e->ed1;
          continue;
        case ED_CALL:
          if (m != 3) {
            if (e->callno)
              out += std::to_string(e->callno) + ' ';
            else
              msg_information("%s", "sequencing issue in expression");
          }
          result = 1;
          done = true;
          break;
        case ED_SEQUENCE:
          work.push_back(Item{e->ed2, m});
          e = e->ed1;
          continue;
        case ED_CONDITIONAL:
          work.push_back(Item{e->ed2, m});
          e = e->ed1;
          continue;
        default:
          done = true;
          break;
      }
      if (done) break;
    }
  }
  return result;
}
