// Definition records, type records and aggregate blocks, written from
// records built directly in the symbol table with the parser's state set by
// the test.
#include <gtest/gtest.h>

#include <string>

#include "def_support.h"
#include "option_words.h"
#include "pool.h"
#include "token.h"
#include "unique_aggr.h"
#include "writer_state.h"

namespace {

// Checks the exact text the definition writer produces for functions, variables, macros, types,
// aggregates and namespaces. A test builds symbol records with the fixture's helpers, sets the
// fake_parser fields, LanguageFlags or opt_ words it depends on, calls a gen_ function and
// compares the result of out(). Since out() returns just what was written after its previous call,
// tests also call it between steps to keep one step's records out of the next comparison. Several
// tests check the name the writer stores back in a record's text field as well.
class DefinitionRecords : public DefRecordsTest {
 protected:
  // Puts the name at column 4 of the given line, which is where positions such as "Sl 3.4" in the
  // expected records come from.
  defn* function(const char* text, symrec* result, std::initializer_list<std::pair<const char*, symrec*>> params,
                 int line) {
    return def(DK_FUNCTION, text, functype(result, params), at(line, 4));
  }
};

TEST_F(DefinitionRecords, GlobalFunctionWithItsBlock) {
  defn* f = function("main", base(DK_INT), {{"argc", base(DK_INT)}, {"argv", pointer(pointer(base(DK_CHAR)))}}, 3);
  // Parameter types carry no position of their own, so their records end in 0.0, while the result
  // type takes the function's 3.4. The char** parameter needs two instance records, the inner
  // "char*" before the "char**" that refers to it.
  gen_def(f, nullptr, "");
  EXPECT_EQ(out(),
            "Gf ./main\n^\nSs 1\nSk 32\nSl 3.4\n{^\n"
            "Lh \"^\" \"int\" 3.4\n"
            "Lh \"main\" \"int\" 0.0\n"
            "I* \"char*\"\nMh \"char\" 0.0\nI* \"char**\"\nMh \"char*\" 0.0\nLh \"main\" \"char**\" 0.0\n");
  // The block's start line, Sb 3, comes from the definition; the 9 and 5 passed here come out as
  // Se and SK. Ending the block also clears gen.samefile, so later records cannot go on using "^"
  // for this function.
  gen_endfunc(f, 9, 5, nullptr);
  EXPECT_EQ(out(), "E^\nSb 3\nSe 9\nSK 5\n}\n");
  EXPECT_EQ(gen.samefile, 0);
}

TEST_F(DefinitionRecords, UnderscoreNamesUnderNound) {
  defn* f = function("_start", base(DK_VOID), {}, 1);
  // With opt_undefs off, a name beginning with "_" is suppressed at each of the three stages. If
  // one of them still wrote, the output would hold a signature or block end with no function
  // record before it.
  opt_undefs = 0;
  gen_def(f, nullptr, "");
  gen_params(f);
  gen_endfunc(f, 3, 1, nullptr);
  // Nor its signature and the end of a block never opened.
  EXPECT_EQ(out(), "");
  opt_undefs = 1;
  gen_def(f, nullptr, "");
  EXPECT_NE(out().find("Gf ./_start\n"), std::string::npos);
}

TEST_F(DefinitionRecords, StaticFunctionsInSourceAndHeader) {
  defn* f = function("f", base(DK_VOID), {}, 2);
  f->stcl = 2;
  gen_def(f, nullptr, "");
  // A static function's key carries its file, "/f;a.c", so equal names in two files stay apart.
  // The 24 characters compared end just after the first digit of the Sk value, which leaves the
  // rest of the record unchecked.
  EXPECT_EQ(out().substr(0, 24), "Cf |/f;a.c f\n^\nSs 2\nSk 3");
  filedef* h = file("h.h");
  // Only curfile moves to the header; compilation_file stays a.c. The same kind of static function
  // is then written as "Gf" instead of "Cf", keyed by h.h.
  gen.curfile = h;
  defn* g = def(DK_FUNCTION, "g", functype(base(DK_VOID), {}), at(1, 0, h));
  g->stcl = 2;
  gen_def(g, nullptr, "");
  EXPECT_EQ(out().substr(0, 24), "Gf |/g;h.h g\n^\nSs 2\nSk 3");
}

TEST_F(DefinitionRecords, ConstructorsHaveNoResultType) {
  LanguageFlags = LF_CPP;
  defn* cls = aggregate("C", DK_CLASS, {}, at(1));
  cls->text = pool_strdup("/#C");
  // The null result type is the point of the test: the expected text has no "Lh" line at all. The
  // constructor goes into the class's own members scope, and declin ties it to the class whose
  // path "/#C" begins its key.
  defn* ctor = def(DK_FUNCTION, "@C", functype(nullptr, {}), at(2), static_cast<typedecl*>(cls->typeof)->defof);
  ctor->declin = cls;
  gen_def(ctor, nullptr, "");
  std::string text = out();
  EXPECT_EQ(text, "Gf ./#C::#n@C(#A#E) @C\n^\nSk 33\nSl 2.0\n{^\n");
  defn* dtor = def(DK_FUNCTION, "~C", functype(nullptr, {}), at(3), static_cast<typedecl*>(cls->typeof)->defof);
  dtor->declin = cls;
  gen_def(dtor, nullptr, "");
  EXPECT_NE(out().find("Sk 34\n"), std::string::npos);
}

TEST_F(DefinitionRecords, MacroDefinitions) {
  defn* m = st_add_macro(pool_strdup("m"));
  lx_token.pos = at(10);
  gen_macrodef(m, 10);
  EXPECT_EQ(out(), "Gm |/m@10 m\nSl 10\n");
  EXPECT_STREQ(m->text, "m@10");
  opt_macs = 0;
  gen_macrodef(m, 11);
  EXPECT_EQ(out(), "");
  EXPECT_STREQ(m->text, "m@11");
}

TEST_F(DefinitionRecords, GlobalStaticAndExternVariables) {
  typedecl* cint = base(DK_INT, 1);
  defn* g = def(DK_VARIABLE, "g", cint, at(1, 4));
  g->flags |= DF_HAS_INIT;
  gen_def(g, nullptr, "");
  EXPECT_EQ(out(), "Gv ./g\nSs 1\nSl 1.4\nSk 5\nMh \"int\" 1.4\n");
  // The array of unknown size, -1, is the element type and the outer size is 10, so the dimensions
  // come out as "SS 10 0", the unknown one as 0. The instances are written from the inside out:
  // "char[]" over "char", then "char[][]" over "char[]".
  defn* s = def(DK_VARIABLE, "s", array(array(base(DK_CHAR), -1), 10), at(2, 5));
  s->stcl = 2;
  gen_def(s, nullptr, "");
  EXPECT_EQ(out(),
            "Ia \"char[]\"\nMh \"char\" 2.5\nIa \"char[][]\"\nMh \"char[]\" 2.5\n"
            "Cv ./s\nSs 2\nSl 2.5\nSS 10 0\nMh \"char[][]\" 2.5\n");
  // A declaration becomes an instance record, "Iv", with its position in a "Mi" line, where the
  // definitions above have "Sl".
  defn* e = def(DK_VARDECL, "e", base(DK_LONG), at(3, 11));
  e->stcl = 1;
  gen_def(e, nullptr, "");
  EXPECT_EQ(out(), "Iv e\nMi . 3.11\nSs 1\nMh \"long\" 3.11\n");
  // A static extern declaration is not written.
  defn* se = def(DK_VARDECL, "se", base(DK_LONG), at(4));
  se->stcl = 2;
  gen_def(se, nullptr, "");
  EXPECT_EQ(out(), "");
  opt_vars = 0;
  gen_def(g, nullptr, "");
  EXPECT_EQ(out(), "");
}

TEST_F(DefinitionRecords, FunctionPointerOnly) {
  opt_fptronly = 1;
  defn* plain = def(DK_VARIABLE, "x", base(DK_INT), at(1));
  gen_def(plain, nullptr, "");
  EXPECT_EQ(out(), "");
  defn* fp = def(DK_VARIABLE, "fp", pointer(functype(base(DK_INT), {{"a", base(DK_INT)}})), at(2));
  // The flag is set by hand because the builders attach the pointer-to-function type without
  // marking the variable. With it the variable is written as "Gp", and no type link follows.
  fp->flags |= VAR_FPTR;
  gen_def(fp, nullptr, "");
  EXPECT_EQ(out(), "Gp ./fp\nSs 1\nSl 2.0\n");
  defn* e = def(DK_ENUMMEMB, "RED", nullptr, at(3));
  gen_enumlit(e, nullptr, "");
  EXPECT_EQ(out(), "");
  defn* td = def(DK_TYPEDEF, "T", base(DK_INT), at(4));
  gen_def(td, nullptr, "");
  EXPECT_EQ(out(), "");
}

TEST_F(DefinitionRecords, LocalsDeclaredTwiceOnOneLineGetTwoNames) {
  opt_locals = 1;
  defn* f = function("f", base(DK_VOID), {}, 1);
  gen_def(f, nullptr, "");
  out();
  // Set after f's own record is written, so that f comes out at file level and the variables that
  // follow belong to its body.
  fake_parser.function = f;
  fake_parser.block_depth = 1;
  scope* body = st_add_scope(pool_strdup("body"));
  st_close_scope();
  defn* a = def(DK_VARIABLE, "x", base(DK_INT), at(2, 6), body);
  // Same name, same line, different column: the line alone would give both the key x@2, so the
  // second gets the suffix "-1".
  defn* b = def(DK_VARIABLE, "x", base(DK_INT), at(2, 13), body);
  gen_def(a, f, "");
  gen_def(b, f, "");
  EXPECT_EQ(out(),
            "Cv ^/x@2 x\nSs 4\nSl 2.6\nMh \"int\" 2.6\n"
            "Cv ^/x@2-1 x\nSs 4\nSl 2.13\nMh \"int\" 2.13\n");
  // Without -locals the variable has no record, yet its type is not lost: it is linked to the
  // enclosing function, "^", at the variable's position.
  opt_locals = 0;
  defn* c = def(DK_VARIABLE, "y", base(DK_INT), at(3, 6), body);
  gen_def(c, f, "");
  EXPECT_EQ(out(), "Lh \"^\" \"int\" 3.6\n");
}

TEST_F(DefinitionRecords, ParametersUnderLocals) {
  opt_locals = 1;
  defn* f = function("f", base(DK_VOID), {{"a", base(DK_INT)}, {"b", pointer(base(DK_CHAR))}}, 1);
  gen_def(f, nullptr, "");
  out();
  // Parameters are keyed by their place in the list, @1 and @2, and the source name follows the
  // key. The signature comes last and sets signature_written.
  gen_params(f);
  EXPECT_EQ(out(),
            "Cv ^/@1 a\nSs 132\nSl 0.0\nMh \"int\" 0.0\n"
            "I* \"char*\"\nMh \"char\" 0.0\nCv ^/@2 b\nSs 132\nSl 0.0\nMh \"char*\" 0.0\n"
            "E^\nSG f(int,char*)\n");
  EXPECT_EQ(f->signature_written, 1);
}

TEST_F(DefinitionRecords, FunctionDeclarations) {
  // A declaration opens no block, so its signature is written with the record itself and
  // signature_written is set at once. The const on char shows up in the signature, "const-char*",
  // but not in the type names of the instance and link records.
  defn* d = def(DK_FUNCDECL, "puts", functype(base(DK_INT), {{"s", pointer(base(DK_CHAR, 1))}}), at(4, 4));
  gen_def(d, nullptr, "");
  EXPECT_EQ(out(),
            "If puts\nMi . 4.4\nSG puts(const-char*)\nMh \"int\" 4.4\n"
            "I* \"char*\"\nMh \"char\" 0.0\nLh \"puts\" \"char*\" 0.0\n");
  EXPECT_EQ(d->signature_written, 1);
}

TEST_F(DefinitionRecords, MembersWithBitFields) {
  defn* tag = aggregate("s", DK_STRUCT, {}, at(1));
  scope* members = static_cast<typedecl*>(tag->typeof)->defof;
  defn* flags = def(DK_STRUCTMEMB, "flags", base(DK_UINT), at(2, 11), members);
  flags->bitfield = 3;
  gen_def(flags, nullptr, "/#s");
  EXPECT_EQ(out(), "Cv ./flags\nSs 16\nSl 2.11\nSk 8\nMh \"unsigned-int\" 2.11\n");
  EXPECT_STREQ(flags->text, "/#s/flags");
  defn* unnamed1 = def(DK_STRUCTMEMB, "", base(DK_INT), at(12), members);
  defn* unnamed2 = def(DK_STRUCTMEMB, "", base(DK_INT), at(12), members);
  gen_def(unnamed1, nullptr, "/#s");
  gen_def(unnamed2, nullptr, "/#s");
  EXPECT_STREQ(unnamed1->text, "/#s/@12");
  EXPECT_STREQ(unnamed2->text, "/#s/@12-1");
  out();
}

TEST_F(DefinitionRecords, StructBlockInC) {
  defn* tag = aggregate("point", DK_STRUCT, {{"x", base(DK_INT)}}, at(1, 7));
  char* path = gen_begin_aggr(tag, DK_STRUCT, "");
  EXPECT_STREQ(path, "/#point");
  EXPECT_EQ(gen.aggrdepth, 1);
  EXPECT_EQ(out(), "Gs |/#point point\nSl 1.7\n{@\n");
  // The end line written is 1, the line aggregate() gave the tag and its type, not the 4 passed
  // here. The call also brings aggrdepth back to 0.
  gen_endaggr(tag, at(4));
  EXPECT_EQ(out(), "E.\nSe 1\n}\n");
  EXPECT_EQ(gen.aggrdepth, 0);
}

TEST_F(DefinitionRecords, AnonymousStructInsideAFunction) {
  defn* f = function("f", base(DK_VOID), {}, 1);
  fake_parser.function = f;
  fake_parser.block_depth = 1;
  defn* tag = aggregate("@anon", DK_STRUCT, {}, at(5, 2));
  // A name starting with "@" already holds a number, so the path stays "/#@5" even inside a
  // function. The named struct below gets the function prefix and its line instead, "^/#inner@6".
  tag->name = pool_strdup("@5");
  char* path = gen_begin_aggr(tag, DK_STRUCT, "");
  EXPECT_STREQ(path, "/#@5");
  defn* named = aggregate("inner", DK_STRUCT, {}, at(6, 2));
  path = gen_begin_aggr(named, DK_STRUCT, "");
  EXPECT_STREQ(path, "^/#inner@6");
  std::string text = out();
  EXPECT_NE(text.find("Gs ./#@5 @5\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Gs ^/#inner@6 inner\n"), std::string::npos) << text;
}

TEST_F(DefinitionRecords, TypedefsAndForwardTags) {
  defn* t = def(DK_TYPEDEF, "T", base(DK_UINT), at(1, 13));
  gen_def(t, nullptr, "");
  EXPECT_EQ(out(), "Gt ./#T T\nSl 1.13\nLh \"./#T\" \"unsigned-int\" 1.13\n");
  // The stored text holds the full file name, while the record shortens that file to ".", giving
  // "./#T".
  EXPECT_EQ(std::string(t->text), std::string(src->name) + "/#T");

  // The struct type has no members scope, which makes this a forward declaration: an instance
  // record "Is" instead of a "Gs" block.
  defn* fwd = def(DK_TAG, "list", base(DK_STRUCT), at(2, 7));
  gen_def(fwd, nullptr, "");
  EXPECT_EQ(out(), "Is #list\nMi . 2.7\n");
  // A tag without a type: in C only an enumeration named before its list
  // leaves one, and it is that enumeration's instance; in C++ a plain tag.
  defn* none = def(DK_TAG, "opaque", nullptr, at(3, 7));
  gen_def(none, nullptr, "");
  EXPECT_EQ(out(), "Ir #opaque\nMi . 3.7\n");
  LanguageFlags = LF_CPP;
  defn* cxx = def(DK_TAG, "hidden", nullptr, at(4, 7));
  gen_def(cxx, nullptr, "");
  EXPECT_EQ(out(), "Iy #hidden\nMi . 4.7\n");
  LanguageFlags = 0;
}

TEST_F(DefinitionRecords, EnumerationsAndEnumerators) {
  defn* tag = def(DK_TAG, "color", nullptr, at(1, 5));
  typedecl* et = base(DK_ENUM);
  st_set_pos(et, src, 3, 0);
  tag->typeof = et;
  // Tag and type point at each other: the tag leads to the enumerators, and the type leads back to
  // the name "#color" that their links use.
  st_add_typeof(et, tag);
  defn* red = def(DK_ENUMMEMB, "RED", nullptr, at(1, 13));
  defn* green = def(DK_ENUMMEMB, "GREEN", nullptr, at(2, 2));
  st_add_members(et, red);
  st_add_members(et, green);
  gen_enumlit(red, nullptr, "");
  EXPECT_EQ(out(), "Ce ./RED\nSl 1.13\nSs 1\nSk 1\n");
  // The enumerators are linked to the enumeration when the tag is written, each at its own
  // position; the record written for RED above has no such link. Se 3 comes from the position set
  // on the type.
  gen_def(tag, nullptr, "");
  EXPECT_EQ(out(),
            "Gr ./#color color\nSl 1.5\nSe 3\n"
            "Lh \"RED\" \"#color\" 1.13\nLh \"GREEN\" \"#color\" 2.2\n");
}

TEST_F(DefinitionRecords, DerivedTypeInstances) {
  defn* point = aggregate("point", DK_STRUCT, {}, at(1));
  // Preset as if the struct had already been written, since the records below refer to it by this
  // text.
  point->text = pool_strdup("#point");
  typedecl* p = pointer(rename(point));
  defn* v = def(DK_VARIABLE, "p", p, at(2, 15));
  gen_def(v, nullptr, "");
  EXPECT_EQ(out(),
            "Lq \"#point\" | 2.15\n"
            "I* \"#point*\" point*\nMh \"#point\" 2.15\n"
            "Gv ./p\nSs 1\nSl 2.15\nMh \"#point*\" 2.15\n");
  defn* pp = def(DK_VARIABLE, "pp", pointer(pointer(rename(point))), at(3, 16));
  gen_def(pp, nullptr, "");
  std::string text = out();
  // "#point*" was already written for p, but both levels are written again here: instances are not
  // remembered from one variable to the next.
  EXPECT_EQ(occurrences(text, "I* "), 2u) << text;
  EXPECT_NE(text.find("I* \"#point**\" point**\nMh \"#point*\" 3.16\n"), std::string::npos) << text;
  defn* cpp = def(DK_VARIABLE, "c", pointer(pointer(base(DK_CHAR))), at(4));
  gen_def(cpp, nullptr, "");
  // Over a base type too every level is an instance: the loader knows the
  // base types only.
  EXPECT_EQ(out(), "I* \"char*\"\nMh \"char\" 4.0\nI* \"char**\"\nMh \"char*\" 4.0\n"
                   "Gv ./c\nSs 1\nSl 4.0\nMh \"char**\" 4.0\n");
}

TEST_F(DefinitionRecords, TypesOfUnwrittenSystemHeaders) {
  // With system headers left out, the typedef's own record is not in the output, so an "It"
  // instance stands in for it. It appears twice, once for the type reference and once for the
  // variable's type link.
  opt_syshdrs = 0;
  filedef* sys = file("sys/types.h");
  sys->combo = kComboSystemHeader;
  defn* td = def(DK_TYPEDEF, "size_t", base(DK_ULONG), at(1, 0, sys));
  td->text = pool_strdup("size_t");
  defn* v = def(DK_VARIABLE, "n", rename(td), at(5, 7));
  gen_def(v, nullptr, "");
  EXPECT_EQ(out(),
            "It \"size_t\"\nLq \"size_t\" | 5.7\n"
            "Gv ./n\nSs 1\nSl 5.7\nMh \"size_t\" 5.7\nIt \"size_t\"\n");
}

TEST_F(DefinitionRecords, HasRefOfTypes) {
  defn* f = function("f", base(DK_VOID), {}, 1);
  fake_parser.function = f;
  // Makes the function come out as "^" in the links below. Built-in types and typedefs give a
  // link; an incomplete type or a variable gives none.
  gen.samefile = 1;
  gen_hasref(base(DK_INT), f, at(3, 2));
  EXPECT_EQ(out(), "Lh \"^\" \"int\" 3.2\n");
  gen_hasref(base(DK_INCOMPLETE), f, at(3, 2));
  EXPECT_EQ(out(), "");
  defn* var = def(DK_VARIABLE, "v", base(DK_INT), at(3));
  gen_hasref(var, f, at(3, 2));
  EXPECT_EQ(out(), "");
  defn* td = def(DK_TYPEDEF, "T", base(DK_INT), at(1));
  td->text = pool_strdup("#T");
  gen_hasref(td, nullptr, at(4, 1));
  EXPECT_EQ(out(), "Lh \"^\" \"#T\" 4.1\n");
}

TEST_F(DefinitionRecords, TypeReferences) {
  defn* td = def(DK_TYPEDEF, "T", base(DK_INT), at(1));
  td->text = pool_strdup("#T");
  gen_typeref(td, nullptr, at(7, 3));
  EXPECT_EQ(out(), "Lq \"#T\" | 7.3\n");
  // Turning opt_types off silences references to the typedef but not to the struct. The struct's
  // reference disappears only further down, once its type carries TYPE_TAG_DECLARED.
  opt_types = 0;
  gen_typeref(td, nullptr, at(7, 3));
  EXPECT_EQ(out(), "");
  defn* s = aggregate("S", DK_STRUCT, {}, at(1));
  s->text = pool_strdup("#S");
  gen_typeref(s, nullptr, at(8, 1));
  EXPECT_EQ(out(), "Lq \"#S\" | 8.1\n");
  opt_types = 1;
  static_cast<typedecl*>(s->typeof)->flags |= TYPE_TAG_DECLARED;
  gen_typeref(s, nullptr, at(8, 1));
  EXPECT_EQ(out(), "");
}

TEST_F(DefinitionRecords, NestedUnnamedMembersStopAfterTwentyLevels) {
  opt_trkmem = 1;
  symrec* inner = base(DK_INT);
  defn* tag = nullptr;
  for (int i = 0; i < 25; i++) {
    tag = aggregate("@u", DK_STRUCT, {{"m", inner}}, at(1));
    // Each round wraps the previous struct as the single member "m" of a new one, so after 25
    // rounds tag is the outermost of 25 nested structs.
    inner = tag->typeof;
  }
  defn* v = def(DK_VARIABLE, "v", rename(tag), at(2));
  tag->text = pool_strdup("#@u");
  gen_anonmember(st_get_first_defn(static_cast<typedecl*>(tag->typeof)->defof), "v", at(2), 0);
  std::string text = out();
  // The walk starts at the outermost member and writes one record per level, so 20 of the 25
  // levels appear before the depth limit stops it.
  EXPECT_EQ(occurrences(text, "Cv ./v."), 20u) << text;
  (void)v;
}

TEST_F(DefinitionRecords, ClassMembersAreWrittenOnceOnBehalfOfAFunction) {
  LanguageFlags = LF_CPP;
  defn* cls = aggregate("C", DK_CLASS, {}, at(1));
  scope* members = static_cast<typedecl*>(cls->typeof)->defof;
  defn* tparam = def(DK_TAG, "T", nullptr, at(1), members);
  // Only the template parameter is expected in the output. The ordinary member "x" must stay out
  // when the members are written through gen_class_members.
  tparam->flags |= TAG_TEMPLATE_PARAM;
  defn* plain = def(DK_STRUCTMEMB, "x", base(DK_INT), at(2), members);
  (void)plain;
  gen_class_members(cls);
  std::string first = out();
  EXPECT_NE(first.find("Iy #T\n"), std::string::npos) << first;
  EXPECT_EQ(first.find("./x"), std::string::npos) << first;
}

TEST_F(DefinitionRecords, ScopeMembersAreWrittenOutsideTheNamespace) {
  LanguageFlags = LF_CPP;
  fake_parser.nspath = "/#N";
  fake_parser.cpath = "/#N";
  defn* cls = aggregate("C", DK_CLASS, {}, at(1));
  cls->text = pool_strdup("/#N/#C");
  scope* sc = st_add_scope(pool_strdup("template"));
  st_close_scope();
  defn* t = def(DK_TAG, "T", nullptr, at(1, 20), sc);
  t->flags |= TAG_TEMPLATE_PARAM;
  defn* other = def(DK_TAG, "U", nullptr, at(1, 30), sc);
  // T is recorded without the namespace, as "#T", while its stored text has the full path through
  // N and C. U lacks the template flag, so it is skipped and its text stays null. The namespace
  // path must be back at "/#N" afterwards, or later definitions would get wrong names.
  gen_scope_members(cls, sc);
  EXPECT_EQ(out(), "Iy #T\nMi . 1.20\n");
  EXPECT_STREQ(t->text, "/#N/#C/#T");
  EXPECT_EQ(other->text, nullptr);
  EXPECT_EQ(fake_parser.nspath, "/#N");
}

TEST_F(DefinitionRecords, UniqueAggregatesOfTwoCompilations) {
  opt_uaggr = 1;
  opt_msrc = 1;
  defn* tag = aggregate("point", DK_STRUCT, {}, at(3, 7));
  // Held as a std::string copy, so the comparison after pool_release does not depend on where
  // gen_begin_aggr keeps its path.
  std::string first = gen_begin_aggr(tag, DK_STRUCT, "");
  gen_endaggr(tag, at(5));
  EXPECT_EQ(glbUniqueAggr.count, 1);
  EXPECT_EQ(first.substr(0, 8), "/#point;");
  out();
  // The header's line 3 was written by a finished compilation.
  src->state = kFileFinal;
  src->lines_before = SetLinetBit(src->lines_before, 3);
  // The next compilation meets the same struct at the same place; its line
  // is already written, so only the link to the first path appears.
  pool_release();
  // The symbol table starts afresh but unique_aggr_init is not called again, so the table of
  // unique aggregates still knows the first struct. That is why the second one gets the same path
  // and the count stays at 1.
  st_init();
  gen.curfile = src;
  defn* again = aggregate("point", DK_STRUCT, {}, at(3, 7));
  // A different text from the first path makes the link visible: it forms the left side of the
  // "Lh" record and the first path the right.
  again->text = pool_strdup("#point;other");
  char* second = gen_begin_aggr(again, DK_STRUCT, "");
  EXPECT_EQ(second, first);
  std::string text = out();
  EXPECT_EQ(text, "Lh \"/#point;other\" \"" + first + "\" 3.7\n");
  EXPECT_EQ(glbUniqueAggr.count, 1);
}

TEST_F(DefinitionRecords, NamespacesAndByteVariables) {
  LanguageFlags = LF_CPP;
  defn* ns = def(DK_TAG, "N", nullptr, at(1, 10));
  // A namespace's key is "/N", without the "#" that tags carry, and the same string is stored as
  // its text.
  gen_namespace(ns, "", 0);
  EXPECT_EQ(out(), "Iz /N\nMi . 1.10\n");
  EXPECT_STREQ(ns->text, "/N");
}

}  // namespace
