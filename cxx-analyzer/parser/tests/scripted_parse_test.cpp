// The generated parser fed by a scripted token source: each test gives the
// token codes (positions are the token's index, one line each) and may look
// at the state stack whenever the parser asks for a token. This shows when
// the parser reduces (before or after reading a lookahead), which rule wins
// each reduce/reduce conflict, the stack limit, and the deferred reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "file_table.h"
#include "option_words.h"
#include "parser.h"
#include "pool.h"
#include "stats.h"
#include "streams.h"
#include "symtab.h"
#include "symtab_fixture.h"
#include "token_codes.h"
#include "token_queue.h"
#include "input.h"

using namespace tok;

extern int yynerrs;  // the generated parser's count of syntax errors in this parse

namespace {

std::vector<int> script;
size_t next_token = 0;
std::function<void(size_t)> probe;
filedef* script_file = nullptr;


// Every symbol name of the grammar: the tokens by code, the nonterminals from
// the joined grammar file, and the mid-rule symbols.
const std::vector<std::string>& symbol_names() {
  static std::vector<std::string> names;
  if (names.empty()) {
    std::set<std::string> seen;
    for (int code = 0; code <= LAST_NAMED; ++code) {
      if (code > 0 && code < 256 && !std::strchr(single_char_tokens, code)) continue;
      std::string name = yy_token_symbol_name(code);
      if (seen.insert(name).second) names.push_back(name);
    }
    std::ifstream in(VELMOR_GRAMMAR_Y);
    std::string line;
    std::regex lhs("^([A-Za-z_][A-Za-z_0-9]*):");
    std::smatch m;
    while (std::getline(in, line))
      if (std::regex_search(line, m, lhs) && seen.insert(m[1]).second) names.push_back(m[1]);
    for (int k = 1; k <= 8; ++k) names.push_back("$@" + std::to_string(k));
  }
  return names;
}

// The stack as names, bottom first (the bottom state has no symbol).
std::string stack_text() {
  std::vector<std::string> found;
  for (int depth = 0; depth < 3000; ++depth) {
    std::string name;
    for (const std::string& candidate : symbol_names())
      if (SymbolInStack(candidate.c_str(), depth, depth)) {
        name = candidate;
        break;
      }
    if (name.empty()) break;
    found.insert(found.begin(), name);
  }
  std::string text;
  for (const std::string& name : found) text += (text.empty() ? "" : " ") + name;
  return text;
}

}  // namespace

int yylex() {
  size_t index = next_token++;
  if (probe) probe(index);
  int code = index < script.size() ? script[index] : 0;
  yy_fresh(&yylval);
  // As the token source does: a C++ condition opens a block scope, and the
  // switch and loop keywords pass the enclosing one on.
  if ((LanguageFlags & LF_ANY_CPP) && (code == IF || code == SWITCH || code == WHILE || code == FOR))
    st_add_scope("#{}");
  if (code == SWITCH || code == WHILE || code == FOR || code == DO) {
    yylval.tok.prev_code = static_cast<int16_t>(breakable_code);
    breakable_code = code;
  }
  SourcePos pos{script_file, static_cast<int32_t>(index + 1), 0};
  yylval.tok.code = code;
  yylval.tok.pos = pos;
  yylval.tok.text = const_cast<char*>("");
  lx_token.code = code;
  lx_token.pos = pos;
  lx_token.def = nullptr;
  lx_token.class_def = nullptr;
  lx_token.text[0] = '\0';
  return code;
}

