// The token layer over small inputs: definitions entered through the symbol
// table's functions, the text pushed as input, no parse active (so no
// grammar symbol is on the stack). Identifier classification is watched
// through the scanner's hook, the token source through yylex, the lookahead
// helpers and the capture of member-function bodies directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "grammar_support.h"
#include "keywords.h"
#include "lookahead.h"
#include "option_words.h"
#include "scan_support.h"
#include "scanner.h"
#include "streams.h"
#include "symbols_builder.h"
#include "symtab_fixture.h"
#include "token_layer.h"

namespace {

using namespace symbols;

class TokenLayer : public ScanTest {
 protected:
  void SetUp() override {
    ScanTest::SetUp();
    saved_hooks_ = lx_scanner_hooks;
    saved_trace_ = glbTraceFile;
    glbTraceFile = std::tmpfile();
    lx_scanner_hooks.determine_identifier = DetermineIdentifier;
    lx_scanner_hooks.reconsider_token = reconsiderToken;
    start(LF_CPP);
  }
  void TearDown() override {
    lx_scanner_hooks = saved_hooks_;
    std::fclose(glbTraceFile);
    glbTraceFile = saved_trace_;
    lx_lookup_typename = 0;
    lx_previous = lx_preprevious = 0;
    template_depth = in_param_list = member_access = 0;
    cur_function = nullptr;
    delayed_bodies = nullptr;
    replay_delayed = 0;
    ScanTest::TearDown();
  }
  // A fresh compilation of the dialect `flags` reading an empty main file.
  void start(uint32_t flags) {
    std::string path = dir.write("main.c", "");
    start_compilation(flags);
    init_keywords();
    ASSERT_NE(lx_open_source(path.c_str(), 0), nullptr);
    sem_parse_init();
    lx_lookup_typename = 0;
    lx_previous = lx_preprevious = ';';
  }
  // The code the first token of `text` is classified with, the parser's
  // hint and the previous token as given.
  int classify(const std::string& text, int lookup, int previous) {
    push_text(text);
    lx_lookup_typename = lookup;
    lx_previous = previous;
    return preprocess(1, nullptr);
  }
  std::string trace_text() { return read_stream(glbTraceFile); }
  // What yylex returns for `text`, one token a line: the code, the text of
  // a name and its qualifying class.
  std::string lex(const std::string& text) {
    push_text(text + "\n");
    replay_delayed = 0;
    lx_previous = ';';
    std::string out;
    for (int n = 0; n < 200; ++n) {
      int code = yylex();
      if (code == 0) break;
      out += std::to_string(code);
      if (token_has_property(code, 8) || code == tok::SCOPE_OP_PTR) {
        out += std::string(" ") + lx_token.text;
        if (lx_token.class_def) out += std::string(" in ") + lx_token.class_def->name;
      }
      out += "\n";
    }
    return out;
  }

 private:
  ScannerHooks saved_hooks_{};
  FILE* saved_trace_ = nullptr;
};

std::string line(int code, const char* name = nullptr, const char* in = nullptr) {
  std::string s = std::to_string(code);
  if (name) s += std::string(" ") + name;
  if (in) s += std::string(" in ") + in;
  return s + "\n";
}

using namespace tok;

// The tag cases: A a class, E an enumeration, N a namespace.
TEST_F(TokenLayer, TagNames) {
  tag("A", DK_CLASS);
  tag("E", DK_ENUM);
  tag("N", DK_NAMESPACE);
  struct Case {
    const char* text;
    int lookup;
    int previous;
    int code;
  };
  const Case cases[] = {
      {"A x", 1, ';', CLASS_NAME},             // 43
      {"A < x", 1, '.', IDENTIFIER},           // 40
      {"E x", 1, ';', TYPE_NAME},              // 42
      {"A < x", 0, ';', CLASS_NAME},           // 44
      {"N x", 0, STRUCT, IDENTIFIER},          // 49
      {"A x", 0, '(', CLASS_NAME},             // 43
      {"A : x", 0, ';', IDENTIFIER_MBR},       // 45
      {"A : x", 0, STRUCT, IDENTIFIER},        // 48: the previous token has bit 17
      {"A x", 0, ':', CLASS_NAME},             // 47
      {"A x", 0, '=', IDENTIFIER},             // 48
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classify(c.text, c.lookup, c.previous), c.code) << c.text << " lookup " << c.lookup;
    while (NextTokenCount >= 0) preprocess(1, nullptr);
  }
}

