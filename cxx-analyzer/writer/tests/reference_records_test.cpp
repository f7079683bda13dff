// Reference, call, macro-use, type-use and set/read records, written from
// symbol-table records and expression descriptors built by hand, with the
// parser's state set by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "def_support.h"
#include "macro_body.h"
#include "option_words.h"
#include "pool.h"
#include "ref_records.h"
#include "streams.h"
#include "writer_hooks.h"
#include "writer_state.h"

namespace {

class ReferenceRecords : public DefRecordsTest {
 protected:
  void SetUp() override {
    DefRecordsTest::SetUp();
    gen_reset_reference_lists();
    opt_trkarray = 0;
    opt_encmac = 0;
    opt_voidfptr = 0;
    opt_syshdrs = 1;
    opt_genflow = 1;  // the use table is kept for the control-flow writer
    main_fn = function("main", 1);
  }
  void TearDown() override {
    opt_trkarray = 0;
    opt_encmac = 0;
    opt_genflow = 0;
    gen_reset_reference_lists();
    DefRecordsTest::TearDown();
  }

  defn* function(const char* text, int line, std::initializer_list<std::pair<const char*, symrec*>> params = {}) {
    return def(DK_FUNCTION, text, functype(base(DK_INT), params), at(line, 4));
  }
  defn* variable(const char* text, symrec* type, int line, scope* in = nullptr) {
    return def(DK_VARIABLE, text, type, at(line, 4), in);
  }
  // A local scope of a function.
  scope* locals() {
    scope* sc = st_add_scope(name("body"));
    st_close_scope();
    return sc;
  }
  static expdesc* expr(int kind, SourcePos pos, expdesc* ed1 = nullptr, expdesc* ed2 = nullptr, defn* d = nullptr) {
    auto* e = static_cast<expdesc*>(pool_alloc(sizeof(expdesc)));
    e->kind = kind;
    e->pos = pos;
    e->ed1 = ed1;
    e->ed2 = ed2;
    e->def = d;
    return e;
  }
  expdesc* name_of(defn* d, int line, int column) { return expr(ED_NAME, at(line, column), nullptr, nullptr, d); }
  expdesc* constant(int value) {
    expdesc* e = expr(ED_CONST_INDEX, at(0));
    e->index = ConstIndex{1, value};
    return e;
  }
  void in_function(defn* f) {
    fake_parser.function = f;
    fake_parser.block_depth = 1;
  }
  defn* macro(const char* text, int line, filedef* f = nullptr) {
    defn* m = st_add_macro(name(text));
    st_set_pos(m, f ? f : src, line, 0);
    m->text = pool_strcat3(text, "@", std::to_string(line).c_str());
    auto* body = static_cast<MacroBody*>(pool_alloc(sizeof(MacroBody)));
    body->text = pool_strdup("1");
    body->nformals = -1;
    m->body = body;
    return m;
  }

  defn* main_fn = nullptr;
};

// ---------------------------------------------------------------------------
// The use table

TEST_F(ReferenceRecords, UseTableKeepsPositionOrderWithinAFile) {
  in_function(main_fn);
  defn* f = function("f", 1);
  filedef* h = file("h.h");
  gen_addref('c', f, at(5, 3));
  gen_addref('i', f, at(1, 0, h));
  gen_addref('c', f, at(3, 9));
  gen_addref('i', f, at(5, 1));
  gen_addref('c', f, at(5, 2));
  ASSERT_EQ(gen_use_count(), 5);
  const UseEntry* t = gen_use_table();
  std::vector<std::pair<int, int>> order;
  for (int i = 0; i < 5; i++) order.emplace_back(t[i].line, t[i].column);
  // The header's entry is passed over: an entry goes after the last one of
  // its own file that lies before it, or first.
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{3, 9}, {5, 1}, {5, 2}, {1, 0}, {5, 3}}));
  EXPECT_EQ(t[1].kind, 'i');
  EXPECT_EQ(t[3].file, h);
  EXPECT_EQ(t[4].kind, 'c');
  EXPECT_EQ(t[0].reserved, 0);
}

TEST_F(ReferenceRecords, The10001stUseIsDroppedAndUsesOutsideFunctionsAreNot) {
  defn* f = function("f", 1);
  gen_addref('c', f, at(2));
  EXPECT_EQ(gen_use_count(), 0);
  in_function(main_fn);
  const int max = static_cast<int>(kUseTableMax);
  for (int i = 0; i < max; i++) gen_addref('c', f, at(10 + i));
  EXPECT_EQ(gen_use_count(), max);
  gen_addref('c', f, at(1));
  EXPECT_EQ(gen_use_count(), max);
  EXPECT_EQ(gen_use_table()[0].line, 10);
  gen_addref('c', nullptr, at(1));
  EXPECT_EQ(gen_use_count(), max);
  // Outside any function or block the table is emptied.
  gen_clear_uses();
  gen_addref('c', f, at(2));
  EXPECT_EQ(gen_use_count(), 1);
  fake_parser.function = nullptr;
  fake_parser.block_depth = 0;
  gen_addref('c', f, at(2));
  EXPECT_EQ(gen_use_count(), 0);
}

TEST_F(ReferenceRecords, NoUseIsKeptWithoutControlFlowFiles) {
  in_function(main_fn);
  defn* f = function("f", 1);
  opt_genflow = 0;
  gen_addref('c', f, at(2));
  gen_call(f, nullptr, 0, at(3, 1));
  EXPECT_EQ(gen_use_count(), 0);
  EXPECT_EQ(out(), "If f\nSG f()\nLc main @ 3.1\n");  // the records are written all the same
  opt_genflow = 1;
  gen_addref('c', f, at(4));
  EXPECT_EQ(gen_use_count(), 1);
}

