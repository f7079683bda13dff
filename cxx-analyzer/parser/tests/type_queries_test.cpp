// The token layer's type queries over small symbol tables built with the
// table's own functions: typedef chains, incomplete tags and their complete
// namesakes, references, chains that come back on themselves, and names
// declared beside a base class.
#include "type_queries.h"

#include <gtest/gtest.h>

#include "parser.h"
#include "symbols_builder.h"
#include "symtab_fixture.h"

namespace {

using namespace symbols;

class TypeQueries : public SymtabTest {
 protected:
  void TearDown() override {
    sem_cur_class = nullptr;
    cur_function = nullptr;
    SymtabTest::TearDown();
  }
};

TEST_F(TypeQueries, NullGivesNull) {
  EXPECT_EQ(skip_renames(nullptr), nullptr);
  EXPECT_EQ(sem_typeof(nullptr), nullptr);
  EXPECT_EQ(sem_find_complete_tag(nullptr), nullptr);
  EXPECT_EQ(sem_tag_of_type(nullptr), nullptr);
  EXPECT_EQ(sem_aggr_tag_of_type(nullptr), nullptr);
  EXPECT_EQ(sem_naming_defn_of_type(nullptr), nullptr);
  EXPECT_EQ(sem_derived_lookup("x", 0), nullptr);
}

// typedef struct S T; typedef T U; typedef int I; typedef I& R;
TEST_F(TypeQueries, TypedefChains) {
  defn* s = tag("S", DK_STRUCT);
  defn* t = typedef_of("T", rename(s));
  defn* u = typedef_of("U", rename(t));
  typedecl* int_type = basic(DK_INT);
  defn* i = typedef_of("I", int_type);
  defn* r = typedef_of("R", derived(DK_REFERENCE, rename(i)));

  EXPECT_EQ(skip_renames(rename(u)), s->typeof);
  EXPECT_EQ(skip_renames(r->typeof), int_type);
  EXPECT_EQ(skip_renames(int_type), int_type);

  struct Case {
    const char* what;
    defn* x;
    defn* tag_of;
    defn* aggr_tag;
    defn* naming;
  };
  const Case cases[] = {
      {"the tag", s, s, s, s},
      {"typedef of the tag", t, s, s, s},
      {"typedef of a typedef", u, s, s, s},
      {"typedef of int", i, i, nullptr, i},
      {"typedef of a reference", r, i, nullptr, r},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sem_tag_of_type(c.x), c.tag_of) << c.what;
    EXPECT_EQ(sem_aggr_tag_of_type(c.x), c.aggr_tag) << c.what;
    EXPECT_EQ(sem_naming_defn_of_type(c.x), c.naming) << c.what;
  }
}

// A variable, a function, pointers and arrays refer to their element or
// result type; typedef names are skipped on both sides.
TEST_F(TypeQueries, TypeofSteps) {
  defn* s = tag("S", DK_STRUCT);
  defn* t = typedef_of("T", rename(s));
  typedecl* ptr = derived(DK_POINTER, rename(t));
  defn* v = st_add_defn(DK_VARIABLE, "v");
  st_add_typeof(v, rename(t));
  typedecl* fn_type = derived(DK_FUNCTYPE, ptr);
  defn* f = st_add_defn(DK_FUNCTION, "f");
  st_add_typeof(f, fn_type);
  typedecl* int_type = basic(DK_INT);

  EXPECT_EQ(sem_typeof(v), s->typeof);
  EXPECT_EQ(sem_typeof(f), ptr);
  EXPECT_EQ(sem_typeof(ptr), s->typeof);
  EXPECT_EQ(sem_typeof(derived(DK_ARRAY, int_type)), int_type);
  EXPECT_EQ(sem_typeof(int_type), int_type);
  EXPECT_EQ(sem_typeof(rename(t)), s->typeof);
}

// struct S; typedef struct S T; ... struct S { }: the rename of the early
// declaration leads to the complete tag; a template type is never
// incomplete.
TEST_F(TypeQueries, IncompleteTagsGiveWayToTheirCompleteNamesake) {
  defn* early = tag("S", DK_STRUCT, false);
  defn* t = typedef_of("T", rename(early));
  EXPECT_EQ(sem_find_complete_tag(early), nullptr);
  EXPECT_EQ(sem_tag_of_type(t), early);
  EXPECT_EQ(skip_renames(t->typeof), early->typeof);

  defn* complete = tag("S", DK_STRUCT);
  EXPECT_EQ(sem_find_complete_tag(early), complete);
  EXPECT_EQ(sem_find_complete_tag(complete), nullptr);
  EXPECT_EQ(skip_renames(t->typeof), complete->typeof);
  EXPECT_EQ(sem_tag_of_type(t), complete);
  EXPECT_EQ(sem_aggr_tag_of_type(t), complete);
  EXPECT_EQ(sem_naming_defn_of_type(t), complete);

  defn* templ = tag("X", DK_TEMPLTYPE, false);
  EXPECT_EQ(sem_find_complete_tag(templ), nullptr);
  EXPECT_EQ(sem_aggr_tag_of_type(templ), templ);
}

