// Scope operations: the scope tree, moving definitions between scopes and the
// base-class lists.
#include "diag.h"
#include "symtab_fixture.h"

namespace {

using SymtabScopes = SymtabTest;

std::string names(scope* sc) {
  std::string s;
  for (defn* d = st_get_first_defn(sc); d; d = d->scopenext)
    s += std::string(d->name) + (d->defin == sc ? "" : "!") + " ";
  return s + "| last " + (sc->lastdefn ? sc->lastdefn->name : "-");
}

TEST_F(SymtabScopes, TreeAndCurrentScope) {
  scope* g = st_global_scope();
  EXPECT_STREQ(g->name, "$GLOBAL$");
  st_close_scope();
  EXPECT_EQ(st_current_scope(), g) << "the global scope stays current";

  scope* a = st_add_scope("a");
  scope* b = st_add_scope("b");
  st_close_scope();
  scope* c = st_add_scope("c");
  EXPECT_EQ(a->firstchild, b);
  EXPECT_EQ(b->nextsibling, c);
  EXPECT_EQ(a->lastchild, c);
  EXPECT_EQ(c->parent, a);

  st_reopen_scope(nullptr);
  EXPECT_EQ(st_current_scope(), c);
  st_reopen_scope(b);
  EXPECT_EQ(st_current_scope(), b);

  // A scope made elsewhere is adopted by the current scope.
  scope* t = st_add_scope("template-params");
  st_reopen_scope(g);
  st_adopt_scope(t);
  EXPECT_EQ(st_current_scope(), t);
  EXPECT_EQ(t->parent, g);

  // Adopting an ancestor makes it current without closing a loop.
  st_reopen_scope(c);
  st_adopt_scope(a);
  EXPECT_EQ(st_current_scope(), a);
  EXPECT_EQ(a->parent, g);
  defn* v = st_add_defn_in_scope(DK_VARIABLE, "v", g);
  MaintMask = 1u << 24;  // the long-chain lookup has no step limit of its own
  EXPECT_EQ(lookup("v", 0, c, ST_ENCLOSING), v);
  MaintMask = 0;
}

TEST_F(SymtabScopes, MoveDefinitions) {
  scope* from = st_add_scope("from");
  defn* x = st_add_defn(DK_VARIABLE, "x");
  defn* y = st_add_defn(DK_VARIABLE, "y");
  defn* z = st_add_defn(DK_VARIABLE, "z");
  scope* to = st_add_scope("to");
  st_add_defn(DK_VARIABLE, "w");

  st_set_defin(z, to);  // the last one
  EXPECT_EQ(names(from), "x y | last y");
  st_set_defin(x, to);  // the first one
  EXPECT_EQ(names(from), "y | last y");
  EXPECT_EQ(names(to), "w z x | last x");
  st_set_defin(y, nullptr);  // out of every scope
  EXPECT_EQ(names(from), "| last -");
  EXPECT_EQ(y->defin, nullptr);
  st_set_defin(y, from);
  EXPECT_EQ(names(from), "y | last y");
  EXPECT_EQ(lookup("x", 0, to, 0), x);
}

TEST_F(SymtabScopes, DefinitionMissingFromItsScopeStaysWhereItIs) {
  glbMsgLevel = 2;
  glbStatistics = AnalysisStatistics{};
  scope* a = st_add_scope("a");
  scope* b = st_add_scope("b");
  defn* d = st_add_defn(DK_VARIABLE, "d");
  d->defin = a;  // claims a scope whose list does not hold it
  st_set_defin(d, st_global_scope());
  EXPECT_EQ(d->defin, a);
  EXPECT_EQ(b->firstdefn, d);
  EXPECT_EQ(glbMessageCounts.warnings, 1);
  EXPECT_NE(read_stream(glbMsgFile).find("internal error (st_set_defin)"), std::string::npos);
  glbMsgLevel = 1;
}

TEST_F(SymtabScopes, BaseListsHoldEveryBaseOnce) {
  scope* a = st_add_scope("A");
  scope* b = st_add_scope("B");
  scope* c = st_add_scope("C");
  scope* d = st_add_scope("D");
  st_add_derivedfrom(b, a);
  st_add_derivedfrom(c, a);
  st_add_derivedfrom(d, b);
  st_add_derivedfrom(d, c);  // A again, through C
  st_add_derivedfrom(d, d);  // itself: ignored
  st_add_derivedfrom(d, st_global_scope());
  st_add_derivedfrom(d, nullptr);
  st_add_derivedfrom(a, d);  // a cycle back: D's bases do not include A itself
  std::string s;
  for (PoolNode* n = st_get_derived(d)->first; n; n = n->next)
    s += std::string(n->value.as<scope>()->name) + " ";
  EXPECT_EQ(s, "B A C ");
  std::string sa;
  for (PoolNode* n = st_get_derived(a)->first; n; n = n->next)
    sa += std::string(n->value.as<scope>()->name) + " ";
  EXPECT_EQ(sa, "D B C ");
  EXPECT_EQ(st_get_derived(nullptr), nullptr);
}

TEST_F(SymtabScopes, RecordFormsAndAccessors) {
  // A record is allocated only up to the fields of its kind.
  EXPECT_LT(st_defn_size(DK_KEYWORD), st_defn_size(DK_MACRO));
  EXPECT_LT(st_defn_size(DK_TAG), st_defn_size(DK_FUNCTION));
  EXPECT_LT(st_defn_size(DK_FUNCTION), st_defn_size(DK_VARIABLE));
  EXPECT_LT(st_defn_size(DK_VARIABLE), st_defn_size(DK_STRUCTMEMB));
  EXPECT_LE(st_defn_size(DK_STRUCTMEMB), sizeof(defn));
  EXPECT_LT(st_typedecl_size(DK_INT), st_typedecl_size(DK_POINTER));
  EXPECT_EQ(st_typedecl_size(DK_ENUM), sizeof(typedecl));

  typedecl* e = st_add_typedecl(DK_ENUM);
  defn* red = st_add_defn(DK_ENUMMEMB, "red");
  defn* green = st_add_defn(DK_ENUMMEMB, "green");
  st_add_members(e, red);
  st_add_members(e, green);
  st_add_members(e, green);  // already last: no loop
  EXPECT_EQ(st_get_members(e), red);
  EXPECT_EQ(red->declin, green);
  EXPECT_EQ(green->declin, nullptr);

  // A keyword has no position; its dialect mask is not one.
  defn* kw = st_add_keyword("kw", 300, 0x4000);
  st_set_pos(kw, nullptr, 9, 9);
  SourcePos pos;
  EXPECT_EQ(st_get_pos(&pos, kw)->line, 0);
  EXPECT_EQ(kw->dialects, 0x4000u);
  EXPECT_EQ(st_get_typeof(kw), nullptr);

  // A macro's body is not a type.
  defn* m = st_add_macro("M");
  m->body = static_cast<MacroBody*>(pool_alloc(sizeof(MacroBody)));
  EXPECT_EQ(st_get_typeof(m), nullptr);

  typedecl* fn = st_add_typedecl(DK_FUNCTYPE);
  scope* params = st_add_scope("params");
  defn* owner = st_add_defn(DK_FUNCTION, "owner");
  st_add_defof(owner, fn, params);
  EXPECT_EQ(st_get_defof(fn), params);
  EXPECT_EQ(params->container, owner);
  EXPECT_EQ(st_get_typeof(fn), nullptr);

  EXPECT_TRUE(st_has_typeof(DK_RENAME));
  EXPECT_FALSE(st_has_typeof(DK_ENUM));
  EXPECT_TRUE(st_has_defof(DK_TEMPLTYPE));
  EXPECT_FALSE(st_has_defof(DK_ENUM));
  EXPECT_STREQ(st_kind_name(DK_LLDOUBLE), "lldouble");
  EXPECT_STREQ(st_kind_name(DK_NAMESPACE), "namespace");
  EXPECT_STREQ(st_kind_name(44), "?");
}

}  // namespace
