// The type services on records built by hand: specifier merging in every
// order, cv modes, derived chains, tag names, function-pointer tests, and the
// sizes and offsets of small structs with and without 64-bit sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "option_words.h"
#include "parser.h"
#include "symtab.h"
#include "symtab_fixture.h"
#include "type_services.h"

namespace {

// Type records are built by hand with the symbol-table calls, passed to the type services, and
// judged by the kind, pointer, size, message or trace text that comes back. The helpers link
// records through typeof and hang member scopes on aggregates, so a test can state a declaration
// without running the parser. Much of the input is global: language flags and message level are
// saved and restored around each test, while a test that changes the 64-bit switch, the trace mask
// or the current token puts it back itself.
class TypeServices : public SymtabTest {
 protected:
  // The base fixture goes first, so the saved values are those in force after its setup; TearDown
  // runs in the reverse order.
  void SetUp() override {
    SymtabTest::SetUp();
    saved_lang_ = LanguageFlags;
    saved_level_ = glbMsgLevel;
    LanguageFlags = 0;
    glbMsgLevel = 3;  // warnings and information shown
  }
  void TearDown() override {
    LanguageFlags = saved_lang_;
    glbMsgLevel = saved_level_;
    opt_voidfptr = 0;
    SymtabTest::TearDown();
  }

  static typedecl* basic(DefKind k) { return st_add_typedecl(k); }
  // Nested calls read from the outside in: derived(DK_POINTER, derived(DK_POINTER, fn)) is a
  // pointer to a pointer to fn.
  static typedecl* derived(DefKind k, typedecl* to) {
    typedecl* t = st_add_typedecl(k);
    st_add_typeof(t, to);
    return t;
  }
  static typedecl* array(int count, typedecl* of) {
    typedecl* t = derived(DK_ARRAY, of);
    // For an array record, size holds the element count, not bytes: array(4, int) has size 4 but a
    // sizeof of 16.
    t->size = count;
    return t;
  }
  // A typedef named `name` of `type`, used as a specifier: a rename of it.
  static typedecl* typedef_name(const char* name, typedecl* type) {
    defn* d = st_add_defn(DK_TYPEDEF, name);
    st_add_typeof(d, type);
    // The rename links to the typedef's definition, not straight to the type, so a walk passes
    // from rename to definition to type. The cast goes through the symrec base because typeof is
    // declared as a typedecl pointer.
    return derived(DK_RENAME, reinterpret_cast<typedecl*>(static_cast<symrec*>(d)));
  }
  // A struct (or union) with the members given as {name, type, bit width}.
  struct Member {
    const char* name;
    typedecl* type;
    // 0 marks an ordinary member; any other value is the width, as 3 for int a:3.
    int bits;
  };
  static typedecl* aggregate(DefKind kind, const std::vector<Member>& members) {
    typedecl* t = st_add_typedecl(kind);
    // The members must be added while this scope is open, and the scope is closed before it is
    // attached to the type. An empty member list still gives the type a scope.
    scope* sc = st_add_scope("S");
    for (const Member& m : members) {
      defn* d = st_add_defn(DK_STRUCTMEMB, m.name);
      st_add_typeof(d, m.type);
      d->bitfield = m.bits;
    }
    st_close_scope();
    st_add_defof(nullptr, t, sc);
    return t;
  }
  // Merges the specifiers as the declaration rules do: from the last one to
  // the first, each merged in front of what follows it.
  static int merged_kind(const std::vector<DefKind>& specs) {
    typedecl* t = nullptr;
    // The first merge has nothing behind it and returns the record as it is. For long unsigned
    // long the steps are long, then unsigned + long = ulong, then long + ulong = ullong. An empty
    // list leaves null and answers -1.
    for (auto it = specs.rbegin(); it != specs.rend(); ++it) t = sem_merge_type(basic(*it), t);
    return t ? t->kind : -1;
  }

