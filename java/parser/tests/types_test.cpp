// Types, conversions and overload resolution: the scores of match_types,
// the choice of sem_resolve with what it writes, the result types of the
// operators and the reasons of the conversion check.
#include <cstring>

#include "messages.h"
#include "sem_fixture.h"

namespace semtest {
namespace {

using TypesTest = SemTest;

// ---- following types ----

TEST_F(TypesTest, RenamesAndReferencesAreFollowedToTheType) {
  // ref() builds a rename record whose type is the definition of A, so the walk goes from the
  // rename to the definition and on to the class's own type record.
  defn* a = klass("A");
  symrec* r = ref(a);
  EXPECT_EQ(skip_renames(r), a->typeof);
  // A reference around a rename: one call of skip_renames passes through both kinds of wrapper, in
  // this case reference, rename, definition, type.
  typedecl* wrapped = st_add_typedecl(DK_REFERENCE);
  st_add_typeof(wrapped, r);
  EXPECT_EQ(skip_renames(wrapped), a->typeof);
  EXPECT_EQ(sem_tag_of_type(wrapped), a);
  // A type that wraps nothing comes back as the same record, and null stays null, so the result
  // can be compared by pointer. A basic type has no tag, hence the null from sem_tag_of_type.
  EXPECT_EQ(skip_renames(sem_types.int_type), sem_types.int_type);
  EXPECT_EQ(skip_renames(nullptr), nullptr);
  EXPECT_EQ(sem_tag_of_type(sem_types.int_type), nullptr);

  // An alias (in another package) names its class through a second rename.
  defn* q = javMakeBuiltinDef(DK_NAMESPACE, "q");
  st_reopen_scope(st_get_global_scope());
  // The alias goes into the scope that is passed, that of q, although the global scope is the
  // current one. That is why it is then read as the first definition of q's scope.
  semAliasClass(st_get_defof(q->typeof), a, 1);
  defn* alias = st_get_first_defn(st_get_defof(q->typeof));
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(alias->kind, DK_TYPEDEF);
  EXPECT_EQ(sem_rename_target(alias), a);
  EXPECT_EQ(sem_tag_of_type(ref(alias)), a);
  EXPECT_EQ(sem_rename_target(a), a);  // its type is no rename
  defn* untyped = st_add_defn(DK_VARIABLE, "u");
  // Without a type there is nothing to follow and the answer is null, unlike a class, which is its
  // own target.
  EXPECT_EQ(sem_rename_target(untyped), nullptr);
}

// A walk without a limit would never return from these records. The test fixes that the walk ends
// and that it still gives a usable record, not how many steps it takes.
TEST_F(TypesTest, CyclicRenamesEndTheWalk) {
  // t1 names d1, whose type is t2 naming d2, whose type is t1 again.
  defn* d1 = st_add_defn(DK_TYPEDEF, "d1");
  defn* d2 = st_add_defn(DK_TYPEDEF, "d2");
  typedecl* t1 = st_add_typedecl(DK_RENAME);
  typedecl* t2 = st_add_typedecl(DK_RENAME);
  st_add_typeof(t1, d1);
  st_add_typeof(t2, d2);
  // The definitions get their types last: each rename needs an existing definition to name, so the
  // circle can be closed only after all four records exist.
  st_add_typeof(d1, t2);
  st_add_typeof(d2, t1);
  symrec* end = skip_renames(t1);
  // The walk alternates between the two renames, and where it stops depends on its step limit, so
  // either one is accepted.
  EXPECT_TRUE(end == t1 || end == t2);
  EXPECT_NE(sem_tag_of_type(t1), nullptr);
  // A rename of itself.
  defn* self = st_add_defn(DK_TYPEDEF, "self");
  typedecl* t3 = st_add_typedecl(DK_RENAME);
  st_add_typeof(t3, self);
  st_add_typeof(self, t3);
  // With one record in the circle there is only one place to stop, so here the result is exact.
  EXPECT_EQ(skip_renames(t3), t3);
  EXPECT_EQ(sem_rename_target(self), self);
}

TEST_F(TypesTest, TypeOfDefinitionsAndTypes) {
  defn* a = klass("A");
  defn* v = semDeclareLocal("v", ref(a), 0, 0, at(3), 0, nullptr);
  // The local's type is a rename of A. sem_typeof follows it, so the result is the class's type
  // record and not the rename that was declared.
  EXPECT_EQ(sem_typeof(v), a->typeof);
  defn* m = method(a, "m", sem_types.long_type, {});
  EXPECT_EQ(sem_typeof(m), sem_types.long_type);  // a method gives its result type
  symrec* ints = array_of(sem_types.int_type);
  EXPECT_EQ(sem_typeof(ints), sem_types.int_type);  // an array its element type
  EXPECT_EQ(sem_typeof(sem_types.int_type), sem_types.int_type);
  defn* untyped = st_add_defn(DK_VARIABLE, "u");
  // With no type to give, the definition itself comes back, so a caller may receive a definition
  // where it expects a type and must check the kind.
  EXPECT_EQ(sem_typeof(untyped), untyped);
}

// The count packs two numbers: the required parameters times 1000 plus the most that are accepted.
// Two plain parameters give 2 * 1000 + 2 = 2002. A variadic one is not required and raises the
// maximum to 999, so one plain and one variadic parameter give 1000 + 999 = 1999.
TEST_F(TypesTest, ParametersAndTheirCounts) {
  defn* a = klass("A");
  defn* none = method(a, "none", sem_types.void_type, {});
  defn* two = method(a, "two", sem_types.void_type, {{"x", sem_types.int_type}, {"y", sem_types.long_type}});
  defn* var = method(a, "var", sem_types.void_type, {{"x", sem_types.int_type}, {"...", sem_types.int_type}});
  EXPECT_EQ(sem_param_counts(none), 0);
  EXPECT_EQ(sem_param_counts(two), 2002);
  EXPECT_EQ(sem_param_counts(var), 1999);
  EXPECT_STREQ(sem_nth_param(two, 1)->name, "x");
  EXPECT_STREQ(sem_nth_param(two, 2)->name, "y");
  // Places count from 1, and a place past the last parameter gives null unless the method is
  // variadic.
  EXPECT_EQ(sem_nth_param(two, 3), nullptr);
  EXPECT_EQ(sem_nth_param(none, 1), nullptr);
  EXPECT_STREQ(sem_nth_param(var, 2)->name, "...");
  EXPECT_STREQ(sem_nth_param(var, 7)->name, "...");  // the variadic one answers for every later place
  // A parameter with a default counts in the total only.
  defn* opt = method(a, "opt", sem_types.void_type, {{"x", sem_types.int_type}, {"y", sem_types.int_type}});
  // Setting the flag by hand is enough to make y optional: one is still required, two are
  // accepted, 1 * 1000 + 2 = 1002.
  sem_nth_param(opt, 2)->flags |= DF_HAS_INIT;
  EXPECT_EQ(sem_param_counts(opt), 1002);
  // An argument with no parameter to go with scores 0, neither a match nor a mismatch, so a
  // surplus argument has to be caught by the parameter counts. An argument of unknown type is
  // taken as an exact match.
  EXPECT_EQ(sem_match_nth_arg(3, two, sem_types.int_type), 0);
  EXPECT_EQ(sem_match_nth_arg(1, two, nullptr), MATCH_EXACT);
}

TEST_F(TypesTest, MembersOfAClassAndItsBases) {
  defn* base = klass("Base");
  // semDeclareField declares into the current scope, so Base's scope is reopened first. The global
  // scope must be current again before Derived is created, or Derived would be declared inside
  // Base.
  st_reopen_scope(st_get_defof(base->typeof));
  defn* field = semDeclareField("f", sem_types.int_type, 0, 0, at(2), 0);
  st_reopen_scope(st_get_global_scope());
  defn* derived = klass("Derived", DK_CLASS, seq(base));
  // The member is found through a rename as well as through the class type itself, and the search
  // goes on into the base's scope, since Derived declares nothing.
  EXPECT_EQ(sem_lookup_aggr("f", ref(derived)), field);
  EXPECT_EQ(sem_lookup_aggr("f", derived->typeof), field);
  EXPECT_EQ(sem_lookup_aggr("g", ref(derived)), nullptr);
  EXPECT_EQ(sem_lookup_aggr("f", sem_types.int_type), nullptr);
  scope* ds = st_get_defof(derived->typeof);
  scope* bs = st_get_defof(base->typeof);
  // The argument order is easy to get wrong: the derived scope comes first and its possible base
  // second.
  EXPECT_EQ(sem_is_base_of(ds, bs), 1);
  EXPECT_EQ(sem_is_base_of(bs, ds), 0);
  // A null scope on either side gives 0, so callers need not check for one.
  EXPECT_EQ(sem_is_base_of(nullptr, bs), 0);
  EXPECT_EQ(sem_is_base_of(ds, nullptr), 0);
}

// ---- scores ----

TEST_F(TypesTest, MatchTypesScores) {
  defn* a = klass("A");
  defn* b = klass("B", DK_CLASS, seq(a));
  defn* iface = klass("I", DK_TEMPLTYPE);
  defn* c = klass("C", DK_CLASS, seq(b, seq(iface)));
  defn* cloneable = klass("Cloneable", DK_TEMPLTYPE);
  defn* variable = klass("T", DK_CLASS, seq(a));
  // A class without members of its own stands for a type variable bounded
  // by its bases; B and I have members.
  method(b, "m", sem_types.void_type, {});
  // The members are added after all the classes exist. method() reopens the owner's scope for the
  // declaration and then restores the scope that was current.
  method(iface, "m", sem_types.void_type, {});
  symrec* object = jav_builtins.object_ref;
  symrec* string = jav_builtins.string_ref;
  struct Case {
    const char* what;
    symrec* arg;
    symrec* param;
    // 3 is the same type, 2 a widening or a class given to its base, 1 a match that cannot be
    // ruled out, such as Object to a class, and -7777 no match. Array elements follow stricter
    // rules than single values: int to long scores 2, but int[] to long[] is a mismatch, while
    // String[] to Object[] scores 2.
    int32_t score;
  } cases[] = {
      {"int and int", sem_types.int_type, sem_types.int_type, 3},
      {"int and long", sem_types.int_type, sem_types.long_type, 2},
      {"char and double", sem_types.char_type, sem_types.double_type, 2},
      {"byte and short", sem_types.byte_type, sem_types.short_type, 2},
      {"long narrowed to int", sem_types.long_type, sem_types.int_type, -7777},
      {"double narrowed to float", sem_types.double_type, sem_types.float_type, -7777},
      {"char and short", sem_types.char_type, sem_types.short_type, -7777},
      {"boolean and int", sem_types.bool_type, sem_types.int_type, -7777},
      {"int and boolean", sem_types.int_type, sem_types.bool_type, -7777},
      {"a lambda to an interface", sem_types.lambda_type, ref(iface), 3},
      {"a lambda to a class", sem_types.lambda_type, ref(b), -7777},
      {"a lambda to Object", sem_types.lambda_type, object, -7777},
      {"a lambda to a class without members (maybe an interface not read)", sem_types.lambda_type, ref(variable), 1},
      {"a lambda to an array or a basic type", sem_types.lambda_type, array_of(ref(iface)), -7777},
      {"a lambda to int", sem_types.lambda_type, sem_types.int_type, -7777},
      {"String to Object", string, object, 2},
      {"an array to Object", array_of(sem_types.int_type), object, 2},
      {"Object to a class", object, ref(a), 1},
      {"a class to its base", ref(b), ref(a), 2},
      {"a class to its base's base", ref(c), ref(a), 2},
      {"a class to its interface", ref(c), ref(iface), 2},
      {"a base to a class", ref(a), ref(b), -7777},
      {"a class within a type variable's bound", ref(b), ref(variable), 1},
      {"a class outside a type variable's bound", ref(iface), ref(variable), -7777},
      {"a class to an interface it lacks", ref(a), ref(iface), -7777},
      {"an interface to an array", ref(iface), array_of(object), -7777},
      {"a class to an array", ref(a), array_of(object), -7777},
      {"Object (or null) to an array", object, array_of(ref(a)), 1},
      {"an array to Cloneable", array_of(sem_types.int_type), ref(cloneable), 2},
      {"the same class", ref(a), ref(a), 3},
      {"a class to int", ref(a), sem_types.int_type, -7777},
      {"int to a class", sem_types.int_type, ref(a), -7777},
      {"int to Object", sem_types.int_type, object, -7777},
      {"int[] and int[]", array_of(sem_types.int_type), array_of(sem_types.int_type), 3},
      {"int[] and long[]", array_of(sem_types.int_type), array_of(sem_types.long_type), -7777},
      {"long[] and Object[]", array_of(sem_types.long_type), array_of(object), -7777},
      {"String[] and Object[]", array_of(string), array_of(object), 2},
      {"C[] and A[]", array_of(ref(c)), array_of(ref(a)), 2},
      {"A[] and int[]", array_of(ref(a)), array_of(sem_types.int_type), -7777},
      {"two unknown types", nullptr, nullptr, 3},
      {"anything to void", ref(a), sem_types.void_type, 2},
  };
  // One symbol table serves all the rows, so a class added above can change the score of a row
  // only through its bases and members.
  for (const Case& c : cases) EXPECT_EQ(match_types(c.arg, c.param, 0), c.score) << c.what;

  // The flag is global and the rows above include interfaces, so it is cleared first. Otherwise
  // the expectation below could pass on a value left by an earlier call.
  sem_templtype_match = 0;
  // The flag is set even though the types do not match.
  EXPECT_EQ(match_types(ref(a), ref(iface), 0), -7777);
  EXPECT_EQ(sem_templtype_match, 1);  // an interface took part
}

// ---- overload resolution ----

class ResolveTest : public SemTest {
 protected:
  // The base set-up has to run first, since it starts the symbol table in which C is then
  // declared.
  void SetUp() override {
    SemTest::SetUp();
    c = klass("C");
  }
  // Runs sem_resolve on a cleared log, so what a test reads afterwards comes from this one call.
  // The two positions come back as 5.2 and 5.9 in any record written.
  defn* resolve(defn* m, std::initializer_list<symrec*> args, int report = 1) {
    java_writer_calls_clear();
    return sem_resolve(m, types(args), at(5, 2), at(5, 9), report);
  }
  // The FncMatch records of the latest resolve() only, because each resolve() clears the log
  // first.
  static std::vector<std::string> fnc_match() { return calls("qcm_info1 FncMatch"); }
  defn* c = nullptr;
};

TEST_F(ResolveTest, IntOverloadChosenOverLong) {
  defn* f_int = method(c, "f", sem_types.void_type, {{"x", sem_types.int_type}});
  defn* f_long = method(c, "f", sem_types.void_type, {{"x", sem_types.long_type}});
  // The definition passed in only names the set of overloads and need not be the answer. An int
  // scores 2 against long and 3 against int, so the walk that starts at f_long returns f_int.
  EXPECT_EQ(resolve(f_long, {sem_types.int_type}), f_int);
  // The other way round a long does not narrow to int, so f_int scores -7777 and f_long 3.
  EXPECT_EQ(resolve(f_long, {sem_types.long_type}), f_long);
  EXPECT_TRUE(fnc_match().empty());
}

TEST_F(ResolveTest, ATieGoesToTheLaterCandidateSilently) {
  // An int widens to long and to double alike, 2 points each, so the scores cannot separate the
  // two methods and the order of collection decides.
  defn* first = method(c, "f", sem_types.void_type, {{"x", sem_types.long_type}});
  defn* second = method(c, "f", sem_types.void_type, {{"x", sem_types.double_type}});
  // Collected from the newest definition on: the older one comes later.
  EXPECT_EQ(resolve(second, {sem_types.int_type}), first);
  // A tie between methods that both accept the arguments leaves neither a record nor a message. A
  // tie between mismatches is treated differently, see MismatchedOverloads.
  EXPECT_TRUE(fnc_match().empty());
  EXPECT_EQ(streams.text(), "");
}

// The report argument decides the result as well as the record. With 1 the only overload is
// returned although it cannot take two arguments, and a record is written. With 0 the answer is
// null and nothing is logged.
TEST_F(ResolveTest, TooManyArguments) {
  defn* f = method(c, "f", sem_types.void_type, {{"x", sem_types.int_type}});
  EXPECT_EQ(resolve(f, {sem_types.int_type, sem_types.int_type}, 1), f);
  EXPECT_EQ(fnc_match(), std::vector<std::string>{"qcm_info1 FncMatch src/p/T.java 5.2 src/p/T.java 5.9 0"});
  EXPECT_EQ(resolve(f, {sem_types.int_type, sem_types.int_type}, 0), nullptr);
  EXPECT_TRUE(java_writer_calls.empty());
}

// An interface that redeclares an inherited method would otherwise offer the same method twice.
// The texts are compared from the first ':' on, so "#p#I1::#nm(#Aint#E)" and "#p#I2::#nm(#Aint#E)"
// agree although their owners differ. Two methods without texts are not taken for equal.
TEST_F(ResolveTest, ASignatureInheritedTwiceIsTakenOnce) {
  struct Case {
    const char* what;
    const char* first_text;
    const char* second_text;
    // True when the inherited method is dropped as a repeat. The method started from is then the
    // only candidate and must be the result.
    bool one_candidate;
  } cases[] = {
      {"equal from the first ':'", "#p#I1::#nm(#Aint#E)", "#p#I2::#nm(#Aint#E)", true},
      {"equal texts", "#p#I::#nm(#Aint#E)", "#p#I::#nm(#Aint#E)", true},
      {"different parameters", "#p#I1::#nm(#Aint#E)", "#p#I2::#nm(#Along#E)", false},
      {"no texts", nullptr, nullptr, false},
  };
  // The cases share one symbol table, so the number keeps the interface names of one pass apart
  // from those of the others.
  int n = 0;
  for (const Case& k : cases) {
    std::string i1 = "I1_" + std::to_string(n);
    std::string i2 = "I2_" + std::to_string(n++);
    // The name is copied to the pool because i1 and i2 end with each pass, while the interfaces
    // stay in the symbol table.
    defn* base = klass(pool_strdup(i1.c_str()), DK_TEMPLTYPE);
    defn* m1 = method(base, "m", sem_types.void_type, {{"x", sem_types.int_type}}, k.first_text);
    // Extending base is what brings m1 into the search that starts from m2.
    defn* sub = klass(pool_strdup(i2.c_str()), DK_TEMPLTYPE, seq(base));
    defn* m2 = method(sub, "m", sem_types.void_type, {{"x", sem_types.int_type}}, k.second_text);
    // Both score 3: with two candidates the later (the inherited one) wins.
    EXPECT_EQ(resolve(m2, {sem_types.int_type}), k.one_candidate ? m2 : m1) << k.what;
  }
}

TEST_F(ResolveTest, VariadicFromItsRequiredCountOn) {
  defn* v = method(c, "v", sem_types.void_type, {{"x", sem_types.int_type}, {"...", sem_types.int_type}});
  // x is required, so an empty argument list does not fit. Reporting is off here, otherwise the
  // only overload would come back even so.
  EXPECT_EQ(resolve(v, {}, 0), nullptr);
  // With n = 1 the variadic parameter receives nothing. From n = 2 on it is matched against each
  // further argument.
  for (int n = 1; n <= 6; n++) {
    std::vector<symrec*> args(static_cast<size_t>(n), sem_types.int_type);
    // types() takes a braced list, whose length is fixed in the source, so the n arguments are
    // appended one by one and sem_resolve is called directly instead of through resolve().
    PoolList* list = types({});
    for (symrec* t : args) list = lst_append(list, t);
    java_writer_calls_clear();
    EXPECT_EQ(sem_resolve(v, list, at(5), at(5), 1), v) << n;
    EXPECT_TRUE(fnc_match().empty()) << n;
  }
}

TEST_F(ResolveTest, ASingleMismatchedOverloadIsReturnedWithARecord) {
  defn* a = klass("A");
  defn* m = method(c, "m", sem_types.void_type, {{"x", sem_types.int_type}, {"y", sem_types.int_type}});
  // The score of a call is the sum over its arguments. One mismatch outweighs the exact match
  // beside it: 3 - 7777 = -7774.
  EXPECT_EQ(match_types(sem_types.int_type, sem_types.int_type, 0) + match_types(ref(a), sem_types.int_type, 0),
            -7774);
  // No other overload could be better, so the mismatched one is returned and the record is the
  // only sign that it does not fit.
  EXPECT_EQ(resolve(m, {sem_types.int_type, ref(a)}), m);
  EXPECT_EQ(fnc_match().size(), 1u);
}

TEST_F(ResolveTest, MismatchedOverloads) {
  defn* a = klass("A");
  defn* m1 = method(c, "m", sem_types.void_type, {{"x", sem_types.int_type}});
  defn* m2 = method(c, "m", sem_types.void_type, {{"x", sem_types.long_type}});
  // Both mismatch equally: the first best stays, with a record.
  EXPECT_EQ(resolve(m2, {ref(a)}), m2);
  // The record marks the mismatch. Among matching methods the later of two equals wins, but here
  // the one met first is kept, which is m2, the newer.
  EXPECT_EQ(fnc_match().size(), 1u);
  // Under trace bit 24 the ambiguity is also a warning.
  MaintMask = 0x1000000;
  glbMsgLevel = 2;
  EXPECT_EQ(resolve(m2, {ref(a)}), m2);
  EXPECT_NE(streams.text().find("matching function not unique"), std::string::npos);
  // The trace mask is global and the fixture's TearDown does not set it, so it is put back here
  // for the tests that follow.
  MaintMask = 0;
  (void)m1;
}

TEST_F(ResolveTest, AClassNameAsACallFindsItsConstructor) {
  // The open class and the current scope are both switched to C, as method() does for its owner,
  // and both are put back before the call is resolved.
  glbOpenClass = c;
  st_reopen_scope(st_get_defof(c->typeof));
  defn* ctor = semCreateMethod("C", nullptr, 0, at(2));
  semDeclareParam("x", sem_types.int_type, 0, 0, at(2), nullptr);
  st_reopen_scope(st_get_global_scope());
  glbOpenClass = nullptr;
  // A constructor is stored under the class name with '@' in front, so a lookup of plain "C" still
  // finds the class.
  EXPECT_STREQ(ctor->name, "@C");
  // The class definition itself is passed, and the search moves on to its constructors.
  EXPECT_EQ(resolve(c, {sem_types.int_type}), ctor);
  EXPECT_TRUE(fnc_match().empty());
  // A class without a constructor: a record and null.
  defn* plain = klass("Plain");
  EXPECT_EQ(resolve(plain, {}), nullptr);
  EXPECT_EQ(fnc_match().size(), 1u);
}

TEST_F(ResolveTest, WhatIsNoMethod) {
  // Three things that are no method, with three outcomes: null gives null and a record, a function
  // without a type is returned with a record, and a variable is returned with none.
  EXPECT_EQ(resolve(nullptr, {}), nullptr);
  EXPECT_EQ(fnc_match().size(), 1u);
  defn* untyped = st_add_defn(DK_FUNCTION, "untyped");
  EXPECT_EQ(resolve(untyped, {}), untyped);
  // Still one record and not two, since resolve() cleared the one written for null.
  EXPECT_EQ(fnc_match().size(), 1u);
  defn* v = semDeclareLocal("v", sem_types.int_type, 0, 0, at(3), 0, nullptr);
  EXPECT_EQ(resolve(v, {}), v);
  EXPECT_TRUE(fnc_match().empty());
}

TEST_F(ResolveTest, NoArgumentsChoosesTheLastCandidate) {
  defn* m1 = method(c, "m", sem_types.void_type, {});
  defn* m2 = method(c, "m", sem_types.void_type, {{"x", sem_types.int_type}});
  // The walk starts at m2, the newer, and reaches m1 last. m2's count is 1001, one argument
  // required, so only m1 can take an empty list.
  EXPECT_EQ(resolve(m2, {}), m1);
  EXPECT_TRUE(fnc_match().empty());
}

TEST_F(ResolveTest, NineHundredNinetyNineCandidatesAtMost) {
  // 1,200 overloads, all taking the argument: the walk stops at 999 and no
  // later one is weighed (the oldest, declared first, is never reached).
  defn* oldest = method(c, "many", sem_types.void_type, {{"x", sem_types.long_type}});
  defn* m = nullptr;
  // After the loop m is the newest of the 1,200 methods, and the collection starts from it.
  for (int i = 0; i < 1199; i++) m = method(c, "many", sem_types.void_type, {{"x", sem_types.long_type}});
  EXPECT_NE(resolve(m, {sem_types.int_type}), oldest);
  // The newest 998 tie; the last one collected (the 999th) wins.
  defn* expected = m;
  // m is the first candidate, so 998 steps to older definitions lead to the 999th. The remaining
  // 201, with the oldest among them, are never weighed.
  for (int i = 0; i < 998; i++) expected = st_get_next_defn(expected, 1);
  // Each candidate widens the int to long for 2 points, and of equal matches the later one wins.
  EXPECT_EQ(resolve(m, {sem_types.int_type}), expected);
}

// ---- operators ----

TEST_F(TypesTest, ArithmeticResultTypes) {
  // ref() makes a new record at every call. The results are compared by pointer, so the rows have
  // to share this one.
  symrec* ra = ref(klass("A"));
  symrec* string = jav_builtins.string_ref;
  typedecl* enum_type = st_add_typedecl(DK_ENUM);
  // A comparison's result: a boolean, not necessarily the well-known record.
  symrec* boolean = sem_types.bool_type;
  struct Case {
    const char* what;
    const char* op;
    symrec* left;
    symrec* right;
    // Two numeric operands of + - * / give the wider type, while % << >> and = keep the left one:
    // int + long is a long, but int % long is an int. A String on either side of + makes the
    // result a String.
    symrec* result;
    const char* record;  // the metrics record written, or null
  } cases[] = {
      {"String + int", "+", string, sem_types.int_type, string, nullptr},
      {"int + String", "+", sem_types.int_type, string, string, nullptr},
      {"String += A", "+=", string, ra, string, nullptr},
      {"int + long", "+", sem_types.int_type, sem_types.long_type, sem_types.long_type, nullptr},
      {"long * int", "*", sem_types.long_type, sem_types.int_type, sem_types.long_type, nullptr},
      {"char + double", "+", sem_types.char_type, sem_types.double_type, sem_types.double_type, nullptr},
      {"double / char", "/", sem_types.double_type, sem_types.char_type, sem_types.double_type, nullptr},
      {"float - double", "-", sem_types.float_type, sem_types.double_type, sem_types.double_type, nullptr},
      {"enum + byte", "+", enum_type, sem_types.byte_type, enum_type, nullptr},
      {"enum + long", "+", enum_type, sem_types.long_type, sem_types.long_type, nullptr},
      {"int == float", "==", sem_types.int_type, sem_types.float_type, boolean, "qcm_info1 ExpUnclear"},
      {"double != long", "!=", sem_types.double_type, sem_types.long_type, boolean, "qcm_info1 ExpUnclear"},
      {"long == int", "==", sem_types.long_type, sem_types.int_type, boolean, nullptr},
      {"A < A", "<", ra, sem_types.int_type, boolean, nullptr},
      {"int >> int", ">>", sem_types.int_type, sem_types.int_type, sem_types.int_type, "qcm_info3 ExpConvert"},
      {"int >>> int", ">>>", sem_types.int_type, sem_types.int_type, sem_types.int_type, "qcm_info3 ExpConvert"},
      {"bool >> int", ">>", sem_types.bool_type, sem_types.int_type, sem_types.bool_type, nullptr},
      {"int % long", "%", sem_types.int_type, sem_types.long_type, sem_types.int_type, nullptr},
      {"int << long", "<<", sem_types.int_type, sem_types.long_type, sem_types.int_type, nullptr},
      {"int = long", "=", sem_types.int_type, sem_types.long_type, sem_types.int_type, "qcm_info3 ExpConvert"},
      {"long = int", "=", sem_types.long_type, sem_types.int_type, sem_types.long_type, nullptr},
      {"A + int", "+", ra, sem_types.int_type, ra, "qcm_info3 ExpConvert"},
      {"A + unknown", "+", ra, nullptr, ra, nullptr},
      {"unknown + A", "+", nullptr, ra, ra, nullptr},
  };
  for (const Case& c : cases) {
    java_writer_calls_clear();
    symrec* result = sem_arith_result_type(c.op, c.left, c.right, file, 7, 10, 0);
    // A comparison gives a boolean record of its own, not the shared bool_type, so only its kind
    // can be checked. Every other row must return the very record it names.
    if (c.result == boolean)
      EXPECT_EQ(sem_kind(result), DK_BOOL) << c.what;
    else
      EXPECT_EQ(result, c.result) << c.what;
    if (c.record) {
      // An assertion and not an expectation, because the next line reads element 0, which an empty
      // log does not have.
      ASSERT_EQ(java_writer_calls.size(), 1u) << c.what;
      // Only the beginning is compared, the record's kind and keyword. Positions are tested in
      // OperatorRecordsSpanTheOperator.
      EXPECT_EQ(java_writer_calls[0].compare(0, std::strlen(c.record), c.record), 0) << java_writer_calls[0];
    } else {
      // The message reads element 0 only when the check fails, and then the log is not empty.
      EXPECT_TRUE(java_writer_calls.empty()) << c.what << ": " << java_writer_calls[0];
    }
  }
}

// A comparison is a boolean to calls; the findings count it as its left
// operand, an equality as an int, as an expression that uses it did before.
TEST_F(TypesTest, ComparisonsAreBooleansCountedAsTheirOperand) {
  // Both results are boolean to the matching of calls, yet each remembers how the findings count
  // it: less as a double, after its left operand, and equal as an int.
  symrec* less = sem_arith_result_type("<", sem_types.double_type, sem_types.int_type, file, 1, 1, 0);
  symrec* equal = sem_arith_result_type("==", sem_types.long_type, sem_types.int_type, file, 1, 1, 0);
  for (symrec* t : {less, equal}) {
    EXPECT_EQ(sem_kind(t), DK_BOOL);
    EXPECT_EQ(match_types(t, sem_types.bool_type, 0), MATCH_EXACT);
  }
  // The same comparison's type is the same record.
  EXPECT_EQ(sem_arith_result_type("<", sem_types.double_type, sem_types.long_type, file, 1, 1, 0), less);
  java_writer_calls_clear();
  // Assigned to a boolean: as a double and an int were (3 and 1).
  ExpConvert(less, sem_types.bool_type, at(2), at(2), 0);
  ExpConvert(equal, sem_types.bool_type, at(3), at(3), 0);
  // Compared with an int: as a double was.
  sem_arith_result_type("!=", less, sem_types.int_type, file, 4, 10, 0);
  sem_arith_result_type("==", equal, sem_types.int_type, file, 5, 10, 0);
  // Four calls but three records. less counts as a double, so comparing it with an int is
  // reported, whereas equal counts as an int, and int == int writes nothing.
  EXPECT_EQ(java_writer_calls, (std::vector<std::string>{
                                   "qcm_info3 ExpConvert src/p/T.java 2.0 src/p/T.java 2.0 3",
                                   "qcm_info3 ExpConvert src/p/T.java 3.0 src/p/T.java 3.0 1",
                                   "qcm_info1 ExpUnclear src/p/T.java 4.8 src/p/T.java 4.13 0",
                               }));
}

// A conditional has the type of both its operands to calls (the numeric
// promotion of an int and a long is a long); the findings count it as its
// middle operand, as before.
TEST_F(TypesTest, ConditionalTypesCountedAsTheMiddleOperand) {
  // A semantic value with nothing set but its expression type.
  auto operand = [](symrec* type) {
    YYSTYPE_JAVA v{};
    v.set_expr_type(type);
    return v;
  };
  YYSTYPE_JAVA i = operand(sem_types.int_type);
  YYSTYPE_JAVA n = operand(sem_types.long_type);
  // The middle operand is the int and the last one the long. The result is a long that remembers
  // the int, and ExpConvert reads that further down.
  symrec* t = sem_conditional_type(i, n);
  EXPECT_EQ(sem_kind(t), DK_LONG);
  // As an argument it is a long, so an int parameter refuses it.
  EXPECT_EQ(match_types(t, sem_types.int_type, 0), MATCH_NONE);
  // When the middle operand already has the promoted type there is nothing extra to remember, and
  // the well-known record itself comes back.
  EXPECT_EQ(sem_conditional_type(n, i), sem_types.long_type);
  EXPECT_EQ(sem_conditional_type(i, i), sem_types.int_type);
  java_writer_calls_clear();
  ExpConvert(t, sem_types.int_type, at(2), at(2), 0);
  // A plain long converted to int would write reason 3. The empty log shows that the conditional
  // was counted as an int.
  EXPECT_TRUE(java_writer_calls.empty()) << java_writer_calls[0];
  // A class and its base give the base; two unrelated classes Object.
  defn* a = klass("A");
  defn* b = klass("B", DK_CLASS, seq(a));
  defn* other = klass("C");
  // Classes with members: a class without any is a type variable or one not
  // read, and two of those are taken for the same.
  method(a, "f", sem_types.void_type, {});
  // The third class needs a member as well. Without one it could be taken for the same type as A,
  // and the last check would not give Object.
  method(other, "g", sem_types.void_type, {});
  YYSTYPE_JAVA va = operand(ref(a));
  YYSTYPE_JAVA vb = operand(ref(b));
  YYSTYPE_JAVA vc = operand(ref(other));
  EXPECT_EQ(skip_renames(sem_conditional_type(vb, va)), a->typeof);
  // The middle operand already has the common base type, so its own rename is returned and the
  // pointers are equal.
  EXPECT_EQ(sem_conditional_type(va, vb), va.expr_type());
  EXPECT_EQ(skip_renames(sem_conditional_type(va, vc)), jav_builtins.object_class->typeof);
}

TEST_F(TypesTest, OperatorRecordsSpanTheOperator) {
  // The column passed is 10. The record starts two columns before it, the operator's length, and
  // ends three after it: 7.8 to 7.13.
  sem_arith_result_type("==", sem_types.int_type, sem_types.double_type, file, 7, 10, 0);
  // Column 1 less 2 would be -1, so the start is held at 0, while the end is 1 + 3 = 4. The last
  // number is the reason. A right shift has 7, which ExpConvert gives in none of the rows of
  // ConversionReasons.
  sem_arith_result_type(">>", sem_types.long_type, sem_types.int_type, file, 8, 1, 0);
  EXPECT_EQ(java_writer_calls, (std::vector<std::string>{
                                   "qcm_info1 ExpUnclear src/p/T.java 7.8 src/p/T.java 7.13 0",
                                   "qcm_info3 ExpConvert src/p/T.java 8.0 src/p/T.java 8.4 7",
                               }));
}

TEST_F(TypesTest, BinaryAndUnaryOperatorsReadTheOperands) {
  YYSTYPE_JAVA left{};
  YYSTYPE_JAVA right{};
  left.set_expr_type(sem_types.int_type);
  right.set_expr_type(sem_types.long_type);
  EXPECT_EQ(sem_binaryop("+", &left, &right, file, 1, 1), sem_types.long_type);
  // The right operand's code word says it is a literal: no conversion record.
  right.set_code(0x103);
  // Without the literal code an int assigned to a byte would write an ExpConvert record with
  // reason 3.
  left.set_expr_type(sem_types.byte_type);
  right.set_expr_type(sem_types.int_type);
  java_writer_calls_clear();
  // An assignment has the type of its left side, here byte, whatever the right side is.
  EXPECT_EQ(sem_binaryop("=", &left, &right, file, 1, 1), sem_types.byte_type);
  EXPECT_TRUE(java_writer_calls.empty());
  // A unary minus returns its operand's type as it is, with no promotion to int.
  EXPECT_EQ(sem_unaryop("-", sem_types.short_type, file, 1, 1), sem_types.short_type);
}

// ---- the conversion check ----

TEST_F(TypesTest, ConversionReasons) {
  defn* a = klass("A");
  typedecl* enum_type = st_add_typedecl(DK_ENUM);
  struct Case {
    const char* what;
    symrec* expr;
    symrec* target;
    // The code word of the expression. 0x103 marks a literal, which may go into a smaller type:
    // int to byte gives reason 3 with code 0 and no record with 0x103.
    int32_t code;
    // In the rows, 1 is a change among char, int and bool, 2 arrays of different depth, 3 a
    // narrowing or a class to int, 4 an array of a smaller element type, 5 an enum array to an int
    // array and 6 an int to a class. int to long passes silently, but int[] to long[] gives 4.
    int reason;  // 0: nothing written
  } cases[] = {
      {"long to int", sem_types.long_type, sem_types.int_type, 0, 3},
      {"char to int", sem_types.char_type, sem_types.int_type, 0, 1},
      {"int to char", sem_types.int_type, sem_types.char_type, 0, 1},
      {"int to bool", sem_types.int_type, sem_types.bool_type, 0, 1},
      {"an integer literal to byte", sem_types.int_type, sem_types.byte_type, 0x103, 0},
      {"a character literal to byte", sem_types.char_type, sem_types.byte_type, 0x103, 0},
      {"int to byte", sem_types.int_type, sem_types.byte_type, 0, 3},
      {"int to long", sem_types.int_type, sem_types.long_type, 0, 0},
      {"double to float", sem_types.double_type, sem_types.float_type, 0, 3},
      {"int to int", sem_types.int_type, sem_types.int_type, 0, 0},
      {"anything to void", ref(a), sem_types.void_type, 0, 0},
      {"int to int[]", sem_types.int_type, array_of(sem_types.int_type), 0, 2},
      {"int[] to int", array_of(sem_types.int_type), sem_types.int_type, 0, 2},
      {"int[] to int[][]", array_of(sem_types.int_type), array_of(array_of(sem_types.int_type)), 0, 2},
      {"int[] to long[]", array_of(sem_types.int_type), array_of(sem_types.long_type), 0, 4},
      {"long[] to int[]", array_of(sem_types.long_type), array_of(sem_types.int_type), 0, 3},
      {"enum[] to int[]", array_of(enum_type), array_of(sem_types.int_type), 0, 5},
      {"int[] to int[]", array_of(sem_types.int_type), array_of(sem_types.int_type), 0, 0},
      {"A to int", ref(a), sem_types.int_type, 0, 3},
      {"int to A", sem_types.int_type, ref(a), 0, 6},
      {"A to A", ref(a), ref(a), 0, 0},
      {"an unknown expression", nullptr, sem_types.int_type, 0, 0},
      {"an unknown target", sem_types.int_type, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    java_writer_calls_clear();
    ExpConvert(c.expr, c.target, at(4, 1), at(4, 9), c.code);
    if (c.reason == 0) {
      EXPECT_TRUE(java_writer_calls.empty()) << c.what << ": " << java_writer_calls[0];
    } else {
      // The whole log is compared, so a second record for the same conversion would fail as well.
      EXPECT_EQ(java_writer_calls, std::vector<std::string>{"qcm_info3 ExpConvert src/p/T.java 4.1 src/p/T.java 4.9 " +
                                                            std::to_string(c.reason)})
          << c.what;
    }
  }
}

TEST_F(TypesTest, ConversionOfCyclicArraysEnds) {
  // An array whose element type is itself is compared pass after pass until
  // the limit, and nothing is written.
  typedecl* a = st_add_typedecl(DK_ARRAY);
  // The element type is set after the record exists, which is what lets an array be its own
  // element. Stripping one dimension from each side then never reaches a basic type.
  st_add_typeof(a, a);
  typedecl* b = st_add_typedecl(DK_ARRAY);
  st_add_typeof(b, b);
  ExpConvert(a, b, at(1), at(1), 0);
  EXPECT_TRUE(java_writer_calls.empty());
}

// ---- names, initializers, the start of an invocation ----

TEST_F(TypesTest, TypeNames) {
  // The last argument asks for a prefix. With 0 a given name is returned unchanged. With 1 a union
  // and a struct get their own word, and a class gets "enum-".
  EXPECT_STREQ(sem_tag_name(DK_CLASS, "Named", 0), "Named");
  EXPECT_STREQ(sem_tag_name(DK_UNION, "U", 1), "union-U");
  EXPECT_STREQ(sem_tag_name(DK_STRUCT, "S", 1), "struct-S");
  EXPECT_STREQ(sem_tag_name(DK_CLASS, "C", 1), "enum-C");
  // Without a name one is built from the current token's position: the file name without its
  // directories, then the line. A second request on the same line gets "-1" so that two unnamed
  // classes stay apart, and a new line starts without a suffix.
  lx_token.pos = at(12, 3);
  EXPECT_STREQ(sem_tag_name(0, nullptr, 0), "#T.java@12");
  EXPECT_STREQ(sem_tag_name(0, nullptr, 0), "#T.java@12-1");
  lx_token.pos = at(13, 3);
  EXPECT_STREQ(sem_tag_name(0, nullptr, 0), "#T.java@13");
  // A path without a directory is used whole.
  filedef* plain = st_add_file("Plain.java");
  lx_token.pos = SourcePos{plain, 2, 0};
  EXPECT_STREQ(sem_tag_name(0, nullptr, 0), "#Plain.java@2");
  // With no file the word "unnamed" takes the file's place, and the line is still added.
  lx_token.pos = SourcePos{nullptr, 2, 0};
  EXPECT_STREQ(sem_tag_name(0, nullptr, 0), "#unnamed@2");
}

TEST_F(TypesTest, AnInitializerIsAnAssignmentToTheVariable) {
  defn* v = semDeclareLocal("v", sem_types.int_type, 0, 0, at(3), 0, nullptr);
  expdesc* value = sem_mkexpr(ED_NAME, nullptr, nullptr, nullptr, at(3, 8));
  // Builds an assignment node whose left side is a new name expression for v and whose right side
  // is the given value, the same node and not a copy.
  sem_attach_init(v, value, file, 3, 4);
  expdesc* init = st_get_init(v);
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(init->kind, ED_ASSIGN);
  EXPECT_EQ(init->ed2, value);
  ASSERT_NE(init->ed1, nullptr);
  EXPECT_EQ(init->ed1->kind, ED_NAME);
  EXPECT_EQ(ed_def(init->ed1), v);
  // The assignment stands at the position passed in, 3.4, not at that of the value, 3.8.
  EXPECT_EQ(init->pos.line, 3);
  EXPECT_EQ(init->pos.column, 4);
  // The same flag makes a parameter optional in sem_param_counts.
  EXPECT_TRUE(v->flags & DF_HAS_INIT);
  sem_attach_init(nullptr, value, file, 3, 4);  // nothing to attach to
}

TEST_F(TypesTest, StartOfAnInvocation) {
  // Kept to show that the types are replaced. A type pointer taken before sem_parse_init no longer
  // equals the one in sem_types afterwards, so it must not be compared across invocations.
  typedecl* old_int = sem_types.int_type;
  // Everything that the routine has to reset is first given some other value. SetUp has already
  // run it once, so without this the checks below would pass even if it did nothing.
  glbClassPath = "#p#C";
  glbPackagePath = "#p";
  glbOpenClass = klass("C");
  glbPackageScope = st_get_global_scope();
  glbNameContext = 312;
  glbExpOpCnt = 4;
  glbExpCallCnt = 5;
  lx_open_generics = 2;
  sem_parse_init();
  EXPECT_NE(sem_types.int_type, old_int);  // made again
  const typedecl* made[] = {sem_types.int_type,  sem_types.char_type,   sem_types.float_type,
                            sem_types.bool_type, sem_types.void_type,   sem_types.byte_type,
                            sem_types.double_type, sem_types.long_type, sem_types.short_type};
  // The kinds stand in the same order as the records in made, since the loop compares the two
  // arrays by index.
  const int kinds[] = {DK_INT, DK_CHAR, DK_FLOAT, DK_BOOL, DK_VOID, DK_BYTE, DK_DOUBLE, DK_LONG, DK_SHORT};
  for (int i = 0; i < 9; i++) EXPECT_EQ(made[i]->kind, kinds[i]);
  EXPECT_EQ(sem_implicit_one.code(), 0x103);
  EXPECT_EQ(sem_implicit_one.byte2(), 0);
  EXPECT_EQ(sem_implicit_one.byte3(), 1);
  EXPECT_EQ(sem_implicit_one.expr_type(), sem_types.int_type);
  EXPECT_EQ(sem_implicit_one.expr_pos().file, nullptr);
  EXPECT_EQ(sem_implicit_one.expr_pos().line, 0);
  EXPECT_STREQ(glbClassPath, "");
  EXPECT_STREQ(glbPackagePath, "");
  EXPECT_EQ(glbOpenClass, nullptr);
  EXPECT_EQ(glbPackageScope, nullptr);
  EXPECT_EQ(glbNameContext, 0);
  // The counters and the depth of open generics belong to one invocation, and a value carried over
  // would count towards the next one.
  EXPECT_EQ(glbExpOpCnt, 0);
  EXPECT_EQ(glbExpCallCnt, 0);
  EXPECT_EQ(lx_open_generics, 0);
}

TEST_F(TypesTest, StartOfAnInvocationDropsAPendingSyntaxError) {
  // Naming a file stands for an error still waiting to be reported. It is dropped at the start, so
  // the error of one invocation cannot turn up in the next.
  glbPendingSyntax.file = "x.java";
  sem_parse_init();
  EXPECT_EQ(glbPendingSyntax.file, nullptr);
}

}  // namespace
}  // namespace semtest
