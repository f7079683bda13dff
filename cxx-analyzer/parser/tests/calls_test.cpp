// Constructor and destructor calls on symbol tables built by hand, with the
// recording writer: the descriptors of constructions (a call whose callee
// is a use of the constructor on the object built), the implicit
// constructions of members and bases, the depth bound, the binding of
// arguments to reference parameters and the operand of sizeof.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calls.h"
#include "declarations.h"
#include "option_words.h"
#include "overload.h"
#include "parser.h"
#include "pool.h"
#include "recording_writer.h"
#include "symbols_builder.h"
#include "symtab.h"
#include "symtab_fixture.h"

namespace {

class Calls : public SymtabTest {
 protected:
  void SetUp() override {
    SymtabTest::SetUp();
    LanguageFlags = LF_CPP;
    sem_parse_init();
    cur_function = nullptr;
    writer_calls_clear();
  }
  void TearDown() override {
    LanguageFlags = 0;
    cur_function = nullptr;
    SymtabTest::TearDown();
  }

  static typedecl* basic(DefKind k) { return st_add_typedecl(k); }
  static defn* cls(const char* name) { return symbols::tag(name, DK_CLASS); }
  static typedecl* named(defn* tag) { return symbols::rename(tag); }
  // A member function of `tag` with parameters of the given types.
  static defn* member_function(defn* tag, const char* name, const std::vector<typedecl*>& params) {
    st_reopen_scope(symbols::members(tag));
    typedecl* f = st_add_typedecl(DK_FUNCTYPE);
    st_add_typeof(f, basic(DK_VOID));
    f->params = st_add_scope("params");
    int k = 0;
    for (typedecl* t : params) {
      std::string n = "p" + std::to_string(++k);
      defn* p = st_add_defn(DK_PARAMETER, pool_strdup(n.c_str()));
      st_add_typeof(p, t);
    }
    st_close_scope();
    defn* d = st_add_defn(DK_FUNCDECL, name);
    st_add_typeof(d, f);
    d->declin = tag;
    st_close_scope();
    return d;
  }
  static defn* default_ctor(defn* tag) { return member_function(tag, pool_strcat2("@", tag->name), {}); }
  static defn* member(defn* tag, const char* name, typedecl* type) {
    st_reopen_scope(symbols::members(tag));
    defn* d = st_add_defn(DK_STRUCTMEMB, name);
    st_add_typeof(d, type);
    st_close_scope();
    return d;
  }
  static defn* function(const char* name) {
    defn* d = st_add_defn(DK_FUNCTION, name);
    st_add_typeof(d, type_int_fn);
    return d;
  }
  static SourcePos at(int line, int column = 3) { return SourcePos{nullptr, line, column}; }
  static expdesc* use(defn* d, int line = 1) { return st_mkexpr(ED_NAME, at(line), nullptr, nullptr, d); }
  static std::vector<std::string> calls() { return writer_calls_named("gen_call"); }
  static std::vector<std::string> records() { return writer_calls_named("qcm_"); }

  // The constructor that a construction descriptor calls and its object.
  static defn* ctor_of(const expdesc* call) {
    return call && call->kind == ED_CALL && call->ed1 && call->ed1->kind == ED_NAME ? call->ed1->def : nullptr;
  }
  static expdesc* object_of(const expdesc* call) { return call && call->ed1 ? call->ed1->ed1 : nullptr; }
};

TEST_F(Calls, DefaultConstructorOfAVariable) {
  defn* x = cls("X");
  defn* ctor = default_ctor(x);
  defn* v = st_add_defn(DK_VARIABLE, "x");
  cur_function = function("main");
  expdesc* object = use(v, 4);
  expdesc* r = sem_build_call_expr(x, nullptr, nullptr, object, at(4), 1, kConstructionDepth);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, ED_CALL);
  EXPECT_EQ(ctor_of(r), ctor);
  EXPECT_EQ(object_of(r), object);
  EXPECT_EQ(r->ed2, nullptr);
  EXPECT_EQ(calls(), std::vector<std::string>{"gen_call @X main 0 4:3"});
}