TEST_F(TokenLayer, AutoBeforeAssignmentKeepsATagNameAName) {
  start(LF_C11);
  tag("A", DK_CLASS);
  EXPECT_EQ(classify("A = 1", 1, AUTO_C11), IDENTIFIER);  // 41
}

// Typedef names: T of int, S of a struct (through its tag).
TEST_F(TokenLayer, TypedefNames) {
  typedef_of("T", basic(DK_INT));
  typedef_of("S", rename(tag("X", DK_STRUCT)));
  struct Case {
    const char* text;
    int lookup;
    int previous;
    int code;
  };
  const Case cases[] = {
      {"T x", 1, '(', TYPE_NAME},           // 61
      {"S x", 1, '(', CLASS_NAME},          // 60: C++, names an aggregate
      {"T x", 1, IDENTIFIER, IDENTIFIER},   // the previous token is a name
      {"S < x", 0, ';', CLASS_NAME},        // 80
      {"T { x", 0, ';', IDENTIFIER},        // 81
      {"T ) x", 0, TKN_UNSIGNED, TYPE_NAME},  // 140
      {"Q :: x", 0, ';', CLASS_NAME},       // 50: unknown, before '::'
      {"T x", 0, ';', IDENTIFIER},          // 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classify(c.text, c.lookup, c.previous), c.code) << c.text << " lookup " << c.lookup;
    while (NextTokenCount >= 0) preprocess(1, nullptr);
  }
}

TEST_F(TokenLayer, TypedefOfAnAggregateIsATypeNameInC) {
  start(0);
  typedef_of("S", rename(tag("#X", DK_STRUCT)));
  EXPECT_EQ(classify("S x", 1, '('), TYPE_NAME);  // 61
}

// struct A B: B is the declared name, though it names a class too.
TEST_F(TokenLayer, StructTagFollowedByAClassNameDeclaresIt) {
  tag("A", DK_STRUCT);
  tag("B", DK_STRUCT);
  MaintMask = 1u << 8;
  EXPECT_EQ(classify("A B ;", 1, STRUCT), CLASS_NAME);
  ASSERT_GE(NextTokenCount, 0);
  EXPECT_EQ(LookaheadQueue[0].code, IDENTIFIER);
  EXPECT_EQ(preprocess(1, nullptr), IDENTIFIER);
}

// In C the members of a struct do not hide outer names: inside struct S
// with a member x, a declaration beginning with x uses the typedef x.
TEST_F(TokenLayer, CStructBodiesLookOutside) {
  start(0);
  defn* outer = typedef_of("x", basic(DK_INT));
  defn* s = tag("#S", DK_STRUCT);
  st_reopen_scope(members(s));
  st_add_defn(DK_STRUCTMEMB, "x");
  EXPECT_EQ(classify("x y ;", 5, ';'), TYPE_NAME);
  EXPECT_EQ(lx_token.def, outer);
  EXPECT_EQ(lx_token.scope, st_global_scope());
  EXPECT_EQ(st_current_scope(), members(s));
}

TEST_F(TokenLayer, BitFieldMemberName) {
  EXPECT_EQ(classify("bits : 3", 5, ';'), IDENTIFIER_MBR);  // 2
  while (NextTokenCount >= 0) preprocess(1, nullptr);
  EXPECT_EQ(classify("bits : 3", 0, ';'), IDENTIFIER_MBR);  // 90
}