namespace {

class ScriptedParse : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_trace_ = glbTraceFile;
    saved_msg_ = glbMsgFile;
    glbTraceFile = std::tmpfile();
    glbMsgFile = std::tmpfile();
    MaintMask = 0;
    saved_level_ = glbMsgLevel;
    pool_release();
    st_init();
    script_file = st_add_file("t.c");
    glbMessageCounts = MessageCounts{};
    sem_parse_init();
    probe = nullptr;
    // The actions that read input themselves (assembly, attributes) meet an
    // empty scanner here; nothing they peeked stays queued.
    NextTokenCount = -1;
    LookAheadCount = -1;
    lx_linemode = 0;
  }
  void TearDown() override {
    probe = nullptr;
    LanguageFlags = 0;
    std::fclose(glbTraceFile);
    std::fclose(glbMsgFile);
    glbTraceFile = saved_trace_;
    glbMsgFile = saved_msg_;
    glbMsgLevel = saved_level_;
    MaintMask = 0;
    pool_release();
  }
  int parse(std::vector<int> codes, std::function<void(size_t)> look = nullptr) {
    script = std::move(codes);
    next_token = 0;
    probe = std::move(look);
    return yyparse();
  }
  // The stack each time token `index` is requested.
  std::string stack_at(std::vector<int> codes, size_t index) {
    std::string seen = "(not requested)";
    parse(std::move(codes), [&](size_t i) {
      if (i == index) seen = stack_text();
    });
    return seen;
  }
  std::string messages() { return read_stream(glbMsgFile); }
  std::string trace() { return read_stream(glbTraceFile); }

 private:
  FILE* saved_trace_ = nullptr;
  FILE* saved_msg_ = nullptr;
  int saved_level_ = 1;
};

// int f ( ) { BODY } around a statement's tokens.
std::vector<int> in_function(std::vector<int> body) {
  std::vector<int> codes = {TKN_INT, IDENTIFIER, '(', ')', '{'};
  codes.insert(codes.end(), body.begin(), body.end());
  codes.push_back('}');
  return codes;
}

TEST_F(ScriptedParse, EachParseCountsItsOwnErrors) {
  parse({TKN_INT, INT_CONSTANT, ';'});
  EXPECT_EQ(yynerrs, 1);
  parse({TKN_INT, IDENTIFIER, ';'});
  EXPECT_EQ(yynerrs, 0);
}

// Codes above the last named token are the undefined symbol; a code of 0
// or below is the end of input.
TEST_F(ScriptedParse, CodesOutsideTheGrammar) {
  for (int code : {int{UNDEFINED}, LAST_NAMED + 1, 500, 4000}) {
    parse({TKN_INT, IDENTIFIER, code, ';'});
    EXPECT_EQ(yynerrs, 1) << code;
  }
  EXPECT_EQ(parse({TKN_INT, IDENTIFIER, ';', -5, TKN_INT}), 0);
  EXPECT_EQ(yynerrs, 0);
}

TEST_F(ScriptedParse, WellFormedDeclarationsAreAccepted) {
  EXPECT_EQ(parse({TKN_INT, IDENTIFIER, ';'}), 0);
  EXPECT_EQ(yynerrs, 0);
  EXPECT_EQ(parse(in_function({RETURN, INT_CONSTANT, ';'})), 0);
  EXPECT_EQ(yynerrs, 0);
  EXPECT_EQ(parse({}), 0);
  EXPECT_EQ(yynerrs, 0);
  EXPECT_EQ(messages(), "");
}

// Each reduce/reduce conflict goes to the rule the grammar gives first. Each
// input parses only when the first rule wins, and the stack when the next
// token is asked for shows the path taken (the other rule leads elsewhere: a
// function head waiting for a body, a class reference followed by a stray
// '{', a prototype waiting for its qualifiers, a declarator, a parameter
// declaration, a plain primary expression).
struct ConflictCase {
  const char* what;
  std::vector<int> codes;
  size_t request;       // the stack is looked at when this token is requested
  const char* stack;    // ... and must be this
};

TEST_F(ScriptedParse, ReduceReduceConflictsGoToTheFirstRule) {
  const ConflictCase cases[] = {
      {"';': init_declarator, not declarator_part", {TKN_INT, IDENTIFIER, ';'}, 3,
       "external_definition_list"},
      {"'{': aggr_head_identifier, not aggregate_specifier", {STRUCT, IDENTIFIER, '{', '}', ';'}, 3,
       "aggregate_head member_list"},
      {"')': parameter_identifier_list, not parameter_type_list", {IDENTIFIER, '(', ELIPSIS, ')', ';'}, 4,
       "declarator2"},
      {"'(': primary_expr, not declarator2", in_function({IDENTIFIER, '(', ')', ';'}), 7,
       "declarator_part declaration_list complete_params '{' statement_list postfix_expr '('"},
      {"'=': any_identifier_opt, not elaborated_type_specifier",
       {TEMPLATE, '<', TKN_TYPENAME, IDENTIFIER, '=', TKN_INT, '>', TKN_INT, IDENTIFIER, ';'}, 5,
       "template_declaration_start TKN_TYPENAME any_identifier_opt '='"},
      {"']': any_identifier, not identifier_or_operator", in_function({'[', IDENTIFIER, ']', '{', '}', ';'}), 8,
       "declarator_part declaration_list complete_params '{' statement_list '[' lambda_capture_list ']'"},
      {"']': capture, not primary_expr", in_function({'[', TKN_THIS, ']', '{', '}', ';'}), 8,
       "declarator_part declaration_list complete_params '{' statement_list '[' lambda_capture_list ']'"},
  };
  for (const ConflictCase& c : cases) {
    EXPECT_EQ(stack_at(c.codes, c.request), c.stack) << c.what;
    EXPECT_EQ(parse(c.codes), 0) << c.what;
    EXPECT_EQ(yynerrs, 0) << c.what;
  }
  EXPECT_EQ(messages(), "");
}

