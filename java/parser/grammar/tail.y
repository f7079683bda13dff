%%
/* Epilogue: the checks of the automaton's size, the wrapper of the driver
   and the look-back into the state stack, which need the tables. */
#undef yyparse
#undef yyerror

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