TEST_F(ReferenceRecords, ResetEmptiesUsesFrefsAndTypeUses) {
  in_function(main_fn);
  defn* f = function("f", 1);
  gen_addref('c', f, at(2));
  gen_fref(f, nullptr, at(3), nullptr);
  defn* t = def(DK_TYPEDEF, "T", base(DK_INT), at(1));
  gen_addtypeuse(t, at(4));
  gen_reset_reference_lists();
  EXPECT_EQ(gen_use_count(), 0);
  EXPECT_EQ(gen_drop_frefs(), nullptr);
  gen_flush_typeuses();
  EXPECT_EQ(out().find("Lh"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Calls

TEST_F(ReferenceRecords, DirectCallsWriteTheInstanceAndItsSignatureOnce) {
  in_function(main_fn);
  defn* f = function("f", 20, {{"n", base(DK_INT)}});
  gen_call(f, nullptr, 0, at(5, 3));
  EXPECT_EQ(out(), "If f\nSG f(int)\nLc main @ 5.3\n");
  gen_call(f, nullptr, 0, at(6, 3));
  EXPECT_EQ(out(), "If f\nLc main @ 6.3\n");
  EXPECT_EQ(gen_use_count(), 2);
  EXPECT_EQ(gen_use_table()[0].kind, 'c');
  // A written name is shown with the plain name until the signature is out.
  defn* g = function("g", 21);
  g->text = pool_strdup("#N#g");
  gen_call(g, nullptr, 0, at(7, 1));
  EXPECT_EQ(out(), "If #N#g g\nSG g()\nLc main @ 7.1\n");
  // The value a function returns.
  gen_call(f, nullptr, 2, at(8, 1));
  EXPECT_EQ(out(), "If f\nLc main \"/f/return\" 8.1\n");
}

TEST_F(ReferenceRecords, CallsThatWriteNothing) {
  in_function(main_fn);
  defn* under = function("_init", 20);
  opt_undefs = 0;
  gen_call(under, nullptr, 0, at(5));
  opt_undefs = 1;
  opt_funcs = 0;
  gen_call(function("f", 21), nullptr, 0, at(5));
  opt_funcs = 1;
  gen_call(nullptr, nullptr, 0, at(5));
  gen.curfile = nullptr;
  gen_call(function("g", 22), nullptr, 0, at(5));
  gen.curfile = src;
  EXPECT_EQ(out(), "");
  EXPECT_EQ(gen_use_count(), 0);
}

// Names met without a declaration, as the front end declares them: an
// undeclared name a function of no file, a member its structure does not
// declare (called) a function pointer of no file. Only a direct call of the
// function names it, through the instance it writes; the member's call and
// read link nothing, and its object is read instead.
TEST_F(ReferenceRecords, NamesMetWithoutADeclaration) {
  in_function(main_fn);
  defn* undeclared = st_add_defn_in_scope(DK_FUNCDECL, name("undeclared"), st_global_scope());
  st_add_typeof(undeclared, functype(base(DK_INT), {}));
  gen_call(undeclared, nullptr, 1, at(5, 4));  // (*undeclared)(x)
  EXPECT_EQ(out(), "");
  gen_call(undeclared, nullptr, 0, at(6, 3));  // undeclared(x)
  EXPECT_EQ(out(), "If undeclared\nSG undeclared()\nLc main @ 6.3\n");
  defn* member = st_add_defn_in_scope(DK_VARDECL, name("caps"), st_global_scope());
  st_add_typeof(member, pointer(functype(base(DK_INT), {})));
  defn* object = variable("ops", base(DK_INT), 1);
  gen_call(member, nullptr, 0, at(7, 9));  // ops.caps(x)
  EXPECT_EQ(out(), "");
  opt_trkmem = 1;
  for (int trkarray : {0, 1}) {
    opt_trkarray = trkarray;
    gen_exprsetsreads(expr(ED_NAME, at(8, 9), name_of(object, 8, 5), nullptr, member));  // ops.caps
    EXPECT_EQ(out(), "LR main ops 8.5\n") << "-trkarray " << trkarray;
  }
  opt_trkmem = 0;
  opt_trkarray = 0;
  gen_exprsetsreads(expr(ED_NAME, at(9, 9), name_of(object, 9, 5), nullptr, member));
  EXPECT_EQ(out(), "LR main ops 9.5\n");
  // A declared variable of no file still names its entity.
  defn* declared = st_add_defn_in_scope(DK_VARIABLE, name("plain"), st_global_scope());
  st_add_typeof(declared, base(DK_INT));
  gen_exprsetsreads(name_of(declared, 10, 1));
  EXPECT_EQ(out(), "LR main plain 10.1\n");
}

// The name of a function head whose declarator declares no function ("j)"
// left at file level by a syntax error) is a declaration of the source's
// file that the parser marks as having no record: read, set or called it
// names nothing. Without the mark the same declaration names its entity.
TEST_F(ReferenceRecords, DeclarationsWithoutARecord) {
  in_function(main_fn);
  defn* head = def(DK_VARDECL, "j", base(DK_INT), at(2, 0), st_global_scope());
  defn* pointer_head = def(DK_VARDECL, "fp", pointer(functype(base(DK_INT), {})), at(3, 0), st_global_scope());
  head->flags |= VAR_NO_RECORD;
  pointer_head->flags |= VAR_NO_RECORD;
  gen_exprsetsreads(name_of(head, 5, 10));
  gen_exprsetsreads(expr(ED_MODIFY, at(6, 3), name_of(head, 6, 3), constant(1)));
  gen_call(pointer_head, nullptr, 0, at(7, 3));
  gen_call(pointer_head, nullptr, 1, at(8, 3));
  EXPECT_EQ(out(), "");
  head->flags &= static_cast<uint8_t>(~VAR_NO_RECORD);
  gen_exprsetsreads(name_of(head, 9, 10));
  EXPECT_EQ(out(), "LR main j 9.10\n");
}

TEST_F(ReferenceRecords, CallsOfStaticFunctions) {
  in_function(main_fn);
  // Defined in the file of the call (also later in it): in the last section.
  defn* later = function("later", 40);
  later->stcl = 2;
  gen_call(later, nullptr, 0, at(5, 3));
  EXPECT_EQ(out(), "Lc main \"|/later\" 5.3\n");
  // Declared in the file of the call.
  defn* decl = def(DK_FUNCDECL, "decl", functype(base(DK_INT), {}), at(2));
  decl->stcl = 2;
  gen_call(decl, nullptr, 0, at(6, 3));
  gen_call(decl, nullptr, 2, at(6, 9));
  EXPECT_EQ(out(), "Lc main \"|/decl\" 6.3\nLc main \"|/decl/return\" 6.9\n");
  // Declared in a header that is not the file of the call: its name.
  filedef* inc = file("decl.h");
  defn* hdecl = def(DK_FUNCDECL, "hdecl", functype(base(DK_INT), {}), at(2, 0, inc));
  hdecl->stcl = 2;
  gen_call(hdecl, nullptr, 0, at(6, 12));
  EXPECT_EQ(out(), "Lc main hdecl 6.12\n");
  // Defined in another file: its path.
  filedef* h = file("other.h");
  defn* other = def(DK_FUNCTION, "other", functype(base(DK_INT), {}), at(3, 0, h));
  other->stcl = 2;
  gen_call(other, nullptr, 0, at(7, 3));
  std::string path = h->name[0] == '/' ? std::string(h->name) : "/" + std::string(h->name);
  EXPECT_EQ(out(), "Lc main \"" + path + "/other\" 7.3\n");
}

TEST_F(ReferenceRecords, CallsThroughPointersAndParameters) {
  defn* cb_holder = function("run", 1, {{"cb", pointer(functype(base(DK_VOID), {}))}});
  defn* cb = st_get_first_defn(gen_params_of(cb_holder));
  in_function(cb_holder);
  // Without -locals a parameter has no entity to call.
  gen_call(cb, cb_holder, 0, at(3, 5));
  EXPECT_EQ(out(), "");
  opt_locals = 1;
  gen_call(cb, cb_holder, 0, at(3, 5));
  gen_call(cb, cb_holder, 2, at(4, 5));
  EXPECT_EQ(out(), "Lc run \"^/cb\" 3.5\nLc run \"^/cb/return\" 4.5\n");
  opt_locals = 0;
  defn* fp = variable("fp", pointer(functype(base(DK_VOID), {})), 1);
  gen_call(fp, nullptr, 1, at(5, 2));
  gen_call(fp, nullptr, 2, at(6, 2));
  EXPECT_EQ(out(), "Lc run fp 5.2\nLc run \"/fp/return\" 6.2\n");
}

TEST_F(ReferenceRecords, BodyReplayedFromAHeaderGetsLinksWithoutPosition) {
  filedef* h = file("h.h");
  defn* inl = def(DK_FUNCTION, "inl", functype(base(DK_INT), {}), at(2, 4, h));
  in_function(inl);
  defn* f = function("f", 1);
  gen_call(f, nullptr, 0, at(9, 3));
  EXPECT_EQ(out(), "If f\nSG f()\nLc inl @\nLq @ | 9.3\n");
  defn* g = variable("g", base(DK_INT), 1);
  gen_exprsetsreads(name_of(g, 9, 7));
  EXPECT_EQ(out(), "LR inl g\nLq g | 9.7\n");
}

TEST_F(ReferenceRecords, FindingTheCallee) {
  in_function(main_fn);
  defn* f = function("f", 30);
  defn* table = variable("table", array(pointer(functype(base(DK_VOID), {})), 4), 1);
  // f(): a name.
  gen_expr_calls(name_of(f, 5, 3), nullptr);
  // table[2](): an array element.
  gen_expr_calls(expr(ED_SUBSCRIPT, at(6, 3), name_of(table, 6, 3), constant(2)), nullptr);
  // g()(): the function pointer a function returns; f()() calls an int,
  // a value with no entity (a functor object's case).
  defn* g = def(DK_FUNCTION, "g", functype(pointer(functype(base(DK_VOID), {})), {}), at(31, 4));
  gen_expr_calls(expr(ED_CALL, at(7, 3), name_of(g, 7, 3)), nullptr);
  gen_expr_calls(expr(ED_CALL, at(7, 9), name_of(f, 7, 9)), nullptr);
  EXPECT_EQ(out(), "If f\nSG f()\nLc main @ 5.3\nLc main table 6.3\nIf g\nSG g()\nLc main \"/g/return\" 7.3\n");
  // A conditional: both branches; nested a hundred thousand deep.
  expdesc* chain = name_of(f, 8, 1);
  for (int i = 0; i < 100000; i++) chain = expr(ED_CONDITIONAL, at(8, 1), name_of(f, 8, 1), chain);
  gen_expr_calls(chain, nullptr);
  EXPECT_EQ(occurrences(out(), "Lc main @ 8.1\n"), 100001u);
}

// ---------------------------------------------------------------------------
// Function pointers and forward references

TEST_F(ReferenceRecords, TableOfFunctionPointersCompletesItsForwardReferences) {
  defn* f = function("f", 1);
  defn* g = function("g", 2);
  defn* table = variable("table", array(pointer(functype(base(DK_VOID), {})), -1), 3);
  gen_fref(f, nullptr, at(3, 30), nullptr);
  gen_fref(g, nullptr, at(3, 33), nullptr);
  EXPECT_EQ(out(), "");
  gen_complete_frefs(table, 1, nullptr);
  // Newest first.
  EXPECT_EQ(out(),
            "Lc table g 3.33\nLq table | 3.33\nLq g | 3.33\n"
            "Lc table f 3.30\nLq table | 3.30\nLq f | 3.30\n");
  gen_complete_frefs(table, 1, nullptr);
  EXPECT_EQ(out(), "");
  // The element paths of its braced list: each number is an element of
  // the table, which is the pointer called.
  defn* grid = variable("grid", array(array(pointer(functype(base(DK_VOID), {})), 2), 2), 4);
  gen_fref(f, nullptr, at(4, 30), "1.2");
  gen_fref(g, nullptr, at(4, 33), "2.1");
  gen_complete_frefs(grid, 1, nullptr);
  EXPECT_EQ(out(),
            "Lc grid g 4.33\nLq grid | 4.33\nLq g | 4.33\n"
            "Lc grid f 4.30\nLq grid | 4.30\nLq f | 4.30\n");
}

TEST_F(ReferenceRecords, DroppedForwardReferencesAreAnsweredAndCompletedLater) {
  defn* f = function("f", 1);
  defn* p = variable("p", pointer(functype(base(DK_VOID), {})), 3);
  gen_fref(f, nullptr, at(3, 20), nullptr);
  PoolList* detached = gen_drop_frefs();
  ASSERT_NE(detached, nullptr);
  EXPECT_EQ(lst_count(detached), 1);
  EXPECT_EQ(gen_drop_frefs(), nullptr);
  gen_complete_frefs(p, 1, nullptr);
  EXPECT_EQ(out(), "");
  gen_complete_frefs(p, 0, detached);
  EXPECT_EQ(out(), "Lc p f 3.20\nLq p | 3.20\nLq f | 3.20\n");
}

TEST_F(ReferenceRecords, ForwardReferencesWithMemberPaths) {
  defn* f = function("f", 1);
  typedecl* fptr = pointer(functype(base(DK_VOID), {}));
  defn* ops = aggregate("ops", DK_STRUCT, {{"size", base(DK_INT)}, {"run", fptr}}, at(2));
  defn* table = variable("t", array(ops, 2), 5);
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      // Each number takes one level: the element's index, then the
      // member: the second member of the second element.
      {"2.2", "Lc run f 5.10\nLq run | 5.10\nLq f | 5.10\n"},
      // A number that selects no member, a level that is no aggregate.
      {"1.3", ""},
      {"1.0", ""},
      {"1.2.1", ""},
      // An element, or a member, that holds no function pointer: read.
      {"2", "LR . f 5.10\n"},
      {"1.1", "LR . f 5.10\n"},
      // A plain reference: read.
      {"P", "LR . f 5.10\n"},
  };
  for (const Case& c : cases) {
    gen_fref(f, nullptr, at(5, 10), c.text);
    gen_complete_frefs(table, 1, nullptr);
    EXPECT_EQ(out(), c.expected) << c.text;
  }
  // Without a completing definition: a read from the current function.
  in_function(main_fn);
  gen_fref(f, nullptr, at(6, 2), nullptr);
  gen_complete_frefs(nullptr, 1, nullptr);
  EXPECT_EQ(out(), "LR main f 6.2\n");
  EXPECT_EQ(gen_use_count(), 1);
  // A completing definition that holds no function pointer: a read.
  gen_fref(f, nullptr, at(6, 9), nullptr);
  gen_complete_frefs(variable("count", base(DK_INT), 6), 1, nullptr);
  EXPECT_EQ(out(), "LR main f 6.9\n");
  // What is queued: functions, declarations, function pointers, macros.
  gen_fref(variable("plain", base(DK_INT), 7), nullptr, at(7), nullptr);
  EXPECT_EQ(gen_drop_frefs(), nullptr);
}

TEST_F(ReferenceRecords, FunctionsAssignedPassedAndReturned) {
  in_function(main_fn);
  defn* f = function("f", 1);
  defn* local = variable("fp", pointer(functype(base(DK_VOID), {})), 3, locals());
  gen_fptr_set(local, f, at(4, 8), 0);
  // Without -locals a local has no entity to link.
  EXPECT_EQ(out(), "");
  opt_locals = 1;
  gen_fptr_set(local, f, at(4, 8), 0);
  EXPECT_EQ(out(), "Lc ^/fp f 4.8\nLq f | 4.8\n");
  opt_locals = 0;
  // fp = (g, f): the chain through a sequence and an assignment.
  defn* g = function("g", 2);
  defn* global = variable("gp", pointer(functype(base(DK_VOID), {})), 2);
  expdesc* seq = expr(ED_SEQUENCE, at(5, 1), expr(ED_MODIFY, at(5, 1), name_of(global, 5, 1), name_of(g, 5, 6)),
                      name_of(f, 5, 9));
  EXPECT_EQ(gen_fptr_chain(global, seq), 1);
  EXPECT_EQ(out(), "Lc gp g 5.6\nLq gp | 5.6\nLq g | 5.6\n");
  EXPECT_EQ(gen_fptr_chain(global, constant(3)), 0);
  EXPECT_EQ(gen_fptr_chain(f, name_of(g, 5, 1)), 0);
  // apply(f, gp): the first argument by name, the second through a pointer.
  defn* apply = function("apply", 10, {{"a", pointer(functype(base(DK_VOID), {}))},
                                       {"b", pointer(functype(base(DK_VOID), {}))}});
  PoolList* args = lst_append(nullptr, ListValue(f));
  lst_append(args, ListValue(global));
  lst_append(args, ListValue(nullptr));
  // The argument slots are entities only under -locals.
  gen_fptrcall(apply, args, at(6, 1));
  EXPECT_EQ(out(), "");
  opt_locals = 1;
  gen_fptrcall(apply, args, at(6, 1));
  opt_locals = 0;
  EXPECT_EQ(out(), "Lc /apply/@1 f 6.1\nLc /apply/@2 gp 6.1\nLc gp /apply/@2 6.1\n");
  // apply(args, f), `args` met without a declaration (the name of a pack,
  // whose parameter is declared as "..."): its slot links nothing.
  defn* undeclared = st_add_defn_in_scope(DK_FUNCDECL, name("args"), st_global_scope());
  st_add_typeof(undeclared, functype(base(DK_INT), {}));
  PoolList* unknown_first = lst_append(nullptr, ListValue(undeclared));
  lst_append(unknown_first, ListValue(f));
  opt_locals = 1;
  gen_fptrcall(apply, unknown_first, at(6, 20));
  opt_locals = 0;
  EXPECT_EQ(out(), "Lc /apply/@2 f 6.20\n");
  // gp = h(): the pointer calls what h returns.
  defn* h = def(DK_FUNCTION, "h", functype(pointer(functype(base(DK_VOID), {})), {}), at(50, 4));
  h->stcl = 2;
  gen_call_retval(expr(ED_MODIFY, at(7, 1), name_of(global, 7, 1), expr(ED_CALL, at(7, 6), name_of(h, 7, 6))));
  EXPECT_EQ(out(), "Lc gp \"|/h/return\" 7.6\n");
  // gp = v(), v returning an int or a void pointer: no return entity to name.
  for (symrec* result : {static_cast<symrec*>(base(DK_INT)), static_cast<symrec*>(pointer(base(DK_VOID)))}) {
    defn* v = def(DK_FUNCTION, "v", functype(result, {}), at(51, 4));
    gen_call_retval(expr(ED_MODIFY, at(7, 1), name_of(global, 7, 1), expr(ED_CALL, at(7, 6), name_of(v, 7, 6))));
    EXPECT_EQ(out(), "");
  }
  // A function returning a function pointer.
  defn* result = variable("r", pointer(functype(base(DK_VOID), {})), 8);
  gen_fptr_return(main_fn, result, at(8, 2));
  EXPECT_EQ(out(), "Cp ^/return\nLc @ r 8.2\n");
}

TEST_F(ReferenceRecords, FunctionsNamedWithoutACall) {
  in_function(main_fn);
  defn* f = function("f", 1);
  gen_readref2(f, nullptr, at(4, 9));
  EXPECT_EQ(out(), "LR main f 4.9\n");
  EXPECT_EQ(gen_use_table()[0].kind, 'i');
  opt_vars = 0;
  gen_readref2(f, nullptr, at(4, 9));
  opt_vars = 1;
  gen_readref2(variable("v", base(DK_INT), 1), nullptr, at(4, 9));
  // A name met without declaration has no entity to name.
  defn* unknown = st_add_defn_in_scope(DK_FUNCDECL, name("NULL"), st_global_scope());
  gen_readref2(unknown, nullptr, at(4, 9));
  gen_fref(unknown, nullptr, at(4, 12), nullptr);
  gen_complete_frefs(nullptr, 1, nullptr);
  EXPECT_EQ(out(), "");
}

// A function pointer named in an expression (compared with 0, say) is
// read by the set/read walk of that expression; its completed reference
// only records the use, so the read is linked once.
TEST_F(ReferenceRecords, FunctionPointerNamedInAnExpressionIsReadOnce) {
  in_function(main_fn);
  defn* p = variable("p", pointer(functype(base(DK_VOID), {})), 1);
  gen_fref(p, nullptr, at(4, 8), nullptr);
  gen_complete_frefs(nullptr, 1, nullptr);
  EXPECT_EQ(out(), "");
  EXPECT_EQ(gen_use_count(), 1);
  gen_exprsetsreads(name_of(p, 4, 8));
  EXPECT_EQ(out(), "LR main p 4.8\n");
}

TEST_F(ReferenceRecords, OverridesNameTheBaseMember) {
  LanguageFlags = LF_CPP;
  defn* base_class = aggregate("B", DK_CLASS, {}, at(1));
  defn* derived = aggregate("D", DK_CLASS, {}, at(5));
  scope* bs = static_cast<typedecl*>(base_class->typeof)->defof;
  scope* ds = static_cast<typedecl*>(derived->typeof)->defof;
  ds->derived = lst_append(nullptr, ListValue(bs));
  defn* bf = def(DK_FUNCTION, "f", functype(base(DK_VOID), {}), at(2), bs);
  bf->declin = base_class;
  bf->text = pool_strdup("#B::#f(#A#E)");
  defn* df = def(DK_FUNCTION, "f", functype(base(DK_VOID), {}), at(6), ds);
  df->declin = derived;
  df->text = pool_strdup("#D::#f(#A#E)");
  EXPECT_EQ(Overrides(df), 1);
  EXPECT_EQ(out(), "Lo #D::#f(#A#E) #B::#f(#A#E)\n");
  df->text = pool_strdup("#D::#f(#Aint#E)");
  EXPECT_EQ(Overrides(df), 0);
  EXPECT_EQ(out(), "");
}

TEST_F(ReferenceRecords, TypeTests) {
  typedecl* fn = functype(base(DK_VOID), {});
  EXPECT_EQ(gen_IsFptrType(pointer(fn)), 1);
  EXPECT_EQ(gen_IsFptrType(array(pointer(fn), 2)), 0);
  EXPECT_EQ(gen_IsFptrType(reference(fn)), 1);
  EXPECT_EQ(gen_IsFptrType(pointer(base(DK_VOID))), 0);
  opt_voidfptr = 1;
  EXPECT_EQ(gen_IsFptrType(pointer(base(DK_VOID))), 1);
  opt_voidfptr = 0;
  defn* grid = variable("grid", array(array(base(DK_INT), 3), 3), 1);
  defn* row = variable("row", array(base(DK_INT), 3), 1);
  EXPECT_EQ(gen_IsTwoLevelType(name_of(grid, 1, 1)), 1);
  EXPECT_EQ(gen_IsTwoLevelType(name_of(row, 1, 1)), 0);
  expdesc* element = expr(ED_SUBSCRIPT, at(2), expr(ED_SUBSCRIPT, at(2), name_of(grid, 2, 1), constant(1)), constant(2));
  EXPECT_EQ(gen_DFIexprdef(element, 1), grid);
  defn* scalar = variable("x", base(DK_INT), 1);
  EXPECT_EQ(gen_DFIexprdef(name_of(scalar, 1, 1), 0), scalar);
  EXPECT_EQ(gen_DFIexprdef(name_of(scalar, 1, 1), 1), nullptr);
}

// ---------------------------------------------------------------------------
// Macro uses

TEST_F(ReferenceRecords, MacroUsesInAndOutsideFunctions) {
  defn* m = macro("M", 1);
  in_function(main_fn);
  gen_macrouse(m, at(4, 9), 0);
  EXPECT_EQ(out(), "Lc main \"|/M@1\" 4.9\n");
  // A test of whether it is defined: a use at the position.
  gen_macrouse(m, at(5, 8), 3);
  EXPECT_EQ(out(), "Lq \"|/M@1\" | 5.8\n");
  // Outside functions: from the file's section; the scanner's uses wait
  // for the declaration they stand in.
  fake_parser.function = nullptr;
  fake_parser.block_depth = 0;
  gen_macrouse(m, at(6, 3), 1);
  EXPECT_EQ(out(), "Lc | \"|/M@1\" 6.3\n");
  gen_macrouse(m, at(7, 12), 0);
  EXPECT_EQ(out(), "");
  gen_complete_frefs(variable("v", base(DK_INT), 7), 1, nullptr);
  EXPECT_EQ(out(), "Lc | \"|/M@1\" 7.12\n");
  // Defined in another file: its path.
  filedef* h = file("h.h");
  defn* hm = macro("HM", 3, h);
  gen_macrouse(hm, at(8, 1), 1);
  std::string path = h->name[0] == '/' ? std::string(h->name) : "/" + std::string(h->name);
  EXPECT_EQ(out(), "Lc | \"" + path + "/HM@3\" 8.1\n");
}

TEST_F(ReferenceRecords, MacroUsesThatWriteNothing) {
  defn* m = macro("M", 1);
  m->body->flags |= MB_BUILTIN;
  gen_macrouse(m, at(4), 1);
  m->body->flags = 0;
  opt_macs = 0;
  gen_macrouse(m, at(4), 1);
  gen_undefmacroref("X", at(4));
  opt_macs = 1;
  opt_fptronly = 1;
  gen_undefmacroref("X", at(4));
  opt_fptronly = 0;
  EXPECT_EQ(out(), "");
}

TEST_F(ReferenceRecords, NamesTestedThatAreNoMacros) {
  gen_undefmacroref("NOT_A_MACRO", at(2, 7));
  EXPECT_EQ(out(), "Im NOT_A_MACRO@0 NOT_A_MACRO\nLq @ | 2.7\n");
  // A macro record that was never defined has no written name.
  defn* never = st_add_macro(name("NEVER"));
  gen_macrouse(never, at(3, 8), 3);
  EXPECT_EQ(out(), "Im NEVER@0 NEVER\nLq @ | 3.8\n");
}

TEST_F(ReferenceRecords, EnclosingMacroUnderEncmac) {
  defn* inner = macro("INNER", 1);
  defn* outer = macro("OUTER", 2);
  outer->body->text = pool_strdup("INNER +\x1A INNERX +\x1A INNER INNER");
  in_function(main_fn);
  opt_encmac = 1;
  static defn* enclosing;
  enclosing = outer;
  gen_hooks.enclosing_macro = [] { return enclosing; };
  gen_macrouse(inner, at(9, 4), 0);
  // Lines 2 and 4 of the body: the word, once per line.
  EXPECT_EQ(out(), "Lc OUTER@2 \"|/INNER@1\" 2.0\nLc OUTER@2 \"|/INNER@1\" 4.0\n");
  // Outside an expansion: an ordinary use.
  enclosing = nullptr;
  gen_macrouse(inner, at(9, 4), 0);
  EXPECT_EQ(out(), "Lc main \"|/INNER@1\" 9.4\n");
}

// ---------------------------------------------------------------------------
// Type uses and type references

TEST_F(ReferenceRecords, QueuedTypeUsesAreWrittenNewestFirst) {
  in_function(main_fn);
  defn* t1 = def(DK_TYPEDEF, "T1", base(DK_INT), at(1));
  defn* t2 = def(DK_TYPEDEF, "T2", base(DK_INT), at(1));
  gen_addtypeuse(t1, at(4, 2));
  gen_addtypeuse(t2, at(5, 2));
  EXPECT_EQ(out(), "");
  gen_flush_typeuses();
  EXPECT_EQ(out(), "Lh \"main\" \"T2\" 5.2\nLh \"main\" \"T1\" 4.2\n");
  gen_flush_typeuses();
  EXPECT_EQ(out(), "");
  opt_types = 0;
  gen_addtypeuse(t1, at(4, 2));
  opt_types = 1;
  gen_flush_typeuses();
  EXPECT_EQ(out(), "");
}

TEST_F(ReferenceRecords, TypeReferencesOfAnExpression) {
  in_function(main_fn);
  defn* t = def(DK_TYPEDEF, "size_type", base(DK_UINT), at(1));
  defn* x = variable("x", base(DK_INT), 1);
  // (size_type)x + sizeof(size_type)
  expdesc* e = expr(ED_SEQUENCE, at(3), expr(ED_NAME, at(3, 2), name_of(x, 3, 12), nullptr, t),
                    name_of(t, 3, 23));
  gen_expr_typerefs(e);
  EXPECT_EQ(out(), "Lq \"size_type\" | 3.2\nLq \"x\" | 3.12\nLq \"size_type\" | 3.23\n");
  // A sum of a hundred thousand terms.
  expdesc* sum = name_of(t, 4, 1);
  for (int i = 0; i < 100000; i++) sum = expr(ED_SEQUENCE, at(4), sum, expr(ED_CONST_INDEX, at(4)));
  gen_expr_typerefs(sum);
  EXPECT_EQ(occurrences(out(), "Lq"), 1u);
  opt_vars = 0;
  gen_expr_typerefs(e);
  EXPECT_EQ(out(), "");
}

TEST_F(ReferenceRecords, DeclaredByLink) {
  defn* d = function("f", 3);
  defn* tag = aggregate("s", DK_STRUCT, {}, at(1));
  gen_declref(d, tag, at(3, 1));
  EXPECT_EQ(out().substr(0, 2), "It");
  EXPECT_NE(tag->text, nullptr);
  gen_declref(d, tag, at(3, 1));
  EXPECT_EQ(out(), std::string("Ld f ") + tag->text + " 3.1\n");
  gen_declref(d, nullptr, at(3, 1));
  EXPECT_EQ(out(), "");
}

// ---------------------------------------------------------------------------
// Set and read links

TEST_F(ReferenceRecords, AssignmentSetsTheLeftAndReadsTheRight) {
  in_function(main_fn);
  defn* x = variable("x", base(DK_INT), 1);
  defn* y = variable("y", base(DK_INT), 1);
  gen_exprsetsreads(expr(ED_MODIFY, at(4, 3), name_of(x, 4, 3), name_of(y, 4, 7)));
  EXPECT_EQ(out(), "LS main x 4.3\nLR main y 4.7\n");
  // x ? y : x, with the condition first.
  expdesc* cond = expr(ED_CONDITIONAL, at(5), name_of(y, 5, 5), name_of(x, 5, 9));
  cond->cond = name_of(x, 5, 1);
  gen_exprsetsreads(cond);
  EXPECT_EQ(out(), "LR main x 5.1\nLR main y 5.5\nLR main x 5.9\n");
  // A call reads its callee's arguments.
  defn* f = function("f", 30);
  gen_exprsetsreads(expr(ED_CALL, at(6, 1), name_of(f, 6, 1), expr(ED_ARG, at(6, 3), name_of(y, 6, 3))));
  EXPECT_EQ(out(), "LR main y 6.3\n");
}

TEST_F(ReferenceRecords, LocalsAreLinkedOnlyUnderLocals) {
  in_function(main_fn);
  defn* local = variable("n", base(DK_INT), 3, locals());
  expdesc* set = expr(ED_MODIFY, at(4, 3), name_of(local, 4, 3), constant(1));
  gen_exprsetsreads(set);
  EXPECT_EQ(out(), "");
  opt_locals = 1;
  gen_exprsetsreads(set);
  EXPECT_EQ(out(), "LS main /main/n 4.3\n");
  gen.samefile = 1;
  gen_exprsetsreads(set);
  EXPECT_EQ(out(), "LS ^ ^/n 4.3\n");
  gen.samefile = 0;
  opt_locals = 0;
  // A static local lies in a body too: without -locals its function holds
  // only a has-type link for it, so no link may name it.
  defn* counter = variable("counter", base(DK_INT), 3, locals());
  counter->stcl = 2;
  gen_exprsetsreads(name_of(counter, 5, 1));
  EXPECT_EQ(out(), "");
  opt_locals = 1;
  gen_exprsetsreads(name_of(counter, 5, 1));
  EXPECT_EQ(out(), "LR main counter 5.1\n");
  opt_locals = 0;
}

TEST_F(ReferenceRecords, ArrayElementsUnderTrkarray) {
  in_function(main_fn);
  defn* a = variable("a", array(base(DK_INT), 10), 1);
  defn* i = variable("i", base(DK_INT), 1);
  expdesc* a3 = expr(ED_SUBSCRIPT, at(4, 3), name_of(a, 4, 3), constant(3));
  expdesc* ai = expr(ED_SUBSCRIPT, at(5, 3), name_of(a, 5, 3), name_of(i, 5, 5));
  // Without -trkarray: the array itself.
  gen_exprsetsreads(expr(ED_MODIFY, at(4, 3), a3, constant(0)));
  EXPECT_EQ(out(), "LS main a 4.3\n");
  opt_trkarray = 1;
  gen_exprsetsreads(expr(ED_MODIFY, at(4, 3), a3, constant(0)));
  EXPECT_EQ(out(), "Iv /a/a[3]\nLS main @ 4.3\nLS @ a 4.3\n");
  gen_exprsetsreads(ai);
  EXPECT_EQ(out(), "Iv /a/a[]\nLR main @ 5.3\nLR @ a 5.3\nLR main i 5.5\n");
}

TEST_F(ReferenceRecords, ElementAndMemberPathsAreBounded) {
  in_function(main_fn);
  opt_trkarray = 1;
  opt_trkmem = 1;
  // Forty subscripts: the chain keeps 32 levels, none of which reaches the
  // variable, so nothing is linked.
  symrec* type = base(DK_INT);
  for (int i = 0; i < 40; i++) type = array(type, 2);
  defn* deep = variable("deep", type, 1);
  expdesc* e = name_of(deep, 3, 1);
  for (int i = 0; i < 40; i++) e = expr(ED_SUBSCRIPT, at(3, 1), e, constant(1));
  EXPECT_EQ(gen_varaccess(e, 1), 0);
  // Thirty-one subscripts fit.
  e = name_of(deep, 4, 1);
  for (int i = 0; i < 31; i++) e = expr(ED_SUBSCRIPT, at(4, 1), e, constant(1));
  EXPECT_EQ(gen_varaccess(e, 2), 1);
  std::string text = out();
  EXPECT_EQ(occurrences(text, "Iv /deep/deep[1]"), 31u);
  EXPECT_NE(text.find("LS main @ 4.1\n"), std::string::npos);
  opt_trkarray = 0;
  // Under -trkmem alone: member selections up to 20 levels.
  defn* s = variable("s", base(DK_INT), 1);
  defn* m = def(DK_STRUCTMEMB, "m", base(DK_INT), at(1));
  m->text = pool_strdup("/#t/m");
  expdesc* sel = name_of(s, 5, 1);
  sel = expr(ED_NAME, at(5, 3), sel, nullptr, m);
  EXPECT_EQ(gen_varaccess(sel, 1), 1);
  // The member entity the definition of s wrote: the path and the
  // member's written name.
  EXPECT_EQ(out(), "LR main /s./#t/m 5.3\n");
  for (int i = 0; i < 25; i++) sel = expr(ED_NAME, at(5, 3), sel, nullptr, m);
  EXPECT_EQ(gen_varaccess(sel, 1), 0);
  EXPECT_EQ(out(), "");
  opt_trkmem = 0;
}

// Under -trkmem each level of a selection is named by the path of plain
// names and the member's written name, which the loader walks to the
// member's entity: the selection as deep as it goes is the access, also
// into a member of a named aggregate (box.corner.x is an access of x); with
// -trkarray as well such a level is made an element path of its own ("Iv").
TEST_F(ReferenceRecords, MemberPathsNameTheMembersTheDefinitionWrote) {
  in_function(main_fn);
  defn* point = aggregate("point", DK_STRUCT, {{"x", base(DK_INT)}}, at(1));
  defn* shape = aggregate("shape", DK_STRUCT, {{"corner", rename(point)}}, at(2));
  defn* box = variable("box", rename(shape), 4);
  auto member = [&](const char* plain, const char* written, symrec* type) {
    defn* m = def(DK_STRUCTMEMB, plain, type, at(2));
    m->text = pool_strdup(written);
    return m;
  };
  defn* x = member("x", "/#point/x", base(DK_INT));
  defn* corner = member("corner", "/#shape/corner", rename(point));
  defn* in = member("in", "/#shape/in", base(DK_STRUCT));  // of an unnamed struct
  defn* y = member("y", "/#shape/y", base(DK_INT));
  auto select = [&](expdesc* object, defn* m, int column) { return expr(ED_NAME, at(5, column), object, nullptr, m); };
  expdesc* corner_x = select(select(name_of(box, 5, 4), corner, 8), x, 15);
  expdesc* in_y = select(select(name_of(box, 5, 4), in, 8), y, 11);
  opt_trkmem = 1;
  EXPECT_EQ(gen_varaccess(corner_x, 2), 1);
  EXPECT_EQ(out(), "Lq /box./#shape/corner | 5.8\nLS main /box./#shape/corner\nLS main /box.corner./#point/x 5.15\n");
  EXPECT_EQ(gen_varaccess(in_y, 1), 1);
  EXPECT_EQ(out(), "Lq /box./#shape/in | 5.8\nLR main /box./#shape/in\nLR main /box.in./#shape/y 5.11\n");
  opt_trkarray = 1;
  EXPECT_EQ(gen_varaccess(corner_x->ed1, 2), 1);
  EXPECT_EQ(out(), "LS main /box/box./#shape/corner 5.8\nLS /box/box./#shape/corner /#shape/corner\n"
                   "Lq /#shape/corner | 5.8\n");
  EXPECT_EQ(gen_varaccess(corner_x, 2), 1);
  EXPECT_EQ(out(),
            "Iv /box/box.corner.x\nLS main /box/box.corner.x 5.15\n"
            "LS /box/box.corner.x /#shape/corner\nLq /#shape/corner | 5.8\n"
            "LS /box/box.corner.x /#point/x\nLq /#point/x | 5.15\n");
  EXPECT_EQ(gen_varaccess(in_y, 1), 1);
  EXPECT_EQ(occurrences(out(), "LR main /box/box.in./#shape/y 5.11\n"), 1u);
  opt_trkarray = 0;
  opt_trkmem = 0;
}

TEST_F(ReferenceRecords, UnknownDescriptorIsAnInternalError) {
  in_function(main_fn);
  gen_exprsetsreads(expr(42, at(3)));
  EXPECT_NE(messages().find("unexpected expression desc2 42"), std::string::npos);
  EXPECT_NE(messages().find("internal error"), std::string::npos);
}

TEST_F(ReferenceRecords, LongExpressionsDoNotDeepenTheStack) {
  in_function(main_fn);
  defn* x = variable("x", base(DK_INT), 1);
  defn* y = variable("y", base(DK_INT), 1);
  // x = y + y + ... (a hundred thousand terms, nested to the left).
  expdesc* sum = name_of(y, 4, 1);
  for (int i = 0; i < 100000; i++) sum = expr(ED_SEQUENCE, at(4), sum, name_of(y, 4, 1));
  gen_exprsetsreads(expr(ED_MODIFY, at(4), name_of(x, 4, 1), sum));
  std::string text = out();
  EXPECT_EQ(occurrences(text, "LR main y 4.1\n"), 100001u);
  EXPECT_EQ(text.substr(0, 14), "LS main x 4.1\n");
}

}  // namespace
