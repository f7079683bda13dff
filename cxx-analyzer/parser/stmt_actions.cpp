// Statement, jump, handler and function-body actions: the control-flow nodes
// of a function are written bottom-up as their constructs are reduced.
#include "stmt_actions.h"

#include <cstdio>

#include "calls.h"
#include "file_track.h"
#include "grammar_support.h"
#include "overload.h"
#include "pool.h"
#include "type_queries.h"

namespace {

// Nearly every node passes this empty position as its second position. "IfElse" is the exception
// and gives the place of its else there.
const SourcePos kNoPos{};
// The expansion of a value that joins any other (an empty statement).
const PoolNode* const kAnyExpansion = reinterpret_cast<const PoolNode*>(1);

GcfCondition text_condition(const char* text) { return GcfCondition{GcfCondition::Kind::text, 0, text}; }
GcfCondition number_condition(long n) { return GcfCondition{GcfCondition::Kind::number, n, nullptr}; }

// A list holding the descriptor, or none for no descriptor.
PoolList* one_ed(expdesc* ed) { return ed ? lst_push_front(ListValue(ed), nullptr) : nullptr; }

// A new list holding the node number.
PoolList* one_node(int node) { return lst_append(nullptr, ListValue(node)); }

// The number of elementary conditions of a condition value: the expression
// rules count them from 1; a value that no rule counted is one condition.
int condition_count(const ExprValue& e) { return e.conditions != 0 ? e.conditions : 1; }

// A pending run of simple statements becomes one "Block" node.
void flush_run(StmtValue& s) {
  // The `run` field has three states: 0 for nothing yet, 1 for an open run whose descriptors wait
  // in `pending`, 2 for a value that ended in a node of its own. Only state 1 has a Block to
  // write. Neither `run` nor `pending` is cleared here, so a second call on the same value would
  // write a second Block; callers flush a local copy once.
  if (s.run != 1) return;
  int node = gcf_node("Block", s.pos, kNoPos, s.pos2, nullptr, text_condition(""), s.pending, s.expansion);
  s.flow = lst_append(s.flow, ListValue(node));
}

// The compound test: a body that is not a block.
void compound_test(const StmtValue& body, SourcePos start) {
  // The body's own statement code decides, so flushing the body first does not matter. The message
  // runs from `start` to wherever the lexer stands now.
  if (body.stmt_code != STMT_COMPOUND) qcm_info1("StmtCmpnd", start, lx_pos, nullptr);
}

// Appends `stmt` to the run or node list `list` (the list rule and the
// labeled statement).
void join(StmtValue& out, const StmtValue& list, const StmtValue& stmt) {
  // The copy lets the flush below change the list without touching the caller's value. `stmt` is
  // still read after `out` has been assigned, so `out` must not be the same object as `stmt`.
  StmtValue l = list;
  bool flushed = false;
  PoolList* pending;
  // An open run has to be closed before nodes of the new statement are added, or the Block would
  // land behind them. For "a; b; if (c) d;" the run holds a and b when the if arrives: their Block
  // is appended to the list first, then the If node, and nothing stays pending.
  if (l.run == 1 && (stmt.flow || stmt.run == 2)) {
    flush_run(l);
    pending = stmt.pending;
    flushed = true;
  } else {
    // Simple statements simply pile up here. A nested block of simple statements has no nodes
    // either, so in "a; { b; }" both descriptors end in the same run.
    pending = lst_concat(l.pending, stmt.pending);
  }
  out = l;
  out.pending = pending;
  // An empty statement has run 0 and leaves the list's state as it was, so it neither opens nor
  // ends a run.
  out.run = stmt.run ? stmt.run : l.run;
  out.flow = lst_concat(l.flow, stmt.flow);
  out.pos2 = stmt.pos2;
  // While a run goes on, it keeps the position of its first statement and collects the expansions.
  // In the other case the new statement starts afresh, and its position becomes the start of the
  // next Block that flush_run writes.
  if (l.run == 1 && !flushed) {
    out.expansion = yy_merge_expansion(l.expansion, stmt.expansion);
  } else {
    out.expansion = stmt.expansion;
    out.pos = stmt.pos;
  }
}

// What every jump statement sets.
void jump_value(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& semicolon, PoolList* flow, int node,
                int code) {
  yy_fresh(out);
  StmtValue& s = out->stmt;
  // Nodes that belong to the jump's operand, as in a return value, run before the jump and
  // therefore stand before its node.
  s.flow = lst_append(flow, ListValue(node));
  s.pos = keyword.tok.pos;
  s.end = s.pos2 = semicolon.tok.pos;
  // State 2 makes join close any open run in front of the jump and start a new Block behind it.
  s.run = 2;
  s.stmt_code = code;
  s.expansion = yy_merge_expansion(keyword.tok.expansion, semicolon.tok.expansion);
}

// The end of a loop or switch: the statement's own node list, its code, the
// condition scope and the enclosing loop or switch.
void loop_end(StmtValue& s, PoolList* flow, SourcePos end, int code, const YYSTYPE& keyword) {
  s.flow = flow;
  // Condition and body descriptors are already held by the nodes just written; leaving them
  // pending would put them into a following Block too.
  s.pending = nullptr;
  s.end = s.pos2 = end;
  s.run = 2;
  s.stmt_code = code;
  yy_close_condition_scope();
  // Brings back the code that held outside this construct, which yy_continue_break tests. Without
  // it, a break that follows an inner while within a switch would be judged as leaving the while
  // and be reported.
  breakable_code = keyword.tok.prev_code;
}

// Common end of the four for forms. The caller has already flushed the body and passes its nodes
// in `body_list`, so `body` only supplies the end position, expansion and statement code. `before`
// holds nodes that run once, ahead of the loop.
void for_loop(YYSTYPE* out, const YYSTYPE& keyword, SourcePos init_end, SourcePos incr_start,
              const YYSTYPE& rparen, const YYSTYPE& body, PoolList* body_list, PoolList* init, PoolList* cond,
              PoolList* incr, PoolList* before) {
  StmtValue b = body.stmt;
  const PoolNode* expansion = yy_merge_expansion(keyword.tok.expansion, b.expansion);
  // The result is a list of nodes and not one number, which is why it is joined with lst_concat
  // below.
  PoolList* nodes = gcf_for(keyword.tok.pos, init_end, incr_start, rparen.tok.pos, b.end, body_list, init, cond,
                            incr, expansion);
  compound_test(b, rparen.tok.pos);
  yy_fresh(out);
  out->stmt.pos = keyword.tok.pos;
  out->stmt.expansion = expansion;
  loop_end(out->stmt, lst_concat(before, nodes), b.end, STMT_FOR, keyword);
}

}  // namespace

