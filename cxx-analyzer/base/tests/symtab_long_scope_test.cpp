// The long-chain lookup over scopes with long definition lists: a scope of
// many records is read through its name index, and every answer must be the
// one the walk of the whole list gives. Each case runs on scopes padded with
// records of other names before and after its own (long lists) and without
// padding (short lists walked in full); the expected answers are the same.
#include <map>
#include <string>

#include "symtab_fixture.h"

namespace {

// Both parameterized tests put this bit in MaintMask after st_init, so even a short chain, as with
// padding 0, takes the long-chain path.
constexpr uint32_t kAltLookup = 1u << 24;  // every lookup through lookupA

// Names records for the answers; a lookup that finds nothing reads "-".
struct Labels {
  // Keyed by record address, so two records of the same name still read differently in an answer.
  std::map<const defn*, std::string> of;
  defn* add(defn* d, const std::string& label) {
    of[d] = label;
    return d;
  }
  // A record nobody labelled, such as a padding one, reads "?", so a lookup that returns the wrong
  // record shows up in the compared string.
  std::string operator()(const defn* d) const {
    if (!d) return "-";
    auto it = of.find(d);
    return it == of.end() ? "?" : it->second;
  }
};

// File-level because the cases are plain function pointers and can't capture the test's parameter.
int padding = 0;  // records of other names put around each case's own

// The serial number is never reset, so no two padding records share a name, even across cases. The
// name is copied into the pool because the table keeps the pointer it is given, and the temporary
// string is gone after the statement.
void pad(scope* sc) {
  static int serial = 0;
  for (int k = 0; k < padding; ++k)
    st_add_defn_in_scope(DK_VARIABLE, pool_strdup(("pad" + std::to_string(serial++)).c_str()), sc);
}

typedecl* declared_struct() { return st_add_typedecl(DK_STRUCT); }

// What makes the struct complete is its defof. st_add_scope also makes the new scope current, so
// the caller's scope is reopened before returning.
typedecl* defined_struct() {
  typedecl* t = st_add_typedecl(DK_STRUCT);
  scope* saved = st_current_scope();
  t->defof = st_add_scope("members");
  st_reopen_scope(saved);
  return t;
}

defn* typed(defn* d, typedecl* t) {
  d->typeof = t;
  return d;
}

// Each run builds its own scopes in a freshly initialized table and joins its answers with spaces;
// expected is the same text for every padding.
struct Case {
  const char* name;
  std::string (*run)();
  const char* expected;
};

const Case cases[] = {
    {"ordinary records: the oldest of the scope answers",
     [] {
       Labels L;
       scope* f = st_add_scope("f");
       pad(f);
       L.add(st_add_defn_in_scope(DK_VARIABLE, "x", f), "x1");
       pad(f);
       L.add(st_add_defn_in_scope(DK_VARIABLE, "x", f), "x2");
       pad(f);
       // The third lookup asks for a function and still gets the variable x1: among ordinary
       // records the requested kind doesn't filter.
       return L(lookup("x", 0, f, 0)) + " " + L(lookup("y", 0, f, 0)) + " " + L(lookup("x", DK_FUNCTION, f, 0));
     },
     "x1 - x1"},

    {"typedef and tag names: the newest stays, an ordinary record wins",
     [] {
       Labels L;
       scope* f = st_add_scope("f");
       pad(f);
       L.add(st_add_defn_in_scope(DK_TYPEDEF, "T", f), "T1");
       pad(f);
       L.add(st_add_defn_in_scope(DK_TYPEDEF, "T", f), "T2");
       L.add(typed(st_add_defn_in_scope(DK_TAG, "T", f), declared_struct()), "T3");
       pad(f);
       // Kind 0 gives the newest of the three, T3, while asking for typedefs gives the oldest, T1.
       // Once the variable Tv exists it wins for kind 0, though the typedef lookup still answers
       // T1.
       std::string before = L(lookup("T", 0, f, 0)) + " " + L(lookup("T", DK_TYPEDEF, f, 0)) + " " +
                            L(lookup("T", DK_TAG, f, 0));
       L.add(st_add_defn_in_scope(DK_VARIABLE, "T", f), "Tv");
       pad(f);
       return before + " | " + L(lookup("T", 0, f, 0)) + " " + L(lookup("T", DK_TYPEDEF, f, 0));
     },
     "T3 T1 T3 | Tv T1"},

    {"tags: the first complete one answers, else the first declared",
     [] {
       Labels L;
       scope* f = st_add_scope("f");
       pad(f);
       L.add(typed(st_add_defn_in_scope(DK_TAG, "s", f), declared_struct()), "s1");
       pad(f);
       L.add(typed(st_add_defn_in_scope(DK_TAG, "s", f), declared_struct()), "s2");
       std::string declared = L(lookup("s", DK_TAG, f, 0)) + " " + L(lookup("s", DK_TYPEDEF, f, 0));
       L.add(typed(st_add_defn_in_scope(DK_TAG, "s", f), defined_struct()), "s3");
       L.add(typed(st_add_defn_in_scope(DK_TAG, "s", f), defined_struct()), "s4");
       pad(f);
       // s3 is the first with a defof, so it displaces the merely declared s1 for both the tag and
       // the typedef lookup. Kind 0 ignores completeness and takes the newest, s4.
       return declared + " | " + L(lookup("s", DK_TAG, f, 0)) + " " + L(lookup("s", DK_TYPEDEF, f, 0)) + " " +
              L(lookup("s", 0, f, 0));
     },
     "s1 s1 | s3 s3 s4"},

    {"records moved out of a scope and back take their new places",
     [] {
       Labels L;
       scope* f = st_add_scope("f");
       // Closing f first makes g its sibling rather than a scope nested in it.
       st_close_scope();
       scope* g = st_add_scope("g");
       pad(f);
       pad(g);
       defn* a = L.add(st_add_defn_in_scope(DK_VARIABLE, "m", f), "a");
       pad(f);
       defn* b = L.add(st_add_defn_in_scope(DK_VARIABLE, "m", f), "b");
       std::string s = L(lookup("m", 0, f, 0));
       // A moved record goes to the end of the new scope's list, so age means position in the
       // list, not creation. After a goes to g and back, f holds b, a and answers b.
       st_set_defin(a, g);
       s += " " + L(lookup("m", 0, f, 0)) + " " + L(lookup("m", 0, g, 0));
       st_set_defin(a, f);  // now newer than b
       s += " " + L(lookup("m", 0, f, 0)) + " " + L(lookup("m", 0, g, 0));
       st_set_defin(b, nullptr);
       st_set_defin(a, nullptr);
       s += " " + L(lookup("m", 0, f, 0));
       // Entered in reverse order of creation, so b is now the older one in g and answers.
       st_set_defin(b, g);
       st_set_defin(a, g);
       return s + " " + L(lookup("m", 0, g, 0));
     },
     "a b a b - - b"},

    {"a scope emptied and filled again",
     [] {
       Labels L;
       scope* f = st_add_scope("f");
       st_close_scope();
       scope* g = st_add_scope("g");
       pad(f);
       L.add(st_add_defn_in_scope(DK_VARIABLE, "e", f), "e1");
       L.add(st_add_defn_in_scope(DK_TYPEDEF, "e", f), "e2");
       pad(f);
       std::string s = L(lookup("e", 0, f, 0));
       while (defn* d = f->firstdefn) st_set_defin(d, g);
       s += " " + L(lookup("e", 0, f, 0)) + " " + L(lookup("e", 0, g, 0));
       while (defn* d = g->firstdefn) st_set_defin(d, f);
       L.add(st_add_defn_in_scope(DK_VARIABLE, "e", g), "e3");
       return s + " " + L(lookup("e", 0, f, 0)) + " " + L(lookup("e", 0, g, 0));
     },
     "e1 - e1 e1 e3"},

    {"renamed records: an unnamed record named later, and its new name entered again",
     [] {
       Labels L;
       scope* f = st_add_scope("f");
       pad(f);
       L.add(st_add_defn_in_scope(DK_VARIABLE, "z", f), "z");
       char* empty = pool_strdup("");
       defn* u1 = L.add(st_add_defn_in_scope(DK_VARIABLE, empty, f), "u1");
       pad(f);
       L.add(st_add_defn_in_scope(DK_VARIABLE, empty, f), "u2");
       std::string s = L(lookup("", 0, f, 0));
       // The name is written straight into the record, with no call that could tell the table. The
       // lookup of "" must now pass over u1 and find u2.
       u1->name = pool_strdup("@1");  // as the writer names an unnamed member
       s += " " + L(lookup("", 0, f, 0));
       pad(f);
       // n1 shares u1's new name but stands behind it in the list, so "@1" answers u1 until u1 is
       // taken out, then n1.
       defn* n1 = L.add(st_add_defn_in_scope(DK_VARIABLE, u1->name, f), "n1");
       s += " " + L(lookup("@1", 0, f, 0));
       st_set_defin(u1, nullptr);
       s += " " + L(lookup("@1", 0, f, 0)) + " " + L(lookup("", 0, f, 0));
       // Renamed first, then unlinked: the removal has to work although the record no longer
       // carries the name it was entered under. Afterwards "" still answers u2, which is older
       // than u3.
       n1->name = pool_strdup("@2");  // a named record renamed, then moved out
       st_set_defin(n1, nullptr);
       L.add(st_add_defn_in_scope(DK_VARIABLE, empty, f), "u3");
       return s + " " + L(lookup("", 0, f, 0)) + " " + L(lookup("z", 0, f, 0));
     },
     "u1 u2 u1 n1 u2 u2 z"},

    {"a record without a name in the list is passed over",
     [] {
       Labels L;
       scope* f = st_add_scope("f");
       pad(f);
       // One nameless record stands before k1 and one after it, so the search meets one on the way
       // to its answer.
       st_set_defin(st_alloc_defn(DK_VARIABLE), f);
       L.add(st_add_defn_in_scope(DK_VARIABLE, "k", f), "k1");
       st_set_defin(st_alloc_defn(DK_VARIABLE), f);
       pad(f);
       return L(lookup("k", 0, f, 0));
     },
     "k1"},

    {"enclosing scopes: an inner typedef yields to an outer ordinary record",
     [] {
       Labels L;
       scope* outer = st_add_scope("outer");
       pad(outer);
       L.add(st_add_defn_in_scope(DK_VARIABLE, "v", outer), "ov");
       L.add(st_add_defn_in_scope(DK_TYPEDEF, "w", outer), "ow");
       scope* inner = st_add_scope("inner");
       pad(inner);
       L.add(st_add_defn_in_scope(DK_TYPEDEF, "v", inner), "iv");
       L.add(st_add_defn_in_scope(DK_TYPEDEF, "w", inner), "iw");
       L.add(st_add_defn_in_scope(DK_VARIABLE, "g", st_global_scope()), "gg");
       pad(inner);
       // For v the inner typedef is only a fallback and the outer variable ov wins; for w both are
       // typedefs and the inner iw stays. Without ST_ENCLOSING the search ends at inner, so v
       // gives iv and the global g gives nothing.
       return L(lookup("v", 0, inner, ST_ENCLOSING)) + " " + L(lookup("w", 0, inner, ST_ENCLOSING)) + " " +
              L(lookup("v", 0, inner, 0)) + " " + L(lookup("g", 0, inner, ST_ENCLOSING)) + " " +
              L(lookup("g", 0, inner, 0)) + " " + L(lookup("v", DK_TYPEDEF, inner, ST_ENCLOSING));
     },
     "ov iw iv gg - iv"},
};

// Uses WithParamInterface rather than TestWithParam, since SymtabTest already brings the
// ::testing::Test base and a second one would be ambiguous.
class SymtabLongScope : public SymtabTest, public ::testing::WithParamInterface<int> {};

TEST_P(SymtabLongScope, SameAnswersAsTheWholeWalk) {
  padding = GetParam();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once per parameter, not per case, so the pool and table are renewed here;
    // otherwise records of one case would remain for the next.
    pool_release();
    st_init();
    MaintMask = kAltLookup;
    EXPECT_EQ(c.run(), c.expected);
  }
  padding = 0;
}

