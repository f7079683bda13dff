// The steps of the grammar's statement actions (see stmt_actions.h).
//
// Flow nodes are written as they are made, children before their parents;
// a statement value carries the numbers of its nodes (w1) up to the node
// that joins them. Node lists and descriptor lists are consumed once: the
// value that held a list is gone from the stack when its list is joined,
// so lists are joined by linking, not copied.
#include "stmt_actions.h"

#include <string>

#include "classes.h"
#include "decl_actions.h"
#include "decl_state.h"
#include "expr_actions.h"
#include "memory.h"
#include "symtab.h"
#include "token.h"
#include "token_codes.h"
#include "types.h"
#include "writer.h"

namespace jv {

namespace {

// Kind marks of statement values.
enum : int32_t {
  // The marks are token codes and characters, so they share one range of numbers with IF, ELSE,
  // FOR and the other codes that the actions below set directly as marks.
  MARK_DECLARATION = INT,
  MARK_EXPRESSION = '=',
  MARK_EMPTY = ';',
  MARK_LABEL = ':',
};

// A flow node's condition is either a text or a number: If, IfElse, While and Do pass a number,
// the other nodes made here a text, often an empty one.
GcfCondition text(const char* t) { return GcfCondition{GcfCondition::Kind::text, 0, t}; }
GcfCondition count(int n) { return GcfCondition{GcfCondition::Kind::number, n, nullptr}; }

PoolList* one_node(int node) { return lst_append(nullptr, node); }
// An absent expression gives an empty list instead of a list holding null, so a for without a
// condition or a bare return needs no test of its own.
PoolList* one_expr(expdesc* e) { return e != nullptr ? lst_append(nullptr, e) : nullptr; }

// A fresh statement value that starts at `start`.
YYSTYPE_JAVA statement(SourcePos start) {
  YYSTYPE_JAVA v{};
  v.set_pending_start(start);
  return v;
}

// A statement that made the flow nodes `nodes` and ends at `end`.
YYSTYPE_JAVA node_statement(SourcePos start, PoolList* nodes, SourcePos end, int32_t mark) {
  // Two ends are kept: the statement's end is what an enclosing loop or branch takes as its own
  // end, the pending end is what a statement list and yy_try go by. Here both are the same.
  YYSTYPE_JAVA v = statement(start);
  v.set_pending(STMT_NODE);
  v.set_nodes(nodes);
  v.set_pending_end(end);
  v.set_stmt_end(end);
  v.set_kind_mark(mark);
  return v;
}

bool is_block(const YYSTYPE_JAVA& s) { return s.kind_mark() == STMT_MARK_BLOCK; }

// A body or branch that is not a block.
void compound_finding(const YYSTYPE_JAVA& body, SourcePos from) {
  // The finding runs from `from`, the ')' or else before the body, to the token the parser holds
  // now.
  if (!is_block(body)) qcm_info1("StmtCmpnd", from, lx_token.pos, nullptr);
}

void count_statement() { st_inc_stmtcnt(lx_token.pos.file); }

}  // namespace

// Turns a run of plain statements into one "Block" node behind the nodes already there. Neither
// the pending state nor the expressions are cleared, so a second flush of the same value would add
// the node again: callers flush a copy, overwrite those fields, or afterwards read only the nodes.
void yy_flush(YYSTYPE_JAVA* value) {
  if (value->pending() != STMT_PENDING) return;
  int node = gcf_node("Block", value->pending_start(), SourcePos{}, value->pending_end(), nullptr, text(""),
                      value->pending_exprs());
  value->set_nodes(lst_append(value->nodes(), node));
}

// ---- blocks and statement lists ----

void yy_block_start() { st_add_scope("#{}"); }

// The block's last run stays pending and is left to whoever takes the block. In "a; { b; }" the
// inner block has no nodes yet, so b joins the run of a and both end up in one "Block" node.
void yy_block(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& statements, const YYSTYPE_JAVA& close) {
  st_close_scope();
  *value = statements;
  value->set_stmt_end(close.pos());
  value->set_kind_mark(STMT_MARK_BLOCK);
}

void yy_statements_start(YYSTYPE_JAVA* value) {
  // A block's statement list starts with nothing pending; the list at the
  // top of a method body or initializer block starts a run of plain
  // statements, so that the body's first node is a "Block" node (an empty
  // one when the body is empty or begins with a compound statement).
  const scope* sc = st_get_current_scope();
  // yy_block_start names its scopes "#{}", so a leading '#' tells a block from the scope of a
  // method body.
  const bool block_scope = sc != nullptr && sc->name != nullptr && sc->name[0] == '#';
  *value = statement(lx_token.pos);
  value->set_pending(block_scope ? STMT_NOTHING : STMT_PENDING);
  value->set_pending_end(lx_token.pos);
  glbModifiers = 0;
}

// Joins one more statement to the list. Plain statements only add their expressions to the run;
// one with nodes ends it. In a block, "a; b; if (c) d; e;" collects a and b, flushes them as a
// "Block" node when the If arrives, appends the If, and leaves e pending for the enclosing
// construct to flush.
void yy_statements_next(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& list, const YYSTYPE_JAVA& statement) {
  YYSTYPE_JAVA merged = list;
  const bool had_pending = list.pending() == STMT_PENDING;
  const bool compound = statement.pending() != STMT_NOTHING && statement.pending() != STMT_PENDING;
  const bool flushed = had_pending && (statement.nodes() != nullptr || compound);
  if (flushed) {
    // The flush comes before the new nodes are linked in, so the run's node stands ahead of them.
    // Its expressions now belong to that node, so the list goes on with those of the new statement
    // alone.
    yy_flush(&merged);
    merged.set_pending_exprs(statement.pending_exprs());
  } else {
    merged.set_pending_exprs(lst_concat(list.pending_exprs(), statement.pending_exprs()));
  }
  // A statement with nothing pending leaves the list's state as it was, so it does not end a run
  // by itself.
  merged.set_pending(statement.pending() != STMT_NOTHING ? statement.pending() : list.pending());
  merged.set_nodes(lst_concat(merged.nodes(), statement.nodes()));
  merged.set_pending_end(statement.pending_end());
  // The start moves only when a new run begins; otherwise the run keeps the position of its first
  // statement.
  if (!had_pending || flushed) merged.set_pending_start(statement.pending_start());
  *value = merged;
  glbModifiers = 0;
}

// ---- block statements ----

void yy_local_declaration(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& type, const YYSTYPE_JAVA& declarators) {
  *value = statement(type.pos());
  value->set_pending(STMT_PENDING);
  // No value of the closing token is passed in, so the current token's position serves as the end.
  value->set_pending_end(lx_token.pos);
  value->set_stmt_end(lx_token.pos);
  value->set_kind_mark(MARK_DECLARATION);
  value->set_pending_exprs(declarators.pending_exprs());
  count_statement();
}

void yy_statement_error(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& error) {
  // The error symbol's value is the token's that it stood for.
  const SourcePos own = error.word_pos(2);
  *value = statement(own);
  // The pending end stays at the token of the error, while the statement as a whole reaches to the
  // current token.
  value->set_pending_end(own);
  value->set_stmt_end(lx_token.pos);
  value->set_kind_mark(MARK_EMPTY);
}

// ---- statements ----

void yy_assert(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& expr, const YYSTYPE_JAVA& semi) {
  *value = statement(token.pos());
  value->set_pending(STMT_PENDING);
  value->set_pending_end(semi.pos());
  value->set_stmt_end(semi.pos());
  value->set_kind_mark(MARK_EXPRESSION);
  // An assert makes no node of its own: its expression joins the run like that of an expression
  // statement.
  value->set_pending_exprs(one_expr(expr.expr_desc()));
  count_statement();
}

// The condition's count and expressions were left in `branch` by yy_if_branch; the node is made
// only here, once it is known that no else follows.
void yy_if(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& branch) {
  int node = gcf_node("If", branch.pending_start(), SourcePos{}, branch.stmt_end(), branch.nodes(),
                      count(branch.cond_count()), branch.pending_exprs());
  *value = branch;
  value->set_pending(STMT_NODE);
  value->set_nodes(one_node(node));
  // The If node has taken the condition's expressions. Left in the value, they would be carried by
  // yy_statements_next into the next run of plain statements.
  value->set_pending_exprs(nullptr);
  value->set_kind_mark(IF);
  count_statement();
}

void yy_if_else(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& branch, const YYSTYPE_JAVA& else_token,
                YYSTYPE_JAVA else_part) {
  yy_flush(&else_part);
  // One child list holds both branches, with -1 between them: then-nodes 4 and 5 and else-node 7
  // give 4, 5, -1, 7. The separator is there even when a branch has no nodes.
  PoolList* nodes = lst_concat(lst_append(branch.nodes(), -1), else_part.nodes());
  int node = gcf_node("IfElse", branch.pending_start(), else_token.pos(), else_part.stmt_end(), nodes,
                      count(branch.cond_count()), branch.pending_exprs());
  *value = branch;
  value->set_pending(STMT_NODE);
  value->set_nodes(one_node(node));
  value->set_pending_exprs(nullptr);
  // The copy of `branch` still ends at the then-part, so both ends move on to the end of the
  // else-part.
  value->set_pending_end(else_part.stmt_end());
  value->set_stmt_end(else_part.stmt_end());
  value->set_kind_mark(ELSE);
  // An else-if written on the line of its else is no hidden compound statement.
  const bool else_if = else_part.kind_mark() == IF || else_part.kind_mark() == ELSE;
  // An if that starts on a later line than its else is still reported as a branch without a block.
  if (!(else_if && else_part.pending_start().line == else_token.pos().line)) compound_finding(else_part, else_token.pos());
  count_statement();
}

void yy_for(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& init, const YYSTYPE_JAVA& semi1,
            const YYSTYPE_JAVA& cond, const YYSTYPE_JAVA& semi2, const YYSTYPE_JAVA& update,
            const YYSTYPE_JAVA& close, YYSTYPE_JAVA body) {
  // The body is a by-value copy, so flushing it leaves the caller's value as it was. The flush
  // must come before the nodes are read, or a trailing run of plain statements would be missing
  // from the loop.
  yy_flush(&body);
  // Unlike gcf_node, gcf_for returns a list of nodes, which goes into the value as it is. The init
  // part arrives as a ready list, set by yy_for_expressions or yy_for_declarations; condition and
  // update are single descriptors.
  PoolList* nodes = gcf_for(token.pos(), semi1.pos(), semi2.pos(), close.pos(), body.stmt_end(), body.nodes(),
                            init.pending_exprs(), one_expr(cond.expr_desc()), one_expr(update.expr_desc()));
  *value = node_statement(token.pos(), nodes, body.stmt_end(), FOR);
  compound_finding(body, close.pos());
  count_statement();
}

void yy_foreach(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& open, const YYSTYPE_JAVA& expr,
                const YYSTYPE_JAVA& close, YYSTYPE_JAVA body) {
  yy_flush(&body);
  // The for-each form goes through the same routine: the '(' stands in for the first ';', the ')'
  // for the second, and the expression iterated over takes the condition's place, with no init or
  // update.
  PoolList* nodes = gcf_for(token.pos(), open.pos(), close.pos(), close.pos(), body.stmt_end(), body.nodes(), nullptr,
                            one_expr(expr.expr_desc()), nullptr);
  *value = node_statement(token.pos(), nodes, body.stmt_end(), FOR);
  compound_finding(body, close.pos());
  count_statement();
}

void yy_while(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& cond, const YYSTYPE_JAVA& close,
              YYSTYPE_JAVA body) {
  yy_flush(&body);
  // The third byte of the condition's value is the count that yy_if_branch also stores for an If.
  int node = gcf_node("While", token.pos(), SourcePos{}, body.stmt_end(), body.nodes(), count(cond.byte3()),
                      one_expr(cond.expr_desc()));
  *value = node_statement(token.pos(), one_node(node), body.stmt_end(), WHILE);
  compound_finding(body, close.pos());
  count_statement();
}

void yy_do(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, YYSTYPE_JAVA body, const YYSTYPE_JAVA& cond,
           const YYSTYPE_JAVA& semi) {
  yy_flush(&body);
  // The loop ends at the ';' after its condition, not at the end of its body.
  int node = gcf_node("Do", token.pos(), SourcePos{}, semi.pos(), body.nodes(), count(cond.byte3()),
                      one_expr(cond.expr_desc()));
  *value = node_statement(token.pos(), one_node(node), semi.pos(), DO);
  count_statement();
}

void yy_try(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, YYSTYPE_JAVA block, const YYSTYPE_JAVA& catches,
            const YYSTYPE_JAVA& finally_block) {
  yy_flush(&block);
  PoolList* finally_nodes = finally_block.nodes();
  // The -1 marks where the finally nodes begin: block 3, catch 5 and finally 8 give 3, 5, -1, 8. A
  // finally without nodes adds no separator, so the list then looks as if there were none.
  if (finally_nodes != nullptr) finally_nodes = lst_push_front(-1, finally_nodes);
  // The empty Catches and FinalBlockOpt leave their end's line 0.
  SourcePos end = finally_block.pending_end().line != 0 ? finally_block.pending_end()
                  : catches.pending_end().line != 0     ? catches.pending_end()
                                                        : block.pending_end();
  PoolList* nodes = lst_concat(lst_concat(block.nodes(), catches.nodes()), finally_nodes);
  int node = gcf_node("Try", token.pos(), SourcePos{}, end, nodes, text(""), nullptr);
  *value = node_statement(token.pos(), one_node(node), end, TRY);
  count_statement();
}

void yy_switch(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& expr, YYSTYPE_JAVA groups,
               const YYSTYPE_JAVA& close) {
  // A run still pending at the end of the groups has to become a node before their nodes are
  // handed over.
  yy_flush(&groups);
  // The switch ends at its closing '}': no rule of the groups sets an end
  // of its own.
  int node = gcf_node("Switch", token.pos(), SourcePos{}, close.pos(), groups.nodes(), text(""),
                      one_expr(expr.expr_desc()));
  *value = node_statement(token.pos(), one_node(node), close.pos(), SWITCH);
  count_statement();
}

void yy_synchronized(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& expr, YYSTYPE_JAVA block) {
  yy_flush(&block);
  // A synchronized statement is written as an "If" node, with the lock expression in the
  // condition's place.
  int node = gcf_node("If", token.pos(), SourcePos{}, block.stmt_end(), block.nodes(), count(expr.byte3()),
                      one_expr(expr.expr_desc()));
  *value = node_statement(token.pos(), one_node(node), block.stmt_end(), 0);
  // node_statement set both ends to the block's closing brace; the pending end goes back to the
  // block's own.
  value->set_pending_end(block.pending_end());
  count_statement();
}

void yy_return(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& expr, const YYSTYPE_JAVA& semi,
               const char* node_text) {
  int node = gcf_node("Return", token.pos(), SourcePos{}, semi.pos(), nullptr, text(node_text),
                      one_expr(expr.expr_desc()));
  *value = node_statement(token.pos(), one_node(node), semi.pos(), RETURN);
  count_statement();
}

void yy_jump(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA* label, const YYSTYPE_JAVA& semi,
             const char* node_text, int32_t mark) {
  // With node text "break" and label outer the text becomes "break outer". The node ends at the
  // label, the statement at its ';'.
  const char* t = label != nullptr ? pool_strcat3(node_text, " ", label->text()) : node_text;
  int node = gcf_node("Block", token.pos(), SourcePos{}, label != nullptr ? label->pos() : semi.pos(), nullptr,
                      text(t), nullptr);
  *value = node_statement(token.pos(), one_node(node), semi.pos(), mark);
  count_statement();
}

void yy_empty_statement(YYSTYPE_JAVA* value) {
  // On entry the value is that of the ';' itself, so its position is read before the value is
  // overwritten.
  const SourcePos own = value->pos();
  *value = statement(own);
  value->set_pending_end(own);
  // The ';' is its last token: a loop or branch whose body it is ends there.
  value->set_stmt_end(own);
  value->set_kind_mark(MARK_EMPTY);
}

void yy_expression_statement(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& expr, const YYSTYPE_JAVA& semi) {
  *value = statement(expr.expr_pos());
  value->set_pending(STMT_PENDING);
  value->set_pending_end(semi.pos());
  value->set_stmt_end(semi.pos());
  value->set_kind_mark(MARK_EXPRESSION);
  value->set_pending_exprs(one_expr(expr.expr_desc()));
  // A result that is computed and dropped.
  const symrec* type = skip_renames(expr.expr_type());
  // Assignments and increments are done for their effect and are not reported, nor is a void
  // result or one whose type is not known. A bare call that returns int is.
  if (expr.byte2() != EXPR_IS_ASSIGNMENT && expr.byte2() != EXPR_IS_INCREMENT && type != nullptr &&
      type->kind != DK_VOID)
    qcm_info1("StmtExpRet", expr.expr_pos(), lx_token.pos, nullptr);
  count_statement();
}

void yy_labeled(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& label, const YYSTYPE_JAVA& colon,
                const YYSTYPE_JAVA& statement) {
  // The label node is made after the nodes of its statement but has to stand before them, hence
  // the push to the front. The statement's pending state is kept: "a; L: b;" flushes a, adds the
  // Label node and leaves b pending, to become a "Block" node behind the label.
  int node = gcf_node("Label", label.pos(), SourcePos{}, colon.pos(), nullptr, text(label.text()), nullptr);
  *value = statement;
  value->set_nodes(lst_push_front(node, statement.nodes()));
  // This replaces the statement's own mark, so is_block is false for a labelled block.
  value->set_kind_mark(MARK_LABEL);
}

// ---- parts of statements ----

void yy_condition(const YYSTYPE_JAVA& expr) {
  // Only a condition that is itself an assignment, as in "if (a = b)", is reported.
  if (expr.byte2() == EXPR_IS_ASSIGNMENT) qcm_info1("AssignSusp", expr.expr_pos(), lx_token.pos, nullptr);
}

// Makes no If node yet: the branch's nodes and the condition's count and expressions are parked in
// the value until yy_if or yy_if_else turns them into one.
void yy_if_branch(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& cond,
                  const YYSTYPE_JAVA& close, YYSTYPE_JAVA branch) {
  yy_flush(&branch);
  *value = statement(token.pos());
  value->set_nodes(branch.nodes());
  value->set_pending_end(branch.stmt_end());
  value->set_stmt_end(branch.stmt_end());
  value->set_cond_count(cond.byte3());
  value->set_kind_mark(IF);
  value->set_pending_exprs(one_expr(cond.expr_desc()));
  compound_finding(branch, close.pos());
}

void yy_node_lists(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& first, const YYSTYPE_JAVA& second) {
  *value = first;
  // Both lists are linked into one, so neither operand's list may be used afterwards. Everything
  // but the nodes and the pending end comes from `first`.
  value->set_nodes(lst_concat(first.nodes(), second.nodes()));
  value->set_pending_end(second.pending_end());
}

void yy_catch(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& parameter, YYSTYPE_JAVA block) {
  yy_flush(&block);
  // The caught exception is assigned to the parameter.
  PoolList* exprs = nullptr;
  // Without a declared variable the clause still gets its node, only without the assignment.
  if (defn* variable = parameter.word_ptr<defn>(5)) {
    expdesc* target = sem_mkexpr(ED_NAME, nullptr, variable, nullptr, parameter.pos());
    exprs = one_expr(sem_mkexpr(ED_ASSIGN, target, nullptr, nullptr, parameter.pos()));
  }
  // A catch clause is a "Case" node that holds its block's nodes as children; the one of a switch
  // label has none.
  int node = gcf_node("Case", token.pos(), SourcePos{}, block.stmt_end(), block.nodes(), text(""), exprs);
  *value = statement(token.pos());
  value->set_nodes(one_node(node));
  value->set_pending_end(block.stmt_end());
  value->set_stmt_end(block.stmt_end());
  count_statement();
}

void yy_exception_parameter(const YYSTYPE_JAVA& parameter) {
  defn* variable = parameter.word_ptr<defn>(5);
  if (variable == nullptr) return;
  // The variable gets its kind before gen_localvar is called with it.
  st_set_kind(variable, DK_VARIABLE);
  gen_localvar(variable, parameter.pos(), nullptr);
}

void yy_finally(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& block) {
  *value = block;
  // yy_try takes the finally nodes without flushing them, so the run has to become a node here.
  yy_flush(value);
}

void yy_case(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA* expr, const YYSTYPE_JAVA& colon) {
  // A null `expr` means the default label, which is told apart by the node's text alone.
  int node = gcf_node("Case", token.pos(), SourcePos{}, colon.pos(), nullptr, text(expr != nullptr ? "" : "default"),
                      nullptr);
  *value = statement(token.pos());
  value->set_nodes(one_node(node));
  // The label's expression is not attached to the node, so its sets and reads are generated
  // directly.
  if (expr != nullptr) gen_exprsetsreads(expr->expr_desc());
}

void yy_for_expressions(YYSTYPE_JAVA* value, bool init) {
  gen_exprsetsreads(value->expr_desc());
  // yy_for reads the init part from the pending list but the condition and update from their
  // descriptors, so only the init needs this list.
  if (init) value->set_pending_exprs(one_expr(value->expr_desc()));
}

void yy_for_declarations(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& declarators) {
  *value = YYSTYPE_JAVA{};
  // Declarators go into the same field as init expressions, so yy_for treats both forms alike.
  value->set_pending_exprs(declarators.pending_exprs());
}

void yy_foreach_variable(const YYSTYPE_JAVA& name) {
  // The type comes from glbDeclType, so the variable's type must have been handled before its
  // name.
  semDeclareLocal(name.text(), glbDeclType, 0, 0, name.pos(), 0, nullptr);
}

}  // namespace jv
