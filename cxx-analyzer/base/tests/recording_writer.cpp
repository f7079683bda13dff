// The recording writer: logs each call of the writer interface.
//
// File records print under their names; definitions under their names (or
// "-" for none); positions as "line:column".
#include "recording_writer.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "diag.h"
#include "pool.h"
#include "symtab.h"
#include "writer.h"

std::vector<std::string> writer_calls;
bool writer_skip_marklines = false;
bool writer_keep_calls = true;
void (*writer_call_observer)(const std::string& call) = nullptr;

void writer_calls_clear() { writer_calls.clear(); }

// Matches the bare text, not whole names: "gen_call" also returns the "gen_call_retval" entries,
// while "gen_call " with a trailing space returns that one function's calls. The entries are
// copies in logged order, so they outlive a later clear.
std::vector<std::string> writer_calls_named(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : writer_calls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

namespace {

// The attribute lets the compiler check the arguments against the format string. It needs this
// separate declaration because GCC does not accept it after the parameter list of a definition.
void rec(const char* format, ...) __attribute__((format(printf, 1, 2)));
void rec(const char* format, ...) {
  if (!writer_keep_calls) return;
  char line[2048];
  va_list ap;
  va_start(ap, format);
  // A longer text is cut to 2047 characters plus the terminator, so an entry may lack its last
  // fields.
  vsnprintf(line, sizeof line, format, ap);
  va_end(ap);
  writer_calls.emplace_back(line);
  // The observer runs after the entry is stored and gets a reference into the vector. It must not
  // clear the log or cause another call to be logged while it uses the text, since either can
  // invalidate the reference.
  if (writer_call_observer) writer_call_observer(writer_calls.back());
}

const char* fname(const filedef* f) { return f ? lx_file_name(f) : "-"; }
// A definition may be present and still have no name, so both are tested; a null pointer passed to
// %s would be undefined behaviour.
const char* dname(const defn* d) { return d && d->name ? d->name : "-"; }
const char* text(const char* t) { return t ? t : "-"; }
// "line:column" without a heap string: the scanner reports a position for
// every macro use. The arguments of a call are formatted before `rec` can
// decline them, so nothing is formatted when no call is logged.
struct PosText {
  // Two 32-bit numbers take at most 11 characters each with the sign, so with the colon and the
  // terminator 24 bytes are enough.
  char text[32];
  const char* c_str() const { return text; }
};
// Returned by value: the temporary lives until the end of the full expression, so pos(p).c_str()
// stays valid for the whole `rec` call but must not be kept beyond it. With logging off the text
// is empty, not unset.
PosText pos(SourcePos p) {
  PosText t;
  t.text[0] = 0;
  if (writer_keep_calls) snprintf(t.text, sizeof t.text, "%d:%d", p.line, p.column);
  return t;
}

// An expression descriptor as a short text, so that tests read the trees
// the front end hands over: "x" a use of x ("o.m" a member of object o),
// "&x" / "*x" the address and dereference modifiers, "#5" a constant index,
// "a[i]" a subscript, "mod(t,v)", "call(f,args)", "arg(a,rest)",
// "seq(a,b)", "cond(c?a:b)", "-" for none. Deep trees end in "...".
void render(std::string& out, const expdesc* e, int depth) {
  if (!e) {
    out += "-";
    return;
  }
  // Both limits are tested only on entry to a node. The enclosing nodes still add their closing
  // brackets afterwards, so the text can end a little past 1500 characters; the margin to the 2048
  // of `rec` leaves room for that and for the other fields.
  if (depth > 40 || out.size() > 1500) {
    out += "...";
    return;
  }
  // A missing operand still takes its place as "-": a call of f without arguments reads
  // "call(f,-)".
  auto pair = [&](const char* head, const expdesc* a, const expdesc* b) {
    out += head;
    out += "(";
    render(out, a, depth + 1);
    out += ",";
    render(out, b, depth + 1);
    out += ")";
  };
  switch (e->kind) {
    case ED_NAME:
      if (e->ed1) {
        render(out, e->ed1, depth + 1);
        out += ".";
      }
      out += dname(e->def);
      if (e->ed2) {
        out += "{";
        render(out, e->ed2, depth + 1);
        out += "}";
      }
      break;
    case ED_ADDRESS:
    case ED_DEREF:
      // A definition prints right after the sign and an operand in brackets, so x alone gives
      // "&x", an operand naming p gives "*(p)" and both together give "&x(p)". With neither, the
      // brackets are still written and hold "-".
      out += e->kind == ED_ADDRESS ? "&" : "*";
      if (e->def) out += dname(e->def);
      if (e->ed1 || !e->def) {
        out += "(";
        render(out, e->ed1, depth + 1);
        out += ")";
      }
      break;
    case ED_CONST_INDEX:
      out += e->index.is_const ? "#" + std::to_string(e->index.value) : std::string("#?");
      break;
    case ED_SUBSCRIPT:
      render(out, e->ed1, depth + 1);
      out += "[";
      render(out, e->ed2, depth + 1);
      out += "]";
      break;
    case ED_MODIFY:
      pair("mod", e->ed1, e->ed2);
      break;
    case ED_CALL:
      pair("call", e->ed1, e->ed2);
      break;
    case ED_ARG:
      pair("arg", e->ed1, e->ed2);
      break;
    case ED_SEQUENCE:
      pair("seq", e->ed1, e->ed2);
      break;
    case ED_CONDITIONAL:
      out += "cond(";
      render(out, e->cond, depth + 1);
      out += "?";
      render(out, e->ed1, depth + 1);
      out += ":";
      render(out, e->ed2, depth + 1);
      out += ")";
      break;
    default:
      // A kind without a case shows as "?" and its number, and its operands are not visited.
      out += "?" + std::to_string(e->kind);
      break;
  }
}

std::string rendered(const expdesc* e) {
  std::string out;
  if (writer_keep_calls) render(out, e, 0);
  return out;
}

}  // namespace

void gen_flowdir(const char* dir) { rec("gen_flowdir %s", text(dir)); }
void gen_qcfdir(const char* dir) { rec("gen_qcfdir %s", text(dir)); }
void qcm_resetops() { rec("qcm_resetops"); }
void gen_init(int separate, const char* dbdir, int phase) {
  rec("gen_init %d %s %d", separate, text(dbdir), phase);
}
void gen_final(filedef* file) { rec("gen_final %s", fname(file)); }
void gen_term() { rec("gen_term"); }
void gen_set_output_name(const char* name) { rec("gen_set_output_name %s", text(name)); }

void gen_file(filedef* file, char type) { rec("gen_file %s '%c'", fname(file), type); }
void gen_endfile(filedef* current, int line, int complete, int codelines, int commentlines) {
  rec("gen_endfile %s %d %d %d %d", fname(current), line, complete, codelines, commentlines);
}
void gen_include(filedef* file, int complete, int line) {
  rec("gen_include %s %d %d", fname(file), complete, line);
}
void gen_append_file(filedef* file) { rec("gen_append_file %s", fname(file)); }
// The two calls made for every source line and every macro use decline
// before their arguments are formatted when no call is logged (the token
// dumper's case).
void gen_markline(filedef* file, int line) {
  if (writer_keep_calls && !writer_skip_marklines) rec("gen_markline %s %d", fname(file), line);
}
// These three questions are answered with 0 and leave no entry, so a test cannot see from the log
// that they were asked.
int gen_IsLineDone(filedef*, int) { return 0; }
int gen_IsFileDone(filedef*) { return 0; }
int gen_IsSysFile(filedef*, const char*) { return 0; }
void gen_error_close() { rec("gen_error_close"); }

void gen_def(defn* def, defn* function, const char* parent_path) {
  rec("gen_def %s %s %s", dname(def), dname(function), text(parent_path));
}
const char* gen_defname(defn* def) { return dname(def); }
char* gen_uniquename(const char* prefix, const char* name, SourcePos p) {
  rec("gen_uniquename %s %s %s", text(prefix), text(name), pos(p).c_str());
  return nullptr;
}
void gen_params(defn* function) { rec("gen_params %s", dname(function)); }
void gen_endfunc(defn* function, int line, int codelines, defn* enclosing) {
  rec("gen_endfunc %s %d %d %s", dname(function), line, codelines, dname(enclosing));
}
char* gen_begin_aggr(defn* tag, int kind, const char* cpath) {
  rec("gen_begin_aggr %s %d %s", dname(tag), kind, text(cpath));
  return nullptr;
}
void gen_endaggr(defn* tag, SourcePos close) { rec("gen_endaggr %s %s", dname(tag), pos(close).c_str()); }
void gen_scope_members(defn* tag, scope*) { rec("gen_scope_members %s", dname(tag)); }
void gen_namespace(defn* tag, const char* nspath, int flag) {
  rec("gen_namespace %s %s %d", dname(tag), text(nspath), flag);
}
void gen_enumlit(defn* e, const char* tag, const char* path) {
  rec("gen_enumlit %s %s %s", dname(e), text(tag), text(path));
}
void gen_enum_hasrefs(defn* tag) { rec("gen_enum_hasrefs %s", dname(tag)); }
void gen_macrodef(defn* macro, int line) { rec("gen_macrodef %s %d", dname(macro), line); }
void gen_declinst(defn* def, SourcePos p) { rec("gen_declinst %s %s", dname(def), pos(p).c_str()); }

void gen_call(defn* called, defn* caller, int mode, SourcePos p) {
  rec("gen_call %s %s %d %s", dname(called), dname(caller), mode, pos(p).c_str());
}
// The caller comes first in the text although it is the second parameter.
void gen_expr_calls(expdesc* e, defn* caller) { rec("gen_expr_calls %s %s", dname(caller), rendered(e).c_str()); }
void gen_call_retval(expdesc* e) { rec("gen_call_retval %s", rendered(e).c_str()); }
void gen_addinitexpr(expdesc* e) { rec("gen_addinitexpr %s", rendered(e).c_str()); }
void gen_fptrcall(defn* called, PoolList*, SourcePos p) {
  rec("gen_fptrcall %s %s", dname(called), pos(p).c_str());
}
// The last argument is dropped, so two calls that differ only in it log the same text.
void gen_fptr_set(defn* pointer, defn* assigned, SourcePos p, int) {
  rec("gen_fptr_set %s %s %s", dname(pointer), dname(assigned), pos(p).c_str());
}
void gen_fptr_return(defn* function, defn* named, SourcePos p) {
  rec("gen_fptr_return %s %s %s", dname(function), dname(named), pos(p).c_str());
}
void gen_fref(defn* def, defn* function, SourcePos p, const char* address) {
  rec("gen_fref %s %s %s %s", dname(def), dname(function), pos(p).c_str(), text(address));
}
void gen_complete_frefs(defn* def, int take_all, PoolList*) {
  rec("gen_complete_frefs %s %d", dname(def), take_all);
}
PoolList* gen_drop_frefs() {
  rec("gen_drop_frefs");
  return nullptr;
}
void gen_readref2(defn* named, defn* function, SourcePos p) {
  rec("gen_readref2 %s %s %s", dname(named), dname(function), pos(p).c_str());
}
void gen_exprsetsreads(expdesc* e) { rec("gen_exprsetsreads %s", rendered(e).c_str()); }
void gen_expr_typerefs(expdesc*) { rec("gen_expr_typerefs"); }
void gen_hasref(defn* named, defn* owner, SourcePos p) {
  rec("gen_hasref %s %s %s", dname(named), dname(owner), pos(p).c_str());
}
// The overload for a type prints the fixed word "type" where the other one prints a name, so a
// definition named "type" would log the same text.
void gen_hasref(typedecl*, defn* owner, SourcePos p) {
  rec("gen_hasref type %s %s", dname(owner), pos(p).c_str());
}
void gen_typeref(defn* def, defn* function, SourcePos p) {
  rec("gen_typeref %s %s %s", dname(def), dname(function), pos(p).c_str());
}
void gen_declref(defn* referring, defn* referred, SourcePos p) {
  rec("gen_declref %s %s %s", dname(referring), dname(referred), pos(p).c_str());
}
void gen_typedef_use(typedecl*, const char* name) { rec("gen_typedef_use %s", text(name)); }
void gen_addtypeuse(defn* type_def, SourcePos p) {
  rec("gen_addtypeuse %s %s", dname(type_def), pos(p).c_str());
}
void gen_flush_typeuses() { rec("gen_flush_typeuses"); }
void gen_macrouse(defn* macro, SourcePos p, int flag) {
  if (!writer_keep_calls) return;
  rec("gen_macrouse %s %s %d", dname(macro), pos(p).c_str(), flag);
}
void gen_undefmacroref(const char* name, SourcePos p) {
  rec("gen_undefmacroref %s %s", text(name), pos(p).c_str());
}

namespace {

// Flow nodes are numbered from 1 in the order they are written.
int flow_node_count = 0;

// Null and an empty list both give "[]". The opening bracket alone has size 1, so a larger size
// means an entry is already there and a space is due: nodes 3 and 4 give "[3 4]".
std::string node_list(const PoolList* nodes) {
  std::string out = "[";
  for (const PoolNode* n = nodes ? nodes->first : nullptr; n; n = n->next) {
    if (out.size() > 1) out += " ";
    out += std::to_string(n->value.number());
  }
  return out + "]";
}

// Descriptors as "kind@line:column".
std::string descriptor_list(const PoolList* eds) {
  std::string out = "[";
  for (const PoolNode* n = eds ? eds->first : nullptr; n; n = n->next) {
    const expdesc* e = n->value.as<expdesc>();
    if (out.size() > 1) out += " ";
    out += e ? std::to_string(e->kind) + "@" + pos(e->pos).c_str() : std::string("-");
  }
  return out + "]";
}

// The marks keep the kinds apart: the number 1 reads #1, the text 1 reads "1" with its quotes, and
// a condition of neither kind reads as a bare dash.
std::string condition_text(const GcfCondition& c) {
  switch (c.kind) {
    case GcfCondition::Kind::number:
      return "#" + std::to_string(c.number);
    case GcfCondition::Kind::text:
      return std::string("\"") + text(c.text) + "\"";
    default:
      return "-";
  }
}

}  // namespace

int gcf_node(const char* type, SourcePos start, SourcePos second, SourcePos end, PoolList* nodes,
             GcfCondition condition, PoolList* dataflow, const PoolNode*) {
  // Counted even when logging is off, since the caller gets the number back. Nothing here sets the
  // counter back, and `writer_calls_clear` does not either, so the numbers run on through the
  // process and a test cannot expect 1 if nodes were written before it.
  int number = ++flow_node_count;
  rec("gcf_node %d %s %s %s %s %s %s df%s", number, text(type), pos(start).c_str(), pos(second).c_str(),
      pos(end).c_str(), node_list(nodes).c_str(), condition_text(condition).c_str(),
      descriptor_list(dataflow).c_str());
  return number;
}
PoolList* gcf_for(SourcePos for_kw, SourcePos init_end, SourcePos incr_start, SourcePos close_paren,
                  SourcePos body_end, PoolList* body_nodes, PoolList* init, PoolList* cond, PoolList* incr,
                  const PoolNode*) {
  PoolList* out = nullptr;
  // A loop with a non-empty init part takes two numbers, the init node's first. With the counter
  // at 4, such a loop returns [5 6] and one without init returns [5].
  if (init && init->first) out = lst_append(out, ListValue(++flow_node_count));
  int number = ++flow_node_count;
  out = lst_append(out, ListValue(number));
  // The labels are joined to their lists, as in "init[]". Each c_str() points into a temporary
  // that lives until `rec` returns.
  rec("gcf_for %s %s %s %s %s %s %s init%s cond%s incr%s", node_list(out).c_str(), pos(for_kw).c_str(),
      pos(init_end).c_str(), pos(incr_start).c_str(), pos(close_paren).c_str(), pos(body_end).c_str(),
      node_list(body_nodes).c_str(), descriptor_list(init).c_str(), descriptor_list(cond).c_str(),
      descriptor_list(incr).c_str());
  return out;
}

void qcm_info1(const char* keyword, SourcePos start, SourcePos end, defn* def) {
  rec("qcm_info1 %s %s %s %s", text(keyword), pos(start).c_str(), pos(end).c_str(), dname(def));
}
// Ends with a number where `qcm_info1` ends with a definition's name; both print the keyword and
// the two positions first.
void qcm_info3(const char* keyword, SourcePos start, SourcePos end, int number) {
  rec("qcm_info3 %s %s %s %d", text(keyword), pos(start).c_str(), pos(end).c_str(), number);
}
void qcm_addop(defn* def) { rec("qcm_addop %s", dname(def)); }
void qcm_halstead_init() { rec("qcm_halstead_init"); }
