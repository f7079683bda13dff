// The control-flow files: file handling, the nodes and the for loops. The
// data-flow records of a node's expressions are made in data_flow.cpp.
//
// A flow file is one text stream; every node ends with a line feed:
//   {Block 0 0 0} {Kind a b c {nested...} cond-or-text {used...} {dataflow} }
// Node numbers count from 1 in each file and continue when the file is
// appended to in a later compilation.
#include "flow_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "diag.h"
#include "option_words.h"
#include "pool.h"
#include "ref_records.h"
#include "set_aside_streams.h"
#include "streams.h"
#include "symtab.h"
#include "token.h"
#include "writer.h"
#include "writer_hooks.h"
#include "writer_state.h"

CfdState cfd;

namespace {

bool file_tracing() { return maint_bit(15) || maint_bit(2); }
bool node_tracing() { return maint_bit(4); }

unsigned long address(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

const char* name_of(const filedef* file) { return file && file->name ? file->name : ""; }

// A failed write of a flow file loses the file's nodes: the run cannot
// report success.
void check_stream() {
  if (cfd.stream && std::ferror(cfd.stream)) msg_fatal("error writing %s", cfd.stream_name.c_str());
}

void put(const std::string& text) {
  if (!cfd.stream) return;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), cfd.stream) != text.size())
    msg_fatal("error writing %s", cfd.stream_name.c_str());
  check_stream();
}

// The flow files of the include chain are left and returned to over and
// over; the ones left are set aside open until the compilation ends. Never
// destroyed: a run that exits with streams open has them flushed by the C
// library after every destructor, into the table's buffers.
constexpr size_t kFlowStreamsSetAside = 64;
SetAsideStreams& flow_streams = *new SetAsideStreams(kFlowStreamsSetAside);

void leave_stream() {
  FILE* stream = cfd.stream;
  cfd.stream = nullptr;
  gen_set_aside_stream(flow_streams, stream);
}

// The line written for a position: a position in another file than the open
// flow file stands at the saved line, when there is one.
int32_t node_line(const SourcePos& pos) {
  if (pos.file && pos.file != cfd.gcfFileDef && cfd.saved_line) return cfd.saved_line;
  return pos.line;
}

bool has_expression(const PoolList* list) {
  for (const PoolNode* n = list ? list->first : nullptr; n; n = n->next)
    if (n->value.pointer()) return true;
  return false;
}

std::vector<expdesc*> expressions_of(const PoolList* list) {
  std::vector<expdesc*> exprs;
  for (const PoolNode* n = list ? list->first : nullptr; n; n = n->next)
    if (auto* e = n->value.as<expdesc>()) exprs.push_back(e);
  return exprs;
}

expdesc* first_expression(const PoolList* list) {
  for (const PoolNode* n = list ? list->first : nullptr; n; n = n->next)
    if (auto* e = n->value.as<expdesc>()) return e;
  return nullptr;
}

// The number that -encmac adds to a node: the line of the definition of the
// macro whose expansion the node came from; 0 (not written) for none.
long expansion_number(const PoolNode* expansion) {
  if (!expansion) return 0;
  const defn* macro = expansion->value.as<defn>();
  return macro ? macro->pos.line : 0;
}

// The position lies before `start`: same file, an earlier line, or the same
// line and a smaller column.
bool before(const UseEntry& use, const SourcePos& start) {
  if (use.file != start.file) return false;
  return use.line < start.line || (use.line == start.line && use.column < start.column);
}

// The used definitions of a node, newest first, each once; the entries read
// (the newest ones, down to the first that lies before the node) leave the
// table.
// Appends the decimal text of `value`, as std::to_string gives it.
template <class Int>
void append_number(std::string& out, Int value) {
  char digits[24];
  std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, static_cast<size_t>(r.ptr - digits));
}

void list_uses(const SourcePos& start, std::string& out) {
  // A node lists a handful of names: a kept vector searched from its start
  // answers "seen before" without the hash set's allocations per node and
  // per name; a long list takes the set.
  constexpr size_t kLinearSeen = 64;
  static std::vector<const defn*> seen_few;
  std::unordered_set<const defn*> seen_many;
  seen_few.clear();
  auto first_time = [&](const defn* def) {
    if (seen_few.size() < kLinearSeen) {
      if (std::find(seen_few.begin(), seen_few.end(), def) != seen_few.end()) return false;
      seen_few.push_back(def);
      return true;
    }
    if (seen_many.empty()) seen_many.insert(seen_few.begin(), seen_few.end());
    return seen_many.insert(def).second;
  };
  const UseEntry* uses = gen_use_table();
  int count = gen_use_count();
  while (count > 0 && !before(uses[count - 1], start)) {
    const UseEntry& use = uses[--count];
    if (!use.def || !first_time(use.def)) continue;
    out += gen_defname(use.def);
    out += ' ';
  }
  gen.uses.resize(static_cast<size_t>(count));
}

