// The name-insertion and scope helpers of the declaration routines, called
// directly on a symbol table built by hand (the rules that call some of them
// belong to C++ constructs parsed later), with the recording writer.
#include <gtest/gtest.h>

#include <string>

#include "declarations.h"
#include "option_words.h"
#include "parser.h"
#include "recording_writer.h"
#include "symtab.h"
#include "symtab_fixture.h"
#include "type_services.h"

namespace {

// Calls the helpers without a source text: a test opens scopes and adds definitions itself, then
// checks the symbol table, the message file and the recorded writer calls. What it changes in
// global state must be put back, since the tests share one process.
class DeclHelpers : public SymtabTest {
 protected:
  void SetUp() override {
    SymtabTest::SetUp();
    saved_level_ = glbMsgLevel;
    // Some tests look for a message in glbMsgFile, so the level is fixed here and does not depend
    // on what ran before.
    glbMsgLevel = 3;
    sem_parse_init();
    // Comes last, so that calls recorded before the test body do not enter the counts that tests
    // take with writer_calls_named.
    writer_calls_clear();
  }
  void TearDown() override {
    glbMsgLevel = saved_level_;
    // The template typedef test sets LF_CPP; left in place, it would change the language for the
    // tests that follow.
    LanguageFlags = 0;
    SymtabTest::TearDown();
  }
  static SourcePos at(int line) { return SourcePos{nullptr, line, 4}; }
  int saved_level_ = 0;
};

TEST_F(DeclHelpers, InsertTypedefForUnknownNamesEndingInT) {
  defn* t = sem_insert_typedef(2, "size_t", nullptr, at(3), at(3));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->kind, DK_TYPEDEF);
  EXPECT_EQ(t->defin, st_current_scope());
  ASSERT_NE(t->typeof, nullptr);
  EXPECT_EQ(t->typeof->kind, DK_RENAME);
  EXPECT_EQ(static_cast<typedecl*>(t->typeof)->typeof, nullptr);  // renames nothing
  EXPECT_NE(read_stream(glbMsgFile).find("inserted typedef for unknown identifier size_t"), std::string::npos);

  // Mode 2 refuses a name without the ending, and also "t", where nothing precedes the final
  // letter.
  EXPECT_EQ(sem_insert_typedef(2, "foo", nullptr, at(4), at(4)), nullptr);
  EXPECT_EQ(sem_insert_typedef(2, "t", nullptr, at(4), at(4)), nullptr);
  // A known tag of that name, or a definition other than a type: nothing.
  defn* tag = st_add_defn(DK_TAG, "pid_t");
  st_add_typeof(tag, st_add_typedecl(DK_STRUCT));
  EXPECT_EQ(sem_insert_typedef(2, "pid_t", nullptr, at(5), at(5)), nullptr);
  defn* var = st_add_defn(DK_VARIABLE, "v");
  EXPECT_EQ(sem_insert_typedef(2, "v", var, at(5), at(5)), nullptr);
  // Mode 0 takes anything and records a type reference at a real position.
  writer_calls_clear();
  // The same variable that mode 2 refused above is accepted here as the target of the typedef.
  defn* any = sem_insert_typedef(0, "alias", var, at(6), at(7));
  ASSERT_NE(any, nullptr);
  EXPECT_EQ(static_cast<typedecl*>(any->typeof)->typeof, var);
  EXPECT_EQ(writer_calls_named("gen_typeref").size(), 1u);
  writer_calls_clear();
  sem_insert_typedef(0, "alias2", var, at(0), at(0));
  EXPECT_TRUE(writer_calls_named("gen_typeref").empty());
}

TEST_F(DeclHelpers, UsingDeclarationsBringInFunctionsAndTypes) {
  // The new scope becomes the current one, so the three f land in N. It is closed before the using
  // declaration, which therefore works on the global scope.
  scope* ns = st_add_scope("N");
  defn* f1 = st_add_defn(DK_FUNCDECL, "f");
  defn* f2 = st_add_defn(DK_FUNCDECL, "f");
  defn* f3 = st_add_defn(DK_FUNCTION, "f");
  // Three flags go in and two are expected on the declaration brought in: FN_DLLSPEC must not be
  // carried over. The kind changes as well, from DK_FUNCTION to DK_FUNCDECL.
  f3->flags = FN_TEMPLATE | FN_CONVERSION | FN_DLLSPEC;
  st_add_typeof(f3, type_int_fn);
  st_close_scope();
  (void)f1;
  (void)f2;
  // The newest is found first; all three share the written name "f" here,
  // so one declaration comes in, with a type reference for each.
  sem_using_decl(f3, "f", at(9));
  int brought = 0;
  for (defn* d = st_get_defn_in_scope("f", st_global_scope(), 0, 0); d; d = st_get_next_defn(d)) {
    ++brought;
    EXPECT_EQ(d->kind, DK_FUNCDECL);
    EXPECT_EQ(d->flags, FN_TEMPLATE | FN_CONVERSION);
    EXPECT_EQ(d->typeof, type_int_fn);
    EXPECT_EQ(d->declin, nullptr);
  }
  EXPECT_EQ(brought, 1);
  EXPECT_EQ(writer_calls_named("gen_typeref").size(), 3u);
  (void)ns;

  // A type goes through the typedef insertion; a variable brings nothing.
  defn* tag = st_add_defn_in_scope(DK_TAG, "K", ns);
  sem_using_decl(tag, "K", at(10));
  defn* k = st_get_defn_in_scope("K", st_global_scope(), DK_TYPEDEF, 0);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->kind, DK_TYPEDEF);
  defn* var = st_add_defn_in_scope(DK_VARIABLE, "w", ns);
  sem_using_decl(var, "w", at(11));
  EXPECT_EQ(st_get_defn_in_scope("w", st_global_scope(), 0, 0), nullptr);
}