TEST_F(TokenLayer, ClassificationTrace) {
  MaintMask = 1u << 8;
  typedef_of("T", basic(DK_INT));
  classify("T x", 1, '(');
  std::string trace = trace_text();
  EXPECT_NE(trace.find("DetermineIdentifier \"T\" case 61 followed by 258, previous=40, forced lookup=0, "
                       "lx_lookup_typename=1, def="),
            std::string::npos)
      << trace;
}

// A queued token is checked again when it is taken: the parser's state has
// moved since it was peeked.
TEST_F(TokenLayer, ReconsiderDemotesQueuedNames) {
  tag("A", DK_CLASS);
  typedef_of("T", basic(DK_INT));
  struct Case {
    const char* text;
    int previous_when_taken;
    int lookup_when_taken;
    int code;
  };
  const Case cases[] = {
      {"A x", ';', 0, IDENTIFIER},  // a class name no longer followed by '<' '{' '::'
      {"A x", ':', 0, CLASS_NAME},  // after ':' it stays
      {"T x", ';', -1, IDENTIFIER},
      {"T x", ':', -1, TYPE_NAME},
  };
  for (const Case& c : cases) {
    push_text(c.text);
    lx_lookup_typename = 1;
    lx_previous = '(';
    ASSERT_EQ(lx_peek_token()->code, c.text[0] == 'A' ? CLASS_NAME : TYPE_NAME) << c.text;
    lx_previous = c.previous_when_taken;
    lx_lookup_typename = c.lookup_when_taken;
    EXPECT_EQ(preprocess(1, nullptr), c.code) << c.text << " after " << c.previous_when_taken;
    while (NextTokenCount >= 0) preprocess(1, nullptr);
  }
}

// Peeked in one scope, taken in another: classified again.
TEST_F(TokenLayer, ReconsiderRetriesInAChangedScope) {
  scope* inner = st_add_scope("inner");
  typedef_of("T", basic(DK_INT));
  st_close_scope();
  push_text("T x");
  lx_lookup_typename = 1;
  lx_previous = ';';
  ASSERT_EQ(lx_peek_token()->code, IDENTIFIER);
  st_reopen_scope(inner);
  EXPECT_EQ(preprocess(1, nullptr), TYPE_NAME);
}

TEST_F(TokenLayer, ReconsiderPromotesAStructQualifier) {
  TokenRecord r{};
  r.code = IDENTIFIER;
  r.def = tag("A", DK_STRUCT);
  r.scope = st_current_scope();
  lx_previous = STRUCT;
  lx_lookup_typename = -1;
  reconsiderToken(&r, SCOPE_OP, nullptr);
  EXPECT_EQ(r.code, CLASS_NAME);
}

TEST_F(TokenLayer, UnknownNameInAnExpression) {
  defn* f = UnknownIdInExpr("undeclared", nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->kind, DK_FUNCDECL);
  EXPECT_EQ(f->defin, st_global_scope());
  EXPECT_EQ(f->typeof, type_int_fn);
  UnknownIdInExpr("__builtin_expect", nullptr);
  UnknownIdInExpr("@A", nullptr);
  std::string text = messages();
  EXPECT_NE(text.find("undefined identifier undeclared"), std::string::npos) << text;
  EXPECT_EQ(text.find("__builtin_expect"), std::string::npos) << text;
  EXPECT_EQ(text.find("@A"), std::string::npos) << text;
}