bool is_plain_reference(const expdesc* e) { return e && e->kind == ED_NAME && !e->ed1 && !e->ed2; }

// A loop bound that cannot change: no expression at all, or a plain
// reference to a const variable whose initializer is an assignment without
// value.
bool simple_bound(const expdesc* e) {
  if (!e) return true;
  if (!is_plain_reference(e) || !e->def) return false;
  const defn* var = e->def;
  if (var->kind != DK_VARIABLE && var->kind != DK_VARDECL && var->kind != DK_PARAMETER) return false;
  const symrec* type = st_get_typeof(var);
  if (!type || (type->qual != 1 && type->qual != 3)) return false;
  return var->init && var->init->kind == ED_MODIFY && !var->init->ed2;
}

// The loop of for (v = bound; v ...; ) is open when its condition reads only
// the loop variable against a bound that cannot change, or when it has no
// condition at all.
bool open_loop(const PoolList* init, const PoolList* cond) {
  const expdesc* c = first_expression(cond);
  if (!c) return true;
  const expdesc* i = first_expression(init);
  if (!i || i->kind != ED_MODIFY || !simple_bound(i->ed2) || !is_plain_reference(i->ed1) || !i->ed1->def)
    return false;
  const defn* v = i->ed1->def;
  auto is_v = [v](const expdesc* e) { return is_plain_reference(e) && e->def == v; };
  if (is_v(c)) return true;
  if (c->kind != ED_SEQUENCE) return false;
  return (is_v(c->ed1) && simple_bound(c->ed2)) || (is_v(c->ed2) && simple_bound(c->ed1));
}

SourcePos no_position() { return SourcePos{nullptr, 0, 0}; }

}  // namespace

const char* gen_cfdname(filedef* file) {
  if (!file) return "";
  if (!file->flow_name) {
    std::string name = vdb_filename(file->name, gen.flowdir.c_str(), opt_sfx ? "_sfx" : nullptr);
    file->flow_name = xstrdup(name.c_str());
  }
  return file->flow_name;
}

void gcf_file(filedef* file, int mode) {
  if (!opt_genflow) return;
  if (file_tracing())
    trace_line("gcf_file filedef=%lx name=%s state=%d mode=%d gcfFileDef=%lx state=%d gcfFileNestedInFunction=%x "
               "in_function()=%d gcfCurfile=%lx",
               address(file), name_of(file), file ? file->state : 0, mode, address(cfd.gcfFileDef),
               cfd.gcfFileDef ? cfd.gcfFileDef->state : 0, static_cast<unsigned>(cfd.gcfFileNestedInFunction),
               gen_in_function(), address(gen.curfile));
  if ((gen_in_function() || gen_block_depth() != 0) && file != cfd.gcfFileDef) {
    if (cfd.gcfFileNestedInFunction == 0 && lx_token.pos.file == cfd.gcfFileDef) cfd.saved_line = lx_token.pos.line;
    cfd.gcfFileNestedInFunction++;
    return;
  }
  if (mode != 2) cfd.gcfFileNestedInFunction = 0;
  if (cfd.stream && file == cfd.gcfFileDef) return;
  gcf_endfile(0);
  if (cfd.stream) {
    // A switch that was counted as nested but is followed after all: the
    // file being left is finished rather than its stream lost.
    cfd.gcfFileNestedInFunction = 0;
    gcf_endfile(0);
  }
  if (!file) return;
  const char* name = gen_cfdname(file);
  FILE* stream = gen_open_stream(flow_streams, name, mode != 0);
  if (!stream) {
    msg_syntax("error", "could not open cfd file for writing", name);
    return;
  }
  cfd.stream = stream;
  cfd.stream_name = name;
  cfd.gcfFileDef = file;
  if (mode == 0) {
    put("{Block 0 0 0} ");
    cfd.node_counter = 1;
  } else {
    cfd.node_counter = file->flow_nodes > 0 ? file->flow_nodes : 1;
  }
}

