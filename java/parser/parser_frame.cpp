// The frame around the generated parser: the published stacks, the wrapper
// that every parse goes through, the generator's error reports and the
// look-back into the state stack (SymbolInStack) that the token layer uses
// to decide whether a '<' opens type arguments.
#include <cstring>

#include "brace_recovery.h"
#include "decl_actions.h"
#include "decl_state.h"
#include "diag.h"
#include "messages.h"
#include "parser.h"
#include "scanner.h"
#include "trace_bits.h"
#include "yylex.h"

namespace jv {

int16_t* const* yy_state_bottom = nullptr;
int16_t* const* yy_state_top = nullptr;
YYSTYPE_JAVA* const* yy_value_top = nullptr;

namespace {
// Rule 245's flag: an on-demand import asked for another source first.
bool import_stop = false;
}  // namespace

void yy_publish_stacks(int16_t** bottom, int16_t** top, YYSTYPE_JAVA** values) {
  yy_state_bottom = bottom;
  yy_state_top = top;
  yy_value_top = values;
}

int yy_run_parse(int (*tables)()) {
  for (;;) {
    import_stop = false;
    // Every parse starts outside any method: a source that ended inside a
    // method's head leaves that method open, and the records of the next
    // source's initializers would name it as their context.
    glbOpenDef = nullptr;
    // The import section's name context ends with its compilation unit: a
    // unit whose imports never reached a type declaration (an error's
    // recovery that skipped to the end of input) would otherwise leave it
    // set, and every replayed body would ignore what its names resolve to.
    glbNameContext = 0;
    int result = tables();
    lx_report_unclosed_group();
    glbNameContext = 0;
    yy_publish_stacks(nullptr, nullptr, nullptr);
    if (import_stop) {
      import_stop = false;
      return -1;
    }
    if (lx_body_cut == 0 || result == 2) return result;
    // A syntax error in a replayed body: the parse ended at the body's end.
    // Unless its recovery finished the unit, what the unit opened is closed;
    // the bodies after it get a parse of their own.
    if (result != 0) yy_delayed_unfinished(lx_replay_unit);
    if (lx_resume_after_cut() == 0) {
      // The cut body was the last one: the replay ends here.
      lx_end_input(0);
      return result;
    }
  }
}

void yy_stop_for_import() { import_stop = true; }

namespace {

// A first-pass parse that exhausts the stacks ends its file there (the
// driver drops the rest of the input): the classes and method heads still
// open on the stacks are closed from the innermost out while the stacks
// still live, so that the next file starts at file level in the symbol
// table and in the writer.
void close_unfinished_declarations() {
  if (yy_state_top == nullptr || yy_state_bottom == nullptr || yy_value_top == nullptr) return;
  const int16_t* top = *yy_state_top;
  const int deepest = static_cast<int>(top - *yy_state_bottom);
  for (int depth = 0; depth < deepest; ++depth) {
    const char* symbol = yy_symbol_name(yy_symbol_of_state(top[-depth]));
    if (symbol != nullptr) yy_unfinished_declaration(symbol, *(*yy_value_top - depth));
  }
}

}  // namespace

void yy_parser_error(const char* message) {
  const bool exhausted = std::strcmp(message, "memory exhausted") == 0;
  if (lx_replaying != 0 && exhausted) {
    // One parse replays every body: a body nested too deep ends alone, named
    // by its method, and the bodies after it are parsed again.
    msg_syntax("error", message, glbOpenDef != nullptr ? glbOpenDef->name : nullptr);
    lx_drop_replayed_body();
    return;
  }
  if (lx_replaying != 0) lx_replay_error = 1;
  if (exhausted) {
    yyerror(message);
    close_unfinished_declarations();
    return;
  }
  // An error right after the block of a statement that the grammar does
  // not take is that statement going on (a try's catch): its report is the
  // one already waiting, which its recovery extends. An error at the end of
  // a replayed unit that its file's end cut off (the cut, or the token that
  // ends a cut-off initializer) is that end, reported once, at the capture.
  const bool at_cut_off_end = lx_replay_at_cut_off_end() && (yychar == 0 || yychar == SPECIAL_TOKEN3);
  if (!at_cut_off_end && !brace_recovery_continues_statement()) yyerror(message);
  if (yy_state_top != nullptr) yychar = brace_recovery_at_error(yychar);
}

void yy_recovery_end_of_input() {
  // The end of a replayed body that the token layer answers after an error
  // (the cut) is no end of the input.
  if (lx_body_cut == 0) yyerror("syntax error");
}

void* SymbolInStack(const char* name, int back, int back2) {
  if (yy_state_top == nullptr || yy_state_bottom == nullptr || yy_value_top == nullptr) return nullptr;
  const int16_t* top = *yy_state_top;
  const int16_t* bottom = *yy_state_bottom;
  const bool traced = tr(TR_JAVA | TR_GENERAL);
  // A depth beyond the stack's bottom stops at the bottom.
  auto depth_of = [&](int depth) { return depth < 0 ? 0 : (top - depth < bottom ? static_cast<int>(top - bottom) : depth); };
  if (name == nullptr) {
    int depth = depth_of(back);
    int symbol = yy_symbol_of_state(top[-depth]);
    if (symbol < 0 || symbol >= kSymbolCount) {
      if (traced) trace_line("SymbolInStack look for symbol back=%d unexpected sym=%d", back, symbol);
      return nullptr;
    }
    const char* found = yy_symbol_name(symbol);
    if (traced) trace_line("SymbolInStack sym=%d back=%d name=%s retrieved", yy_traced_number(symbol), back, found);
    return const_cast<char*>(found);
  }
  for (int at = back; at <= back2; ++at) {
    int depth = depth_of(at);
    int state = top[-depth];
    if (state == 0) {
      if (traced) trace_line("SymbolInStack symbol=%s back=%d going to stack bottom", name, at);
      return nullptr;
    }
    int symbol = yy_symbol_of_state(state);
    if (symbol < 0 || symbol >= kSymbolCount) {
      if (traced) trace_line("SymbolInStack symbol=%s back=%d unexpected sym=%d", name, at, symbol);
      return nullptr;
    }
    const char* stacked = yy_symbol_name(symbol);
    if (std::strcmp(stacked, name) == 0) {
      YYSTYPE_JAVA* value = *yy_value_top - depth;
      if (traced) trace_line("SymbolInStack symbol=%s back=%d found attrs=%lx (sym=%d)", name, at, hx(value), symbol);
      return value;
    }
    // The last depth's miss is the answer and is traced with the Java bit too.
    if (at == back2 ? traced : tr(TR_GENERAL))
      trace_line("SymbolInStack symbol=%s back=%d is NOT sym=%d stack symbol=%s", name, at, symbol, stacked);
  }
  return nullptr;
}

}  // namespace jv