// The rules whose actions read the current token or the input after it are
// reduced before the parser asks for another token: the token they end with
// is no longer on top of the stack.
TEST_F(ScriptedParse, TokenReadingRulesReduceWithoutALookahead) {
  struct Case {
    const char* what;
    std::vector<int> codes;
    size_t request;
    const char* token;
  };
  const Case cases[] = {
      {"identifier", {TKN_INT, IDENTIFIER, ';'}, 2, "IDENTIFIER"},
      {"identifier_mbr", {TKN_INT, IDENTIFIER_MBR, ';'}, 2, "IDENTIFIER_MBR"},
      {"typedef_name", {TYPE_NAME, IDENTIFIER, ';'}, 1, "TYPE_NAME"},
      {"class_name", {CLASS_NAME, IDENTIFIER, ';'}, 1, "CLASS_NAME"},
      {"linkage_spec_header", {EXTERNLANG, STRING_LITERAL, TKN_INT, IDENTIFIER, ';'}, 2, "STRING_LITERAL"},
      {"enum_specifier '}'", {ENUM, '{', IDENTIFIER, '}', ';'}, 4, "'}'"},
      {"enum_specifier '}' with a name", {ENUM, IDENTIFIER, '{', IDENTIFIER, '}', ';'}, 5, "'}'"},
      {"asm_statement", in_function({TKN_ASM, ';'}), 6, "TKN_ASM"},
      {"when_clause", {WHEN, '{', '}'}, 1, "WHEN"},
      {"task_header", {INTERRUPT2, '{', '}'}, 1, "INTERRUPT2"},
      {"attribute_specifier", {STRUCT, IDENTIFIER, '{', '[', '}', ';'}, 4, "'['"},
      {"external_definition '['", {'[', TKN_INT, IDENTIFIER, ';'}, 1, "'['"},
      {"function_definition_starter", {STRUCT, IDENTIFIER, '{', IDENTIFIER, '(', ')', '{', '}', ';'}, 7, "'{'"},
  };
  for (const Case& c : cases) {
    bool on_top = true;
    std::string stack;
    parse(c.codes, [&](size_t i) {
      if (i == c.request) {
        on_top = SymbolInStack(c.token, 0, 0) != 0;
        stack = stack_text();
      }
    });
    EXPECT_FALSE(on_top) << c.what << ": " << stack;
  }
}