// ---------------------------------------------------------------------------
// Statements.

void yy_stmt_declaration(YYSTYPE* v) {
  v->stmt.pos2 = v->stmt.end = lx_pos;
  // A declaration takes part in a run like any simple statement; whatever descriptors the
  // declaration value already has in `pending` go along with it.
  v->stmt.run = 1;
  v->stmt.stmt_code = STMT_DECLARATION;
}

void yy_stmt_labeled(YYSTYPE* out, const YYSTYPE& label, const YYSTYPE& stmt) {
  // The label's value has run 2, so nothing is flushed and the statement's own run stays open
  // behind the label. "L: a; b;" thus becomes a Label node followed by one Block for both a and b.
  join(out->stmt, label.stmt, stmt.stmt);
  // A labeled statement ends where its statement ends (an if's branch or an
  // else part may be one).
  out->stmt.end = stmt.stmt.end;
}

void yy_stmt_local_function(YYSTYPE* out) {
  yy_fresh(out);
  out->stmt.pos = out->stmt.pos2 = out->stmt.end = lx_pos;
  // The local function adds no descriptor to its surroundings, but it still counts as part of a
  // run.
  out->stmt.run = 1;
  out->stmt.stmt_code = STMT_DECLARATION;
}

void yy_label(YYSTYPE* out, const YYSTYPE& name, const YYSTYPE& colon) {
  const PoolNode* expansion = yy_merge_expansion(name.tok.expansion, colon.tok.expansion);
  const char* label = name.tok.text ? name.tok.text : "";
  int node = gcf_node("Label", name.tok.pos, kNoPos, colon.tok.pos, nullptr, text_condition(label), nullptr,
                      expansion);
  yy_fresh(out);
  out->stmt.flow = one_node(node);
  out->stmt.pos = out->stmt.pos2 = name.tok.pos;
  // Ends the run in front of the label, so that code reached by a jump starts a Block of its own.
  out->stmt.run = 2;
  out->stmt.stmt_code = STMT_LABEL;
  out->stmt.expansion = expansion;
}

void yy_case_label(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& colon, int is_default) {
  const PoolNode* expansion = yy_merge_expansion(keyword.tok.expansion, colon.tok.expansion);
  // The node tells default from the other labels by its text alone; the value of a case is not
  // recorded in it.
  int node = gcf_node("Case", keyword.tok.pos, kNoPos, colon.tok.pos, nullptr,
                      text_condition(is_default ? "default" : ""), nullptr, expansion);
  yy_fresh(out);
  out->stmt.flow = one_node(node);
  out->stmt.pos = out->stmt.pos2 = keyword.tok.pos;
  out->stmt.run = 2;
  out->stmt.stmt_code = is_default ? STMT_DEFAULT : STMT_CASE;
  out->stmt.expansion = expansion;
  sem_count_statement();
}

void yy_stmt_list_empty(YYSTYPE* out, const YYSTYPE& brace) {
  const PoolNode* expansion = brace.tok.expansion;
  yy_fresh(out);
  StmtValue& s = out->stmt;
  s.expansion = expansion;
  scope* current = st_current_scope();
  // Scopes whose name starts with '#' are nested blocks, which begin with no node and no run. A
  // scope without a name, or no scope at all, is treated as a body.
  if (current && current->name && current->name[0] == '#') {
    s.flow = nullptr;
    s.run = 0;
  } else {
    // A function or task body: its entry node.
    s.flow = one_node(gcf_node("Block", lx_pos, kNoPos, lx_pos, nullptr, text_condition(""), nullptr, expansion));
    // The entry node is written, yet the list counts as an open run with nothing pending. A body
    // "{ }" therefore gives two Blocks: this one and the one written when the end of the function
    // flushes the run.
    s.run = 1;
  }
  s.pos = s.pos2 = lx_pos;
  s.pending = nullptr;
}

void yy_stmt_list_add(YYSTYPE* out, const YYSTYPE& list, const YYSTYPE& stmt) {
  join(out->stmt, list.stmt, stmt.stmt);
}