 private:
  uint32_t saved_lang_ = 0;
  int saved_level_ = 0;
};

// Because signed has no kind of its own here and enters as DK_INT, "signed long long" and "int
// long long" are the same list. The text serves only to name the failing row.
TEST_F(TypeServices, MergeOrdersOfSpecifiers) {
  // `signed` is int, `unsigned` is uint.
  struct Row {
    const char* text;
    std::vector<DefKind> specs;
    DefKind want;
  };
  const Row rows[] = {
      {"unsigned long long", {DK_UINT, DK_LONG, DK_LONG}, DK_ULLONG},
      {"long unsigned", {DK_LONG, DK_UINT}, DK_ULONG},
      {"long long int", {DK_LONG, DK_LONG, DK_INT}, DK_LLONG},
      {"long long unsigned int", {DK_LONG, DK_LONG, DK_UINT, DK_INT}, DK_ULLONG},
      {"long long unsigned", {DK_LONG, DK_LONG, DK_UINT}, DK_ULLONG},
      {"long unsigned long", {DK_LONG, DK_UINT, DK_LONG}, DK_ULLONG},
      {"signed long long", {DK_INT, DK_LONG, DK_LONG}, DK_LLONG},
      {"int long long", {DK_INT, DK_LONG, DK_LONG}, DK_LLONG},
      {"long long", {DK_LONG, DK_LONG}, DK_LLONG},
      {"unsigned char", {DK_UINT, DK_CHAR}, DK_UCHAR},
      {"signed char", {DK_INT, DK_CHAR}, DK_SCHAR},
      {"short int", {DK_SHORT, DK_INT}, DK_SHORT},
      {"unsigned short", {DK_UINT, DK_SHORT}, DK_USHORT},
      {"signed int", {DK_INT, DK_INT}, DK_INT},
      {"unsigned int", {DK_UINT, DK_INT}, DK_UINT},
      {"long int", {DK_LONG, DK_INT}, DK_LONG},
      {"long double", {DK_LONG, DK_DOUBLE}, DK_LDOUBLE},
      {"long long double", {DK_LONG, DK_LONG, DK_DOUBLE}, DK_LLDOUBLE},
      {"long float", {DK_LONG, DK_FLOAT}, DK_DOUBLE},
      {"unsigned", {DK_UINT}, DK_UINT},
      {"double char (no triple: the first wins)", {DK_DOUBLE, DK_CHAR}, DK_DOUBLE},
  };
  for (const Row& row : rows) EXPECT_EQ(merged_kind(row.specs), row.want) << row.text;
}

TEST_F(TypeServices, MergeKeepsEnumsAndTypedefNames) {
  typedecl* e = basic(DK_ENUM);
  // Pointers are compared, not kinds: the enum's own record must come back, not a new record of
  // the same kind.
  EXPECT_EQ(sem_merge_type(basic(DK_CHAR), e), e);
  EXPECT_EQ(sem_merge_type(basic(DK_LONG), e), e);
  // A typedef name stands for its type: unsigned + a typedef of long.
  typedecl* t = sem_merge_type(basic(DK_UINT), typedef_name("L", basic(DK_LONG)));
  EXPECT_EQ(t->kind, DK_ULONG);
  typedecl* only = basic(DK_INT);
  // With one side null the other record is returned itself, uncopied; only a merge of two basic
  // types makes a new one.
  EXPECT_EQ(sem_merge_type(nullptr, only), only);
  EXPECT_EQ(sem_merge_type(only, nullptr), only);
  // A new record is made: the well-known ones are never changed.
  typedecl* a = basic(DK_INT);
  typedecl* b = basic(DK_INT);
  typedecl* m = sem_merge_type(a, b);
  EXPECT_NE(m, a);
  EXPECT_NE(m, b);
}

TEST_F(TypeServices, MergeAfterAStructWarnsUnlessAtSemicolon) {
  typedecl* s = aggregate(DK_STRUCT, {});
  // The current token decides whether a warning is due: here something other than ';' follows the
  // struct specifier.
  lx_token.code = 'x';
  EXPECT_EQ(sem_merge_type(s, basic(DK_INT)), s);
  EXPECT_NE(read_stream(glbMsgFile).find("struct specifier followed by type specifier - semicolon missing?"),
            std::string::npos);
  EXPECT_EQ(sem_merge_type(s, aggregate(DK_UNION, {})), s);
  EXPECT_NE(read_stream(glbMsgFile).find("multiple struct specifiers"), std::string::npos);
  lx_token.code = ';';
  // The whole message text is compared before and after, so a message of any wording would fail
  // the test, not just the two searched for above.
  std::string before = read_stream(glbMsgFile);
  EXPECT_EQ(sem_merge_type(s, basic(DK_INT)), s);
  EXPECT_EQ(read_stream(glbMsgFile), before);
  lx_token.code = 0;
}

TEST_F(TypeServices, MergeModes) {
  // Each row is first mode, second mode, result. For 0 to 3 the result is the bitwise or, as 1 and
  // 2 give 3; a first mode above 3 gives 0, whatever the second holds.
  const int rows[][3] = {{0, 0, 0}, {0, 1, 1}, {0, 3, 3}, {1, 0, 1}, {1, 1, 1}, {1, 2, 3},
                         {2, 0, 2}, {2, 2, 2}, {2, 1, 3}, {3, 0, 3}, {4, 1, 0}, {9, 3, 0}};
  for (const auto& r : rows) EXPECT_EQ(sem_merge_mode(r[0], r[1]), r[2]) << r[0] << "," << r[1];
}

TEST_F(TypeServices, AttachBaseTypeAtTheInnermostEnd) {
  EXPECT_EQ(sem_attach_base_type(nullptr, type_int), type_int);
  typedecl* base = basic(DK_CHAR);
  base->qual = 1;
  // This array is left without an element type: it is the open end at which the base must be
  // attached, while the pointer in front keeps its link.
  typedecl* inner = st_add_typedecl(DK_ARRAY);
  typedecl* chain = derived(DK_POINTER, inner);  // pointer to array of ...
  EXPECT_EQ(sem_attach_base_type(chain, base), chain);
  EXPECT_EQ(chain->typeof, inner);
  EXPECT_EQ(inner->typeof, base);
  EXPECT_EQ(inner->qual, 1);  // an array takes the element's qualifier
  EXPECT_EQ(chain->qual, 0);
}

TEST_F(TypeServices, SkipRenamesStopsAtReferencesAndLoops) {
  typedecl* i = basic(DK_INT);
  typedecl* r = derived(DK_REFERENCE, typedef_name("I", i));
  typedecl* top = typedef_name("R", r);
  // The walk goes through the typedef R and stops at the reference, although another typedef, I,
  // lies behind it.
  EXPECT_EQ(sem_skip_renames_no_ref(top), r);
  // A rename chain that comes back to itself stops.
  defn* a = st_add_defn(DK_TYPEDEF, "A");
  typedecl* ra = derived(DK_RENAME, reinterpret_cast<typedecl*>(static_cast<symrec*>(a)));
  // This closes the circle: the rename leads to A, and A's type is the same rename. The answer is
  // then the rename itself, not null.
  st_add_typeof(a, ra);
  EXPECT_EQ(sem_skip_renames_no_ref(ra), ra);
  EXPECT_EQ(sem_skip_renames_no_ref(nullptr), nullptr);
}

TEST_F(TypeServices, TypeofNoRefOfDefinitionsAndTypes) {
  typedecl* i = basic(DK_INT);
  typedecl* fn = derived(DK_FUNCTYPE, typedef_name("I", i));
  defn* f = st_add_defn(DK_FUNCTION, "f");
  st_add_typeof(f, fn);
  EXPECT_EQ(sem_typeof_no_ref(f), i);  // a function: its result
  typedecl* p = derived(DK_POINTER, i);
  // A type passed directly loses its pointer level, but the variable below, declared with that
  // same pointer type, answers the pointer itself.
  EXPECT_EQ(sem_typeof_no_ref(p), i);
  defn* v = st_add_defn(DK_VARIABLE, "v");
  st_add_typeof(v, p);
  EXPECT_EQ(sem_typeof_no_ref(v), p);
  EXPECT_EQ(sem_first_named_type(derived(DK_POINTER, typedef_name("T", i)))->name, std::string("T"));
  EXPECT_EQ(sem_first_named_type(i), nullptr);
}

TEST_F(TypeServices, FunctionPointers) {
  typedecl* fn = derived(DK_FUNCTYPE, basic(DK_INT));
  typedecl* pp = derived(DK_POINTER, derived(DK_POINTER, fn));
  // Both pointer levels are passed to reach the function type; the next line shows that an array
  // of function pointers is looked through too.
  EXPECT_EQ(sem_fptr_functype(pp), fn);
  EXPECT_EQ(sem_is_fptr_type(array(3, derived(DK_POINTER, fn))), 1);
  typedecl* vp = derived(DK_POINTER, basic(DK_VOID));
  EXPECT_EQ(sem_is_fptr_type(vp), 0);
  opt_voidfptr = 1;
  EXPECT_EQ(sem_is_fptr_type(vp), 1);
  opt_voidfptr = 0;

  defn* v = st_add_defn(DK_VARIABLE, "v");
  st_add_typeof(v, pp);
  EXPECT_EQ(sem_callable_defn(v), nullptr);  // no flag: not a function pointer
  // The type of v is unchanged, so the flag alone turns the answer from null to v. A function
  // declaration needs no such flag.
  v->flags |= VAR_FPTR;
  EXPECT_EQ(sem_is_fptr_defn(v), 1);
  EXPECT_EQ(sem_callable_defn(v), v);
  defn* f = st_add_defn(DK_FUNCDECL, "f");
  EXPECT_EQ(sem_callable_defn(f), f);
  EXPECT_EQ(sem_callable_defn(nullptr), nullptr);
}

TEST_F(TypeServices, AggregateTestsAndMemberLookup) {
  typedecl* s = aggregate(DK_STRUCT, {{"a", basic(DK_INT), 0}});
  EXPECT_EQ(sem_is_aggr_type(s), 1);
  EXPECT_EQ(sem_is_aggr_type(typedef_name("S", s)), 1);
  EXPECT_EQ(sem_is_aggr_type(derived(DK_REFERENCE, s)), 1);
  EXPECT_EQ(sem_is_aggr_type(basic(DK_ENUM)), 0);
  defn* a = sem_lookup_aggr("a", typedef_name("S2", s));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->kind, DK_STRUCTMEMB);
  EXPECT_EQ(sem_lookup_aggr("b", s), nullptr);
  EXPECT_EQ(sem_lookup_aggr("a", basic(DK_INT)), nullptr);
}