// The trace lines print the steps of the whole walk, so a traced lookup
// walks the list; its answers are the indexed ones.
TEST_P(SymtabLongScope, TracedLookupsWalkTheListWithTheSameAnswers) {
  padding = GetParam();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pool_release();
    st_init();
    // Bit 24 still selects lookupA and bit 3 turns its trace lines on. Comparing with the same
    // expected strings ties the full walk to the indexed answers.
    MaintMask = kAltLookup | 1u << 3;
    EXPECT_EQ(c.run(), c.expected);
  }
  padding = 0;
}

// Paddings of 100 and 1000 apply to each pad call, so a scope padded three times holds 300 or 3000
// extra records. The suffixes read Pad0, Pad100 and Pad1000, as test names may not contain
// punctuation.
INSTANTIATE_TEST_SUITE_P(Padding, SymtabLongScope, ::testing::Values(0, 100, 1000),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Pad" + std::to_string(info.param);
                         });

TEST_F(SymtabTest, ScopeListCountFollowsEveryChange) {
  scope* f = st_add_scope("f");
  st_close_scope();
  scope* g = st_add_scope("g");
  defn* a = st_add_defn_in_scope(DK_VARIABLE, "a", f);
  st_add_defn_in_scope(DK_VARIABLE, "b", f);
  EXPECT_EQ(f->ndefn, 2);
  st_set_defin(a, g);
  EXPECT_EQ(f->ndefn, 1);
  EXPECT_EQ(g->ndefn, 1);
  st_set_defin(a, nullptr);
  EXPECT_EQ(g->ndefn, 0);
  // At this point f's list holds just b. Had the move trusted a->defin, f's count would drop to 0
  // while b is still listed.
  a->defin = f;  // claims a scope whose list does not hold it
  st_set_defin(a, g);
  EXPECT_EQ(f->ndefn, 1) << "a refused move changes nothing";
}

}  // namespace
