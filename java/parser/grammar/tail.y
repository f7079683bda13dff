%%
/* Epilogue: the checks of the automaton's size, the wrapper of the driver
   and the look-back into the state stack, which need the tables. */
#undef yyparse
#undef yyerror
#undef yylex

static_assert(YYNTOKENS == 117, "117 terminals");
static_assert(YYNNTS == 112, "112 nonterminals");
static_assert(YYNRULES == 401, "401 rules");
static_assert(YYNSTATES == 736, "736 states");
static_assert(YYFINAL == 4, "the accepting state is 4");
static_assert(YYTABLE_NINF == -382, "the error marker of the packed table");
/* The packing of the action table is the generator's own: Bison 3.8 packs
   this automaton into 3256 entries with -505 as the marker of a state
   without an action row. The values are checked so that a change of
   generator or grammar shows here. */
static_assert(YYLAST + 1 == 3256, "the packed action table of this generator");
static_assert(YYPACT_NINF == -505, "the marker of a state without an action row");
/* The generator numbers its invalid token after the last named one: every
   code above 346 is the undefined symbol. */
static_assert(YYMAXUTOK == jv::TK_LAST_GRAMMAR + 1, "codes translated up to the last named token");
static_assert(int{YYTOKEN_IDENTIFIER} == int{jv::IDENTIFIER} && int{YYTOKEN_PTR_OP} == int{jv::PTR_OP} &&
                  int{YYTOKEN_WHILE} == int{jv::WHILE} && int{YYTOKEN_LAMBDAOPEN} == int{jv::LAMBDAOPEN},
              "token codes as token_codes.h numbers them");
static_assert(sizeof(yy_state_t) == sizeof(int16_t), "16-bit states");
static_assert(YYNTOKENS + YYNNTS == jv::kSymbolCount, "the symbol names");

namespace jv {

int yyparse() { return yy_run_parse(yy_parse_tables); }

namespace {

// The external number of a terminal symbol: its token code (the inverse of
// yytranslate; the generator keeps no table of them).
int token_number_of_symbol(int symbol) {
  static int numbers[YYNTOKENS];
  static bool built = false;
  if (!built) {
    for (int& n : numbers) n = -1;
    for (int code = YYMAXUTOK; code >= 0; --code) numbers[yytranslate[code]] = code;
    numbers[YYSYMBOL_YYEOF] = 0;
    numbers[YYSYMBOL_YYerror] = 256;
    numbers[YYSYMBOL_YYUNDEF] = 257;
    built = true;
  }
  return numbers[symbol];
}

// The number a trace prints for a symbol: the token code of a terminal,
// the symbol number of a nonterminal.
int traced_number(int symbol) { return symbol < YYNTOKENS ? token_number_of_symbol(symbol) : symbol; }

}  // namespace

const char* yy_symbol_name(int symbol) {
  if (symbol < 0 || symbol >= kSymbolCount) return nullptr;
  return yytname[symbol];
}

int yy_symbol_of_state(int state) {
  if (state < 0 || state >= YYNSTATES) return -1;
  return yystos[state];
}

int yy_token_number(int symbol) {
  if (symbol < 0 || symbol >= YYNTOKENS) return -1;
  return token_number_of_symbol(symbol);
}

int yy_symbol_of_token(int code) { return code <= 0 ? YYSYMBOL_YYEOF : YYTRANSLATE(code); }

int yy_traced_number(int symbol) { return traced_number(symbol); }

}  // namespace jv

/* Error recovery that keeps to braces (shared/analyzer/brace_recovery.h):
   what it needs to know of this grammar and of its token layer. */
namespace {

using namespace jv;

const PackedActionTable kActions{yypact, yytable, yycheck, YYLAST, YYPACT_NINF};

const int16_t* top_state() { return *yy_state_top; }

bool top_is_error() { return yy_state_top && *yy_state_top && yystos[*top_state()] == YYSYMBOL_YYerror; }

int stack_depth() {
  if (!yy_state_top || !*yy_state_top || !yy_state_bottom || !*yy_state_bottom) return -1;
  return static_cast<int>(top_state() - *yy_state_bottom);
}

int state_at(int back) { return top_state()[-back]; }

// The symbols that leave a brace open on the stack: '{', a block's start
// and a delayed class block's start (its marker stands for the '{'). A
// method body's or an initializer block's '{' is no such symbol: the
// action that takes it reads the body to its '}'.
int brace_weight(int state) {
  switch (yystos[state]) {
    case YYSYMBOL_BlockStart:
    case YYSYMBOL_DelayedClassBlockStart: return 1;
    default: break;
  }
  if (yystos[state] == YYTRANSLATE(int{'{'})) return 1;
  return yystos[state] == YYTRANSLATE(int{'}'}) ? -1 : 0;
}

// The symbols that leave a parenthesis open: '(' and a lambda's.
int paren_weight(int state) {
  const int symbol = yystos[state];
  if (symbol == YYTRANSLATE(int{'('}) || symbol == YYTRANSLATE(int{LAMBDAOPEN})) return 1;
  return symbol == YYTRANSLATE(int{')'}) ? -1 : 0;
}

int error_goto(int state) { return packed_shift(kActions, state, YYSYMBOL_YYerror); }

bool shifts(int state, int code) { return packed_shift(kActions, state, YYTRANSLATE(code)) >= 0; }

// The error state of `BlockStatement: error ';' | error '}'`: its ';'
// enters a state that reduces a BlockStatement.
bool parses_blocks(int state) {
  const int after = packed_shift(kActions, state, YYTRANSLATE(int{';'}));
  return after >= 0 && yydefact[after] != 0 && yyr1[yydefact[after]] == YYSYMBOL_BlockStatement;
}

struct HeldToken {
  TokenRecord token;
  YYSTYPE_JAVA value;
};
HeldToken held;

void hold() { held = HeldToken{lx_token, yylval}; }

int release() {
  lx_token = held.token;
  yylval = held.value;
  return lx_token.code;
}

// A token the recovery makes (a single character) where the current one
// stands.
void as_token(int code) {
  lx_token.code = code;
  lx_token.def = nullptr;
  std::snprintf(lx_token.text, sizeof lx_token.text, "%c", static_cast<char>(code));
  yylval = YYSTYPE_JAVA{};
  yylval.set_token(lx_token.text, lx_token.pos, nullptr);
}

bool reduces_by_default(int state) { return yydefact[state] != 0; }

// The generator stores the symbol each rule makes in bytes here (the
// grammar has fewer than 256 symbols); the table reader takes 16-bit ones.
const std::array<short, YYNRULES + 1> kRuleLhs = [] {
  std::array<short, YYNRULES + 1> lhs{};
  for (int rule = 0; rule <= YYNRULES; ++rule) lhs[rule] = yyr1[rule];
  return lhs;
}();

const PackedParserTables kTables{kActions, yydefact, yypgoto, yydefgoto, kRuleLhs.data(), yyr2, YYNTOKENS, YYTABLE_NINF};

const BraceRecoveryGrammar kRecovery{'{', -1, '}', ';', yylex, top_is_error, stack_depth, state_at,
                                     brace_weight, error_goto, shifts, parses_blocks, '(', LAMBDAOPEN, ')',
                                     paren_weight, hold, release, as_token, yy_skipped_token,
                                     yy_recovery_end_of_input, reduces_by_default, &kTables, yy_symbol_of_token, -1};

}  // namespace

void yy_begin_recovery() { brace_recovery_begin(&kRecovery); }

int yy_parser_lex() { return brace_recovery_lex(); }