TEST_F(DeclHelpers, EnclosingNonClassScope) {
  scope* block = st_add_scope("#{}");
  // A block belongs to no class, so there is no class scope to climb out of and the answer is
  // null. The namespace scope at the end of this test gives null for the same reason.
  EXPECT_EQ(sem_encl_nonstruct_scope(block), nullptr);
  st_close_scope();
  defn* ns_tag = st_add_defn(DK_TAG, "ns");
  st_add_typeof(ns_tag, st_add_typedecl(DK_NAMESPACE));
  scope* ns = st_add_scope("#namespace");
  // The container ties a scope to the tag that owns it; the helper needs this link to tell a class
  // scope from a namespace scope.
  ns->container = ns_tag;
  defn* cls = st_add_defn(DK_TAG, "C");
  st_add_typeof(cls, st_add_typedecl(DK_CLASS));
  scope* members = st_add_scope("C");
  members->container = cls;
  defn* inner = st_add_defn(DK_TAG, "I");  // being defined: no type record yet
  scope* inner_members = st_add_scope("I");
  inner_members->container = inner;
  EXPECT_EQ(sem_encl_nonstruct_scope(members), ns);
  EXPECT_EQ(sem_encl_nonstruct_scope(inner_members), ns);
  EXPECT_EQ(sem_encl_nonstruct_scope(ns), nullptr);
}

TEST_F(DeclHelpers, MovingAndHoistingDefinitions) {
  scope* from = st_add_scope("from");
  st_add_defn(DK_VARIABLE, "a");
  st_add_defn(DK_VARIABLE, "b");
  st_close_scope();
  scope* to = st_add_scope("to");
  st_add_defn(DK_VARIABLE, "c");
  st_close_scope();
  // Moved definitions go after those already present and keep their order: "ab" moved into "c"
  // gives "cab". The source list is left empty, so that no definition hangs in two scopes.
  EXPECT_EQ(sem_move_defns(from, to), to);
  EXPECT_EQ(from->firstdefn, nullptr);
  std::string order;
  for (defn* d = to->firstdefn; d; d = d->scopenext) order += d->name;
  EXPECT_EQ(order, "cab");
  EXPECT_EQ(sem_move_defns(nullptr, to), to);

  // The members of an unnamed struct join the current scope; those of an
  // unnamed class do not.
  for (DefKind kind : {DK_STRUCT, DK_CLASS}) {
    // The tag is placed in no scope, so the members can only be reached through the type.
    defn* tag = st_add_defn_in_scope(DK_TAG, "#anon", nullptr);
    tag->flags |= TAG_UNNAMED;
    typedecl* t = st_add_typedecl(kind);
    scope* m = st_add_scope("#anon");
    st_add_defn(DK_STRUCTMEMB, kind == DK_STRUCT ? "x" : "y");
    st_close_scope();
    st_add_defof(tag, t, m);
    st_add_typeof(tag, t);
    // The helper is given a rename record, as a declaration would hold it, and has to follow it to
    // the tag, the tag's type and that type's member scope.
    typedecl* r = st_add_typedecl(DK_RENAME);
    st_add_typeof(r, tag);
    sem_hoist_anon_members(r);
  }
  EXPECT_NE(st_get_defn_in_scope("x", st_global_scope(), 0, 0), nullptr);
  EXPECT_EQ(st_get_defn_in_scope("y", st_global_scope(), 0, 0), nullptr);
}