void yy_compound(YYSTYPE* out, const YYSTYPE& start, const YYSTYPE& list, const YYSTYPE* label,
                 const YYSTYPE& close) {
  // Needs the block's own scope to be current, so it has to come before st_close_scope.
  if (yy_cplusplus()) sem_scope_destructors(st_current_scope());
  st_close_scope();
  yy_leave_block();
  StmtValue l = list.stmt;
  yy_fresh(out);
  StmtValue& s = out->stmt;
  // Braces write no node. The block hands on the list's nodes, open run and pending descriptors,
  // and the enclosing construct decides whether to flush them or let them join its own run.
  s = l;
  s.last_def = nullptr;
  if (label) {
    // With a label right before the '}', the block ends at the label and not at the brace.
    s.end = label->stmt.pos;
    s.expansion = yy_merge_expansion(start.tok.expansion, label->stmt.expansion);
  } else {
    s.end = close.tok.pos;
    s.expansion = yy_merge_expansion(start.tok.expansion, close.tok.expansion);
  }
  s.stmt_code = STMT_COMPOUND;
}

void yy_empty_statement(YYSTYPE* out, const YYSTYPE& semicolon) {
  SourcePos at = semicolon.tok.pos;
  yy_fresh(out);
  StmtValue& s = out->stmt;
  s.expansion = kAnyExpansion;
  s.pos = s.pos2 = s.end = at;
  // As the whole body of an if, as in "if (x) ;", this state makes flush_run write nothing, and
  // the If node gets no children.
  s.run = 0;
  s.stmt_code = STMT_EMPTY;
}

void yy_expression_statement(YYSTYPE* out, const YYSTYPE& expr, const YYSTYPE& semicolon) {
  ExprValue e = expr.expr;
  SourcePos semi = semicolon.tok.pos;
  yy_fresh(out);
  StmtValue& s = out->stmt;
  s.expansion = e.expansion;
  s.pos = e.pos;
  s.pos2 = s.end = semi;
  // A call that does not come back is written like a return: a "Return" node at the semicolon
  // takes the descriptor and the run ends. The flag is cleared at once so that the next expression
  // statement is not treated the same way.
  if (noreturn_call) {
    int node = gcf_node("Return", semi, kNoPos, semi, nullptr, text_condition(""), one_ed(e.ed), e.expansion);
    s.flow = lst_append(e.flow, ListValue(node));
    s.pending = nullptr;
    s.run = 2;
    noreturn_call = 0;
  } else {
    // Nodes made inside the expression go in front, while its descriptor waits in the run. In
    // join, such nodes close the run before this statement, and a new run opens with it.
    s.flow = e.flow;
    s.pending = one_ed(e.ed);
    s.run = 1;
  }
  s.stmt_code = STMT_EXPRESSION;
  // The comparison below is by pointer, so only the very type object that `type_int_fn` returns is
  // exempt from the message, not other types that look like it.
  typedecl* result_of_implicit = type_int_fn ? st_as_typedecl(type_int_fn->typeof) : nullptr;
  if (e.effect == 0 && e.type && e.type->kind != DK_VOID && e.type != result_of_implicit)
    qcm_info1("StmtExpRet", e.pos, lx_pos, nullptr);
  sem_count_statement();
}

void yy_if_then(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& cond, const YYSTYPE& rparen,
                const YYSTYPE& body) {
  StmtValue b = body.stmt;
  ExprValue c = cond.expr;
  // The If node takes a list of node numbers as children, so a body of simple statements must
  // become a Block first.
  flush_run(b);
  yy_fresh(out);
  StmtValue& s = out->stmt;
  s.expansion = yy_merge_expansion(keyword.tok.expansion, b.expansion);
  // No node is written yet, because an else may follow. Until yy_if or yy_if_else finishes the
  // value, `flow` holds the nodes of the branch, `pending` the condition's descriptor and
  // `cond_flow` the nodes made inside the condition.
  s.flow = b.flow;
  s.pos = keyword.tok.pos;
  s.end = s.pos2 = b.end;
  // The signed byte carries counts as well as the codes for constant conditions: -1 for false and
  // -2 for true. An uncounted condition, 0, arrives here as 1.
  s.conditions = static_cast<int8_t>(condition_count(c));
  s.pending = one_ed(c.ed);
  s.cond_flow = c.flow;
  s.run = 2;
  compound_test(b, rparen.tok.pos);
  yy_close_condition_scope();
}

void yy_if(YYSTYPE* out, const YYSTYPE& branch) {
  StmtValue b = branch.stmt;
  int node = gcf_node("If", b.pos, kNoPos, b.end, b.flow, number_condition(b.conditions), b.pending, b.expansion);
  StmtValue& s = out->stmt;
  s = b;
  // The condition is evaluated first, so its nodes precede the If node in the surrounding list
  // instead of becoming its children.
  s.flow = lst_append(b.cond_flow, ListValue(node));
  s.cond_flow = nullptr;
  s.pending = nullptr;
  s.run = 2;
  s.stmt_code = STMT_IF;
}

void yy_if_else(YYSTYPE* out, const YYSTYPE& branch, const YYSTYPE& else_kw, const YYSTYPE& else_part) {
  StmtValue b = branch.stmt;
  StmtValue e = else_part.stmt;
  // The first branch was flushed by yy_if_then; only the else part can still have an open run.
  flush_run(e);
  const PoolNode* expansion = yy_merge_expansion(b.expansion, e.expansion);
  // The -1 separates the two branches in the single child list. With branch nodes 4 and 5 and else
  // node 7 the children are 4, 5, -1, 7; an "else ;" leaves 4, 5, -1.
  PoolList* children = lst_concat(b.flow, lst_push_front(ListValue(-1), e.flow));
  int node = gcf_node("IfElse", b.pos, else_kw.tok.pos, e.end, children, number_condition(b.conditions),
                      b.pending, expansion);
  StmtValue& s = out->stmt;
  s = b;
  s.flow = lst_append(b.cond_flow, ListValue(node));
  s.cond_flow = nullptr;
  s.pending = nullptr;
  s.end = s.pos2 = e.end;
  s.run = 2;
  s.stmt_code = STMT_IF_ELSE;
  s.expansion = expansion;
  // An "else if" counts as such only when both words are on the same line of the same file. An if
  // on the line after the else is reported like any other body without braces.
  bool else_if = (e.stmt_code == STMT_IF || e.stmt_code == STMT_IF_ELSE) && e.pos.line == else_kw.tok.pos.line &&
                 e.pos.file == else_kw.tok.pos.file;
  if (e.stmt_code != STMT_COMPOUND && !else_if) qcm_info1("StmtCmpnd", else_kw.tok.pos, lx_pos, nullptr);
}

