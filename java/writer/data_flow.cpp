// The data-flow records of velmor-java's flow nodes, over the Java
// expression descriptors: 0 a plain reference, 1 a reference modifier, 2 a
// dereference modifier, 3 an assignment (target, value), 4 a call (called
// expression, argument list), 5 an argument-list cell (argument, rest), 6 a
// sequence (first, second).
//
//   use or assignment   {= line target sources }
//   call                {c line number called {arg} ... }
//
// The records of everything nested in an expression come before its own,
// so a call used as an argument is written (and numbered) first and stands
// in the outer call as its number.
//
// Java sequences are left-deep (a + b + c is ((a, b), c)), and generated
// code holds sums of hundreds of thousands of terms, so neither walk
// recurses: each keeps what must come later on an explicit stack, which
// writes the same records in the same order as the nested walk would.
#include <string>
#include <vector>

#include "diag.h"
#include "flow_state.h"
#include "walk_marks.h"
#include "writer.h"

namespace jv {

namespace {

bool is_reference(const expdesc* e) { return e && e->kind >= ED_NAME && e->kind <= ED_DEREF; }

bool is_function(const defn* d) { return d && (d->kind == DK_FUNCTION || d->kind == DK_FUNCDECL); }

const char* prefix_of(const expdesc* e) { return e->kind == ED_REF ? "&" : e->kind == ED_DEREF ? "*" : ""; }

void append_number(std::string& out, long long n) {
  gcf_append_number(out, n);
  out += ' ';
}

// A type with its renames looked through.
const symrec* plain_type(const symrec* type) {
  for (int steps = 0; type && type->kind == DK_RENAME && steps < 100; ++steps) type = st_get_typeof(type);
  return type;
}

// An array whose elements are arrays: its dereference names the row, not an
// element, and is written without "*".
bool two_level_array(const defn* def) {
  const symrec* type = plain_type(def ? st_get_typeof(def) : nullptr);
  if (!type || type->kind != DK_ARRAY) return false;
  const symrec* element = plain_type(st_get_typeof(type));
  return element && element->kind == DK_ARRAY;
}

// A reference: a chain of names in one group, or one name.
void put_reference(const expdesc* d, int mode, std::string& out) {
  // A call through a variable: the called name is no method.
  const bool star = mode == 2 && d->kind == ED_NAME && !is_function(ed_def(d));
  if (d->ed1) {
    out += '{';
    if (star) out += '*';
    for (const expdesc* c = d; c; c = c->ed1) {
      if (!is_reference(c) || !ed_def(c)) continue;
      out += prefix_of(c);
      out += gen_defname(ed_def(c));
      out += ' ';
    }
    out += "} ";
    return;
  }
  if (star) out += '*';
  if (!(d->kind == ED_DEREF && two_level_array(ed_def(d)))) out += prefix_of(d);
  out += gen_defname(ed_def(d));
  out += ' ';
}

uint32_t call_number(const expdesc* call) {
  return call->def.kind == ExprDef::Kind::call_number ? call->def.call_number : 0;
}

expdesc* make_descriptor(int32_t kind, expdesc* first, expdesc* second, SourcePos pos) {
  auto* e = static_cast<expdesc*>(pool_alloc(sizeof(expdesc), 1));
  e->kind = kind;
  e->ed1 = first;
  e->ed2 = second;
  e->def = ExprDef{};
  e->pos = pos;
  return e;
}

// An assignment to a sequence that begins with an assignment, (a = b, c) =
// v: the sequence's assignment comes first and the outer assignment applies
// to the sequence's second part; a value that shares the sequence reads
// that part in its place, so that every part is visited once. Null when the
// assignment has no such target.
expdesc* relinked(const expdesc* assignment) {
  expdesc* seq = assignment->ed1;
  if (!seq || seq->kind != ED_SEQUENCE || !seq->ed1 || seq->ed1->kind != ED_ASSIGN) return nullptr;
  expdesc* first = seq->ed1;
  expdesc* part = seq->ed2;
  expdesc* value = assignment->ed2;
  if (value == seq) {
    value = part;
  } else if (value && value->kind == ED_SEQUENCE && (value->ed1 == seq || value->ed2 == seq)) {
    value = value->ed1 == seq ? make_descriptor(ED_SEQUENCE, part, value->ed2, first->pos)
                              : make_descriptor(ED_SEQUENCE, value->ed1, part, first->pos);
  }
  auto* rest = make_descriptor(ED_ASSIGN, part, value, assignment->pos);
  rest->def = assignment->def;
  return make_descriptor(ED_SEQUENCE, first, rest, first->pos);
}

// The second operands (mode 1) along a first-operand chain.
void put_chain_reads(expdesc* start, std::string& out) {
  for (expdesc* c = start; c; c = c->ed1)
    if (c->ed2) exprPutDFI(c->ed2, 1, out);
}

void open_record(std::string& out, const char* kind, int32_t line) {
  out += '{';
  out += kind;
  out += ' ';
  append_number(out, line);
}

// One part of the use record of an argument cell or a sequence: an
// assignment stands for its target.
void put_part(expdesc* part, bool with_chain, std::string& out) {
  if (part && part->kind == ED_ASSIGN) {
    exprPutDFI(part->ed1, 1, out);
    return;
  }
  exprPutDFI(part, 1, out);
  if (!with_chain) return;
  for (expdesc* c = part; c && c->kind != ED_ASSIGN; c = c->ed1)
    if (c->kind != ED_SEQUENCE && c->ed2) exprPutDFI(c->ed2, 1, out);
}

// The records of one descriptor, once everything nested in it is written.
void write_own(expdesc* e, int nested, std::string& out) {
  switch (e->kind) {
    case ED_NAME:
    case ED_REF:
    case ED_DEREF:
      open_record(out, "=", gen_DFIline(e));
      out += "{} ";
      exprPutDFI(e, 1, out);
      put_chain_reads(e->ed1, out);
      out += "} ";
      break;
    case ED_ASSIGN:
      open_record(out, "=", gen_DFIline(e->ed1));
      exprPutDFI(e->ed1, 0, out);
      exprPutDFI(e->ed2, 1, out);
      put_chain_reads(e->ed1, out);
      put_chain_reads(e->ed2 ? e->ed2->ed1 : nullptr, out);
      out += "} ";
      break;
    case ED_CALL: {
      const uint32_t number = ++flow.cfd.call_counter;
      open_record(out, "c", gen_DFIline(e->ed1));
      append_number(out, number);
      e->def = ExprDef{ExprDef::Kind::call_number, nullptr, number};
      exprPutDFI(e->ed1, 2, out);
      for (expdesc* arg = e->ed2; arg;) {
        out += '{';
        if (arg->kind == ED_ARGS) {
          exprPutDFI(arg->ed1, 1, out);
          out += "} ";
          arg = arg->ed2;
        } else {
          exprPutDFI(arg, 1, out);
          out += "} ";
          break;
        }
      }
      if (e->ed1 && e->ed1->kind != ED_ASSIGN) exprPutDFI(e->ed1->ed2, 1, out);
      out += "} ";
      break;
    }
    case ED_ARGS:
    case ED_SEQUENCE:
      if (nested) break;
      open_record(out, "=", gen_DFIline(e->ed1));
      out += "{} ";
      put_part(e->ed1, true, out);
      put_part(e->ed2, false, out);
      out += "} ";
      break;
    default:
      break;
  }
}

}  // namespace

int32_t gen_DFIline(const expdesc* e) {
  const auto& cfd = flow.cfd;
  if (cfd.gcfFileNestedInFunction != 0) return cfd.saved_line;
  for (; e; e = e->ed1) {
    if (e->pos.line == 0) continue;
    if (e->pos.file && e->pos.file != cfd.gcfFileDef && cfd.saved_line) return cfd.saved_line;
    return e->pos.line;
  }
  return 0;
}

void exprDFI(expdesc* root, int nested, std::string& out) {
  // A descriptor is met twice: first its parts are scheduled, then (`own`)
  // its own record is written, after theirs.
  struct Task {
    expdesc* e;
    int nested;
    bool own;
  };
  std::vector<Task> work;
  // A shared operand is walked once per nesting (walk_marks.h): as a tree
  // it took 2^n steps for `x++ ++ ++ ...`, and a call in a shared operand
  // (`m().x++`) was written as two calls.
  static std::vector<expdesc*> marked;
  WalkMarks marks(marked);
  work.push_back(Task{root, nested, false});
  while (!work.empty()) {
    const Task t = work.back();
    work.pop_back();
    expdesc* e = t.e;
    if (!e) continue;
    if (!t.own && !marks.first(e, static_cast<uint8_t>(1u << (t.nested != 0)))) continue;
    if (t.own) {
      if (is_reference(e) && t.nested) {
        // Inside an expression a reference writes nothing of its own; an
        // assignment hanging on it is still walked.
        if (e->ed2 && e->ed2->kind == ED_ASSIGN) work.push_back(Task{e->ed2, 1, false});
      } else {
        write_own(e, t.nested, out);
      }
      continue;
    }
    switch (e->kind) {
      case ED_NAME:
      case ED_REF:
      case ED_DEREF:
        work.push_back(Task{e, t.nested, true});
        work.push_back(Task{e->ed1, 1, false});
        break;
      case ED_ASSIGN:
        if (expdesc* seq = relinked(e)) {
          work.push_back(Task{seq, t.nested, false});
          break;
        }
        [[fallthrough]];
      case ED_CALL:
      case ED_ARGS:
      case ED_SEQUENCE:
        work.push_back(Task{e, t.nested, true});
        work.push_back(Task{e->ed2, 1, false});
        work.push_back(Task{e->ed1, 1, false});
        break;
      default:
        msg_syntax("internal error", "unexpected expression desc1", std::to_string(e->kind).c_str());
        break;
    }
  }
}

void exprPutDFI(expdesc* d, int mode, std::string& out) {
  // The second parts of sequences still to write, innermost last.
  struct Pending {
    expdesc* d;
    int mode;
  };
  std::vector<Pending> pending;
  for (;;) {
    if (!d) {
      if (pending.empty()) return;
      d = pending.back().d;
      mode = pending.back().mode;
      pending.pop_back();
      continue;
    }
    switch (d->kind) {
      case ED_NAME:
      case ED_REF:
      case ED_DEREF:
        put_reference(d, mode, out);
        d = mode == 1 ? d->ed2 : nullptr;
        break;
      case ED_ASSIGN:
        mode = mode == 2 ? 2 : 0;
        d = d->ed1;
        break;
      case ED_CALL:
        append_number(out, call_number(d));
        d = nullptr;
        break;
      case ED_SEQUENCE:
        pending.push_back(Pending{d->ed2, mode});
        d = d->ed1;
        break;
      default:
        d = nullptr;
        break;
    }
  }
}

}  // namespace jv