void gcf_endfile(int final_mark) {
  if (!opt_genflow) return;
  if (file_tracing())
    trace_line("gcf_endfile final=%d gcfFileDef=%lx name=%s state=%d gcfFileNestedInFunction=%x in_function()=%d "
               "gcfCurfile=%lx",
               final_mark, address(cfd.gcfFileDef), name_of(cfd.gcfFileDef),
               cfd.gcfFileDef ? cfd.gcfFileDef->state : 0, static_cast<unsigned>(cfd.gcfFileNestedInFunction),
               gen_in_function(), address(gen.curfile));
  if (cfd.gcfFileNestedInFunction == 0) {
    if (cfd.stream) {
      if (opt_dataflow && !cfd.initializers.empty()) {
        std::string text = "{Init 0 0 0 {} {} {} {";
        std::vector<expdesc*> inits;
        inits.swap(cfd.initializers);
        exprDFI_list(inits, 1, text);
        text += "} }\n";
        put(text);
        cfd.node_counter++;
      }
      leave_stream();
      if (cfd.gcfFileDef) cfd.gcfFileDef->flow_nodes = cfd.node_counter;
      cfd.gcfFileDef = nullptr;
    }
  } else {
    cfd.gcfFileNestedInFunction--;
  }
  if (final_mark) {
    cfd.saved_line = 0;
    cfd.gcfFileNestedInFunction = 0;
    gen_close_set_aside(flow_streams);
  }
}

void gen_reset_initializers() { cfd.initializers.clear(); }

void gen_addinitexpr(expdesc* init) {
  if (!init || !opt_dataflow || !gen.curfile) return;
  if (gen_linefilter(gen.curfile, init->pos.line)) return;
  cfd.initializers.push_back(init);
}

int gen_IsEmptyExpr(const expdesc* expr) { return !expr || (expr->kind == ED_NAME && !expr->ed1 && !expr->ed2); }

int gcf_node(const char* type, SourcePos start, SourcePos second, SourcePos end, PoolList* nodes,
             GcfCondition condition, PoolList* dataflow, const PoolNode* expansion) {
  if (!cfd.stream) return 0;
  if (!type) type = "";
  const int32_t end_line = node_line(end);
  if (node_tracing()) trace_line(">gcf_node type=%s lineno=%d", type, end_line);
  // Built in one string with its numbers appended in place: the flow file
  // of a kernel source has tens of thousands of nodes.
  std::string text;
  text.reserve(256);
  text += '{';
  text += type;
  text += ' ';
  append_number(text, node_line(start));
  text += ' ';
  append_number(text, node_line(second));
  text += ' ';
  append_number(text, end_line);
  text += " {";
  for (const PoolNode* n = nodes ? nodes->first : nullptr; n; n = n->next) {
    append_number(text, n->value.number());
    text += ' ';
  }
  if (type[0] == 'I' || type[0] == 'W' || type[0] == 'D') {
    text += "} ";
    append_number(text, condition.kind == GcfCondition::Kind::number ? condition.number : 0);
    text += " {";
  } else if (condition.kind == GcfCondition::Kind::text && condition.text && *condition.text) {
    text += "} ";
    text += condition.text;
    text += " {";
  } else {
    text += "} {} {";
  }
  list_uses(start, text);
  if (opt_dataflow) {
    text += "} {";
    exprDFI_list(expressions_of(dataflow), type[0] == 'B' ? 1 : 0, text);
  }
  long extra = opt_encmac ? expansion_number(expansion) : 0;
  if (extra != 0) {
    text += "} ";
    append_number(text, extra);
    text += "}\n";
  } else {
    text += "} }\n";
  }
  put(text);
  if (std::strcmp(type, "Function") == 0) gen_clear_uses();
  if (node_tracing()) trace_line("<gcf_node");
  return cfd.node_counter++;
}

PoolList* gcf_for(SourcePos for_kw, SourcePos init_end, SourcePos incr_start, SourcePos close_paren,
                  SourcePos body_end, PoolList* body_nodes, PoolList* init, PoolList* cond, PoolList* incr,
                  const PoolNode* expansion) {
  const GcfCondition empty{GcfCondition::Kind::text, 0, ""};
  if (opt_dataflow && has_expression(incr)) {
    SourcePos start = incr_start;
    if (start.line < close_paren.line) start.line++;
    int n = gcf_node("Block", start, no_position(), close_paren, nullptr, empty, incr, expansion);
    body_nodes = lst_append(body_nodes, n);
  }
  PoolList* result = nullptr;
  const bool init_node = opt_dataflow && has_expression(init);
  if (init_node) {
    SourcePos end = init_end;
    if (end.column != 0) end.column--;
    result = lst_append(result, gcf_node("Block", for_kw, no_position(), end, nullptr, empty, init, expansion));
  }
  const bool open = init_node && open_loop(init, cond);
  const GcfCondition text{GcfCondition::Kind::text, 0, open ? "Open" : ""};
  return lst_append(result, gcf_node("For", for_kw, no_position(), body_end, body_nodes, text, cond, expansion));
}