TEST_F(Calls, ExplicitArgumentsThatFitNoConstructor) {
  defn* x = cls("X");
  defn* ctor = member_function(x, "@X", {basic(DK_INT)});
  PoolList* two = lst_append(lst_append(nullptr, ListValue(basic(DK_INT))), ListValue(basic(DK_INT)));
  // Reported: still the constructor, with "FncMatch".
  expdesc* r = sem_build_call_expr(x, two, nullptr, nullptr, at(5), 1, kConstructionDepth);
  EXPECT_EQ(ctor_of(r), ctor);
  EXPECT_EQ(records().size(), 1u);
  // Implicit: nothing.
  writer_calls_clear();
  EXPECT_EQ(sem_build_call_expr(x, two, nullptr, nullptr, at(5), 0, kConstructionDepth), nullptr);
  EXPECT_TRUE(writer_calls.empty());
  // No constructor at all, reported: "FncMatch" and nothing built.
  defn* y = cls("Y");
  EXPECT_EQ(sem_build_call_expr(y, two, nullptr, nullptr, at(6), 1, kConstructionDepth), nullptr);
  EXPECT_EQ(records().size(), 1u);
  // Not a tag, or no depth left.
  EXPECT_EQ(sem_build_call_expr(nullptr, nullptr, nullptr, nullptr, at(6), 0, 10), nullptr);
  EXPECT_EQ(sem_build_call_expr(x, nullptr, nullptr, nullptr, at(6), 0, 0), nullptr);
}

TEST_F(Calls, AClassWithoutConstructorBuildsItsMembers) {
  defn* a = cls("A");
  defn* a_ctor = default_ctor(a);
  defn* b = cls("B");
  defn* b_ctor = default_ctor(b);
  defn* x = cls("X");
  defn* ma = member(x, "ma", named(a));
  member(x, "n", basic(DK_INT));
  member(x, "p", symbols::derived(DK_POINTER, named(a)));
  defn* mb = member(x, "mb", named(b));
  defn* v = st_add_defn(DK_VARIABLE, "x");
  expdesc* object = use(v);
  expdesc* r = sem_build_call_expr(x, nullptr, nullptr, object, at(2), 0, kConstructionDepth);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->kind, ED_SEQUENCE);
  EXPECT_EQ(ctor_of(r->ed1), a_ctor);
  EXPECT_EQ(ctor_of(r->ed2), b_ctor);
  ASSERT_NE(object_of(r->ed1), nullptr);
  EXPECT_EQ(object_of(r->ed1)->def, ma);
  EXPECT_EQ(object_of(r->ed1)->ed1, object);
  EXPECT_EQ(object_of(r->ed2)->def, mb);
  EXPECT_EQ(object_of(r->ed2)->ed1, object);
  EXPECT_EQ(calls(), (std::vector<std::string>{"gen_call @A - 0 2:3", "gen_call @B - 0 2:3"}));
  // A class of plain members builds nothing.
  defn* plain = cls("Plain");
  member(plain, "i", basic(DK_INT));
  EXPECT_EQ(sem_build_call_expr(plain, nullptr, nullptr, object, at(2), 0, kConstructionDepth), nullptr);
}

TEST_F(Calls, ConstructionsStopAtTheTenthLevel) {
  // C0 has a constructor; each Ck has one member of C(k-1) and none.
  auto chain = [&](int length) {
    defn* inner = cls("C0");
    default_ctor(inner);
    for (int k = 1; k <= length; ++k) {
      defn* outer = cls(pool_strdup(("C" + std::to_string(k)).c_str()));
      member(outer, "m", named(inner));
      inner = outer;
    }
    return inner;
  };
  // Each class level takes two steps of the budget (its construction and
  // its members' constructions), so a chain of four still reaches C0.
  defn* shallow = chain(4);
  EXPECT_NE(sem_build_call_expr(shallow, nullptr, nullptr, nullptr, at(1), 0, kConstructionDepth), nullptr);
  pool_release();
  st_init();
  sem_parse_init();
  writer_calls_clear();
  defn* deep = chain(5);
  EXPECT_EQ(sem_build_call_expr(deep, nullptr, nullptr, nullptr, at(1), 0, kConstructionDepth), nullptr);
  EXPECT_TRUE(calls().empty());
}

TEST_F(Calls, MemberInitializerListOrder) {
  defn* x = cls("X");
  defn* a = member(x, "a", basic(DK_INT));
  defn* b = member(x, "b", basic(DK_INT));
  defn* base = cls("B");
  defn* base_ctor = default_ctor(base);
  st_add_derivedfrom(symbols::members(x), symbols::members(base));
  // X() : b(1), a(2) {}
  PoolList* out_of_order = lst_append(lst_append(nullptr, ListValue(b)), ListValue(a));
  sem_build_ctor_expr(nullptr, x, nullptr, out_of_order, at(3, 1), at(3, 9), kConstructionDepth);
  EXPECT_EQ(records(), std::vector<std::string>{"qcm_info1 ClConstr 3:1 3:9 -"});
  // X() : B(1), a(2) {}: the base is listed, so not built again, and it
  // counts as an entry.
  writer_calls_clear();
  PoolList* base_first = lst_append(lst_append(nullptr, ListValue(base_ctor)), ListValue(a));
  EXPECT_EQ(sem_build_ctor_expr(nullptr, x, nullptr, base_first, at(4, 1), at(4, 9), kConstructionDepth), nullptr);
  EXPECT_EQ(records(), std::vector<std::string>{"qcm_info1 ClConstr 4:1 4:9 -"});
  EXPECT_TRUE(calls().empty());
  // In order: no record; the unlisted base is built.
  writer_calls_clear();
  PoolList* in_order = lst_append(lst_append(nullptr, ListValue(a)), ListValue(b));
  expdesc* r = sem_build_ctor_expr(nullptr, x, nullptr, in_order, at(5, 1), at(5, 9), kConstructionDepth);
  EXPECT_TRUE(records().empty());
  EXPECT_EQ(ctor_of(r), base_ctor);
}