// Where '(' opens an initializer, '{' a braced initializer and '[' a
// designator; the parser's hint and the previous token as the grammar would
// leave them.
TEST_F(TokenLayer, InitializerBracketsAndDesignators) {
  struct Case {
    uint32_t dialect;
    const char* text;
    int lookup;
    int previous;
    int preprevious;
    int code;
  };
  const Case cases[] = {
      {LF_CPP, "( 5 ) ;", 2, IDENTIFIER, TKN_INT, INITPAREN},         // int y(5)
      {LF_CPP, "( x ) ;", 2, IDENTIFIER, TKN_INT, INITPAREN},         // int f(x), x a variable
      {LF_CPP, "( int y ) ;", 2, IDENTIFIER, TKN_INT, '('},           // int f(int y)
      {LF_CPP, "( * p ) ( int ) ;", -1, TKN_INT, ';', '('},           // int (*p)(int)
      {LF_CPP, "( 1 ) ;", -1, TKN_INT, ';', INITPAREN},               // int(1)
      {LF_C11, "{ 1 } ;", 0, IDENTIFIER, '=', INITBRACE},             // = x{1}
      {LF_C11, "{ 1 } ;", 0, ')', IDENTIFIER, '{'},                   // f() { 1 }
      {LF_C11, "{ int } ;", 0, CLASS_NAME, STRUCT, '{'},              // struct A {
      {0, "{ 1 } ;", 0, IDENTIFIER, '=', '{'},                        // no braced initializers in C
      {LF_GNU, "[ a ] = 1", 0, '{', '=', DESIGNATORBRACKET},          // { [a] = 1 }
      {LF_GNU, "[ 2 ] = 1", 0, '{', '=', '['},
      {0, "[ a ] = 1", 0, '{', '=', '['},
  };
  for (const Case& c : cases) {
    start(c.dialect);
    st_add_defn(DK_VARIABLE, "x");
    push_text(c.text);
    lx_lookup_typename = c.lookup;
    lx_previous = c.previous;
    lx_preprevious = c.preprevious;
    EXPECT_EQ(yylex(), c.code) << c.text << " after " << c.previous;
  }
}

// The token source's rewrites of keywords and literals.
TEST_F(TokenLayer, KeywordAndLiteralRewrites) {
  EXPECT_EQ(lex("\"a\" \"b\" \"c\" ;"), line(STRING_LITERAL) + line(';'));
  EXPECT_EQ(lex("extern \"C\" int"), line(EXTERNLANG) + line(STRING_LITERAL) + line(TKN_INT));
  EXPECT_EQ(lex("goto L ;"), line(GOTO) + line(GOTOID) + line(';'));
  EXPECT_EQ(lex("delete [ ] p ;"), line(DELETE_SQUARE) + line(']') + line(IDENTIFIER, "p") + line(';'));
  EXPECT_EQ(lex("[ ... ]"), line('[') + line(ELIPSIS_SQUARE));
  EXPECT_EQ(lex("case 1 : }"), line(CASE) + line(INT_CONSTANT) + line(':') + line(';') + line('}'));
}

// std::vector<int> v; reaches the parser as vector (qualified by std) and v.
TEST_F(TokenLayer, QualifiedNamesAreFused) {
  defn* std_ns = tag("std", DK_NAMESPACE);
  st_reopen_scope(members(std_ns));
  tag("vector", DK_CLASS)->flags |= DF_TEMPLATE;
  st_reopen_scope(st_global_scope());
  EXPECT_EQ(lex("std :: vector < int > v ;"), line(CLASS_NAME, "vector", "std") + line(IDENTIFIER, "v") + line(';'));
}

// A::A names the constructor; A::~A the destructor, qualified by A.
TEST_F(TokenLayer, ConstructorAndDestructorNames) {
  tag("A", DK_CLASS);
  EXPECT_EQ(lex("A :: A ( ) { }"), line(IDENTIFIER, "@A", "A") + line('(') + line(')') + line('{') + line('}'));
  EXPECT_EQ(lex("A :: ~ A ( )"), line(IDENTIFIER, "~A", "A") + line('(') + line(')'));
}

// C<C<int>> x: the ">>" closes both lists.
TEST_F(TokenLayer, RightShiftClosesTwoLists) {
  tag("C", DK_CLASS)->flags |= DF_TEMPLATE;
  lx_lookup_typename = 1;
  EXPECT_EQ(lex("C < C < int >> x ;"), line(CLASS_NAME, "C") + line(IDENTIFIER, "x") + line(';'));
}