TEST_F(TypeServices, TagNamesAndTags) {
  // SetUp left the language flags at 0, which means C, where tags have a name space of their own:
  // the '#' keeps struct node apart from a variable node. In C++ the plain name is used unless the
  // second argument asks for the prefix.
  EXPECT_STREQ(sem_tag_name("node", 0), "#node");
  LanguageFlags = LF_CPP;
  EXPECT_STREQ(sem_tag_name("node", 0), "node");
  EXPECT_STREQ(sem_tag_name("node", 1), "#node");
  defn* tag = sem_make_tag("X", DK_CLASS);
  EXPECT_STREQ(tag->name, "X");
  EXPECT_EQ(tag->kind, DK_TAG);
  EXPECT_EQ(tag->typeof->kind, DK_CLASS);
  EXPECT_EQ(tag->defin, st_current_scope());
  SourcePos saved = lx_pos;
  // Without a file in the current position an unnamed tag gets this fixed name. The position is
  // global, hence the copy taken before.
  lx_pos.file = nullptr;
  EXPECT_STREQ(sem_tag_name(nullptr, 0), "#unnamed");
  lx_pos = saved;
}

TEST_F(TypeServices, SizesOfSmallStructs) {
  auto c = [] { return basic(DK_CHAR); };
  auto i = [] { return basic(DK_INT); };
  struct Row {
    const char* text;
    std::vector<Member> members;
    int size32;
    int size64;
  };
  // Worked sizes: char; char* puts the pointer at 4 or 8, giving 4 + 4 = 8 or 8 + 8 = 16.
  // Bit-fields of 3 and 7 bits make 10 bits, so 2 bytes, and the char after them makes 3. An
  // int[4] is aligned at 4, giving 4 + 16 = 20, while int[2] begins at 1, giving 1 + 8 = 9.
  const Row rows[] = {
      {"char; int", {{"c", c(), 0}, {"i", i(), 0}}, 8, 8},
      {"char; char", {{"a", c(), 0}, {"b", c(), 0}}, 2, 2},
      {"char; double", {{"c", c(), 0}, {"d", basic(DK_DOUBLE), 0}}, 16, 16},
      {"int; char (no tail padding)", {{"i", i(), 0}, {"c", c(), 0}}, 5, 5},
      {"int :3; int :7; char", {{"a", i(), 3}, {"b", i(), 7}, {"c", c(), 0}}, 3, 3},
      {"char; char*", {{"c", c(), 0}, {"p", derived(DK_POINTER, c()), 0}}, 8, 16},
      {"char; char[3] (arrays of small elements are not aligned)", {{"c", c(), 0}, {"a", array(3, c()), 0}}, 4, 4},
      // An array reports its element count as its size: int[2] is not aligned.
      {"char; int[2]", {{"c", c(), 0}, {"a", array(2, i()), 0}}, 9, 9},
      {"char; int[4]", {{"c", c(), 0}, {"a", array(4, i()), 0}}, 20, 20},
      {"bit-fields at the end", {{"c", c(), 0}, {"a", i(), 9}}, 3, 3},
  };
  for (int m64 = 0; m64 <= 1; ++m64) {
    glbM64 = m64;
    for (const Row& row : rows) {
      // A new struct is built in each round because the computed size stays in the record; the
      // 64-bit round must not meet one left by the 32-bit round.
      typedecl* s = aggregate(DK_STRUCT, row.members);
      EXPECT_EQ(ComputeSizeof(s, 1, nullptr), m64 ? row.size64 : row.size32) << row.text << " m64=" << m64;
      EXPECT_EQ(s->size, m64 ? row.size64 : row.size32);  // stored once computed
    }
  }
  glbM64 = 0;
  typedecl* u = aggregate(DK_UNION, {{"c", c(), 0}, {"d", basic(DK_DOUBLE), 0}, {"i", i(), 0}});
  EXPECT_EQ(ComputeSizeof(u, 1, nullptr), 8);
  // The element type is reached through the typedef: 4 elements of 4 bytes are 16.
  ConstValue v = sem_sizeof_value(array(4, typedef_name("I", i())));
  EXPECT_EQ(v.is_const, 1);
  EXPECT_EQ(v.value, 16);
  EXPECT_EQ(ComputeSizeof(array(0, i()), 1, nullptr), 0);
  EXPECT_EQ(ComputeSizeof(nullptr, 1, nullptr), 0);
}