void yy_switch_while(YYSTYPE* out, const char* type, const YYSTYPE& keyword, const YYSTYPE& cond,
                     const YYSTYPE& rparen, const YYSTYPE& body) {
  StmtValue b = body.stmt;
  ExprValue c = cond.expr;
  flush_run(b);
  const PoolNode* expansion = yy_merge_expansion(keyword.tok.expansion, b.expansion);
  // Only the first letter of the type name is tested. A switch has no count of conditions and gets
  // an empty text.
  bool is_switch = type[0] == 'S';
  GcfCondition condition =
      is_switch ? text_condition("") : number_condition(condition_count(c));
  int node = gcf_node(type, keyword.tok.pos, kNoPos, b.end, b.flow, condition, one_ed(c.ed), expansion);
  compound_test(b, rparen.tok.pos);
  yy_fresh(out);
  out->stmt.pos = keyword.tok.pos;
  out->stmt.expansion = expansion;
  // Nodes from the condition are placed before the loop or switch node, as for an if; yy_do and
  // the for forms put them among the loop's inner nodes.
  loop_end(out->stmt, lst_append(c.flow, ListValue(node)), b.end, is_switch ? STMT_SWITCH : STMT_WHILE, keyword);
}

void yy_do(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& body, const YYSTYPE& cond,
           const YYSTYPE& rparen, const YYSTYPE& semicolon) {
  StmtValue b = body.stmt;
  ExprValue c = cond.expr;
  flush_run(b);
  const PoolNode* expansion = yy_merge_expansion(keyword.tok.expansion, rparen.tok.expansion);
  // The children follow the order of execution: the body first, then the nodes of the condition
  // that is tested after it.
  int node = gcf_node("Do", keyword.tok.pos, kNoPos, semicolon.tok.pos, lst_concat(b.flow, c.flow),
                      number_condition(condition_count(c)), one_ed(c.ed),
                      expansion);
  yy_fresh(out);
  out->stmt.pos = keyword.tok.pos;
  out->stmt.expansion = expansion;
  loop_end(out->stmt, one_node(node), semicolon.tok.pos, STMT_DO, keyword);
}

void yy_for(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& init, const YYSTYPE& semi1,
            const YYSTYPE& cond, const YYSTYPE& semi2, const YYSTYPE& incr, const YYSTYPE& rparen,
            const YYSTYPE& body) {
  StmtValue b = body.stmt;
  flush_run(b);
  YYSTYPE flushed = body;
  flushed.stmt = b;
  // The first semicolon ends the initialization part and the second starts the increment part. The
  // condition's nodes lead the body list because they run on every pass, while those of the
  // initialization go before the loop.
  for_loop(out, keyword, semi1.tok.pos, semi2.tok.pos, rparen, flushed, lst_concat(cond.expr.flow, b.flow),
           one_ed(init.expr.ed), one_ed(cond.expr.ed), one_ed(incr.expr.ed), init.expr.flow);
}

void yy_for_declaration(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& decl, const YYSTYPE& cond,
                        const YYSTYPE& semi, const YYSTYPE& incr, const YYSTYPE& rparen, const YYSTYPE& body) {
  StmtValue b = body.stmt;
  flush_run(b);
  YYSTYPE flushed = body;
  flushed.stmt = b;
  // The declaration has its own semicolon, so the start of the condition marks the end of the
  // initialization. This works for an empty condition too, since yy_no_expression gives it a
  // position. The declaration's pending list is already a list and is passed on as it is.
  for_loop(out, keyword, cond.expr.pos, semi.tok.pos, rparen, flushed, lst_concat(cond.expr.flow, b.flow),
           decl.stmt.pending, one_ed(cond.expr.ed), one_ed(incr.expr.ed), nullptr);
}

void yy_for_range(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& range, const YYSTYPE& rparen,
                  const YYSTYPE& body) {
  StmtValue b = body.stmt;
  flush_run(b);
  YYSTYPE flushed = body;
  flushed.stmt = b;
  // The range declaration carries no end of its own: the ')' ends the
  // initialization part.
  for_loop(out, keyword, rparen.tok.pos, rparen.tok.pos, rparen, flushed, b.flow, one_ed(range.expr.ed), nullptr,
           nullptr, nullptr);
}

void yy_for_each(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& collection, const YYSTYPE& rparen,
                 const YYSTYPE& body) {
  StmtValue b = body.stmt;
  flush_run(b);
  YYSTYPE flushed = body;
  flushed.stmt = b;
  // The collection serves both as initialization and as condition, each time in a list of its own.
  for_loop(out, keyword, rparen.tok.pos, rparen.tok.pos, rparen, flushed, b.flow, one_ed(collection.expr.ed),
           one_ed(collection.expr.ed), nullptr, nullptr);
}

