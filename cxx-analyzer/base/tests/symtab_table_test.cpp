// The symbol table's behaviour as one table of small cases: lookup
// preferences, scopes and bases, macros and their save stack, type sizes and
// the address/dereference folding of expression descriptors.
//
// The table runs twice: with the ordinary lookup and with trace bit 24, which
// sends every lookup through the long-chain lookup. A row gives its own
// expectation for the second run where the two are meant to differ.
#include <functional>
#include <string>

#include "symtab_fixture.h"

namespace {

// ---- building blocks -------------------------------------------------------

// A definition labelled through its text word, so that results read by name.
defn* def_in(scope* sc, DefKind kind, const char* name, const char* label) {
  defn* d = st_add_defn_in_scope(kind, name, sc);
  // The label is a copy in the pool, and EveryCase releases the pool before each row, so a row
  // must turn its results into a std::string and keep no record for later.
  d->text = pool_strdup(label);
  return d;
}

// No record and a record without a label read differently, "null" and "?", so a lookup that
// returns an unexpected record shows up in the comparison instead of building a string from a null
// pointer.
std::string label(const defn* d) { return d ? std::string(d->text ? d->text : "?") : "null"; }

// A scope below the current one that does not stay current.
scope* child_scope(const char* name) {
  // st_add_scope makes the new scope current and the close goes back to its parent, so two calls
  // in a row give siblings, not a nest. A row that needs nesting calls st_add_scope itself and
  // closes the scope later.
  scope* sc = st_add_scope(name);
  st_close_scope();
  return sc;
}

// A struct type: defined (with a member scope) or only declared.
typedecl* struct_type(bool defined) {
  typedecl* t = st_add_typedecl(DK_STRUCT);
  // The member scope is what separates a defined struct from a declared one; the tag rows below
  // depend on this difference alone. No owner record is passed, since the rows attach the type to
  // their tags themselves.
  if (defined) st_add_defof(nullptr, t, child_scope("members"));
  return t;
}

defn* macro_with_text(const char* name, const char* text) {
  // The replacement text goes into the body, while the record's own text word stays free for the
  // label that some rows set afterwards.
  defn* m = st_add_macro(name);
  m->body = static_cast<MacroBody*>(pool_alloc(sizeof(MacroBody)));
  m->body->text = pool_strdup(text);
  m->body->nformals = -1;
  return m;
}

// A null body is what counts as undefined. A body whose text was never set must not come here,
// which is why the empty-body row tests the body pointer instead.
std::string macro_text(const defn* m) { return m->body ? m->body->text : "undefined"; }

// A descriptor tree as text: kind, then its operands in parentheses.
std::string describe(const expdesc* e) {
  // A missing operand prints as "_", so the position of the other one stays visible: 8(6,_) is a
  // sequence with only a first operand. In the expected strings 0 is a name, 1 an address, 2 a
  // dereference, 3 a constant index, 4 a subscript, 5 a modification, 6 a call and 8 a sequence.
  if (!e) return "_";
  std::string s = std::to_string(e->kind);
  // For these three kinds the name is left out even if def is set, so a constant index reads as a
  // bare 3 and a call as a bare 6.
  if (e->kind != ED_CONST_INDEX && e->kind != ED_CALL && e->kind != ED_CONDITIONAL && e->def)
    s += std::string(":") + e->def->name;
  if (e->ed1 || e->ed2) s += "(" + describe(e->ed1) + "," + describe(e->ed2) + ")";
  return s;
}

expdesc* ed(int kind, expdesc* ed1 = nullptr, expdesc* ed2 = nullptr, defn* def = nullptr) {
  auto* e = static_cast<expdesc*>(pool_alloc(sizeof(expdesc)));
  e->kind = kind;
  e->pos.line = 7;
  e->ed1 = ed1;
  e->ed2 = ed2;
  e->def = def;
  return e;
}

defn* var(const char* name) { return st_add_defn(DK_VARIABLE, name); }

// ---- the table -------------------------------------------------------------

struct Case {
  const char* name;
  // Starts from an empty table and must build all it needs. Several answers are joined into one
  // string, so a single comparison checks each of them and their order.
  std::function<std::string()> run;
  const char* expected;
  const char* expected_alt;  // null: the same as `expected`
};

const Case cases[] = {
    {"newer global definition wins; the next one is the older",
     [] {
       scope* g = st_global_scope();
       def_in(g, DK_VARIABLE, "x", "older");
       def_in(g, DK_VARIABLE, "x", "newer");
       defn* found = lookup("x", 0, g, 0);
       return label(found) + " " + label(st_get_next_defn(found)) + " " +
              label(st_get_next_defn(st_get_next_defn(found)));
     },
     "newer older null", nullptr},

    {"two ordinary definitions in a local scope",
     [] {
       scope* s = child_scope("f");
       def_in(s, DK_VARIABLE, "x", "older");
       def_in(s, DK_VARIABLE, "x", "newer");
       // Both lookups take the newer record in the global scope, as the row above shows; only in a
       // local scope do they part.
       return label(lookup("x", 0, s, 0));
     },
     // The long-chain lookup walks the scope's list oldest first.
     "newer", "older"},

    {"next definition keeps to its own scope",
     [] {
       scope* s = child_scope("f");
       // The global f is the oldest of the three, so a walk that ignored scopes would reach it
       // after local-old. The expected null shows that the walk ends with the scope.
       def_in(st_global_scope(), DK_FUNCTION, "f", "global");
       def_in(s, DK_FUNCTION, "f", "local-old");
       defn* newest = def_in(s, DK_FUNCTION, "f", "local-new");
       return label(st_get_next_defn(newest)) + " " +
              label(st_get_next_defn(st_get_next_defn(newest)));
     },
     "local-old null", nullptr},

    {"typedef and variable of one name in one scope",
     [] {
       scope* s = child_scope("f");
       def_in(s, DK_VARIABLE, "T", "variable");
       defn* t = def_in(s, DK_TYPEDEF, "T", "typedef");
       t->typeof = st_add_typedecl(DK_INT);
       // Kind 0 prefers the variable although the typedef is newer, so the kind of the record
       // outranks its age; asking for DK_TYPEDEF reverses the choice.
       return label(lookup("T", 0, s, 0)) + " " + label(lookup("T", DK_TYPEDEF, s, 0));
     },
     "variable typedef", nullptr},

    {"typedef and variable in the global scope, typedef newer",
     [] {
       scope* g = st_global_scope();
       def_in(g, DK_VARIABLE, "T", "variable");
       def_in(g, DK_TYPEDEF, "T", "typedef");
       return label(lookup("T", 0, g, 0)) + " " + label(lookup("T", DK_TYPEDEF, g, 0));
     },
     "variable typedef", nullptr},

    {"tag declared, then defined",
     [] {
       scope* s = child_scope("n");
       def_in(s, DK_TAG, "P", "declared")->typeof = struct_type(false);
       def_in(s, DK_TAG, "P", "defined")->typeof = struct_type(true);
       // Here the defined tag is also the newer one. The next row swaps the order and still
       // expects the defined tag, so it takes both rows to show that age does not decide.
       return label(lookup("P", DK_TAG, s, 0)) + " " + label(lookup("P", DK_TYPEDEF, s, 0));
     },
     "defined defined", nullptr},

    {"tag defined, then declared again",
     [] {
       scope* s = child_scope("n");
       def_in(s, DK_TAG, "P", "defined")->typeof = struct_type(true);
       def_in(s, DK_TAG, "P", "declared")->typeof = struct_type(false);
       return label(lookup("P", DK_TAG, s, 0));
     },
     "defined", nullptr},

    {"tag only declared: the declaration as fallback",
     [] {
       scope* s = child_scope("n");
       def_in(s, DK_TAG, "P", "declared")->typeof = struct_type(false);
       return label(lookup("P", DK_TAG, s, 0)) + " " + label(lookup("P", DK_TYPEDEF, s, 0));
     },
     "declared declared", nullptr},

    {"enum tag answers without a member scope",
     [] {
       scope* s = child_scope("n");
       // st_has_defof is false for DK_ENUM, so the test for a member scope that ranks struct tags
       // cannot be applied to an enum.
       def_in(s, DK_TAG, "E", "enum")->typeof = st_add_typedecl(DK_ENUM);
       return label(lookup("E", DK_TAG, s, 0));
     },
     "enum", nullptr},

    {"base-class member only with the base flag, bases of bases included",
     [] {
       scope* a = child_scope("A");
       scope* b = child_scope("B");
       scope* d = child_scope("D");
       def_in(a, DK_STRUCTMEMB, "m", "A::m");
       def_in(b, DK_STRUCTMEMB, "n", "B::n");
       // B gets its base before D gets B. Keep this order: D's list then takes in A along with B,
       // and the expected A::m depends on that.
       st_add_derivedfrom(b, a);
       st_add_derivedfrom(d, b);
       return label(lookup("m", 0, d, 0)) + " " + label(lookup("m", 0, d, ST_BASES)) + " " +
              label(lookup("n", 0, d, ST_BASES)) + " " +
              label(lookup("m", DK_STRUCTMEMB, d, ST_BASES)) + " " +
              label(lookup("m", DK_TYPEDEF, d, ST_BASES));
     },
     "null A::m B::n A::m null", nullptr},

    {"a base-class tag is found as a typedef and, for kind 0, as a last resort",
     [] {
       scope* b = child_scope("B");
       scope* d = child_scope("D");
       def_in(b, DK_TAG, "S", "B::S")->typeof = struct_type(true);
       st_add_derivedfrom(d, b);
       // With kind 0 the tag answers only because no ordinary record is called S, in D or in its
       // base.
       return label(lookup("S", DK_TYPEDEF, d, ST_BASES)) + " " +
              label(lookup("S", 0, d, ST_BASES));
     },
     "B::S B::S", nullptr},

    {"an enclosing scope only with its flag",
     [] {
       scope* g = st_global_scope();
       def_in(g, DK_VARIABLE, "g", "global");
       // f stays current so that the block becomes its child; the close after that returns to the
       // global scope. The block is thus two levels down, and ST_ENCLOSING has to climb twice to
       // reach g.
       scope* f = st_add_scope("f");
       scope* block = child_scope("{}");
       st_close_scope();
       return label(lookup("g", 0, f, 0)) + " " + label(lookup("g", 0, block, ST_ENCLOSING)) + " " +
              label(st_get_defn_in_scope("g", block, 0, 1));
     },
     "null global null", nullptr},

    {"an inner definition hides an outer one",
     [] {
       def_in(st_global_scope(), DK_VARIABLE, "v", "outer");
       scope* f = child_scope("f");
       def_in(f, DK_VARIABLE, "v", "inner");
       return label(lookup("v", 0, f, ST_ENCLOSING)) + " " +
              label(lookup("v", 0, st_global_scope(), ST_ENCLOSING));
     },
     "inner outer", nullptr},

    {"records of the name in scopes off the way do not answer; each enclosing scope in turn",
     [] {
       scope* g = st_global_scope();
       def_in(g, DK_VARIABLE, "x", "global");
       // a and b are left open, so the tree is global, a, b, c, with the five "elsewhere" scopes
       // as siblings of c. Their records share the name x but lie on no path from c outwards.
       scope* a = st_add_scope("a");
       def_in(a, DK_VARIABLE, "x", "a");
       scope* b = st_add_scope("b");
       for (int i = 0; i < 5; ++i) def_in(child_scope("elsewhere"), DK_PARAMETER, "x", "elsewhere");
       scope* c = child_scope("c");
       def_in(b, DK_TYPEDEF, "x", "typedef-b");
       defn* m = macro_with_text("x", "1");
       m->text = pool_strdup("macro");
       m->body->flags |= MB_DISABLED;
       st_close_scope();
       st_close_scope();
       // From c, the ordinary lookup stops at b, the nearest scope with any x, and returns its
       // typedef. The long-chain lookup passes over the typedef for kind 0 and takes the variable
       // in a. The disabled macro does not answer DK_KEYWORD but does answer DK_MACRO. The last
       // lookup gives null because b lies inside a, not around it.
       return label(lookup("x", 0, c, ST_ENCLOSING)) + " " + label(lookup("x", DK_TYPEDEF, c, ST_ENCLOSING)) +
              " " + label(lookup("x", DK_KEYWORD, c, ST_ENCLOSING | ST_BASES)) + " " +
              label(lookup("x", DK_MACRO, c, ST_ENCLOSING)) + " " + label(lookup("x", 0, c, 0)) + " " +
              label(lookup("x", 0, a, ST_ENCLOSING)) + " " + label(lookup("x", DK_TYPEDEF, a, ST_ENCLOSING));
     },
     "typedef-b typedef-b typedef-b macro null a null", "a typedef-b a macro null a null"},

    {"the step limit counts the whole chain once for every enclosing scope",
     [] {
       // 99 records of the name off the way and one in the global scope:
       // a chain of 100, walked once per scope on the way out.
       def_in(st_global_scope(), DK_VARIABLE, "deep", "global");
       scope* inner[101];
       for (int depth = 1; depth <= 100; ++depth) inner[depth] = st_add_scope("nested");
       // These records are newer than the global one, so each walk of the chain meets that one
       // last, as record 100. From inner[90] there are 90 walks without a result, through
       // inner[90] to inner[1], which is 90 * 100 = 9,000 steps, and then 100 more in the global
       // scope.
       for (int i = 0; i < 99; ++i) def_in(child_scope("elsewhere"), DK_PARAMETER, "deep", "elsewhere");
       for (int depth = 1; depth <= 100; ++depth) st_close_scope();
       // From 90 scopes down the global record is step 9,100; from 100 down
       // it would be step 10,100, past the limit of 10,001.
       return label(lookup("deep", 0, inner[90], ST_ENCLOSING)) + " " +
              label(lookup("deep", 0, inner[100], ST_ENCLOSING));
     },
     "global null", "global global"},

    {"macro visibility by kind",
     [] {
       scope* g = st_global_scope();
       def_in(g, DK_VARIABLE, "M", "variable");
       macro_with_text("M", "1")->text = pool_strdup("macro");
       defn* bodiless = st_add_macro("U");
       bodiless->text = pool_strdup("no-body");
       // For M, an enabled macro wins in macro and keyword mode, but kind 0 still gives the older
       // variable. U has no body and so counts as undefined: it is returned only when flag 4, or a
       // second argument of 1 to st_get_macro, asks for such records too.
       return label(lookup("M", 0, g, 0)) + " " + label(lookup("M", DK_MACRO, g, 0)) + " " +
              label(lookup("M", DK_KEYWORD, g, 0)) + " " + label(st_get_macro("M", 0)) + " " +
              label(lookup("U", DK_MACRO, g, 0)) + " " + label(lookup("U", DK_MACRO, g, 4)) + " " +
              label(st_get_macro("U", 0)) + " " + label(st_get_macro("U", 1));
     },
     "variable macro macro macro null no-body null no-body", nullptr},

    {"a disabled macro leaves keyword mode to the ordinary rule",
     [] {
       scope* g = st_global_scope();
       def_in(g, DK_VARIABLE, "M", "variable");
       defn* m = macro_with_text("M", "1");
       m->text = pool_strdup("macro");
       m->body->flags |= MB_DISABLED;
       return label(lookup("M", DK_KEYWORD, g, 0)) + " " + label(lookup("M", DK_MACRO, g, 0));
     },
     "variable macro", nullptr},

    {"push, redefine and pop a macro; pop on an empty stack",
     [] {
       defn* m = macro_with_text("M", "old");
       m->text = pool_strdup("old-text");
       st_push_macro(m);
       // Body and text are both replaced after the push, so the pop has to bring back both;
       // macro_text checks the one and m->text the other.
       m->body = static_cast<MacroBody*>(pool_alloc(sizeof(MacroBody)));
       m->body->text = pool_strdup("new");
       m->text = pool_strdup("new-text");
       std::string s = macro_text(m) + " ";
       st_pop_macro(m);
       s += macro_text(m) + " " + m->text + " ";
       // The stack is empty by now. This pop does not leave the macro as it was but makes it
       // undefined.
       st_pop_macro(m);
       return s + macro_text(m);
     },
     "new old old-text undefined", nullptr},

    {"push of an undefined macro, define, pop: undefined again",
     [] {
       defn* m = st_add_macro("M");
       // The push records that there was no body, so the pop takes away the definition made in
       // between.
       st_push_macro(m);
       m->body = static_cast<MacroBody*>(pool_alloc(sizeof(MacroBody)));
       m->body->text = pool_strdup("1");
       std::string s = macro_text(m) + " ";
       st_pop_macro(m);
       return s + macro_text(m);
     },
     "1 undefined", nullptr},

    {"push of a macro with an empty body keeps it defined",
     [] {
       defn* m = st_add_macro("E");
       m->body = static_cast<MacroBody*>(pool_alloc(sizeof(MacroBody)));
       st_push_macro(m);
       m->body = nullptr;  // #undef
       st_pop_macro(m);
       return std::string(m->body ? "defined" : "undefined");
     },
     "defined", nullptr},

    {"the template flag",
     [] {
       scope* g = st_global_scope();
       // The flagged tag is older than the plain variable of the same name, so the search has to
       // pass over a newer record without the flag.
       def_in(g, DK_TAG, "V", "template")->flags |= DF_TEMPLATE;
       def_in(g, DK_VARIABLE, "V", "plain");
       return label(st_get_flagged_defn("V")) + " " + label(st_get_flagged_defn("W"));
     },
     "template null", nullptr},

    {"pointer and long sizes, 32 and 64 bits",
     [] {
       typedecl* p = st_add_typedecl(DK_POINTER);
       typedecl* l = st_add_typedecl(DK_LONG);
       typedecl* a = st_add_typedecl(DK_ARRAY);
       std::string s = std::to_string(st_get_size(p)) + " " + std::to_string(st_get_size(l));
       // The pointer and the long were made before the switch and still change from 4 to 8, so
       // st_get_size reads glbM64 at each call and stores no width in the type. An array, in
       // contrast, has size -1 until st_set_size gives it one.
       glbM64 = 1;
       s += " " + std::to_string(st_get_size(p)) + " " + std::to_string(st_get_size(l));
       s += " " + std::to_string(st_get_size(a));
       st_set_size(a, 40);
       return s + " " + std::to_string(st_get_size(a)) + " " +
              std::to_string(st_get_size(st_add_typedecl(DK_CHAR))) + " " +
              std::to_string(st_get_size(st_add_typedecl(DK_DOUBLE))) + " " +
              std::to_string(st_get_size(nullptr));
     },
     "4 4 8 8 -1 40 1 8 0", nullptr},

    {"address of a dereference with a definition and no operands",
     [] {
       // Taking the address cancels the dereference, which leaves the plain name p and no address
       // node.
       return describe(st_mkexpr_refderef_(ed(ED_DEREF, nullptr, nullptr, var("p")), ST_ADDRESS));
     },
     "0:p", nullptr},

    {"address of a subscript wraps it",
     [] {
       return describe(st_mkexpr_refderef_(
           ed(ED_SUBSCRIPT, ed(ED_NAME, nullptr, nullptr, var("a")), ed(ED_CONST_INDEX)),
           ST_ADDRESS));
     },
     "1(4(0:a,3),_)", nullptr},

    {"dereference of a name, of an address with and without a definition",
     [] {
       // A name becomes a dereference, and an address that carries a definition falls back to the
       // name. An address with only an operand has no name to fall back to, so it turns into a
       // sequence around that operand.
       return describe(st_mkexpr_refderef_(ed(ED_NAME, nullptr, nullptr, var("p")), ST_DEREF)) +
              " " +
              describe(st_mkexpr_refderef_(ed(ED_ADDRESS, nullptr, nullptr, var("q")), ST_DEREF)) +
              " " + describe(st_mkexpr_refderef_(ed(ED_ADDRESS, ed(ED_CALL)), ST_DEREF));
     },
     "2:p 0:q 8(6,_)", nullptr},

    {"a sequence around a plain name takes the name",
     [] {
       // A sequence that holds nothing but a plain name disappears: the result is 1:x, not
       // 8(1:x,_). In the next row the sequence has a second operand, and it stays.
       return describe(st_mkexpr_refderef_(ed(ED_SEQUENCE, ed(ED_NAME, nullptr, nullptr, var("x"))),
                                           ST_ADDRESS));
     },
     "1:x", nullptr},

    {"the innermost operand of a chain takes the operator",
     [] {
       // The operator goes down the first operands to the dereference of p and cancels it there,
       // so both subscripts stay as they are. With a plain name innermost, the address wraps the
       // whole subscript, as in the row above.
       expdesc* deref_inner =
           ed(ED_SUBSCRIPT,
              ed(ED_SUBSCRIPT, ed(ED_DEREF, nullptr, nullptr, var("p")), ed(ED_CONST_INDEX)),
              ed(ED_CONST_INDEX));
       expdesc* name_inner =
           ed(ED_SEQUENCE, ed(ED_NAME, ed(ED_NAME), nullptr, var("s")), ed(ED_NAME));
       return describe(st_mkexpr_refderef_(deref_inner, ST_ADDRESS)) + " " +
              describe(st_mkexpr_refderef_(name_inner, ST_DEREF));
     },
     "4(4(0:p,3),3) 8(2:s(0,_),0)", nullptr},

    {"address of a modification adds the modified target",
     [] {
       // The address goes on a second descriptor for i. The 0:i inside the modification shows that
       // the target itself is not turned into an address.
       expdesc* target = ed(ED_NAME, nullptr, nullptr, var("i"));
       expdesc* inc = ed(ED_MODIFY, target);
       return describe(st_mkexpr_refderef_(inc, ST_ADDRESS)) + " " + describe(target);
     },
     "8(5(0:i,_),1:i) 0:i", nullptr},

    {"a null descriptor and a call stay as they are",
     [] {
       return describe(st_mkexpr_refderef_(nullptr, ST_ADDRESS)) + " " +
              describe(st_mkexpr_refderef_(ed(ED_CALL), ST_ADDRESS));
     },
     "_ 6", nullptr},
};

// The parameter selects the lookup: false for the ordinary one, true for the long-chain one.
class SymtabTable : public SymtabTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SymtabTable, EveryCase) {
  const bool alternative = GetParam();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pool must be released before st_init builds the new table, because the old records live
    // in it. glbM64 is reset as well, since the row on sizes leaves it at 1.
    pool_release();
    st_init();
    glbM64 = 0;
    MaintMask = alternative ? 1u << 24 : 0;
    // Read after st_init, so that the comparison below covers only what this row does.
    int32_t alt_before = st_table.alt_lookups;
    std::string got = c.run();
    const char* want = alternative && c.expected_alt ? c.expected_alt : c.expected;
    // EXPECT and not ASSERT, so that one failing row does not hide the rows after it.
    EXPECT_EQ(got, want);
    // Only the ordinary run checks the counter. The descriptor rows call no lookup themselves, so
    // the other run cannot demand that every row raises it.
    if (!alternative) {
      EXPECT_EQ(st_table.alt_lookups, alt_before) << "ordinary lookups only";
    }
  }
}

// The generator replaces the default numbering, so a run is listed as
// Lookup/SymtabTable.EveryCase/OrdinaryLookup. GoogleTest requires these names to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lookup, SymtabTable, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("AlternativeLookup")
                                             : std::string("OrdinaryLookup");
                         });

}  // namespace
