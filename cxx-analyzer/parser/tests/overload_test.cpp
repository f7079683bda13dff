// Overload resolution, operators and conversions on symbol tables built by
// hand, with the recording writer: the calls and quality-check records that
// resolution writes, the scores of match_types, the result types of the
// built-in operators and the "ExpConvert" subcodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "option_words.h"
#include "overload.h"
#include "parser.h"
#include "pool.h"
#include "recording_writer.h"
#include "symbols_builder.h"
#include "symtab.h"
#include "symtab_fixture.h"
#include "type_queries.h"

namespace {

// Builds small symbol tables by hand, calls the resolution, operator and conversion functions on
// them and checks three things: the pointer or score returned, the records left in writer_calls,
// and at times the trace or message text. Types and definitions are compared by address, so a test
// keeps the node it expects and makes a fresh one where a mere look-alike must not pass. Language,
// message level, current function and the record list are globals: the fixture sets them before
// each test, and a test that needs C, a caller or an empty list changes them on the way.
struct Param {
  const char* name;
  typedecl* type;
  // Becomes DF_HAS_INIT on the parameter, which is what makes an argument optional when parameters
  // are counted.
  bool has_default = false;
};

// Fixture whose static helpers all add to the scope that is current when they are called. The
// order of calls in a test is therefore part of the table it builds: declaring f_long before
// f_double makes f_long the older overload.
class Overload : public SymtabTest {
 protected:
  // The base fixture is set up first, since sem_parse_init and the helpers work on its symbol
  // table. C++ is the default language here; tests of C behaviour set LanguageFlags to 0
  // themselves.
  void SetUp() override {
    SymtabTest::SetUp();
    saved_level_ = glbMsgLevel;
    glbMsgLevel = 3;
    LanguageFlags = LF_CPP;
    sem_parse_init();
    cur_function = nullptr;
    // The tests compare whole record lists, so a call left over from an earlier test would make
    // them fail.
    writer_calls_clear();
  }
  // Puts the globals back before the base class takes the symbol table down; cur_function would
  // otherwise keep pointing at a definition of the finished test.
  void TearDown() override {
    glbMsgLevel = saved_level_;
    LanguageFlags = 0;
    cur_function = nullptr;
    SymtabTest::TearDown();
  }

  // Makes a new node at each call, so two basic(DK_INT) are equal in kind but differ as pointers.
  // In `qual`, 1 stands for const and 2 for volatile.
  static typedecl* basic(DefKind k, int qual = 0) {
    typedecl* t = st_add_typedecl(k);
    t->qual = static_cast<signed char>(qual);
    return t;
  }
  static typedecl* pointer_to(symrec* of) { return symbols::derived(DK_POINTER, of); }
  static typedecl* reference_to(symrec* of) { return symbols::derived(DK_REFERENCE, of); }
  // An rvalue reference keeps the kind DK_REFERENCE and differs from an lvalue reference by this
  // flag alone.
  static typedecl* rvalue_reference_to(symrec* of) {
    typedecl* r = reference_to(of);
    r->flags |= TYPE_RVALUE_REF;
    return r;
  }
  // The qualifier sits on the pointer itself, as in char* const. For const char*, the pointed-to
  // type carries it instead: pointer_to(basic(DK_CHAR, 1)).
  static typedecl* const_pointer_to(symrec* of) {
    typedecl* p = pointer_to(of);
    p->qual = 1;
    return p;
  }