void yy_condition_declaration(YYSTYPE* out, YYSTYPE* specs, YYSTYPE* declarator, const YYSTYPE& init,
                              int braced, int classify_constant) {
  expdesc* ed = braced ? init.init.ed : init.expr.ed;
  PoolList* flow = braced ? init.init.flow : init.expr.flow;
  // Only a plain initializer can be a known constant; for a braced list the value read in the next
  // line is never used.
  int known = !braced && init.expr.is_const;
  int value = init.expr.value;
  DeclValue& d = declarator->decl;
  d.init_kind = 1;
  d.init_ed = ed;
  d.frefs = gen_drop_frefs();
  d.pos2 = lx_pos;
  defn* def = sem_build_defn(&specs->ds, &d, DC_DECLARATION);
  // Declared as a declaration statement's variable is: with -locals the
  // body's uses of it name its record.
  gen_def(def, cur_function, cpath);
  yy_fresh(out);
  // The condition's descriptor is taken from the finished definition. Without a definition it is
  // null, which one_ed later turns into an empty list.
  out->expr.ed = def ? def->init : nullptr;
  out->expr.flow = flow;
  out->expr.pos = d.pos;
  out->expr.conditions = 1;
  // Replaces the count of 1 by the code of a constant: "int n = 0" gives -1 and "int n = 5" gives
  // -2.
  if (classify_constant && known) out->expr.conditions = value == 0 ? -1 : -2;
}

void yy_condition_expression(YYSTYPE* v) {
  ExprValue& e = v->expr;
  if (e.effect == 1) qcm_info1("AssignSusp", e.pos, lx_pos, nullptr);
  // A constant condition loses its count and gets the code, so "while (1)" is written with -2.
  // Since condition_count replaces only 0, the negative codes reach the node unchanged.
  if (e.is_const) e.conditions = e.value == 0 ? -1 : -2;
}

void yy_no_expression(YYSTYPE* out) {
  yy_fresh(out);
  // The descriptor is left unset, so the node lists no expression, but an empty condition still
  // counts as one.
  out->expr.conditions = 1;
  out->expr.pos = lx_pos;
}

// ---------------------------------------------------------------------------
// Jumps, handlers and inline assembly.

void yy_goto(YYSTYPE* out, const YYSTYPE& keyword, const char* label, const YYSTYPE& semicolon) {
  const PoolNode* expansion = yy_merge_expansion(keyword.tok.expansion, semicolon.tok.expansion);
  int node = gcf_node("Goto", keyword.tok.pos, kNoPos, semicolon.tok.pos, nullptr, text_condition(label ? label : ""),
                      nullptr, expansion);
  qcm_info1("StmtNonStruc", keyword.tok.pos, semicolon.tok.pos, nullptr);
  jump_value(out, keyword, semicolon, nullptr, node, STMT_GOTO);
}

void yy_continue_break(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& semicolon, int is_break) {
  const PoolNode* expansion = yy_merge_expansion(keyword.tok.expansion, semicolon.tok.expansion);
  int node = gcf_node("Block", keyword.tok.pos, kNoPos, semicolon.tok.pos, nullptr,
                      text_condition(is_break ? "Break" : "Continue"), nullptr, expansion);
  // Leaving a switch by break is the normal form and is not reported. A break out of a loop and
  // each continue are; the test depends on loop_end restoring `breakable_code` after inner
  // constructs.
  if (!is_break || breakable_code != STMT_SWITCH)
    qcm_info1("StmtNonStruc", keyword.tok.pos, semicolon.tok.pos, nullptr);
  jump_value(out, keyword, semicolon, nullptr, node, is_break ? STMT_BREAK : STMT_CONTINUE);
}

void yy_return(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& value, const YYSTYPE& semicolon,
               int braced) {
  expdesc* ed;
  PoolList* flow;
  // The two forms keep their results in different members of the value. The braced list has its
  // sets and reads recorded here, while for a plain expression the function reference it may
  // return is noted.
  if (braced) {
    ed = value.init.ed;
    flow = value.init.flow;
    gen_exprsetsreads(ed);
  } else {
    ed = value.expr.ed;
    flow = value.expr.flow;
    gen_fptr_return(cur_function, value.expr.fref, keyword.tok.pos);
  }
  const PoolNode* expansion = yy_merge_expansion(keyword.tok.expansion, semicolon.tok.expansion);
  int node = gcf_node("Return", keyword.tok.pos, kNoPos, semicolon.tok.pos, nullptr, text_condition(""), one_ed(ed),
                      expansion);
  jump_value(out, keyword, semicolon, flow, node, STMT_RETURN);
}

namespace {

// A try body of other than exactly one node is wrapped in one "Block".
void wrap_try_body(StmtValue& c, SourcePos try_pos) {
  // Body and handlers share one child list in the Try node, so the body must be a single node to
  // stay apart from them. A body with no nodes, such as one of simple statements only, gets its
  // Block here with the pending descriptors in it.
  if (lst_count(c.flow) == 1) return;
  int node = gcf_node("Block", try_pos, kNoPos, c.end, c.flow, text_condition(""), c.pending, c.expansion);
  c.flow = one_node(node);
}

void try_node(YYSTYPE* out, const YYSTYPE& keyword, StmtValue& c, const StmtValue& h) {
  const PoolNode* expansion = yy_merge_expansion(keyword.tok.expansion, h.expansion);
  int node = gcf_node("Try", keyword.tok.pos, kNoPos, h.end, lst_concat(c.flow, h.flow), text_condition(""),
                      nullptr, expansion);
  yy_fresh(out);
  StmtValue& s = out->stmt;
  s.flow = one_node(node);
  s.pos = keyword.tok.pos;
  s.pending = nullptr;
  s.end = s.pos2 = h.pos2;
  s.run = 2;
  s.stmt_code = STMT_TRY;
  s.expansion = expansion;
}

}  // namespace