TEST_F(TokenLayer, TemplateListsTooDeepOrTooLongAreAbandoned) {
  tag("C", DK_CLASS)->flags |= DF_TEMPLATE;
  std::string deep = "C";
  for (int i = 0; i < 300; ++i) deep += " < C";
  lex(deep + " ;");
  std::string text = messages();
  EXPECT_NE(text.find("abandoning template arguments for C"), std::string::npos);
  std::string longer = "C < int";
  for (int i = 0; i < 110; ++i) longer += " , int";
  lex(longer + " > x ;");
  EXPECT_NE(messages().find("abandoning template arguments for C"), std::string::npos);
}

TEST_F(TokenLayer, LookaheadQualifiedName) {
  defn* a = tag("A", DK_CLASS);
  st_reopen_scope(members(a));
  tag("B", DK_CLASS);
  st_reopen_scope(st_global_scope());
  push_text("A :: B :: c ;");
  EXPECT_EQ(LookaheadQualifiedName(0), IDENTIFIER);
  EXPECT_STREQ(LookaheadQueue[LookAheadCount].text, "c");
  while (NextTokenCount >= 0) preprocess(1, nullptr);
  push_text("A ::* p ;");
  LookAheadCount = -1;
  EXPECT_EQ(LookaheadQualifiedName(0), SCOPE_OP_PTR);
  while (NextTokenCount >= 0) preprocess(1, nullptr);
  push_text("+ x");
  LookAheadCount = -1;
  EXPECT_EQ(LookaheadQualifiedName(0), '+');
}

TEST_F(TokenLayer, LookAheadExpr) {
  struct Case {
    int previous;
    int token2;
    const char* text;
    int next;
    int result;
  };
  const Case cases[] = {
      {'(', IF, "x", ')', 1},           // if ( x ): an expression
      {';', 0, "f", '(', 2},            // a call
      {'=', 0, "x", '*', 1},            // an operator before '*'
      {';', 0, "T", '*', 0},            // a declaration of a pointer
      {';', 0, "x", '+', 1},            // bit 14
      {';', 0, "num", IDENTIFIER, 1},   // the name "num"
      {';', 0, "T", IDENTIFIER, 0},
      {'=', 0, "x", IDENTIFIER, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LookAheadExpr(c.previous, c.token2, c.text, c.next), c.result) << c.text << " " << c.next;
}

// A body captured for replay: its tokens, from the first to the last.
std::vector<int> captured_codes() {
  std::vector<int> codes;
  if (!delayed_bodies || !delayed_bodies->first) return codes;
  const PoolList* body = delayed_bodies->first->value.as<PoolList>();
  for (const PoolNode* n = body->first; n; n = n->next) codes.push_back(n->value.as<SavedToken>()->code);
  return codes;
}

class FunctionBodies : public TokenLayer {
 protected:
  void SetUp() override {
    TokenLayer::SetUp();
    function_ = st_add_defn(DK_FUNCTION, "f");
  }
  // Takes the first token of `text` and captures the body from it.
  void capture(const std::string& text) {
    push_text(text);
    int first = preprocess(1, nullptr);
    lx_scan_fctbody(first, function_);
  }
  defn* function_ = nullptr;
};

TEST_F(FunctionBodies, ConstructorWithBracedMemberInitializers) {
  capture(": a ( 1 ) , b { 2 } { int x ; } int after ;");
  const std::vector<int> expected = {SPECIAL_TOKEN, ':', IDENTIFIER, '(', INT_CONSTANT, ')', ',', IDENTIFIER,
                                     '{', INT_CONSTANT, '}', '{', TKN_INT, IDENTIFIER, ';', '}'};
  EXPECT_EQ(captured_codes(), expected);
  EXPECT_EQ(preprocess(1, nullptr), TKN_INT);
}

TEST_F(FunctionBodies, FunctionTryBlockWithTwoHandlers) {
  capture("try : a ( 1 ) { } catch ( int ) { } catch ( ... ) { x ; } int after ;");
  std::vector<int> codes = captured_codes();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), '}');
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CATCH), 2);
  EXPECT_EQ(preprocess(1, nullptr), TKN_INT);
}