// The base list holds the bases' own bases too: each is built, in list
// order, after the members.
TEST_F(Calls, BasesAfterMembersInListOrder) {
  defn* a = cls("A");
  defn* a_ctor = default_ctor(a);
  defn* b = cls("B");
  defn* b_ctor = default_ctor(b);
  defn* m = cls("M");
  defn* m_ctor = default_ctor(m);
  defn* d = cls("D");
  member(d, "m", named(m));
  st_add_derivedfrom(symbols::members(d), symbols::members(b));
  st_add_derivedfrom(symbols::members(d), symbols::members(a));
  expdesc* r = sem_build_call_expr(d, nullptr, nullptr, nullptr, at(6), 0, kConstructionDepth);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->kind, ED_SEQUENCE);
  ASSERT_NE(r->ed1, nullptr);
  ASSERT_EQ(r->ed1->kind, ED_SEQUENCE);
  EXPECT_EQ(ctor_of(r->ed1->ed1), m_ctor);
  EXPECT_EQ(ctor_of(r->ed1->ed2), b_ctor);
  EXPECT_EQ(ctor_of(r->ed2), a_ctor);
  EXPECT_EQ(calls(), (std::vector<std::string>{"gen_call @M - 0 6:3", "gen_call @B - 0 6:3", "gen_call @A - 0 6:3"}));
}

TEST_F(Calls, TheConstructorBeingDefinedNamesItsClass) {
  defn* a = cls("A");
  defn* a_ctor = default_ctor(a);
  defn* x = cls("X");
  member(x, "m", named(a));
  defn* x_ctor = default_ctor(x);
  expdesc* r = sem_build_ctor_expr(x_ctor, nullptr, nullptr, nullptr, at(1), at(1), kConstructionDepth);
  EXPECT_EQ(ctor_of(r), a_ctor);
  // A constructor outside any scope finds its class by name.
  defn* loose = st_alloc_defn(DK_FUNCTION);
  loose->name = "@X";
  r = sem_build_ctor_expr(loose, nullptr, nullptr, nullptr, at(1), at(1), kConstructionDepth);
  EXPECT_EQ(ctor_of(r), a_ctor);
  EXPECT_EQ(sem_build_ctor_expr(nullptr, nullptr, nullptr, nullptr, at(1), at(1), kConstructionDepth), nullptr);
}

TEST_F(Calls, NewExpressionConstructsOnThePlacement) {
  defn* x = cls("X");
  defn* ctor = default_ctor(x);
  defn* buffer = st_add_defn(DK_VARIABLE, "buf");
  expdesc* placement = use(buffer);
  expdesc* r = sem_build_member_call(named(x), nullptr, at(2), placement, nullptr);
  EXPECT_EQ(ctor_of(r), ctor);
  ASSERT_NE(object_of(r), nullptr);
  EXPECT_EQ(object_of(r)->kind, ED_DEREF);
  EXPECT_EQ(object_of(r)->def, buffer);
  // No class: the placement and the initializer.
  defn* i = st_add_defn(DK_VARIABLE, "i");
  expdesc* init = use(i);
  expdesc* p2 = use(buffer);
  expdesc* s = sem_build_member_call(basic(DK_INT), nullptr, at(2), p2, init);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->kind, ED_SEQUENCE);
  EXPECT_EQ(s->ed1, p2);
  EXPECT_EQ(s->ed2, init);
  EXPECT_EQ(sem_build_member_call(basic(DK_INT), nullptr, at(2), nullptr, init), init);
  EXPECT_EQ(sem_build_member_call(basic(DK_INT), nullptr, at(2), nullptr, nullptr), nullptr);
}

