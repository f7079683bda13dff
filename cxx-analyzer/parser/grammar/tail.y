%%
/* Epilogue: the checks of the automaton's size, the wrapper of the driver
   and the look-back into the state stack, which needs the tables. */
#undef yyparse
#undef yylex
#undef yyerror

static_assert(YYNTOKENS == 180, "the grammar has 180 terminals");
static_assert(YYNNTS == 208, "the grammar has 208 nonterminals");
static_assert(YYNRULES == 797, "the grammar has 797 rules");
static_assert(int{IDENTIFIER} == int{tok::IDENTIFIER} && int{OFFSETOF} == int{tok::OFFSETOF},
              "token codes as token_codes.h numbers them");
static_assert(sizeof(yy_state_t) == sizeof(int16_t), "16-bit states");

int yyparse() {
  int result = yy_parse_tables();
  yy_state_top = nullptr;
  yy_value_top = nullptr;
  yy_state_bottom = nullptr;
  return result;
}

namespace {

// Bison names symbols 0 and 2 itself; the token layer and the traces know
// them as "$end" and "$undefined".
const char* symbol_name(int symbol) {
  if (symbol == YYSYMBOL_YYEOF) return "$end";
  if (symbol == YYSYMBOL_YYUNDEF) return "$undefined";
  return yytname[symbol];
}

// The token code of each terminal symbol: the inverse of yytranslate.
int token_code_of_symbol(int symbol) {
  static int codes[YYNTOKENS];
  static bool built = false;
  if (!built) {
    for (int& code : codes) code = -1;
    for (int code = YYMAXUTOK; code >= 0; --code) codes[yytranslate[code]] = code;
    codes[YYSYMBOL_YYEOF] = 0;
    codes[YYSYMBOL_YYerror] = tok::ERROR_TOKEN;
    codes[YYSYMBOL_YYUNDEF] = tok::UNDEFINED;
    built = true;
  }
  return codes[symbol];
}

}  // namespace

const char* yy_token_symbol_name(int code) {
  if (code == tok::ERROR_TOKEN) return "error";
  if (code <= 0) return "$end";
  return symbol_name(YYTRANSLATE(code));
}

int SymbolInStack(const char* name, int back, int back2) {
  if (!yy_state_top || !*yy_state_top || !yy_state_bottom || !*yy_state_bottom || back < 0) return 0;
  const yy_state_t* top = reinterpret_cast<const yy_state_t*>(*yy_state_top);
  const yy_state_t* bottom = reinterpret_cast<const yy_state_t*>(*yy_state_bottom);
  const bool trace = maint_bit(8) || maint_bit(2);
  if (!name) {
    // The state `back` entries down, never below the bottom state.
    if (top - bottom < back) return 0;
    int symbol = yystos[top[-back]];
    // A state entered by a nonterminal answers a code that no token has.
    int code = symbol < YYNTOKENS ? token_code_of_symbol(symbol) : -1;
    if (trace) trace_line("SymbolInStack sym=%d back=%d name=%s retrieved", code, back, symbol_name(symbol));
    return code;
  }
  for (int depth = back; depth <= back2; ++depth) {
    if (top - bottom < depth || top[-depth] == 0) {
      if (trace) trace_line("SymbolInStack symbol=%s back=%d going to stack bottom", name, depth);
      return 0;
    }
    int symbol = yystos[top[-depth]];
    if (symbol < 0 || symbol >= YYNTOKENS + YYNNTS) {
      if (trace) trace_line("SymbolInStack symbol=%s back=%d unexpected sym=%d", name, depth, symbol);
      return 0;
    }
    if (std::strcmp(symbol_name(symbol), name) == 0) {
      if (trace) trace_line("SymbolInStack symbol=%s back=%d found (sym=%d)", name, depth, symbol);
      return 1;
    }
    if (maint_bit(2))
      trace_line("SymbolInStack symbol=%s back=%d is NOT sym=%d stack symbol=%s", name, depth, symbol,
                 symbol_name(symbol));
  }
  return 0;
}

const char* yy_initialized_declarator_name() {
  if (!yy_state_top || !*yy_state_top || !yy_state_bottom || !*yy_state_bottom || !yy_value_top ||
      !*yy_value_top)
    return nullptr;
  const yy_state_t* top = reinterpret_cast<const yy_state_t*>(*yy_state_top);
  const yy_state_t* bottom = reinterpret_cast<const yy_state_t*>(*yy_state_bottom);
  const int equals = YYTRANSLATE(int{'='});
  for (long depth = 0; depth + 1 <= top - bottom; ++depth) {
    if (yystos[top[-depth]] == equals && yystos[top[-depth - 1]] == YYSYMBOL_declarator)
      return (*yy_value_top)[-depth - 1].decl.name;
  }
  return nullptr;
}