void yy_try_block(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& body, const YYSTYPE& handlers) {
  StmtValue c = body.stmt;
  wrap_try_body(c, keyword.tok.pos);
  try_node(out, keyword, c, handlers.stmt);
}

void yy_handler_list_add(YYSTYPE* out, const YYSTYPE& list, const YYSTYPE& handler) {
  StmtValue l = list.stmt;
  StmtValue h = handler.stmt;
  out->stmt = l;
  out->stmt.expansion = yy_merge_expansion(l.expansion, h.expansion);
  // Each handler brings one "Case" node, and the list keeps them in source order. Position and run
  // state stay those of the first handler.
  out->stmt.flow = lst_concat(l.flow, h.flow);
  out->stmt.end = out->stmt.pos2 = h.pos2;
}

void yy_handler(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& body) {
  StmtValue c = body.stmt;
  const PoolNode* expansion = yy_merge_expansion(keyword.tok.expansion, c.expansion);
  // `run` keeps its value through the flush, so the test for an empty handler below still sees the
  // original state.
  flush_run(c);
  int node = gcf_node("Case", keyword.tok.pos, kNoPos, c.end, c.flow, text_condition(""), nullptr, expansion);
  yy_fresh(out);
  StmtValue& s = out->stmt;
  s.flow = one_node(node);
  s.pos = keyword.tok.pos;
  s.end = s.pos2 = c.end;
  s.run = 2;
  s.expansion = expansion;
  // State 0 remains when a nested block holds no statement or only empty ones, because neither
  // raises it.
  if (c.run == 0) qcm_info1("StmtCatchEmpty", keyword.tok.pos, lx_pos, nullptr);
  lx_lookup_typename = 1;
  sem_count_statement();
}

void yy_exception_declaration(YYSTYPE* specs, YYSTYPE* declarator) {
  defn* d = sem_build_defn(&specs->ds, &declarator->decl, DC_DECLARATION);
  if (d) gen_def(d, cur_function, cpath);
  lx_lookup_typename = 1;
}

void yy_catch_all(const YYSTYPE& ellipsis) { qcm_info1("StmtCatchAll", ellipsis.tok.pos, lx_pos, nullptr); }

void yy_asm_statement(YYSTYPE* out, const YYSTYPE& keyword) {
  yy_fresh(out);
  StmtValue& s = out->stmt;
  s.pos = keyword.tok.pos;
  s.pos2 = s.end = lx_pos;
  s.expansion = yy_merge_expansion(keyword.tok.expansion, lx_token.expansion);
  // Assembly joins the run without a descriptor. If it stands alone, the flush still writes a
  // Block for its range.
  s.run = 1;
  s.stmt_code = STMT_ASM;
}

// ---------------------------------------------------------------------------
// Function definitions.

namespace {

// The kind of function is read from the first character of its name, '@' here and '~' below; a
// missing function or name is neither.
bool is_constructor(const defn* f) { return f && f->name && f->name[0] == '@'; }
bool is_destructor(const defn* f) { return f && f->name && f->name[0] == '~'; }

// A "Block" node in front of a body's nodes.
void block_in_front(StmtValue& b, SourcePos start, SourcePos end, PoolList* dataflow) {
  // Each call puts its Block ahead of everything already in the list, so the caller must add the
  // Block that runs first last.
  int node = gcf_node("Block", start, kNoPos, end, nullptr, text_condition(""), dataflow, nullptr);
  b.flow = lst_push_front(ListValue(node), b.flow);
}

// The implicit constructions of a constructor's members and bases that its
// member-initializer list leaves out, as one "Block" in front of the body.
void construction_block(StmtValue& b, PoolList* members, SourcePos start, SourcePos end, SourcePos node_end) {
  expdesc* e = sem_build_ctor_expr(cur_function, nullptr, nullptr, members, start, end, kConstructionDepth);
  // A null result means there is nothing to construct, and no Block is written.
  if (e) block_in_front(b, start, node_end, one_ed(e));
}

void function_node(SourcePos start, SourcePos end, PoolList* children) {
  // Reads `cur_function`, so the callers must write this node before they give up the current
  // function. Its number is dropped because no other node lists a function as a child.
  const char* name = cur_function ? gen_defname(cur_function) : "";
  gcf_node("Function", start, kNoPos, end, children, text_condition(name ? name : ""), nullptr, nullptr);
}

}  // namespace

namespace {

// The body forms of a function definition at file level and of a member
// function's body replayed at the end of the file (`delayed`): the replayed
// body ends its function without the line added for the closing brace and
// without an enclosing function, writes no "FncKR" and counts no statement.
void body_end(YYSTYPE* out, const YYSTYPE& head, const YYSTYPE* kr, const YYSTYPE* colon, const YYSTYPE* inits,
              const YYSTYPE& brace, const YYSTYPE& body, const YYSTYPE& close, int special, bool delayed) {
  StmtValue b = body.stmt;
  SourcePos open = brace.tok.pos;
  // The body's scope must still be current here; yy_reopen then returns to the scope around the
  // function.
  if (special && yy_cplusplus()) sem_scope_destructors(st_current_scope());
  yy_reopen(head.head.outer_scope);
  gen_complete_frefs(nullptr, 1, nullptr);
  // With an initializer list, the implicit constructions lie between the ':' and the '{' and skip
  // the members the list names. Without one, nothing is skipped and their Block spans the body
  // from '{' to '}'.
  if (special && is_constructor(cur_function)) {
    if (colon)
      construction_block(b, inits->minit.members, colon->tok.pos, open, open);
    else
      construction_block(b, nullptr, open, open, close.tok.pos);
  }
  if (special && is_destructor(cur_function)) sem_member_destructors(cur_function);
  if (delayed)
    gen_endfunc(cur_function, lx_pos.line, fct_linecount, nullptr);
  else
    gen_endfunc(cur_function, lx_pos.line, fct_linecount + 1, prev_function);
  flush_run(b);
  // Put in front after the implicit constructions, so it ends up before them. The finished order
  // is: initializers as written, implicit constructions, entry Block, rest of the body.
  if (colon && inits->minit.init_eds) block_in_front(b, colon->tok.pos, open, inits->minit.init_eds);
  function_node(open, close.tok.pos, b.flow);
  if (delayed) {
    yy_fresh(out);
    // The enclosing function becomes current again only after its name is no longer needed by
    // function_node. This path does not go through yy_function_end, so it restores the state
    // itself.
    cur_function = prev_function;
    prev_function = nullptr;
    lx_lookup_typename = 1;
    return;
  }
  // A line of 0 marks an empty old-style declaration list, which is not reported.
  if (kr && kr->tok.pos.line && cur_function) {
    SourcePos at;
    st_get_pos(&at, cur_function);
    qcm_info1("FncKR", at, open, nullptr);
  }
  yy_function_end(out, head, nullptr, open, 0);
}

}  // namespace