// Every scope that the token source or a rule opens is left again by the
// rule that ends the construct: after each input the global scope is
// current, no parameter list or template head is open, and the switch and
// loop keyword is back at ';'.
TEST_F(ScriptedParse, ScopesOpenedAreLeftAgain) {
  const std::vector<int> bodies[] = {
      {IF, '(', IDENTIFIER, ')', '{', '}', ELSE, IF, '(', IDENTIFIER, ')', ';', ELSE, '{', ';', '}'},
      {WHILE, '(', IDENTIFIER, ')', '{', BREAK, ';', '}'},
      {DO, '{', CONTINUE, ';', '}', WHILE, '(', IDENTIFIER, ')', ';'},
      {FOR, '(', ';', ';', ')', '{', '}'},
      {FOR, '(', TKN_INT, IDENTIFIER, '=', INT_CONSTANT, ';', IDENTIFIER, ';', INC_OP, IDENTIFIER, ')', ';'},
      {SWITCH, '(', IDENTIFIER, ')', '{', CASE, INT_CONSTANT, ':', BREAK, ';', DEFAULT, ':', ';', '}'},
      {'{', '{', TKN_INT, IDENTIFIER, ';', '}', '}'},
      {'(', TKN_INT, '(', '*', ')', '(', TKN_CHAR, ')', ')', IDENTIFIER, ';'},
      {TKN_INT, '(', '*', IDENTIFIER, ')', '(', TKN_INT, IDENTIFIER, ',', TKN_CHAR, '*', ')', ';'},
  };
  for (uint32_t dialect : {0u, static_cast<uint32_t>(LF_CPP)}) {
    LanguageFlags = dialect;
    for (const std::vector<int>& body : bodies) {
      std::vector<int> codes = {TKN_INT, IDENTIFIER, '(', TKN_INT, IDENTIFIER, ')', '{'};
      codes.insert(codes.end(), body.begin(), body.end());
      codes.push_back('}');
      EXPECT_EQ(parse(codes), 0);
      EXPECT_EQ(yynerrs, 0) << "dialect " << dialect << ", token " << body[0];
      EXPECT_EQ(st_current_scope(), st_global_scope()) << "dialect " << dialect << ", token " << body[0];
      EXPECT_EQ(in_param_list, 0);
      EXPECT_EQ(breakable_code, ';');
    }
  }
  LanguageFlags = LF_CPP;
  // template <class T> int f(T x); and a function template with a body.
  EXPECT_EQ(parse({TEMPLATE, '<', TKN_CLASS, IDENTIFIER, '>', TKN_INT, IDENTIFIER, '(', TKN_INT, IDENTIFIER, ')',
                   ';'}),
            0);
  EXPECT_EQ(yynerrs, 0);
  EXPECT_EQ(st_current_scope(), st_global_scope());
  EXPECT_EQ(parse({TEMPLATE, '<', TKN_CLASS, IDENTIFIER, '>', TKN_INT, IDENTIFIER, '(', ')', '{', RETURN,
                   INT_CONSTANT, ';', '}'}),
            0);
  EXPECT_EQ(yynerrs, 0);
  EXPECT_EQ(st_current_scope(), st_global_scope());
  EXPECT_EQ(template_depth, 0);
  EXPECT_EQ(sem_template_scope, nullptr);
  EXPECT_EQ(messages(), "");
}

// Recovery at file level leaves no class or template context behind.
TEST_F(ScriptedParse, FileLevelRecoveryClearsTheContext) {
  LanguageFlags = LF_CPP;
  parse({TEMPLATE, '<', TKN_CLASS, IDENTIFIER, '>', INT_CONSTANT, ';', TKN_INT, IDENTIFIER, ';'});
  EXPECT_EQ(st_current_scope(), st_global_scope());
  EXPECT_EQ(sem_scope_created, 0);
  EXPECT_EQ(sem_template_scope, nullptr);
  EXPECT_EQ(sem_cur_class, nullptr);
  EXPECT_EQ(sem_cur_class_scope, nullptr);
  EXPECT_EQ(sem_cur_access, 6);
  EXPECT_EQ(in_base_clause, 0);
}

TEST_F(ScriptedParse, SymbolInStackByNameAndDepth) {
  std::vector<int> answers;
  std::string stack;
  parse({TKN_INT, IDENTIFIER, ',', IDENTIFIER, ';'}, [&](size_t i) {
    if (i != 3) return;
    stack = stack_text();
    // declaration_specifiers init_declarator_list ',' with ',' on top.
    answers.push_back(SymbolInStack("','", 0, 0));
    answers.push_back(SymbolInStack("init_declarator_list", 1, 1));
    answers.push_back(SymbolInStack("init_declarator_list", 0, 0));
    answers.push_back(SymbolInStack("declaration_specifiers", 0, 5));
    answers.push_back(SymbolInStack("declaration_specifiers", 3, 2));  // back > back2
    answers.push_back(SymbolInStack("file", 0, 50));                    // down to the bottom
    answers.push_back(SymbolInStack(nullptr, 0, 0));                    // ',' by its code
    answers.push_back(SymbolInStack(nullptr, 1, 0));                    // a nonterminal's state
    answers.push_back(SymbolInStack(nullptr, 40, 0));                   // below the bottom
  });
  EXPECT_EQ(stack, "declaration_specifiers init_declarator_list ','");
  EXPECT_EQ(answers, (std::vector<int>{1, 1, 0, 1, 0, 0, ',', -1, 0}));
  EXPECT_FALSE(token_has_property(-1, 8));
  // No parse is active now.
  EXPECT_EQ(SymbolInStack("file", 0, 10), 0);
  EXPECT_EQ(SymbolInStack(nullptr, 0, 0), 0);
}

