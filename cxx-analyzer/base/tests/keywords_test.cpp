// The keyword table as the symbol table holds it after init_keywords.
#include "keywords.h"

#include <cstring>

#include "symtab_fixture.h"
#include "token_codes.h"

namespace {

// Runs each test twice, with bit 24 of MaintMask clear and set. The mask is set after the base
// SetUp and before init_keywords, so the table is filled under the same setting that the lookups
// then use.
class Keywords : public SymtabTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    SymtabTest::SetUp();
    MaintMask = GetParam() ? 1u << 24 : 0;
    init_keywords();
  }
};

// Walks every hash chain and counts records, not distinct words, so a repeated word stored twice
// would raise the total. The comparison adds 0 or 1.
int keyword_records() {
  int n = 0;
  for (int i = 0; i < ST_HASH_SIZE; ++i)
    for (defn* d = st_table.chains[i]; d; d = d->hashnext) n += d->kind == DK_KEYWORD;
  return n;
}

TEST_P(Keywords, RepeatedWordsShareOneRecord) {
  // 168 rows less three repeats leave 165 records.
  EXPECT_EQ(keyword_table_size, 168);
  // else, if and asm appear twice.
  EXPECT_EQ(keyword_records(), 165);
}

TEST_P(Keywords, CodesAndMasks) {
  struct Row {
    const char* word;
    int token;
    uint32_t dialects;
  };
  // A word that stands for a single character has that character as its token, as "bitor" has '|';
  // named tokens have codes from 258 up.
  const Row rows[] = {
      {"asm", tok::TKN_ASM, 0x5040},  // the later entry wins
      {"if", tok::IF, 0},
      {"else", tok::ELSE, 0},
      {"define", tok::DIR_DEFINE, 0},
      {"include_next", tok::DIR_INCLUDE_NEXT, 0x20},
      {"inline", tok::TKN_INLINE, 0x29},
      {"true", tok::INT_CONSTANT, 0x4000},
      {"_at_", tok::AT_SIGN, 0x10},
      {"__cdecl", tok::DROPPED_WORD, 0x8},
      {"bitor", '|', 0x20000},
      {"$$TYPEOF$", tok::DECLTYPE, 0},
      {"$$BEGIN$DELETE$", tok::BEGIN_DELETE, 0},
      {"_Atomic", tok::ATOMIC, 0},
      {"_Pragma", tok::PRAGMA_OPERATOR, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.word);
    defn* d = st_get_defn(r.word, DK_KEYWORD);
    ASSERT_NE(d, nullptr);
    // The lookup mode alone does not prove the kind: an ordinary definition can answer in keyword
    // mode too, as the next test shows.
    EXPECT_EQ(d->kind, DK_KEYWORD);
    EXPECT_EQ(d->token, r.token);
    EXPECT_EQ(d->dialects, r.dialects);
    EXPECT_EQ(d->defin, nullptr);
  }
  EXPECT_EQ(tok::TKN_ASM, 369);
  EXPECT_EQ(tok::IF, 309);
  EXPECT_EQ(tok::ELSE, 310);
}

// A keyword has no scope, so it never answers an ordinary lookup; in keyword
// mode a newer ordinary definition of the current scope answers first.
TEST_P(Keywords, OrdinaryNamesBesideKeywords) {
  // This must come before st_add_defn, because afterwards the variable answers both kinds of
  // lookup. "delete" has no such rival, so its keyword record still answers.
  EXPECT_EQ(st_get_defn("new", 0), nullptr);
  defn* v = st_add_defn(DK_VARIABLE, "new");
  EXPECT_EQ(st_get_defn("new", 0), v);
  EXPECT_EQ(st_get_defn("new", DK_KEYWORD), v);
  EXPECT_EQ(st_get_defn("delete", DK_KEYWORD)->token, tok::TKN_DELETE);
}

// Callers may hold a pointer to a keyword record, so adding the word again must return the same
// one. The unchanged total of 165 shows that no second record was chained.
TEST_P(Keywords, AddingAgainUpdatesTheRecord) {
  defn* before = st_get_defn("far", DK_KEYWORD);
  defn* after = st_add_keyword("far", tok::TKN_FAR, 0x4);
  EXPECT_EQ(before, after);
  EXPECT_EQ(after->token, tok::TKN_FAR);
  EXPECT_EQ(keyword_records(), 165);
}

INSTANTIATE_TEST_SUITE_P(Table, Keywords, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("AlternativeLookup")
                                             : std::string("OrdinaryLookup");
                         });

// Pins codes along the whole range, so a token inserted in the middle shows up as a shift in those
// behind it. Names run from 258 to 410, and the codes just outside, 257 and 411, give null.
TEST(TokenCodes, NamedTokensRunInGrammarOrder) {
  EXPECT_STREQ(tok_name(258), "IDENTIFIER");
  EXPECT_STREQ(tok_name(tok::TYPE_NAME), "TYPE_NAME");
  EXPECT_EQ(tok::TYPE_NAME, 285);
  EXPECT_EQ(tok::SCOPE_OP, 345);
  EXPECT_EQ(tok::INITPAREN, 347);
  EXPECT_EQ(tok::SPECIAL_TOKEN, 373);
  EXPECT_EQ(tok::GOTOID, 382);
  EXPECT_EQ(tok::INITBRACE, 402);
  EXPECT_EQ(tok::AUTO_C11, 409);
  EXPECT_STREQ(tok_name(410), "OFFSETOF");
  EXPECT_EQ(tok_name(411), nullptr);
  EXPECT_EQ(tok_name(257), nullptr);
  // strlen stops at the first NUL, so this also fails if one stands inside the list.
  EXPECT_EQ(std::strlen(tok::single_char_tokens), size_t(tok::single_char_token_count));
}

}  // namespace