void yy_function_body_end(YYSTYPE* out, const YYSTYPE& head, const YYSTYPE* kr, const YYSTYPE* colon,
                          const YYSTYPE* inits, const YYSTYPE& brace, const YYSTYPE& body, const YYSTYPE& close,
                          int special) {
  body_end(out, head, kr, colon, inits, brace, body, close, special, false);
}

void yy_delayed_body_end(YYSTYPE* out, const YYSTYPE& head, const YYSTYPE* colon, const YYSTYPE* inits,
                         const YYSTYPE& brace, const YYSTYPE& body, const YYSTYPE& close, int special) {
  body_end(out, head, nullptr, colon, inits, brace, body, close, special, true);
}

void yy_function_try_end(YYSTYPE* out, const YYSTYPE& head, const YYSTYPE& try_block) {
  StmtValue t = try_block.stmt;
  yy_reopen(head.head.outer_scope);
  gen_complete_frefs(nullptr, 1, nullptr);
  // There is no constructor step here, because yy_function_try_block has already added those
  // Blocks to the try body.
  if (is_destructor(cur_function)) sem_member_destructors(cur_function);
  gen_endfunc(cur_function, lx_pos.line, fct_linecount + 1, prev_function);
  // The try statement ended in state 2, so there is no run to flush. The function reaches from the
  // try keyword to the end of the last handler.
  function_node(t.pos, t.pos2, t.flow);
  yy_function_end(out, head, nullptr, t.pos, 0);
}

void yy_body_flow_end(const StmtValue& body, SourcePos open, SourcePos close) {
  StmtValue b = body;
  flush_run(b);
  function_node(open, close, b.flow);
}

void yy_delayed_try_end(YYSTYPE* out, const YYSTYPE& head, const YYSTYPE& try_block) {
  StmtValue t = try_block.stmt;
  yy_reopen(head.head.outer_scope);
  gen_complete_frefs(nullptr, 1, nullptr);
  if (is_destructor(cur_function)) sem_member_destructors(cur_function);
  // A handler list ends only at the token after it: the next replayed
  // body's token, which has switched the writer to that body's file, or the
  // end of input. The function ends in its own file, at its last brace, with
  // the count of lines its own token brought.
  filedef* next = lx_token.pos.file;
  // At the end of input `next` may be null. The writer is then still moved to the body's file, but
  // the last line finds no file to go back to.
  bool elsewhere = t.pos2.file && next != t.pos2.file;
  if (elsewhere) gen_append_file(t.pos2.file);
  // The lexer has already moved on, so the line comes from the last handler and the count from the
  // head, not from `lx_pos` and the global `fct_linecount` as in yy_function_try_end.
  gen_endfunc(cur_function, t.pos2.line, head.head.fct_linecount + 1, prev_function);
  function_node(t.pos, t.pos2, t.flow);
  yy_function_end(out, head, nullptr, t.pos, 0);
  // Back to the next body's file, now that no function is open.
  if (elsewhere && next) gen_append_file(next);
}

void yy_function_try_block(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& colon, const YYSTYPE& inits,
                           const YYSTYPE& body, const YYSTYPE& handlers) {
  StmtValue c = body.stmt;
  // Added before the body is wrapped, so the Block counts as part of the body. If the body already
  // has the node If, the two make a list of two and are wrapped together.
  if (is_constructor(cur_function)) construction_block(c, inits.minit.members, colon.tok.pos, c.pos, c.pos);
  wrap_try_body(c, keyword.tok.pos);
  // Added after the wrapping, so the written initializers stay a separate child: the Try node then
  // holds the initializer Block, the body's node and the handlers, in this order.
  if (inits.minit.init_eds) block_in_front(c, colon.tok.pos, c.pos, inits.minit.init_eds);
  try_node(out, keyword, c, handlers.stmt);
}

// ---------------------------------------------------------------------------
// Member initializers.

namespace {

// The argument list's descriptor and the types of its arguments.
expdesc* args_ed(const YYSTYPE* args) { return args ? args->args.ed : nullptr; }
PoolList* args_types(const YYSTYPE* args) { return args ? args->args.types : nullptr; }

}  // namespace