TEST_F(FunctionBodies, EndOfInputInsideTheBody) {
  capture("{ int x ;");
  EXPECT_NE(messages().find("End of file in function body"), std::string::npos);
  EXPECT_EQ(captured_codes().back(), ';');
}

// The saved tokens waiting in every delayed body, in replay order.
std::vector<const SavedToken*> saved_tokens() {
  std::vector<const SavedToken*> tokens;
  for (const PoolNode* b = delayed_bodies ? delayed_bodies->first : nullptr; b; b = b->next)
    for (const PoolNode* n = b->value.as<PoolList>()->first; n; n = n->next)
      tokens.push_back(n->value.as<SavedToken>());
  return tokens;
}

std::vector<int> codes_of(const std::vector<const SavedToken*>& tokens) {
  std::vector<int> codes;
  for (const SavedToken* t : tokens) codes.push_back(t->code);
  return codes;
}

// Replays the delayed bodies up to and with the `count`-th '{', then
// captures the body it opens.
void capture_in_replay(defn* function, int count) {
  replay_delayed = 1;
  int code = 0;
  while (count > 0 && (code = preprocess(1, nullptr)) != 0)
    if (code == '{') --count;
  ASSERT_EQ(code, '{');
  lx_scan_fctbody('{', function);
}

TEST_F(FunctionBodies, BodyLeftOpenInAReplayedBodyKeepsTheSavedTokens) {
  // Each '{' opens a body that the input never closes: without care every
  // one set aside all the tokens after it once more.
  capture("{ a ; { b ; { c ; } d ;");
  const std::vector<const SavedToken*> before = saved_tokens();
  ASSERT_EQ(before.size(), 13u);
  capture_in_replay(function_, 2);
  const std::vector<const SavedToken*> after = saved_tokens();
  ASSERT_EQ(after.size(), 2u + 8u);
  const std::vector<int> expected = {SPECIAL_TOKEN, '{', IDENTIFIER, ';', '{', IDENTIFIER, ';', '}', IDENTIFIER, ';'};
  EXPECT_EQ(codes_of(after), expected);
  // The tokens after the new body's head are the saved ones, not copies.
  for (size_t i = 2; i < after.size(); ++i) EXPECT_EQ(after[i], before[i + 3]) << i;
  EXPECT_EQ(after[0]->def, function_);
  std::string text = messages();
  size_t first = text.find("End of file in function body");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(text.find("End of file in function body", first + 1), std::string::npos);
  // The replay then goes on with the new body and ends.
  std::vector<int> replayed;
  for (int code; (code = preprocess(1, nullptr)) != 0;) replayed.push_back(code);
  EXPECT_EQ(replayed, expected);
}

TEST_F(FunctionBodies, BodyClosedInAReplayedBodyIsSetAsideAsBefore) {
  // A member body in a replayed body that ends before the input does is
  // captured and waits behind the rest; only an open one stays in place.
  capture("{ a ; { b ; } c ; try { d ; } catch ( int ) { } e ;");
  capture_in_replay(function_, 2);
  const std::vector<int> rest_then_body = {IDENTIFIER, ';', TRY, '{', IDENTIFIER, ';', '}', CATCH, '(',
                                           TKN_INT, ')', '{', '}', IDENTIFIER, ';',
                                           SPECIAL_TOKEN, '{', IDENTIFIER, ';', '}'};
  EXPECT_EQ(codes_of(saved_tokens()), rest_then_body);
  // Only the outer body, captured from the input, met its end.
  std::string text = messages();
  size_t first = text.find("End of file in function body");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(text.find("End of file in function body", first + 1), std::string::npos);
}

TEST_F(FunctionBodies, TraceBit11SkipsTheBody) {
  MaintMask = 1u << 11;
  capture("{ int x ; } int after ;");
  EXPECT_TRUE(captured_codes().empty());
  EXPECT_EQ(preprocess(1, nullptr), TKN_INT);
}

}  // namespace