TEST_F(Calls, ArgumentsBoundToReferenceParameters) {
  defn* x = cls("X");
  typedecl* i = basic(DK_INT);
  defn* f = member_function(x, "f", {symbols::derived(DK_REFERENCE, i), i, symbols::derived(DK_REFERENCE, i)});
  defn* a = st_add_defn(DK_VARIABLE, "a");
  defn* b = st_add_defn(DK_VARIABLE, "b");
  defn* arr = st_add_defn(DK_VARIABLE, "arr");
  // f(a, b, arr[b]): the last argument is a subscript, which the address
  // modifier wraps in a new descriptor.
  expdesc* sub = st_mkexpr(ED_SUBSCRIPT, at(1), use(arr), use(b), nullptr);
  expdesc* tail = st_mkexpr(ED_ARG, at(1), use(b), sub, nullptr);
  expdesc* args = st_mkexpr(ED_ARG, at(1), use(a), tail, nullptr);
  EXPECT_EQ(sem_bind_ref_args(args, f), args);
  EXPECT_EQ(args->ed1->kind, ED_ADDRESS);
  EXPECT_EQ(args->ed1->def, a);
  EXPECT_EQ(tail->ed1->kind, ED_NAME);
  ASSERT_NE(tail->ed2, sub);
  EXPECT_EQ(tail->ed2->kind, ED_ADDRESS);
  EXPECT_EQ(tail->ed2->ed1, sub);
  // A single wrapped argument is the new head.
  defn* g = member_function(x, "g", {symbols::derived(DK_REFERENCE, i)});
  expdesc* sub2 = st_mkexpr(ED_SUBSCRIPT, at(1), use(arr), use(b), nullptr);
  expdesc* head = sem_bind_ref_args(sub2, g);
  ASSERT_NE(head, sub2);
  EXPECT_EQ(head->kind, ED_ADDRESS);
  EXPECT_EQ(head->ed1, sub2);
  // More arguments than parameters, or none: nothing else changes.
  EXPECT_EQ(sem_bind_ref_args(nullptr, g), nullptr);
  expdesc* extra = st_mkexpr(ED_ARG, at(1), use(a), use(b), nullptr);
  EXPECT_EQ(sem_bind_ref_args(extra, g), extra);
  EXPECT_EQ(extra->ed1->kind, ED_ADDRESS);
  EXPECT_EQ(extra->ed2->kind, ED_NAME);
}

TEST_F(Calls, SizeofOperands) {
  defn* a = st_add_defn(DK_VARIABLE, "a");
  cur_function = function("main");
  EXPECT_EQ(sem_assign_target(use(a, 7)), nullptr);
  expdesc* index = st_mkexpr(ED_CONST_INDEX, at(8), nullptr, nullptr, nullptr);
  index->index = ConstIndex{1, 2};
  EXPECT_EQ(sem_assign_target(st_mkexpr(ED_SUBSCRIPT, at(8), use(a, 8), index, nullptr)), nullptr);
  EXPECT_EQ(writer_calls_named("gen_typeref"),
            (std::vector<std::string>{"gen_typeref a main 7:3", "gen_typeref a main 8:3"}));
  // A call is kept, through the reference modifier (which leaves a call
  // as it is).
  expdesc* call = st_mkexpr(ED_CALL, at(9), use(a, 9), nullptr, nullptr);
  EXPECT_EQ(sem_assign_target(call), call);
  EXPECT_EQ(call->kind, ED_CALL);
  // A subscript with a variable index is kept, wrapped as an address.
  expdesc* sub = st_mkexpr(ED_SUBSCRIPT, at(10), use(a, 10), use(a, 10), nullptr);
  expdesc* kept = sem_assign_target(sub);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->kind, ED_ADDRESS);
  EXPECT_EQ(sem_assign_target(nullptr), nullptr);
}

TEST_F(Calls, DestructorsOfDeleteAndOfAClass) {
  defn* x = cls("X");
  member_function(x, "~X", {});
  defn* plain = cls("Plain");
  cur_function = function("main");
  lx_pos = SourcePos{nullptr, 12, 5};
  sem_delete_expr(symbols::derived(DK_POINTER, named(x)));
  sem_call_destructor(x);
  sem_call_destructor(plain);
  sem_call_destructor(nullptr);
  sem_delete_expr(symbols::derived(DK_POINTER, named(plain)));
  sem_delete_expr(nullptr);
  EXPECT_EQ(calls(), (std::vector<std::string>{"gen_call ~X main 0 12:5", "gen_call ~X main 0 12:5"}));
}