TEST_F(DeclHelpers, TemplateStandardTypedefsAreMadeOncePerCompilation) {
  LanguageFlags = LF_CPP;  // tags keep their names
  scope* tmpl = st_add_scope("- template -");
  defn* t = sem_template_std_typedefs("T", at(1));
  defn* u = sem_template_std_typedefs("U", at(1));
  EXPECT_EQ(t->flags & TAG_TEMPLATE_PARAM, TAG_TEMPLATE_PARAM);
  EXPECT_EQ(t->defin, tmpl);
  ASSERT_NE(std_typedef_scope, nullptr);
  EXPECT_EQ(st_get_defof(t->typeof), std_typedef_scope);
  EXPECT_EQ(st_get_defof(u->typeof), std_typedef_scope);
  // Both parameters share one scope, and its container is the parameter made last, here U.
  EXPECT_EQ(std_typedef_scope->container, u);
  int count = 0;
  for (defn* d = std_typedef_scope->firstdefn; d; d = d->scopenext) ++count;
  // Counted after both calls, so a second filling of the shared scope would show up as a higher
  // number.
  EXPECT_EQ(count, 29);
  defn* size_type = sem_lookup_aggr("size_type", st_as_typedecl(t->typeof));
  ASSERT_NE(size_type, nullptr);
  EXPECT_EQ(size_type->typeof->kind, DK_INT);
  EXPECT_EQ(sem_lookup_aggr("value_type", st_as_typedecl(t->typeof))->typeof->kind, DK_CLASS);
  // The scope is kept in a global pointer; unless it is cleared, the next compilation would take
  // up the scope of the previous one.
  sem_reset_template_state();
  EXPECT_EQ(std_typedef_scope, nullptr);
}

TEST_F(DeclHelpers, GeneratedFunctionsCountOverTheRun) {
  defn* a = sem_make_unique_function("Interrupt", at(2));
  // The call leaves the new function's scope open, and the caller has to close it; otherwise the
  // second function would be made inside the first.
  st_close_scope();
  defn* b = sem_make_unique_function("Interrupt", at(3));
  st_close_scope();
  std::string an = a->name, bn = b->name;
  // The counter is not reset between compilations, so the first number depends on what ran
  // earlier. It is read from the name instead of assumed: after Interrupt_5 the second must be
  // Interrupt_6.
  int na = std::stoi(an.substr(an.rfind('_') + 1));
  EXPECT_EQ(bn, "Interrupt_" + std::to_string(na + 1));
  EXPECT_EQ(a->defin, st_global_scope());
  EXPECT_EQ(a->typeof->kind, DK_FUNCTYPE);
}

TEST_F(DeclHelpers, PropertyAccessorsAreDeclared) {
  defn* x = st_add_defn(DK_STRUCTMEMB, "X");
  st_add_typeof(x, type_int);
  // Both signatures come from the property's type: for an int X the getter returns int, and the
  // setter returns void and takes one int parameter. Each of the two is also written as a
  // definition.
  sem_declare_fn_pair("GetX", "PutX", at(1), at(1), x);
  defn* get = st_get_defn("GetX", 0);
  defn* put = st_get_defn("PutX", 0);
  ASSERT_NE(get, nullptr);
  ASSERT_NE(put, nullptr);
  EXPECT_EQ(static_cast<typedecl*>(get->typeof)->typeof, type_int);
  typedecl* pt = static_cast<typedecl*>(put->typeof);
  EXPECT_EQ(pt->typeof, type_void);
  ASSERT_NE(pt->params, nullptr);
  ASSERT_NE(pt->params->firstdefn, nullptr);
  EXPECT_EQ(pt->params->firstdefn->typeof, type_int);
  EXPECT_EQ(writer_calls_named("gen_def").size(), 2u);
}

TEST_F(DeclHelpers, UnknownMembersCalledAreDeclared) {
  typedecl* s = st_add_typedecl(DK_STRUCT);
  scope* m = st_add_scope("S");
  st_close_scope();
  // The type gets its member scope without any tag, which is enough for a member lookup.
  st_add_defof(nullptr, s, m);
  // The next token is not '(' (the queue is empty at the end of input).
  EXPECT_EQ(sem_declare_unknown_member("undeclared", s), nullptr);
  EXPECT_NE(read_stream(glbMsgFile).find("undefined member undeclared"), std::string::npos);
}

TEST_F(DeclHelpers, LinkageStackIsEmptiedPerCompilation) {
  // Left without a pop on purpose, as when a source ends inside an open linkage block;
  // sem_parse_init then plays the start of the next compilation. A top of 0 means that the stack
  // is empty.
  sem_linkage_push('C');
  EXPECT_EQ(sem_linkage_top(), 'C');
  sem_parse_init();
  EXPECT_EQ(sem_linkage_top(), 0);
  sem_linkage_pop();  // popping an empty stack is harmless
  EXPECT_EQ(sem_linkage_top(), 0);
}

}  // namespace