TEST_F(ScriptedParse, SymbolInStackTracesTheBottom) {
  MaintMask = 1u << 8;
  parse({TKN_INT, IDENTIFIER, ';'}, [&](size_t i) {
    if (i == 1) SymbolInStack("file", 0, 50);
  });
  EXPECT_NE(trace().find("going to stack bottom"), std::string::npos);
}

// Nested parentheses in a statement push one state each.
std::vector<int> nested_parens(int depth) {
  std::vector<int> body(depth, '(');
  body.push_back(IDENTIFIER);
  body.insert(body.end(), depth, ')');
  body.push_back(';');
  return in_function(body);
}

TEST_F(ScriptedParse, StackLimitIsTwoThousandEntries) {
  EXPECT_EQ(parse(nested_parens(1900)), 0);
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(parse(nested_parens(2100)), 2);
  EXPECT_NE(messages().find("error - memory exhausted near symbol ("), std::string::npos) << messages();
}

TEST_F(ScriptedParse, AnErrorIsReportedWhenTheNextOneIsFound) {
  // int x 1 ; int y ; int z 1 1 ; (one token a line): two errors.
  std::vector<int> codes = {TKN_INT, IDENTIFIER, INT_CONSTANT, ';', TKN_INT, IDENTIFIER, ';',
                            TKN_INT, IDENTIFIER, INT_CONSTANT, INT_CONSTANT, ';'};
  std::string before_second;
  parse(codes, [&](size_t i) {
    if (i == 9) before_second = messages();
  });
  EXPECT_EQ(before_second, "") << "the first error waits for the next";
  EXPECT_EQ(messages(), "t.c, 3: syntax error at integer-literal - input ignored up to line 4\n");
  EXPECT_EQ(glbMessageCounts.errors, 1);
  yyerror("syntax error");  // the driver's flush after the last parse
  EXPECT_EQ(messages(),
            "t.c, 3: syntax error at integer-literal - input ignored up to line 4\n"
            "t.c, 10: syntax error at integer-literal - input ignored up to line 12\n");
  EXPECT_EQ(glbMessageCounts.errors, 2);
  // Each error rule's ';', the literal at each error (the parser drops it)
  // and the second literal the second recovery passes over.
  EXPECT_EQ(glbMessageCounts.symbols_skipped, 5);
}

TEST_F(ScriptedParse, ASecondErrorWithinThreeTokensIsNotReported) {
  glbMsgLevel = 2;
  // int x 1 2 3 ; : the tokens after the first error are discarded silently.
  parse({TKN_INT, IDENTIFIER, INT_CONSTANT, INT_CONSTANT, INT_CONSTANT, ';', TKN_INT, IDENTIFIER, ';'});
  yyerror("syntax error");
  std::string out = messages();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_NE(out.find("t.c, 3: syntax error at integer-literal - input ignored up to line 6"), std::string::npos)
      << out;
}

TEST_F(ScriptedParse, EndOfInputInsideABodyIsAnError) {
  parse({TKN_INT, IDENTIFIER, '(', ')', '{', RETURN, INT_CONSTANT, ';'});
  yyerror("syntax error");
  EXPECT_NE(messages().find("t.c, 9: error - syntax error at end-of-file"), std::string::npos) << messages();
  EXPECT_EQ(glbMessageCounts.errors, 1);
}

TEST_F(ScriptedParse, EmptyRulesStartFromAZeroedValue) {
  // new int: placement_opt and new_initializer_opt are empty; their values
  // must not repeat the stale bytes above the stack top.
  bool zero = false;
  parse(in_function({TKN_NEW, TKN_INT, ';'}), [&](size_t i) {
    if (i != 7 || !yy_value_top || !*yy_value_top) return;
    // TKN_NEW placement_opt new_type_name with ';' as lookahead: the
    // placement value sits two entries down.
    const YYSTYPE& placement = (*yy_value_top)[-1];
    YYSTYPE zeroed;
    yy_fresh(&zeroed);
    zero = std::memcmp(&placement, &zeroed, sizeof zeroed) == 0;
  });
  EXPECT_TRUE(zero);
}

}  // namespace