// The construction step of a declaration's initializer.
TEST_F(Calls, InitializerConstruction) {
  defn* x = cls("X");
  defn* ctor = default_ctor(x);
  defn* v = st_add_defn(DK_VARIABLE, "x");
  DeclValue d{};
  d.pos = at(3);
  EXPECT_EQ(sem_initializer_construction(DC_DECLARATION, &d, v, SC_NONE, 0, named(x)), 1);
  EXPECT_EQ(ctor_of(v->init), ctor);
  ASSERT_NE(object_of(v->init), nullptr);
  EXPECT_EQ(object_of(v->init)->def, v);
  EXPECT_TRUE(v->flags & DF_HAS_INIT);
  // extern, a typedef, a member, a parameter, C: nothing.
  defn* e = st_add_defn(DK_VARDECL, "e");
  EXPECT_EQ(sem_initializer_construction(DC_DECLARATION, &d, e, SC_EXTERN, 0, named(x)), 0);
  EXPECT_EQ(sem_initializer_construction(DC_DECLARATION, &d, e, SC_NONE, 1, named(x)), 0);
  EXPECT_EQ(sem_initializer_construction(DC_MEMBER, &d, e, SC_NONE, 0, named(x)), 0);
  EXPECT_EQ(sem_initializer_construction(DC_PARAMETER, &d, e, SC_NONE, 0, named(x)), 0);
  LanguageFlags = 0;
  EXPECT_EQ(sem_initializer_construction(DC_DECLARATION, &d, e, SC_NONE, 0, named(x)), 0);
  EXPECT_EQ(e->init, nullptr);
  // An explicit argument list is constructed in a member too.
  LanguageFlags = LF_CPP;
  d.init_kind = 2;
  d.init_types = lst_append(nullptr, ListValue(basic(DK_INT)));
  defn* m = st_add_defn(DK_STRUCTMEMB, "m");
  writer_calls_clear();
  EXPECT_EQ(sem_initializer_construction(DC_MEMBER, &d, m, SC_NONE, 0, named(x)), 1);
  EXPECT_EQ(records().size(), 1u);  // "FncMatch": X() takes no argument
}

TEST_F(Calls, InitializerConversions) {
  defn* x = cls("X");
  defn* conv = member_function(x, "@int", {});
  st_add_typeof(static_cast<typedecl*>(conv->typeof), basic(DK_INT));
  conv->flags |= FN_CONVERSION;
  defn* v = st_add_defn(DK_VARIABLE, "v");
  DeclValue d{};
  d.pos = at(2, 5);
  d.init_kind = 1;
  d.init_ed = use(v, 2);
  d.init_ed->pos = at(2, 9);
  // int v = an X: the conversion function is called.
  d.init_types = lst_append(nullptr, ListValue(named(x)));
  EXPECT_EQ(sem_initializer_construction(DC_DECLARATION, &d, v, SC_NONE, 0, basic(DK_INT)), 0);
  EXPECT_EQ(calls(), std::vector<std::string>{"gen_call @int - 0 2:9"});
  // unsigned v = an int expression: always a literal's source kind, so no
  // record for an arithmetic target; a pointer initialized by a double is one.
  writer_calls_clear();
  d.init_types = lst_append(nullptr, ListValue(basic(DK_INT)));
  sem_initializer_construction(DC_DECLARATION, &d, v, SC_NONE, 0, basic(DK_UINT));
  EXPECT_TRUE(records().empty());
  typedecl* pointer = symbols::derived(DK_POINTER, basic(DK_INT));
  d.init_types = lst_append(nullptr, ListValue(basic(DK_DOUBLE)));
  sem_initializer_construction(DC_DECLARATION, &d, v, SC_NONE, 0, symbols::derived(DK_ARRAY, pointer));
  EXPECT_TRUE(records().empty());
  typedecl* cp = symbols::derived(DK_POINTER, basic(DK_CHAR));
  d.init_types = lst_append(nullptr, ListValue(symbols::derived(DK_POINTER, basic(DK_INT))));
  sem_initializer_construction(DC_DECLARATION, &d, v, SC_NONE, 0, cp);
  EXPECT_TRUE(records().empty());
  // X v = 1: no constructor is called for "=", and an int is no X.
  d.init_types = lst_append(nullptr, ListValue(basic(DK_INT)));
  EXPECT_EQ(sem_initializer_construction(DC_DECLARATION, &d, v, SC_NONE, 0, named(x)), 0);
  EXPECT_EQ(records(), std::vector<std::string>{"qcm_info3 ExpConvert 2:5 2:9 6"});
  // A parameter's default argument is not checked.
  writer_calls_clear();
  sem_initializer_construction(DC_PARAMETER, &d, v, SC_NONE, 0, named(x));
  EXPECT_TRUE(records().empty());
}

}  // namespace