TEST_F(TypeServices, SelfReferenceStaticsAndConversionFunctions) {
  // struct S { S* next; S self; static int n; }: the pointer counts its
  // size, the member of its own type counts 0, the static nothing.
  typedecl* s = st_add_typedecl(DK_STRUCT);
  scope* sc = st_add_scope("S");
  defn* next = st_add_defn(DK_STRUCTMEMB, "next");
  st_add_typeof(next, derived(DK_POINTER, s));
  defn* self = st_add_defn(DK_STRUCTMEMB, "self");
  st_add_typeof(self, s);
  defn* n = st_add_defn(DK_STRUCTMEMB, "n");
  st_add_typeof(n, basic(DK_INT));
  // This storage class value is what marks n as static, and so keeps it out of the sum.
  n->stcl = 2;
  st_close_scope();
  st_add_defof(nullptr, s, sc);
  // 4 for the pointer, 0 for self and nothing for n; the figure holds only while the 64-bit switch
  // is off.
  EXPECT_EQ(ComputeSizeof(s, 1, nullptr), 4);

  typedecl* c = st_add_typedecl(DK_CLASS);
  scope* cs = st_add_scope("C");
  defn* m = st_add_defn(DK_STRUCTMEMB, "m");
  st_add_typeof(m, basic(DK_INT));
  defn* conv = st_add_defn(DK_FUNCDECL, "@int");
  conv->flags |= FN_CONVERSION;
  st_close_scope();
  st_add_defof(nullptr, c, cs);
  // The int member alone would count 4, but with a conversion function among the members the whole
  // class counts 0, and that 0 is stored as well.
  EXPECT_EQ(ComputeSizeof(c, 1, nullptr), 0);
  EXPECT_EQ(c->size, 0);
}