// The complete tag may live in another scope: the one the current scope
// sees, else any.
TEST_F(TypeQueries, CompleteTagFoundOutsideTheOwnScope) {
  st_add_scope("ns");
  defn* early = tag("S", DK_CLASS, false);
  st_close_scope();
  st_add_scope("other");
  defn* complete = tag("S", DK_CLASS);
  st_close_scope();
  EXPECT_EQ(sem_find_complete_tag(early), complete);
}

// An enumeration is no aggregate; an unknown type (incomplete kind) counts
// as one.
TEST_F(TypeQueries, EnumerationsAndUnknownTypes) {
  defn* e = tag("E", DK_ENUM);
  defn* te = typedef_of("TE", rename(e));
  EXPECT_EQ(sem_aggr_tag_of_type(te), nullptr);
  EXPECT_EQ(sem_tag_of_type(te), e);
  EXPECT_EQ(sem_naming_defn_of_type(te), e) << "a complete tag on the way wins";

  defn* unknown = tag("U", DK_INCOMPLETE);
  EXPECT_EQ(sem_aggr_tag_of_type(typedef_of("TU", rename(unknown))), unknown);
}

// typedef A B; typedef B A; (faulty code) and a rename naming itself end.
TEST_F(TypeQueries, ChainsThatComeBackEnd) {
  defn* a = st_add_defn(DK_TYPEDEF, "A");
  defn* b = typedef_of("B", rename(a));
  st_add_typeof(a, rename(b));
  EXPECT_NE(skip_renames(a->typeof), nullptr);
  EXPECT_NE(sem_typeof(a), nullptr);
  EXPECT_NE(sem_tag_of_type(a), nullptr);
  EXPECT_EQ(sem_aggr_tag_of_type(a), nullptr);
  EXPECT_NE(sem_naming_defn_of_type(a), nullptr);

  typedecl* self = st_add_typedecl(DK_REFERENCE);
  st_add_typeof(self, self);
  EXPECT_EQ(skip_renames(self), self);
}

TEST_F(TypeQueries, SkipRenamesTrace) {
  MaintMask = 1u << 2;
  defn* i = typedef_of("I", basic(DK_INT));
  skip_renames(rename(i));
  std::string trace = trace_text();
  EXPECT_NE(trace.find(">skip_renames: starting type="), std::string::npos) << trace;
  EXPECT_NE(trace.find("  0 skip_renames: adjusted type="), std::string::npos) << trace;
}

// namespace N { struct B { }; typedef int size; } struct D : N::B { ... }:
// names declared beside B are found from D's body and from D's member
// functions, and nowhere else.
TEST_F(TypeQueries, DerivedLookupSearchesTheScopesThatDeclareTheBases) {
  st_add_scope("N");
  scope* n = st_current_scope();
  defn* b = tag("B", DK_STRUCT);
  defn* size = typedef_of("size", basic(DK_INT));
  st_close_scope();
  defn* d = tag("D", DK_STRUCT);
  st_add_derivedfrom(members(d), members(b));

  EXPECT_EQ(sem_derived_lookup("B", DK_TAG), nullptr) << "outside a class or function";

  st_reopen_scope(members(d));
  sem_cur_class = d;
  EXPECT_EQ(sem_derived_lookup("B", DK_TAG), b);
  EXPECT_EQ(sem_derived_lookup("size", DK_TYPEDEF), size);
  EXPECT_EQ(sem_derived_lookup("size", DK_TAG), nullptr) << "a typedef is no tag";
  EXPECT_EQ(sem_derived_lookup("missing", 0), nullptr);
  typedef_of("elsewhere", basic(DK_INT));
  EXPECT_EQ(sem_derived_lookup("elsewhere", 0), nullptr) << "declared in the derived class itself";
  st_reopen_scope(st_global_scope());
  sem_cur_class = nullptr;

  defn* f = st_add_defn_in_scope(DK_FUNCTION, "f", members(d));
  cur_function = f;
  EXPECT_EQ(sem_derived_lookup("B", DK_TAG), b);
  (void)n;

  MaintMask = 1u << 2;
  sem_derived_lookup("B", DK_TAG);
  std::string trace = trace_text();
  EXPECT_NE(trace.find("sem_derived_lookup name=B kind=13 sem_cur_class=0 bases="), std::string::npos) << trace;
  EXPECT_NE(trace.find("sem_derived_lookup scope="), std::string::npos) << trace;
}

}  // namespace