/* Error recovery that keeps to braces (shared/analyzer/brace_recovery.h):
   what it needs to know of this grammar and of its token layer. */
namespace {

const PackedActionTable kActions{yypact, yytable, yycheck, YYLAST, YYPACT_NINF};

const yy_state_t* top_state() { return reinterpret_cast<const yy_state_t*>(*yy_state_top); }

bool top_is_error() { return yy_state_top && *yy_state_top && yystos[*top_state()] == YYSYMBOL_YYerror; }

int stack_depth() {
  if (!yy_state_top || !*yy_state_top || !yy_state_bottom || !*yy_state_bottom) return -1;
  return static_cast<int>(top_state() - reinterpret_cast<const yy_state_t*>(*yy_state_bottom));
}

int state_at(int back) { return top_state()[-back]; }

// The symbols that leave a brace open on the stack: the braces, and the
// nonterminals whose rule holds a '{' without its '}' (a class or enum
// head, a compound statement's or an initializer list's start). A function
// body's '{' is no such symbol: its action reads the body to its '}'.
int brace_weight(int state) {
  static signed char weights[YYNTOKENS + YYNNTS];
  static bool built = false;
  if (!built) {
    for (int symbol : {int{YYTRANSLATE(int{'{'})}, int{YYSYMBOL_INITBRACE}, int{YYSYMBOL_AnyBrace},
                       int{YYSYMBOL_aggregate_head}, int{YYSYMBOL_cs_start}, int{YYSYMBOL_init_list_start},
                       int{YYSYMBOL_init_list_start2}})
      weights[symbol] = 1;
    weights[YYTRANSLATE(int{'}'})] = -1;
    built = true;
  }
  return weights[yystos[state]];
}

int error_goto(int state) { return packed_shift(kActions, state, YYSYMBOL_YYerror); }

bool shifts(int state, int code) { return packed_shift(kActions, state, YYTRANSLATE(code)) >= 0; }

struct HeldToken {
  TokenRecord token;
  YYSTYPE value;
};
HeldToken held;

void hold() { held = HeldToken{lx_token, yylval}; }

int release() {
  lx_token = held.token;
  yylval = held.value;
  return lx_token.code;
}

// A token the recovery makes (';', '}', ')' ...: single characters) where
// the current one stands.
void as_token(int code) {
  static char texts[256][2];
  char* text = texts[code & 0xff];
  text[0] = static_cast<char>(code);
  lx_token.code = code;
  std::snprintf(lx_token.text, sizeof lx_token.text, "%s", text);
  yylval.tok.code = code;
  yylval.tok.text = text;
  yylval.tok.def = nullptr;
  yylval.tok.cls = nullptr;
}

// The end of input inside a construct still open is reported as where the
// parser meets it itself: the pending report is shown with its extent and
// the end of input becomes the next one.
void end_of_input() { yyerror("syntax error"); }

bool reduces_by_default(int state) { return yydefact[state] != 0; }

const PackedParserTables kTables{kActions, yydefact, yypgoto, yydefgoto, yyr1, yyr2, YYNTOKENS, YYTABLE_NINF};

int symbol_of(int code) { return code <= 0 ? int{YYSYMBOL_YYEOF} : static_cast<int>(YYTRANSLATE(code)); }

const BraceRecoveryGrammar kRecovery{'{', tok::INITBRACE, '}', ';', yylex, top_is_error, stack_depth, state_at,
                                     brace_weight, error_goto, shifts, nullptr, -1, -1, -1, nullptr, hold, release,
                                     as_token, yy_skipped_token, end_of_input, reduces_by_default, &kTables,
                                     symbol_of, tok::SPECIAL_TOKEN};

}  // namespace

void yy_begin_recovery() { brace_recovery_begin(&kRecovery); }

int yy_parser_lex() { return brace_recovery_lex(); }

void yy_parser_error(const char* message) {
  yyerror(message);
  if (std::strcmp(message, "syntax error") == 0 && stack_depth() >= 0) yychar = brace_recovery_at_error(yychar);
}

/* Whether the parser would take a token in the state it waits in (the
   token layer asks before it hands on the delayed member-function bodies
   at the end of the input). */
bool yy_parser_takes(int code) {
  if (!yy_state_top || !*yy_state_top || !yy_state_bottom || !*yy_state_bottom) return true;
  return lr_accepts(kTables, *yy_state_bottom, *yy_state_top, symbol_of(code));
}