TEST_F(TypeServices, OffsetofAddsNoAlignment) {
  typedecl* s = aggregate(DK_STRUCT, {{"c", basic(DK_CHAR), 0}, {"i", basic(DK_INT), 0}});
  ConstValue off = sem_compute_offsetof(typedef_name("S", s), "i");
  EXPECT_EQ(off.is_const, 1);
  // The offset is the plain sum of the sizes before the member, here 1 for the char, although
  // ComputeSizeof places the same int at 4 and makes the struct 8.
  EXPECT_EQ(off.value, 1);
  EXPECT_EQ(sem_compute_offsetof(s, "c").value, 0);
  EXPECT_EQ(sem_compute_offsetof(aggregate(DK_UNION, {{"x", basic(DK_INT), 0}}), "x").value, 0);
  // An unknown member answers 0, the same value as the first member, so only the message tells the
  // two apart.
  EXPECT_EQ(sem_compute_offsetof(s, "zz").value, 0);
  EXPECT_NE(read_stream(glbMsgFile).find("unknown member in offsetof"), std::string::npos);
  EXPECT_EQ(sem_compute_offsetof(basic(DK_INT), "i").value, 0);
  EXPECT_NE(read_stream(glbMsgFile).find("unexpected type in offsetof"), std::string::npos);
}

TEST_F(TypeServices, TracesUnderBitTwo) {
  MaintMask = 1u << 2;
  typedecl* s = aggregate(DK_STRUCT, {{"c", basic(DK_CHAR), 0}, {"a", basic(DK_INT), 3}});
  // The struct is passed through a typedef so that the rename walk leaves its trace too. The size
  // of 2 in the member trace is 1 for the char plus 1 byte for the 3 bits.
  ComputeSizeof(typedef_name("S", s), 1, nullptr);
  std::string trace = trace_text();
  EXPECT_NE(trace.find(">skip_renames: starting type="), std::string::npos);
  EXPECT_NE(trace.find("ComputeSizeof member bitfields at end bitseq=3 size=2"), std::string::npos);
  sem_merge_type(basic(DK_LONG), basic(DK_LONG));
  // The trace prints kinds as numbers: 25 is DK_LONG and 27 the merged long long. Renumbering the
  // kinds means changing this text.
  EXPECT_NE(trace_text().find("sem_merge_type k1=25 k2=25 -> 27"), std::string::npos);
  MaintMask = 0;
}

}  // namespace