void yy_member_init_list_first(YYSTYPE* out, const YYSTYPE& init) {
  MemberInitValue m = init.minit;
  yy_fresh(out);
  // Members and descriptors are kept in two lists that need not have the same length. The members
  // tell construction_block what to leave out; the descriptors fill the Block of written
  // initializers.
  if (m.member) out->minit.members = lst_append(nullptr, ListValue(m.member));
  if (m.init_ed) out->minit.init_eds = lst_append(nullptr, ListValue(m.init_ed));
  sem_count_statement();
}

void yy_member_init_list_add(YYSTYPE* out, const YYSTYPE& list, const YYSTYPE& init) {
  MemberInitValue l = list.minit;
  MemberInitValue m = init.minit;
  yy_fresh(out);
  // An initializer without a member or without a descriptor leaves that list as it was, yet it is
  // still counted as a statement.
  out->minit.members = m.member ? lst_append(l.members, ListValue(m.member)) : l.members;
  out->minit.init_eds = m.init_ed ? lst_append(l.init_eds, ListValue(m.init_ed)) : l.init_eds;
  sem_count_statement();
}

void yy_member_init_call(YYSTYPE* out, const YYSTYPE& name, const YYSTYPE* args) {
  defn* d = name.tok.def;
  SourcePos p = name.tok.pos;
  expdesc* init_ed = nullptr;
  // When the name stands for a function, the overload is chosen by the argument types and replaces
  // `d`, so the list later receives the resolved function. If none is found, the call is built
  // with no callee and no position.
  if (d && (d->kind == DK_FUNCTION || d->kind == DK_FUNCDECL)) {
    d = sem_resolve(nullptr, d, args_types(args), p, lx_pos, 1);
    gen_call(d, cur_function, 0, p);
    expdesc* callee = d ? st_mkexpr(ED_NAME, p, nullptr, nullptr, d) : nullptr;
    expdesc* arguments = args ? st_mkexpr(ED_ARG, kNoPos, nullptr, args_ed(args), nullptr) : nullptr;
    init_ed = st_mkexpr(ED_CALL, callee ? callee->pos : kNoPos, callee, arguments, nullptr);
    ++exp_call_count;
  } else if (d) {
    expdesc* object = st_mkexpr(ED_NAME, p, nullptr, nullptr, d);
    expdesc* r = sem_build_call_expr(sem_aggr_tag_of_type(st_get_typeof(d)), args_types(args), args_ed(args), object,
                                     p, 1, kConstructionDepth);
    // A built constructor call is used as it is. With an empty "( )" the result is also taken as
    // it is, even when null, and is counted as a call.
    if (r || !args) {
      init_ed = r;
      ++exp_call_count;
    } else {
      // Arguments for which no constructor call was built are written as a plain assignment to the
      // member, as for an integer member in "n(3)".
      init_ed = st_mkexpr(ED_MODIFY, object->pos, object, args_ed(args), nullptr);
    }
  }
  gen_exprsetsreads(init_ed);
  yy_fresh(out);
  out->minit.member = d;
  out->minit.init_ed = init_ed;
}

void yy_member_init_class(YYSTYPE* out, const YYSTYPE& name) {
  defn* d = name.tok.def;
  gen_hasref(d, cur_function, name.tok.pos);
  yy_fresh(out);
  // Only the member is set, with no descriptor: construction_block takes it as named, and the
  // Block of written initializers gets nothing for it.
  out->minit.member = d;
}

void yy_member_init_braced(YYSTYPE* out, const YYSTYPE& name, const YYSTYPE* args) {
  defn* d = name.tok.def;
  expdesc* init_ed;
  if (d) {
    expdesc* object = st_mkexpr(ED_NAME, name.tok.pos, nullptr, nullptr, d);
    // Unlike the form with parentheses, this one resolves no constructor and counts no call; the
    // braced list is written as an assignment to the member.
    init_ed = st_mkexpr(ED_MODIFY, object->pos, object, args_ed(args), nullptr);
  } else {
    // For an unknown name the arguments stand alone, so their descriptor still reaches the
    // initializer list.
    init_ed = args_ed(args);
  }
  gen_exprsetsreads(init_ed);
  yy_fresh(out);
  out->minit.member = d;
  out->minit.init_ed = init_ed;
}

// ---------------------------------------------------------------------------
// The element path of braced initializer lists.

std::string init_path;

void yy_init_path_reset() { init_path.clear(); }

// Opens a level at its first element; indices count from 1.
void yy_init_path_open() { init_path += ".1"; }

void yy_init_path_element(const YYSTYPE& elem) {
  // Drops the leading '.', so ".1.3" is passed as "1.3". The pointer refers into `init_path`
  // itself and must be used before the path changes below.
  const char* text = init_path.empty() ? "" : init_path.c_str() + 1;
  if (elem.expr.fref) gen_fref(elem.expr.fref, cur_function, elem.expr.refpos, text);
  // An element outside any list is recorded with an empty path. The path then starts at ".1" and
  // the step below moves it to ".2".
  if (init_path.find('.') == std::string::npos) init_path = ".1";
  size_t dot = init_path.rfind('.');
  unsigned long index = std::strtoul(init_path.c_str() + dot + 1, nullptr, 10);
  // Everything after the last dot is replaced, since the number may grow: ".1.9" becomes ".1.10".
  // For "{ 1, { 2, 3 } }" the elements 1, 2 and 3 get the paths "1", "2.1" and "2.2".
  init_path.replace(dot + 1, std::string::npos, std::to_string(index + 1));
}

void yy_init_path_close_nested() {
  // Cuts the innermost level only: ".2.3" becomes ".2", the place of the nested list in its
  // parent. The parent's index is not advanced here; that is left to yy_init_path_element.
  size_t dot = init_path.rfind('.');
  if (dot != std::string::npos) init_path.erase(dot);
}
