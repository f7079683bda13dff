// The actions of the dialect extensions.
//
// A task ("when (cond) { ... }", "$interrupt$ (n) { ... }") is a function
// without a declarator: its header makes a function of a unique name in the
// global scope and opens its scope, so the body is parsed exactly like a
// function body (entry "Block", locals, calls from the task); its '}' ends
// the function and closes that scope. Two tasks with the same clauses get
// two functions: the name carries a running number.
//
// The existence blocks (__if_exists / __if_not_exists) are not evaluated:
// the name may come from a header the analysis never saw, and analysing both
// kinds of block keeps every reference they hold.
#include "dialect_actions.h"

#include "file_track.h"
#include "grammar_support.h"
#include "pool.h"

namespace {

// The line of the when_clause_list join in the sequence trace.
constexpr int kWhenJoinTrace = 4813;

bool is_function_kind(const defn* d) { return d && (d->kind == DK_FUNCTION || d->kind == DK_FUNCDECL); }

// The task's function becomes current, as a function head makes its own.
void enter_task(const char* name, SourcePos pos) {
  defn* f = sem_make_unique_function(name, pos);
  if (!is_function_kind(f)) return;
  prev_function = cur_function;
  cur_function = f;
}

}  // namespace

void yy_exists_statement(YYSTYPE* out, const YYSTYPE& clause, const YYSTYPE& list, const YYSTYPE& close) {
  const PoolNode* expansion = yy_merge_expansion(clause.tok.expansion, close.tok.expansion);
  *out = list;
  out->stmt.expansion = expansion;
}

void yy_when_clause_join(YYSTYPE* out, const YYSTYPE& first, const YYSTYPE& second) {
  TaskValue a = first.task;
  TaskValue b = second.task;
  yy_fresh(out);
  out->task.text = pool_strcat3(a.text ? a.text : "", "_", b.text ? b.text : "");
  out->task.pos = a.pos;
  out->task.uses = st_mkexpr_seq(a.uses, b.uses, kWhenJoinTrace);
}

void yy_task_header_when(YYSTYPE* out, const YYSTYPE& clauses) {
  TaskValue t = clauses.task;
  enter_task(t.text ? t.text : "When", t.pos);
  gen_exprsetsreads(t.uses);
  yy_fresh(out);
}

void yy_task_header_interrupt(YYSTYPE* out, const YYSTYPE& keyword) {
  SourcePos at = keyword.tok.pos;
  yy_skip_interrupt_head();
  enter_task("Interrupt", at);
  yy_fresh(out);
}

void yy_task_definition(YYSTYPE* out, const YYSTYPE& brace, const YYSTYPE& body, const YYSTYPE& close) {
  gen_complete_frefs(nullptr, 1, nullptr);
  gen_endfunc(cur_function, lx_pos.line, fct_linecount + 1, nullptr);
  yy_body_flow_end(body.stmt, brace.tok.pos, close.tok.pos);
  st_close_scope();
  cur_function = prev_function;
  prev_function = nullptr;
  sem_count_statement();
  lx_lookup_typename = 1;
  yy_fresh(out);
}