  // A function type whose parameter scope holds `params` ("..." for the
  // ellipsis), made in the current scope.
  static typedecl* functype(typedecl* result, const std::vector<Param>& params) {
    typedecl* f = st_add_typedecl(DK_FUNCTYPE);
    st_add_typeof(f, result);
    // The new scope becomes the current one, so the parameters below land in it. It has to be
    // closed before returning, or the caller's next declaration would end up among the parameters.
    f->params = st_add_scope("params");
    for (const Param& p : params) {
      defn* d = st_add_defn(DK_PARAMETER, p.name);
      st_add_typeof(d, p.type);
      if (p.has_default) d->flags |= DF_HAS_INIT;
    }
    st_close_scope();
    return f;
  }
  // A function declaration in the current scope; `text` is its signature
  // text (definitions without one are never duplicates).
  static defn* function(const char* name, typedecl* result, const std::vector<Param>& params, int qual = 0,
                        const char* text = nullptr) {
    // The type is built first because it opens and closes a scope of its own; by the time the
    // definition is added, the enclosing scope is current again.
    typedecl* f = functype(result, params);
    defn* d = st_add_defn(DK_FUNCDECL, name);
    st_add_typeof(d, f);
    d->qual = static_cast<signed char>(qual);
    if (text) d->text = pool_strdup(text);
    return d;
  }
  // A member function of `tag`.
  static defn* member_function(defn* tag, const char* name, typedecl* result, const std::vector<Param>& params,
                               int qual = 0) {
    // Reopening the class's member scope lets function() serve for members too. The close below
    // must pair with it, and `declin` is set by hand because function() does not know the owner.
    st_reopen_scope(symbols::members(tag));
    defn* d = function(name, result, params, qual);
    d->declin = tag;
    st_close_scope();
    return d;
  }
  static defn* member(defn* tag, const char* name, typedecl* type) {
    st_reopen_scope(symbols::members(tag));
    defn* d = st_add_defn(DK_STRUCTMEMB, name);
    st_add_typeof(d, type);
    st_close_scope();
    return d;
  }
  // With `body` false the class is declared but incomplete, which match_types scores differently
  // from a complete class without constructors.
  static defn* cls(const char* name, bool body = true) { return symbols::tag(name, DK_CLASS, body); }
  static typedecl* named(defn* tag) { return symbols::rename(tag); }
  // An empty vector gives a null list, which is how a call without arguments is passed on.
  static PoolList* types(const std::vector<typedecl*>& list) {
    PoolList* l = nullptr;
    for (typedecl* t : list) l = lst_append(l, ListValue(t));
    return l;
  }
  // Column 5 is the default, so a record such as "9:5 9:5" comes from at(9) given for both ends.
  static SourcePos at(int line, int column = 5) { return SourcePos{nullptr, line, column}; }
  // Writes an address the way the traces do, in hex without a prefix, so that a test can look for
  // the trace line of one particular overload.
  static std::string hexof(const void* p) {
    char b[32];
    std::snprintf(b, sizeof b, "%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
    return b;
  }
  std::string messages() { return read_stream(glbMsgFile); }
  // Keeps only quality-check and call records. Other writer calls are dropped, so they cannot
  // disturb the exact comparisons.
  static std::vector<std::string> records() {
    std::vector<std::string> out;
    for (const std::string& c : writer_calls)
      if (c.compare(0, 4, "qcm_") == 0 || c.compare(0, 8, "gen_call") == 0) out.push_back(c);
    return out;
  }

  // Holds the message level found by SetUp until TearDown restores it.
  int saved_level_ = 0;
};

// ---------------------------------------------------------------------------
// Tables and parameter counts.

TEST_F(Overload, OperatorTableFindsTheClassByTheFirstTwoCharacters) {
  // Two characters decide: ">>=" shares class 10 with ">>", and "->*" shares class 20 with "->".
  // One character would not be enough, since "<" and "<=" have classes of their own. Operators
  // outside the table, such as "%" and "&&", give -1, as does an empty string.
  struct Row {
    const char* op;
    int op_class;
  } rows[] = {{"+", 0},   {"-", 1},    {"*", 2},   {"/", 3},   {"<=", 4}, {"<", 5},  {">", 6},
              {">=", 7},  {"==", 8},   {"!=", 9},  {">>", 10}, {">>=", 10}, {"=", 11}, {"+=", 12},
              {"^=", 19}, {"->*", 20}, {"->", 20}, {"%", -1},  {"<<", -1}, {"&&", -1}, {"", -1}};
  for (const Row& r : rows) EXPECT_EQ(sem_operator_class(r.op), r.op_class) << r.op;
  EXPECT_EQ(sem_operator_class(nullptr), -1);
}

TEST_F(Overload, SignednessAndRankTables) {
  // Plain char counts as signed and as unsigned, bool as unsigned only, and the floating kinds as
  // neither. A false answer from one function therefore does not imply a true one from the other.
  EXPECT_TRUE(sem_is_signed_kind(DK_CHAR));
  EXPECT_TRUE(sem_is_unsigned_kind(DK_CHAR));
  EXPECT_TRUE(sem_is_unsigned_kind(DK_BOOL));
  EXPECT_FALSE(sem_is_signed_kind(DK_BOOL));
  EXPECT_TRUE(sem_is_signed_kind(DK_LLONG));
  EXPECT_FALSE(sem_is_signed_kind(DK_FLOAT));
  EXPECT_FALSE(sem_is_unsigned_kind(DK_FLOAT));
  EXPECT_FALSE(sem_is_signed_kind(DK_UNDEF));
  // Ranks are not unique: int and pointer share 4. Nor do they order all arithmetic kinds by
  // range, as float has 3 and stands below int, so rank alone cannot pick the result of float with
  // int, which has to be float.
  struct Row {
    DefKind kind;
    int rank;
  } rows[] = {{DK_VOID, 0},   {DK_BOOL, 1},     {DK_WCHAR_T, 2},  {DK_INT, 4},     {DK_ULLONG, 12},
              {DK_FLOAT, 3},  {DK_LLDOUBLE, 15}, {DK_POINTER, 4}, {DK_ARRAY, 20},  {DK_RENAME, 0},
              {DK_STRUCT, 24}, {DK_CLASS, 32},   {DK_NAMESPACE, 40}, {DK_INCOMPLETE, 0}};
  for (const Row& r : rows) EXPECT_EQ(sem_kind_rank(r.kind), r.rank) << st_kind_name(r.kind);
}

TEST_F(Overload, ParameterCountsAndTheEllipsis) {
  typedecl* i = basic(DK_INT);
  defn* two_one_default = function("f", i, {{"a", i}, {"b", i, true}});
  defn* ellipsis = function("g", i, {{"a", i}, {"...", nullptr}});
  defn* none = function("h", i, {});
  // The thousands hold the fewest arguments a call may pass and the rest the most. f(a, b =
  // default) takes 1 to 2, hence 1002; g(a, ...) needs 1 and has 999 as its open upper end, hence
  // 1999.
  EXPECT_EQ(sem_param_counts(two_one_default), 1002);
  EXPECT_EQ(sem_param_counts(ellipsis), 1999);
  EXPECT_EQ(sem_param_counts(none), 0);
  EXPECT_EQ(sem_param_counts(nullptr), 0);
  // 1002 unpacks to the range 1 to 2, so both ends are admitted, while 0 and 3 fall outside.
  EXPECT_TRUE(sem_counts_admit(1002, 1));
  EXPECT_TRUE(sem_counts_admit(1002, 2));
  EXPECT_FALSE(sem_counts_admit(1002, 3));
  EXPECT_FALSE(sem_counts_admit(1002, 0));

  // Parameters are numbered from 1. An ellipsis answers for its own position and every later one,
  // so 2 and 7 both find it; without an ellipsis, a number past the end gives null, and so does 0.
  ASSERT_NE(sem_nth_param(ellipsis, 1), nullptr);
  EXPECT_STREQ(sem_nth_param(ellipsis, 1)->name, "a");
  EXPECT_STREQ(sem_nth_param(ellipsis, 2)->name, "...");
  EXPECT_STREQ(sem_nth_param(ellipsis, 7)->name, "...");
  EXPECT_EQ(sem_nth_param(two_one_default, 3), nullptr);
  EXPECT_EQ(sem_nth_param(two_one_default, 0), nullptr);

  // Starting at -1 shows that the function writes the flag in both cases, 1 with an ellipsis and 0
  // without. The ellipsis is reported only there and is left out of the list, so g has one type in
  // it.
  int flag = -1;
  PoolList* l = sem_param_type_list(static_cast<typedecl*>(ellipsis->typeof), &flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(lst_count(l), 1);
  l = sem_param_type_list(static_cast<typedecl*>(two_one_default->typeof), &flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(lst_count(l), 2);

  // The "..." parameter has no type: it neither adds nor takes away.
  EXPECT_EQ(sem_match_nth_arg(ellipsis, 3, basic(DK_DOUBLE)), 0);
  // An argument of unknown type scores like an exact match here, so it does not rule a candidate
  // out. match_types itself answers -7777 for a missing type.
  EXPECT_EQ(sem_match_nth_arg(two_one_default, 1, nullptr), 3);
  EXPECT_EQ(sem_match_nth_arg(two_one_default, 1, basic(DK_INT)), 3);
}

// ---------------------------------------------------------------------------
// match_types.

TEST_F(Overload, MatchTypesScores) {
  defn* base = cls("B");
  defn* derived_tag = cls("D");
  // Both arguments are member scopes, not tags, with the derived class first.
  st_add_derivedfrom(symbols::members(derived_tag), symbols::members(base));
  defn* to_int = cls("ToInt");
  // A conversion function is named "@" plus its target type, and it also needs the FN_CONVERSION
  // flag set on the next line.
  defn* conv = member_function(to_int, "@int", basic(DK_INT), {});
  conv->flags |= FN_CONVERSION;
  defn* from_int = cls("FromInt");
  // The default on `w` lets this constructor be called with one argument, which is what makes it a
  // converting one.
  member_function(from_int, "@FromInt", nullptr, {{"v", basic(DK_INT)}, {"w", basic(DK_INT), true}});
  defn* incomplete = cls("Later", false);
  defn* plain = cls("Plain");
  typedecl* fn_type = functype(basic(DK_INT), {});
  typedecl* templ = basic(DK_TEMPLTYPE);
  // This is the result type of an implicitly declared function. Its kind is int, yet it scores 2
  // against an enum or a pointer where an ordinary int gets -7777, because the real result is
  // unknown.
  typedecl* undeclared_result = st_as_typedecl(type_int_fn->typeof);

  // A score of 3 is an exact match and 2 a conversion. 1 is a weaker one, such as derived to base,
  // a conversion function, a converting constructor or nullptr to bool. Values around -7777 mean
  // no match, low enough that the scores of other arguments cannot make up for them.
  struct Row {
    const char* what;
    typedecl* arg;
    typedecl* param;
    // Nonzero when the types being compared lie below a pointer. Qualifiers then count, so const
    // int against int drops from 3 to 2, and a conversion function no longer helps.
    int nested;
    int score;
  } rows[] = {
      {"same kind", basic(DK_INT), basic(DK_INT), 0, 3},
      {"same kind, other qualifier: a copy either way", basic(DK_INT, 1), basic(DK_INT), 0, 3},
      {"same kind, other qualifier, below the top level", basic(DK_INT, 1), basic(DK_INT), 1, 2},
      {"a const parameter", basic(DK_INT), basic(DK_INT, 1), 0, 3},
      {"integral to floating", basic(DK_CHAR), basic(DK_DOUBLE), 0, 2},
      {"enum to int", basic(DK_ENUM), basic(DK_INT), 0, 2},
      {"enum to bool", basic(DK_ENUM), basic(DK_BOOL), 0, 2},
      {"integral to enum", basic(DK_INT), basic(DK_ENUM), 0, -7777},
      {"floating to enum", basic(DK_DOUBLE), basic(DK_ENUM), 0, -7777},
      {"an undeclared function's int to enum", undeclared_result, basic(DK_ENUM), 0, 2},
      {"pointers to the same kind", pointer_to(basic(DK_INT)), pointer_to(basic(DK_INT)), 0, 3},
      {"pointer to const against pointer", pointer_to(basic(DK_INT, 1)), pointer_to(basic(DK_INT)), 0, 2},
      {"pointer against const pointer", pointer_to(basic(DK_CHAR)), const_pointer_to(basic(DK_CHAR)), 0, 3},
      {"qualified pointers, nested", basic(DK_POINTER, 1), pointer_to(basic(DK_INT)), 1, -7778},
      {"reference parameter to const", basic(DK_INT), reference_to(basic(DK_INT, 1)), 0, 2},
      {"pointer to void param", pointer_to(basic(DK_INT)), pointer_to(basic(DK_VOID)), 0, 2},
      {"void* to const char*", pointer_to(basic(DK_VOID)), pointer_to(basic(DK_CHAR, 1)), 0, -7777},
      {"void* to a class pointer", pointer_to(basic(DK_VOID)), pointer_to(named(plain)), 0, -7777},
      {"void** to char**", pointer_to(pointer_to(basic(DK_VOID))), pointer_to(pointer_to(basic(DK_CHAR))), 0,
       -7777},
      {"void* to const void*", pointer_to(basic(DK_VOID)), pointer_to(basic(DK_VOID, 1)), 0, 2},
      {"void** to void*", pointer_to(pointer_to(basic(DK_VOID))), pointer_to(basic(DK_VOID)), 0, 2},
      {"void* to a template type's pointer", pointer_to(basic(DK_VOID)), pointer_to(basic(DK_TEMPLTYPE)), 0, 2},
      {"a pointer to a typedef of void to char*: perhaps a template's member read from its void form",
       pointer_to(named(symbols::typedef_of("reference", basic(DK_VOID)))), pointer_to(basic(DK_CHAR)), 0, 2},
      {"pointers to other arithmetic kinds", pointer_to(basic(DK_INT)), pointer_to(basic(DK_DOUBLE)), 0, -7777},
      {"a string literal to char*", type_const_char_ptr, pointer_to(basic(DK_CHAR)), 0, 2},
      {"a string literal to const char*", type_const_char_ptr, pointer_to(basic(DK_CHAR, 1)), 0, 3},
      {"pointers to unrelated classes", pointer_to(named(plain)), pointer_to(named(base)), 0, -7777},
      {"array to pointer", symbols::derived(DK_ARRAY, basic(DK_CHAR)), pointer_to(basic(DK_CHAR)), 0, 3},
      {"integral to pointer", basic(DK_INT), pointer_to(basic(DK_CHAR)), 0, -7777},
      {"null pointer constant to pointer", sem_literal_type(DK_INT, true), pointer_to(basic(DK_CHAR)), 0, 2},
      {"integer literal 1 to pointer", sem_literal_type(DK_INT, false), pointer_to(basic(DK_CHAR)), 0, -7777},
      {"false to pointer", sem_literal_type(DK_BOOL, false), pointer_to(basic(DK_BOOL)), 0, -7777},
      {"0L to pointer", sem_literal_type(DK_LONG, true), pointer_to(basic(DK_CHAR)), 0, 2},
      {"nullptr to pointer", sem_nullptr_type(), pointer_to(basic(DK_CHAR)), 0, 2},
      {"nullptr to bool, below a pointer", sem_nullptr_type(), basic(DK_BOOL), 0, 1},
      {"nullptr to int", sem_nullptr_type(), basic(DK_INT), 0, -7777},
      {"an undeclared function's int to pointer", undeclared_result, pointer_to(basic(DK_CHAR)), 0, 2},
      {"floating to pointer", basic(DK_DOUBLE), pointer_to(basic(DK_CHAR)), 0, -7777},
      {"function to function pointer", fn_type, pointer_to(fn_type), 0, 3},
      {"function to data pointer", fn_type, pointer_to(basic(DK_INT)), 0, -7777},
      {"reference argument", reference_to(basic(DK_INT)), basic(DK_INT), 0, 3},
      {"reference parameter", basic(DK_INT), reference_to(basic(DK_INT)), 0, 3},
      {"a conversion to a non-const reference", basic(DK_DOUBLE), reference_to(basic(DK_INT)), 0, -7777},
      {"a conversion to a const reference", basic(DK_DOUBLE), reference_to(basic(DK_INT, 1)), 0, 2},
      {"a conversion to an rvalue reference", basic(DK_DOUBLE), rvalue_reference_to(basic(DK_INT)), 0, 2},
      {"a const value to a non-const reference", basic(DK_INT, 1), reference_to(basic(DK_INT)), 0, -7777},
      {"a value to a volatile reference", basic(DK_INT), reference_to(basic(DK_INT, 2)), 0, 2},
      {"derived to a reference to base", named(derived_tag), reference_to(named(base)), 0, 1},
      {"pointer to derived to pointer to base", pointer_to(named(derived_tag)), pointer_to(named(base)), 0, 2},
      {"derived to base", named(derived_tag), named(base), 0, 1},
      {"base to derived", named(base), named(derived_tag), 0, -7777},
      {"conversion function", named(to_int), basic(DK_INT), 0, 1},
      {"conversion function, nested", named(to_int), basic(DK_INT), 1, -7777},
      {"converting constructor", basic(DK_INT), named(from_int), 0, 1},
      {"integral to an incomplete class", basic(DK_INT), named(incomplete), 0, 2},
      {"integral to a class without a constructor", basic(DK_INT), named(plain), 0, -7777},
      {"class to void", named(plain), basic(DK_VOID), 0, 2},
      {"no type", nullptr, basic(DK_INT), 0, -7777},
  };
  for (const Row& r : rows) EXPECT_EQ(match_types(r.arg, r.param, r.nested), r.score) << r.what;

  // match_types raises this global when a template type takes part. It is cleared first because an
  // earlier row also matched a template type, and the score of 2 alone would not tell such a match
  // from a plain conversion.
  sem_template_match = 0;
  EXPECT_EQ(match_types(basic(DK_INT), templ, 0), 2);
  EXPECT_EQ(sem_template_match, 1);

  // C converts a void* to any object pointer.
  LanguageFlags = 0;
  // The same two pairs score -7777 in the table above, where the language is C++.
  EXPECT_EQ(match_types(pointer_to(basic(DK_VOID)), pointer_to(basic(DK_CHAR, 1)), 0), 2);
  EXPECT_EQ(match_types(pointer_to(basic(DK_VOID)), pointer_to(named(plain)), 0), 2);
}

TEST_F(Overload, MatchTypesTraces) {
  // Bit 2 of the mask turns on the trace of match_types; the tests of sem_resolve below use bit
  // 12.
  MaintMask = 1u << 2;
  typedecl* i = basic(DK_INT);
  match_types(i, i, 0);
  std::string t = trace_text();
  EXPECT_NE(t.find("match_types: arg=" + hexof(i) + " (23), param=" + hexof(i) + " (23)"), std::string::npos) << t;
  EXPECT_NE(t.find("match_types(2): arg="), std::string::npos) << t;
}

// A pointer chain far deeper than any declaration writes ends in a mismatch
// instead of recursing on.
TEST_F(Overload, DeepPointerChainsEnd) {
  // Both chains end in int and have the same depth, so a full comparison would find them equal.
  // The mismatch expected below can only come from the depth limit. The nodes are distinct, so the
  // two chains share no address either.
  typedecl* a = basic(DK_INT);
  typedecl* p = basic(DK_INT);
  for (int i = 0; i < 5000; ++i) {
    a = pointer_to(a);
    p = pointer_to(p);
  }
  EXPECT_EQ(match_types(a, p, 0), -7777);
}

// ---------------------------------------------------------------------------
// sem_resolve.

TEST_F(Overload, EqualScoresChooseTheOneDeclaredFirst) {
  typedecl* i = basic(DK_INT);
  defn* f_long = function("f", i, {{"a", basic(DK_LONG)}});
  defn* f_double = function("f", i, {{"a", basic(DK_DOUBLE)}});
  // The name finds the newest declaration; its chain runs to the older ones.
  defn* r = sem_resolve("f", f_double, types({basic(DK_INT)}), at(3), at(3, 9), 1);
  // An int needs a conversion for long and for double, and neither is a promotion, so age decides.
  // The answer is the older overload, although the search was started from the newer one.
  EXPECT_EQ(r, f_long);
  // A tie settled by declaration order counts as a normal success: there is neither a record nor a
  // message.
  EXPECT_TRUE(records().empty());
  EXPECT_EQ(messages(), "");
}

// Between equal scores a promotion (to int, float to double) wins over
// another arithmetic conversion, whichever was declared first.
TEST_F(Overload, APromotionBeatsAConversionOfEqualScore) {
  typedecl* i = basic(DK_INT);
  // The double overload is declared first on purpose: with order alone it would win each of the
  // calls below, so an answer of f_int shows that the promotion was preferred.
  defn* f_double = function("f", i, {{"a", basic(DK_DOUBLE)}});
  defn* f_int = function("f", i, {{"a", basic(DK_INT)}});
  for (DefKind k : {DK_CHAR, DK_SHORT, DK_BOOL, DK_ENUM})
    EXPECT_EQ(sem_resolve("f", f_int, types({basic(k)}), at(3), at(3), 1), f_int) << st_kind_name(k);
  EXPECT_EQ(sem_resolve("f", f_int, types({basic(DK_FLOAT)}), at(3), at(3), 1), f_double);
  // From long, both int and double are ordinary conversions, so the older overload wins again.
  EXPECT_EQ(sem_resolve("f", f_int, types({basic(DK_LONG)}), at(3), at(3), 1), f_double);
  EXPECT_TRUE(records().empty());
}

TEST_F(Overload, ExactMatchWins) {
  typedecl* i = basic(DK_INT);
  defn* f_int = function("f", i, {{"a", basic(DK_INT)}});
  defn* f_double = function("f", i, {{"a", basic(DK_DOUBLE)}});
  // The expected overload is the newer one here and the older one in the next call, so declaration
  // order cannot explain both results.
  EXPECT_EQ(sem_resolve("f", f_double, types({basic(DK_DOUBLE)}), at(3), at(3), 1), f_double);
  EXPECT_EQ(sem_resolve("f", f_double, types({basic(DK_INT)}), at(3), at(3), 1), f_int);
  EXPECT_TRUE(records().empty());
}

TEST_F(Overload, AMismatchedCandidateIsNotScoredFurther) {
  MaintMask = 1u << 12;
  typedecl* i = basic(DK_INT);
  defn* fits = function("f", i, {{"a", basic(DK_INT)}, {"b", basic(DK_INT)}});
  // A double does not convert to char*, so this overload fails at its first argument although the
  // second would fit exactly.
  defn* misfit = function("f", i, {{"a", pointer_to(basic(DK_CHAR))}, {"b", basic(DK_INT)}});
  defn* r = sem_resolve("f", misfit, types({basic(DK_DOUBLE), basic(DK_INT)}), at(3), at(3), 1);
  EXPECT_EQ(r, fits);
  std::string t = trace_text();
  EXPECT_NE(t.find("after arg 1 for function " + hexof(misfit) + " new score is -7777"), std::string::npos) << t;
  // No trace line for the second argument of the misfit shows that scoring stopped there. The
  // other overload goes on and adds up 2 for double to int and 3 for int to int, giving 5.
  EXPECT_EQ(t.find("after arg 2 for function " + hexof(misfit)), std::string::npos) << t;
  EXPECT_NE(t.find("after arg 2 for function " + hexof(fits) + " new score is 5"), std::string::npos) << t;
}

TEST_F(Overload, ConstMemberFunctionPreferredFromAConstOne) {
  defn* x = cls("X");
  defn* g_plain = member_function(x, "g", basic(DK_INT), {});
  defn* g_const = member_function(x, "g", basic(DK_INT), {}, 1);
  defn* caller_const = member_function(x, "h", basic(DK_INT), {}, 1);
  defn* caller_plain = member_function(x, "k", basic(DK_INT), {});
  // No object is passed, so the qualifier of the function being compiled decides: inside const h
  // the const g is chosen, inside plain k the other one. cur_function must be set before each
  // call.
  cur_function = caller_const;
  EXPECT_EQ(sem_resolve(nullptr, g_const, types({}), at(4), at(4), 1), g_const);
  cur_function = caller_plain;
  EXPECT_EQ(sem_resolve(nullptr, g_const, types({}), at(4), at(4), 1), g_plain);
  EXPECT_TRUE(records().empty());
}

TEST_F(Overload, FailedResolutionsWriteFncMatch) {
  typedecl* i = basic(DK_INT);
  defn* f = function("f", i, {{"a", i}});
  // Count mismatch: reported, or silent with report 0.
  EXPECT_EQ(sem_resolve("f", f, types({i, i}), at(5, 1), at(5, 9), 1), f);
  EXPECT_EQ(records(), std::vector<std::string>{"qcm_info1 FncMatch 5:1 5:9 -"});
  writer_calls_clear();
  EXPECT_EQ(sem_resolve("f", f, types({i, i}), at(5, 1), at(5, 9), 0), nullptr);
  EXPECT_TRUE(records().empty());
  // No definition at all; an implicitly declared function.
  EXPECT_EQ(sem_resolve("g", nullptr, types({i}), at(6, 1), at(6, 4), 1), nullptr);
  // Sharing type_int_fn as its type marks h as implicitly declared. The call is recorded even
  // though it passes no arguments.
  defn* implicit = st_add_defn(DK_FUNCDECL, "h");
  st_add_typeof(implicit, type_int_fn);
  EXPECT_EQ(sem_resolve("h", implicit, types({}), at(7, 1), at(7, 4), 1), implicit);
  EXPECT_EQ(records(), (std::vector<std::string>{"qcm_info1 FncMatch 6:1 6:4 -", "qcm_info1 FncMatch 7:1 7:4 -"}));
  writer_calls_clear();
  // A single candidate that does not fit is answered with a record.
  EXPECT_EQ(sem_resolve("f", f, types({pointer_to(i)}), at(8, 1), at(8, 4), 1), f);
  EXPECT_EQ(records(), std::vector<std::string>{"qcm_info1 FncMatch 8:1 8:4 -"});
  // A variable is answered as it is.
  writer_calls_clear();
  defn* v = st_add_defn(DK_VARIABLE, "v");
  EXPECT_EQ(sem_resolve("v", v, types({i}), at(9), at(9), 1), v);
  EXPECT_TRUE(records().empty());
}

TEST_F(Overload, AmbiguousMismatchesReportNotUnique) {
  typedecl* i = basic(DK_INT);
  defn* a = function("f", i, {{"p", pointer_to(basic(DK_CHAR))}});
  defn* b = function("f", i, {{"p", pointer_to(basic(DK_SHORT))}});
  defn* r = sem_resolve("f", b, types({basic(DK_DOUBLE)}), at(3, 1), at(3, 7), 1);
  // A double fits neither char* nor short*, so both overloads fail alike. Which of them is
  // answered is left open; the message and the record are what the test pins down.
  EXPECT_TRUE(r == a || r == b);
  EXPECT_NE(messages().find("matching function not unique"), std::string::npos);
  EXPECT_EQ(records(), std::vector<std::string>{"qcm_info1 FncMatch 3:1 3:7 -"});
}

TEST_F(Overload, AUniqueLeaderIsAnsweredDespiteAMismatch) {
  typedecl* i = basic(DK_INT);
  // With int and double as arguments, this overload matches the first and fails on the second,
  // while the other fails at once. It therefore leads alone and is answered without a record,
  // although it does not fit either.
  defn* close = function("f", i, {{"a", basic(DK_INT)}, {"b", pointer_to(basic(DK_CHAR))}});
  defn* far = function("f", i, {{"a", pointer_to(basic(DK_CHAR))}, {"b", pointer_to(basic(DK_CHAR))}});
  defn* r = sem_resolve("f", far, types({basic(DK_INT), basic(DK_DOUBLE)}), at(3), at(3), 1);
  EXPECT_EQ(r, close);
  EXPECT_EQ(messages(), "");
  EXPECT_TRUE(records().empty());
}

TEST_F(Overload, CountsOnlyInC) {
  LanguageFlags = 0;
  typedecl* i = basic(DK_INT);
  defn* f = function("f", i, {{"a", i}});
  // In C the argument types are not scored, only their number is checked. A wrong number still
  // answers f but leaves a record.
  EXPECT_EQ(sem_resolve("f", f, types({basic(DK_DOUBLE)}), at(2), at(2), 1), f);
  EXPECT_TRUE(records().empty());
  EXPECT_EQ(sem_resolve("f", f, types({}), at(2, 1), at(2, 3), 1), f);
  EXPECT_EQ(records(), std::vector<std::string>{"qcm_info1 FncMatch 2:1 2:3 -"});
}

TEST_F(Overload, DuplicateSignaturesAreGatheredOnce) {
  MaintMask = 1u << 12;
  typedecl* i = basic(DK_INT);
  // Equal signature texts make the two declarations one candidate, as when a function is declared
  // twice. The trace must then mention f once only.
  function("f", i, {{"a", i}}, 0, "f(int)");
  defn* again = function("f", i, {{"a", i}}, 0, "f(int)");
  sem_resolve("f", again, types({i}), at(2), at(2), 1);
  std::string t = trace_text();
  size_t first = t.find("considering f");
  ASSERT_NE(first, std::string::npos) << t;
  EXPECT_EQ(t.find("considering f", first + 1), std::string::npos) << t;
}

TEST_F(Overload, ArgumentDependentLookupFindsTheNamespacesFunction) {
  defn* ns = symbols::tag("N", DK_NAMESPACE);
  st_reopen_scope(symbols::members(ns));
  defn* s = cls("S");
  defn* g = function("g", basic(DK_INT), {{"v", named(s)}});
  st_close_scope();
  typedecl* s_type = named(s);
  // No definition is passed, as if ordinary lookup had found nothing. The candidate comes from N,
  // the namespace in which the argument's class was declared.
  EXPECT_EQ(sem_resolve("g", nullptr, types({s_type}), at(9), at(9), 1), g);
  // A class outside a namespace brings nothing in.
  defn* t = cls("T");
  writer_calls_clear();
  EXPECT_EQ(sem_resolve("g", nullptr, types({named(t)}), at(9), at(9), 1), nullptr);
  EXPECT_EQ(records(), std::vector<std::string>{"qcm_info1 FncMatch 9:5 9:5 -"});
}

TEST_F(Overload, CandidatesStopAtTheirLimit) {
  MaintMask = 1u << 12;
  typedecl* i = basic(DK_INT);
  defn* last = nullptr;
  // These overloads have no signature text, so none is dropped as a duplicate and each one takes a
  // slot. Five more are declared than the array can hold.
  for (int k = 0; k < kMaxCandidates + 5; ++k) last = function("f", i, {{"a", i}});
  EXPECT_NE(sem_resolve("f", last, types({i}), at(1), at(1), 1), nullptr);
  std::string t = trace_text();
  int considered = 0;
  for (size_t p = t.find("considering f"); p != std::string::npos; p = t.find("considering f", p + 1)) ++considered;
  EXPECT_EQ(considered, kMaxCandidates);

  // Gathering by argument type stops as well: an array already holding
  // all but two takes two more.
  defn* ns = symbols::tag("N", DK_NAMESPACE);
  st_reopen_scope(symbols::members(ns));
  defn* s = cls("S");
  for (int k = 0; k < 5; ++k) function("h", i, {{"v", i}});
  st_close_scope();
  // The entries start out value-initialized, so a non-null `def` in the last one proves that it
  // was filled.
  std::vector<OverloadCandidate> cands(kMaxCandidates);
  // The counter is the index of the last entry in use, not the number of entries. At
  // kMaxCandidates - 3 two slots are free, so only two of the five h functions fit and the index
  // ends at kMaxCandidates - 1.
  int held = kMaxCandidates - 3;
  sem_collect_candidates(named(s), "h", 1, cands.data(), &held);
  EXPECT_EQ(held, kMaxCandidates - 1);
  EXPECT_NE(cands[kMaxCandidates - 1].def, nullptr);
}

TEST_F(Overload, ImplicitConversionCallsOfTheChosenFunction) {
  defn* x = cls("X");
  defn* conv = member_function(x, "@int", basic(DK_INT), {});
  conv->flags |= FN_CONVERSION;
  defn* f = function("f", basic(DK_VOID), {{"a", basic(DK_INT)}});
  defn* caller = function("main", basic(DK_INT), {});
  cur_function = caller;
  EXPECT_EQ(sem_resolve("f", f, types({named(x)}), at(4, 2), at(4, 6), 1), f);
  // The record names the conversion function @int, not f: resolution writes the hidden call needed
  // to turn X into int, placed at the start of the call. The caller's name, main, comes from
  // cur_function.
  EXPECT_EQ(records(), std::vector<std::string>{"gen_call @int main 0 4:2"});
}

TEST_F(Overload, ConstructorCallsCompeteWithConversionFunctions) {
  MaintMask = 1u << 12;
  defn* y = cls("Y");
  defn* x = cls("X");
  defn* conv = member_function(x, "@Y", named(y), {});
  conv->flags |= FN_CONVERSION;
  // Y can only be constructed from an int, and X offers no way to int. The conversion function of
  // X that yields a Y joins the candidates and wins, so a constructor lookup can answer a member
  // of another class.
  defn* ctor = member_function(y, "@Y", nullptr, {{"v", basic(DK_INT)}});
  EXPECT_EQ(sem_resolve(nullptr, ctor, types({named(x)}), at(2), at(2), 1), conv);
  EXPECT_NE(trace_text().find("because it is conversion op"), std::string::npos);
}

TEST_F(Overload, FunctionPointersSelectTheirOverload) {
  typedecl* i = basic(DK_INT);
  defn* f_int = function("f", i, {{"a", basic(DK_INT)}});
  defn* f_double = function("f", i, {{"a", basic(DK_DOUBLE)}});
  // These pointer types supply the parameter list against which the overloads are compared; no
  // call arguments are involved.
  typedecl* to_double = pointer_to(functype(i, {{"x", basic(DK_DOUBLE)}}));
  typedecl* to_int = pointer_to(functype(i, {{"x", basic(DK_INT)}}));
  typedecl* to_varargs = pointer_to(functype(i, {{"x", basic(DK_INT)}, {"...", nullptr}}));
  EXPECT_EQ(semResolveFunctionToFptr(to_double, f_double, at(3)), f_double);
  EXPECT_EQ(semResolveFunctionToFptr(to_int, f_double, at(3)), f_int);
  // The trailing ellipsis of the pointer's type does not keep f(int) from being chosen.
  EXPECT_EQ(semResolveFunctionToFptr(to_varargs, f_int, at(3)), f_int);
  // A target that is no function pointer gives nothing to compare with, so the function comes back
  // as it was passed.
  EXPECT_EQ(semResolveFunctionToFptr(basic(DK_INT), f_double, at(3)), f_double);
  // No fitting count: the function itself, silently.
  typedecl* two = pointer_to(functype(i, {{"x", i}, {"y", i}}));
  EXPECT_EQ(semResolveFunctionToFptr(two, f_double, at(3)), f_double);
  EXPECT_TRUE(records().empty());
  LanguageFlags = 0;
  // In C no selection takes place: f_double is returned although f_int would fit this pointer.
  EXPECT_EQ(semResolveFunctionToFptr(to_int, f_double, at(3)), f_double);
}

// ---------------------------------------------------------------------------
// Conversions.

TEST_F(Overload, ConversionFunctionsAndConvertingConstructors) {
  defn* base = cls("B");
  defn* to_int = member_function(base, "@int", basic(DK_INT), {});
  to_int->flags |= FN_CONVERSION;
  defn* to_cp = member_function(base, "@char*", pointer_to(basic(DK_CHAR)), {});
  to_cp->flags |= FN_CONVERSION;
  defn* d = cls("D");
  st_add_derivedfrom(symbols::members(d), symbols::members(base));
  EXPECT_EQ(get_conversion_func(symbols::members(base), basic(DK_INT), 0), to_int);
  EXPECT_EQ(get_conversion_func(symbols::members(d), basic(DK_INT), 0), to_int);
  // With the last argument 1 the search stays in the class itself. D only inherits the conversion
  // from B, so nothing is found, while 0 on the line above reaches the base.
  EXPECT_EQ(get_conversion_func(symbols::members(d), basic(DK_INT), 1), nullptr);
  EXPECT_EQ(get_conversion_func(symbols::members(base), pointer_to(basic(DK_CHAR)), 0), to_cp);
  // The target must match including its qualifier, so const int does not find the conversion to
  // int. Nor is an arithmetic conversion added afterwards, which is why long finds nothing either.
  EXPECT_EQ(get_conversion_func(symbols::members(base), basic(DK_INT, 1), 0), nullptr);
  EXPECT_EQ(get_conversion_func(symbols::members(base), basic(DK_LONG), 0), nullptr);
  EXPECT_EQ(get_conversion_func(nullptr, basic(DK_INT), 0), nullptr);

  defn* caller = function("main", basic(DK_INT), {});
  cur_function = caller;
  // A found conversion returns 1 and writes its call. The next two return 0, one for lack of a
  // conversion to double and one because the source is no class, and the single record below shows
  // that they wrote nothing.
  EXPECT_EQ(sem_conversion_call(basic(DK_INT), named(d), at(7, 3)), 1);
  EXPECT_EQ(sem_conversion_call(basic(DK_DOUBLE), named(d), at(7, 3)), 0);
  EXPECT_EQ(sem_conversion_call(basic(DK_INT), basic(DK_INT), at(7, 3)), 0);
  EXPECT_EQ(records(), std::vector<std::string>{"gen_call @int main 0 7:3"});
  LanguageFlags = 0;
  EXPECT_EQ(sem_conversion_call(basic(DK_INT), named(d), at(7, 3)), 0);

  defn* one = cls("One");
  member_function(one, "@One", nullptr, {{"v", basic(DK_INT)}, {"w", basic(DK_INT), true}});
  defn* two = cls("Two");
  member_function(two, "@Two", nullptr, {{"v", basic(DK_INT)}, {"w", basic(DK_INT)}});
  EXPECT_EQ(sem_has_converting_ctor(named(one), basic(DK_INT)), 1);
  EXPECT_EQ(sem_has_converting_ctor(named(two), basic(DK_INT)), 0);
  // D could become an int through its inherited conversion function, and One takes an int, but two
  // user-defined conversions are not chained.
  EXPECT_EQ(sem_has_converting_ctor(named(one), named(d)), 0);
  EXPECT_EQ(sem_has_converting_ctor(basic(DK_INT), basic(DK_INT)), 0);
  // A constructor from void* takes any object pointer.
  defn* handle = cls("Handle");
  member_function(handle, "@Handle", nullptr, {{"p", pointer_to(basic(DK_VOID))}});
  EXPECT_EQ(sem_has_converting_ctor(named(handle), pointer_to(basic(DK_CHAR))), 1);

  // The derived class comes first and the supposed base second; swapping them gives 0, and so does
  // a null scope on either side.
  EXPECT_EQ(sem_is_base_of(symbols::members(d), symbols::members(base)), 1);
  EXPECT_EQ(sem_is_base_of(symbols::members(base), symbols::members(d)), 0);
  EXPECT_EQ(sem_is_base_of(nullptr, symbols::members(d)), 0);
  EXPECT_EQ(sem_is_base_of(symbols::members(d), nullptr), 0);
}

// ---------------------------------------------------------------------------
// Operators.

ExprValue operand(typedecl* type, int op = 0) {
  ExprValue v{};
  v.type = type;
  v.op = static_cast<int16_t>(op);
  return v;
}

TEST_F(Overload, NonMemberOperatorWithTwoExactMatchesWins) {
  defn* x = cls("X");
  defn* member_plus = member_function(x, "+", named(x), {{"r", named(x)}});
  // A result type that neither operand has shows by its address which operator was chosen. The
  // member scores 3 for its argument plus 3 for being a member, the global one 3 for each operand,
  // so this is a tie at 6 and the non-member takes it.
  typedecl* result = basic(DK_LONG);
  defn* global_plus = function("+", result, {{"l", named(x)}, {"r", named(x)}});
  defn* caller = function("main", basic(DK_INT), {});
  cur_function = caller;
  ExprValue l = operand(named(x));
  ExprValue r = operand(named(x));
  EXPECT_EQ(sem_binaryop("+", &l, &r, at(5, 7)), result);
  EXPECT_EQ(records(), std::vector<std::string>{"gen_call + main 0 5:7"});
  (void)member_plus;
  (void)global_plus;
}

TEST_F(Overload, MemberOperatorBeatsAWeakNonMember) {
  defn* x = cls("X");
  typedecl* member_result = basic(DK_SHORT);
  member_function(x, "-", member_result, {{"r", basic(DK_INT)}});
  function("-", basic(DK_LONG), {{"l", named(x)}, {"r", basic(DK_DOUBLE)}});  // 3 + 2 = 5
  ExprValue l = operand(named(x));
  ExprValue r = operand(basic(DK_INT));
  // The member scores 3 for the argument and 3 for being a member.
  EXPECT_EQ(sem_binaryop("-", &l, &r, at(5, 7)), member_result);
  // The first dash is the name of the operator and the second stands for the caller, as no current
  // function is set.
  EXPECT_EQ(records(), std::vector<std::string>{"gen_call - - 0 5:7"});
}

TEST_F(Overload, BuiltInOperatorsInCpp) {
  typedecl* e = basic(DK_ENUM);
  typedecl* i = basic(DK_INT);
  typedecl* p = pointer_to(basic(DK_CHAR));
  defn* x = cls("X");
  ExprValue ve = operand(e), vi = operand(i), vp = operand(p), vx = operand(named(x));
  // An enum counts as int in arithmetic, which makes this a tie that the left operand wins.
  EXPECT_EQ(sem_binaryop("+", &ve, &vi, at(1)), e);
  EXPECT_EQ(sem_binaryop("+", &vp, &ve, at(1)), p);
  EXPECT_EQ(sem_binaryop("-", &vp, &ve, at(1)), p);
  // No operator for a class: the built-in rules answer the left type.
  EXPECT_EQ(sem_binaryop("+", &vx, &vi, at(1)), skip_renames(vx.type));
  // A missing type yields the other one.
  ExprValue none = operand(nullptr);
  EXPECT_EQ(sem_binaryop("*", &none, &vi, at(1)), i);
  EXPECT_TRUE(records().size() == 1) << records().size();  // X + int: subcode 8
}

TEST_F(Overload, UnaryOperators) {
  typedecl* i = basic(DK_INT);
  typedecl* c = basic(DK_CHAR);
  typedecl* p = pointer_to(c);
  EXPECT_EQ(sem_unaryop("-", i, at(1)), i);
  EXPECT_EQ(sem_unaryop("*", p, at(1)), c);
  // Taking an address builds a new pointer node around the operand's type, so the test checks its
  // kind and target instead of comparing with a known address.
  typedecl* address = sem_unaryop("&", i, at(1));
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->kind, DK_POINTER);
  EXPECT_EQ(address->typeof, i);
  // For built-in operands "!" has no result type here, even when the operand's type is known, so
  // callers must be ready for null.
  EXPECT_EQ(sem_unaryop("!", nullptr, at(1)), nullptr);
  EXPECT_EQ(sem_unaryop("!", p, at(1)), nullptr);

  defn* x = cls("X");
  typedecl* bang_result = basic(DK_BOOL);
  // A member operator has no parameter for its operand, while the free "-" below takes it as its
  // only one. Both forms must be found and must write their call.
  member_function(x, "!", bang_result, {});
  typedecl* minus_result = basic(DK_LONG);
  function("-", minus_result, {{"v", named(x)}});
  defn* caller = function("main", basic(DK_INT), {});
  cur_function = caller;
  EXPECT_EQ(sem_unaryop("!", named(x), at(2, 1)), bang_result);
  EXPECT_EQ(sem_unaryop("-", named(x), at(3, 1)), minus_result);
  EXPECT_EQ(records(), (std::vector<std::string>{"gen_call ! main 0 2:1", "gen_call - main 0 3:1"}));

  LanguageFlags = 0;
  // In C the operand's type is handed back as it is; "*" does not strip the pointer.
  EXPECT_EQ(sem_unaryop("*", p, at(1)), p);
}

TEST_F(Overload, ArithmeticResultTypes) {
  typedecl* ch = basic(DK_CHAR);
  typedecl* i = basic(DK_INT);
  typedecl* l = basic(DK_LONG);
  typedecl* f = basic(DK_FLOAT);
  typedecl* d = basic(DK_DOUBLE);
  typedecl* e = basic(DK_ENUM);
  typedecl* p = pointer_to(ch);
  // A second node of the same shape as p. Since results are compared by address, rows with two
  // like types need distinct nodes to show which side was returned.
  typedecl* q = pointer_to(ch);
  // The result is one of the two operand nodes or the shared type_int, with no promotion in
  // between: char + char stays char. On equal rank the left side is returned. A difference of
  // pointers is type_int, and int == long gives the left type rather than type_int.
  struct Row {
    const char* what;
    const char* op;
    typedecl* left;
    typedecl* right;
    typedecl* result;
  } rows[] = {
      {"char + char stays char", "+", ch, basic(DK_CHAR), ch},
      {"the higher kind wins", "+", i, l, l},
      {"the left on a tie", "*", i, basic(DK_INT), i},
      {"an enum counts as int", "-", e, ch, e},
      {"an enum against long", "-", e, l, l},
      {"floating left", "/", f, i, f},
      {"floating right", "+", i, d, d},
      {"both floating", "+", f, d, d},
      {"pointer plus integer", "+", p, i, p},
      {"pointer minus pointer", "-", p, q, type_int},
      {"pointer -= pointer", "-=", p, q, type_int},
      {"relational", "<", f, i, f},
      {"not in the table", "%", d, i, d},
      {"member pointer", "->*", p, i, i},
      {"equal kinds compare", "==", i, l, i},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(sem_arith_result_type(r.op, r.left, r.right, at(1), 0), r.result) << r.what;
  }
  EXPECT_TRUE(records().empty());
}

TEST_F(Overload, ArithmeticRecords) {
  typedecl* i = basic(DK_INT);
  typedecl* u = basic(DK_UINT);
  typedecl* f = basic(DK_FLOAT);
  typedecl* p = pointer_to(basic(DK_CHAR));
  // The range in a record is derived from the operator's column: it starts 2 before it and ends 3
  // after it, so column 10 gives 8 to 13. An empty `record` means that nothing may be written.
  struct Row {
    const char* what;
    const char* op;
    typedecl* left;
    typedecl* right;
    // Operator code of the right operand. kLiteralOp exempts a literal from the sign check, so a
    // literal int set to unsigned writes nothing where an int variable gives subcode 1.
    int right_op;
    typedecl* result;
    std::string record;
  } rows[] = {
      {"float == int", "==", f, i, 0, type_int, "qcm_info1 ExpUnclear 9:8 9:13 -"},
      {"int != float", "!=", i, f, 0, type_int, "qcm_info1 ExpUnclear 9:8 9:13 -"},
      {"signed shifted right", ">>", i, i, 0, i, "qcm_info3 ExpConvert 9:8 9:13 7"},
      {"signed shift-assigned", ">>=", i, i, 0, i, "qcm_info3 ExpConvert 9:8 9:13 7"},
      {"unsigned shifted right", ">>", u, i, 0, u, ""},
      {"int assigned to unsigned", "=", u, i, 0, u, "qcm_info3 ExpConvert 9:8 9:13 1"},
      {"literal 0 assigned to unsigned", "=", u, i, kLiteralOp, u, ""},
      {"pointer times int", "*", p, i, 0, p, "qcm_info3 ExpConvert 9:8 9:13 8"},
      {"int plus pointer", "+", i, p, 0, i, "qcm_info3 ExpConvert 9:8 9:13 8"},
  };
  for (const Row& r : rows) {
    writer_calls_clear();
    EXPECT_EQ(sem_arith_result_type(r.op, r.left, r.right, at(9, 10), r.right_op), r.result) << r.what;
    std::vector<std::string> want;
    if (!r.record.empty()) want.push_back(r.record);
    EXPECT_EQ(records(), want) << r.what;
  }
  // The range starts at column 0 near the line start.
  writer_calls_clear();
  // At column 1 the start would be -1 and is held at 0, while the end is still 1 + 3 = 4.
  sem_arith_result_type("==", f, i, at(9, 1), 0);
  EXPECT_EQ(records(), std::vector<std::string>{"qcm_info1 ExpUnclear 9:0 9:4 -"});
  // Unknown types write nothing.
  writer_calls_clear();
  // A pointer times an int gives subcode 8 above. With one side unknown no claim can be made, so
  // the known type is returned silently, or null if both are missing.
  EXPECT_EQ(sem_arith_result_type("*", p, nullptr, at(9, 1), 0), p);
  EXPECT_EQ(sem_arith_result_type("*", nullptr, nullptr, at(9, 1), 0), nullptr);
  EXPECT_TRUE(records().empty());
}

TEST_F(Overload, AssignmentThroughAConversionFunction) {
  defn* x = cls("X");
  defn* conv = member_function(x, "@int", basic(DK_INT), {});
  conv->flags |= FN_CONVERSION;
  typedecl* i = basic(DK_INT);
  // The target stands on the left and the class on the right. The conversion call is recorded at
  // the operator's own position, 2:4, without the column shift used for quality records.
  EXPECT_EQ(sem_arith_result_type("=", i, named(x), at(2, 4), 0), i);
  EXPECT_EQ(records(), std::vector<std::string>{"gen_call @int - 0 2:4"});
}

TEST_F(Overload, ExpConvertSubcodes) {
  typedecl* i = basic(DK_INT);
  defn* x = cls("X");
  // The same pair of kinds can rate differently at the top level and below a pointer. int to long
  // is harmless as a value, but int* to long* gives 4, and the reverse gives 3. For int** to int*,
  // one level is taken off both sides, leaving int* against int, hence the 2 for a pointer meeting
  // an integer.
  struct Row {
    const char* what;
    typedecl* source;
    typedecl* target;
    // kLiteralOp marks the source as a literal, which silences the sign and pointer findings that
    // the same types give for a variable.
    int source_op;
    int subcode;  // 0: no record
  } rows[] = {
      {"same kind", i, basic(DK_INT), 0, 0},
      {"to void", i, basic(DK_VOID), 0, 0},
      {"literal to unsigned", i, basic(DK_UINT), kLiteralOp, 0},
      {"literal to pointer", i, pointer_to(i), kLiteralOp, 0},
      {"signed to unsigned", i, basic(DK_UINT), 0, 1},
      {"unsigned to signed", basic(DK_USHORT), basic(DK_LONG), 0, 1},
      {"integer to pointer", basic(DK_LONG), pointer_to(i), 0, 2},
      {"array to integer", symbols::derived(DK_ARRAY, i), basic(DK_LONG), 0, 2},
      {"narrowing at the top", basic(DK_LONG), i, 0, 3},
      {"double to int", basic(DK_DOUBLE), i, 0, 3},
      {"widening at the top", i, basic(DK_LONG), 0, 0},
      {"float to int at the top", basic(DK_FLOAT), i, 0, 0},
      {"class to int", named(x), i, 0, 3},
      {"int to class", i, named(x), 0, 6},
      {"int* to long*", pointer_to(i), pointer_to(basic(DK_LONG)), 0, 4},
      {"long* to int*", pointer_to(basic(DK_LONG)), pointer_to(i), 0, 3},
      {"int* to unsigned*", pointer_to(i), pointer_to(basic(DK_UINT)), 0, 1},
      {"int* to enum*", pointer_to(i), pointer_to(basic(DK_ENUM)), 0, 5},
      {"float* to int*", pointer_to(basic(DK_FLOAT)), pointer_to(i), 0, 4},
      {"void* to int*", pointer_to(basic(DK_VOID)), pointer_to(i), 0, 0},
      {"int* to void*", pointer_to(i), pointer_to(basic(DK_VOID)), 0, 0},
      {"int** to int*", pointer_to(pointer_to(i)), pointer_to(i), 0, 2},
      {"unknown source", nullptr, i, 0, 0},
  };
  for (const Row& r : rows) {
    // Cleared for each row, so that a record of one row is not counted against the next.
    writer_calls_clear();
    ExpConvert(r.source, r.target, at(4, 1), at(4, 9), r.source_op);
    std::vector<std::string> want;
    if (r.subcode) want.push_back("qcm_info3 ExpConvert 4:1 4:9 " + std::to_string(r.subcode));
    EXPECT_EQ(records(), want) << r.what;
  }
}

TEST_F(Overload, ExpConvertStopsOnDeepPointerChains) {
  // The chains end in int and long, which one pointer down gives subcode 4. No record at depth 200
  // shows that the comparison stops before it reaches the ends.
  typedecl* a = basic(DK_INT);
  typedecl* b = basic(DK_LONG);
  for (int k = 0; k < 200; ++k) {
    a = pointer_to(a);
    b = pointer_to(b);
  }
  ExpConvert(a, b, at(1), at(1), 0);
  EXPECT_TRUE(records().empty());
}

}  // namespace
