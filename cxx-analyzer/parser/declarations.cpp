// Definitions from declarators and declaration lists.
#include "declarations.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "calls.h"
#include "diag.h"
#include "filedef.h"
#include "include_directives.h"
#include "option_words.h"
#include "parser.h"
#include "pool.h"
#include "streams.h"
#include "token.h"
#include "token_queue.h"
#include "type_queries.h"
#include "type_services.h"
#include "writer.h"

// Turns parsed specifiers and declarators into symbol-table definitions and hands most of them to
// the writer. A declaration list first settles its specifier type, then sends its declarators
// through sem_build_defn, which joins base and declarator types, picks the definition kind from
// the context and runs the initializer check for variables, members and parameters. Function heads
// take the same route but leave a scope open for the body. The routines share the current scope,
// sem_cur_class, cur_function and two stacks; sem_declarations_init and sem_reset_template_state
// clear the state kept here between compilations.
int32_t inline_tag_flag = 0;
scope* std_typedef_scope = nullptr;
int32_t sem_block_depth = 0;
int32_t sem_enum_depth = 0;

namespace {

bool tracing() { return maint_bit(2); }
unsigned long addr(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }
bool cplusplus() { return (LanguageFlags & LF_ANY_CPP) != 0; }

typedecl* full_type(symrec* x) { return sem_typeof(x); }


// Renames are looked through first, so a declarator that gets its function type from a typedef
// name counts as a function too.
bool is_function_type(typedecl* t) {
  typedecl* r = sem_skip_renames_no_ref(t);
  return r && r->kind == DK_FUNCTYPE;
}

// The function or function declaration of that name in the scope.
defn* function_in_scope(const char* name, scope* sc) {
  for (defn* d = st_get_defn_in_scope(name, sc, 0, 0); d; d = st_get_next_defn(d))
    if (d->kind == DK_FUNCTION || d->kind == DK_FUNCDECL) return d;
  return nullptr;
}

defn* variable_in_global_scope(const char* name) {
  scope* g = st_global_scope();
  // An extern declaration is a DK_VARDECL and does not count; the scope test makes sure the
  // variable found belongs to the global scope itself.
  for (defn* d = st_get_defn_in_scope(name, g, 0, 0); d; d = st_get_next_defn(d))
    if (d->kind == DK_VARIABLE && d->defin == g) return d;
  return nullptr;
}

void set_pos(symrec* r, SourcePos pos) { st_set_pos(r, pos.file, pos.line, pos.column); }

// The function type a function head's declarator declares (that of the
// elements of an array of functions); null when it declares no function.
typedecl* head_function_type(const DeclValue* d) {
  // Looks at the declarator's own type alone: a function type that comes from a typedef in the
  // specifiers is not found here, although is_function_type accepts it.
  typedecl* f = d->dtype;
  if (f && f->kind == DK_ARRAY) f = st_as_typedecl(f->typeof);
  return f && f->kind == DK_FUNCTYPE ? f : nullptr;
}

// A function head whose declarator declares no function still enters its
// name, and the writer writes no record for it: its uses may name nothing.
// A typedef stands for its type, as one the token layer makes does.
void mark_unrecorded(defn* def) {
  if (def->kind == DK_VARDECL) def->flags |= VAR_NO_RECORD;
  if (def->kind == DK_TYPEDEF) def->flags |= TYPEDEF_STAND_IN;
}

typedecl* new_pointer_to(symrec* referred) {
  typedecl* p = st_add_typedecl(DK_POINTER);
  st_add_typeof(p, referred);
  return p;
}

// The type an "auto" variable takes from its initializer's. The variable
// holds a copy of the value: a reference gives the type it refers to, an
// array a pointer to its element, a function a pointer to the function (no
// variable has a reference, array or function type from "auto" alone). A
// name nothing declares has the implicit "int()" of an undeclared function,
// which says nothing about the value, and an expression of unknown type
// gives none either: such a variable has no type.
typedecl* auto_deduced_type(typedecl* init) {
  // The comparison is by address, so it catches the shared record that sem_declare_unknown_member
  // hands out, not another record that also describes int().
  if (!init || init == type_int_fn) return nullptr;
  if (init->kind == DK_REFERENCE) init = st_as_typedecl(init->typeof);
  typedecl* behind = sem_skip_renames_no_ref(init);
  if (!behind) return init;
  // The array case points to the element type found behind any typedef. The function case below
  // points to init itself, so a typedef name stays visible in the pointer's type.
  if (behind->kind == DK_ARRAY) return new_pointer_to(behind->typeof);
  if (behind->kind == DK_FUNCTYPE) return new_pointer_to(init);
  return init;
}

// The position at the last character of a name that starts at `pos`.
SourcePos name_end(SourcePos pos, const char* name) {
  size_t n = name ? std::strlen(name) : 0;
  // A three-letter name at column 5 ends at 5 + 3 - 1 = 7. An empty name must leave the position
  // alone, or the column would step back by one.
  if (n > 0) pos.column += static_cast<int32_t>(n) - 1;
  return pos;
}

// The current definition context: the class whose body is being declared.
defn* definition_context() { return sem_cur_class; }

// The growable stacks of the parser state.
std::vector<int> linkage_stack;
std::vector<scope*> class_bodies;

// The counter of generated functions runs over the whole process.
int generated_functions = 1;

// Member names that every template type parameter is taken to have, so that a use such as
// T::value_type finds something. sem_template_std_typedefs enters "size_type" as an integer and
// the others as classes.
const char* const kStdTypedefNames[] = {
    "allocator_type", "argument_type", "first_argument_type", "second_argument_type", "return_type",
    "result_type", "value_type", "size_type", "iterator", "const_iterator", "state_type", "int_type",
    "char_type", "pos_type", "off_type", "iterator_category", "distance_type", "difference_type",
    "const_pointer", "reference", "const_reference", "_OwnerClass", "AutoCriticalSection", "KeyType",
    "_CreatorClass", "__ATL_PROP_NOTIFY_EVENT_CLASS", "ObjectLock", "_BindType", "_ThreadModel",
};

}  // namespace

// ---------------------------------------------------------------------------
// Parser state.

void sem_linkage_push(int value) { linkage_stack.push_back(value); }
void sem_linkage_pop() {
  // Popping an empty stack does nothing: error recovery may have cleared it while a linkage block
  // was still open, and the end of that block still pops.
  if (!linkage_stack.empty()) linkage_stack.pop_back();
}
int sem_linkage_top() { return linkage_stack.empty() ? 0 : linkage_stack.back(); }
void sem_linkage_clear() { linkage_stack.clear(); }

void sem_class_body_push(scope* sc) { class_bodies.push_back(sc); }
void sem_class_body_pop() {
  if (!class_bodies.empty()) class_bodies.pop_back();
}
scope* sem_class_body_top() { return class_bodies.empty() ? nullptr : class_bodies.back(); }
void sem_class_body_clear() { class_bodies.clear(); }

// std_typedef_scope is left to sem_reset_template_state. The counter of generated functions is not
// reset either, so its numbers run on into the next compilation.
void sem_declarations_init() {
  inline_tag_flag = 0;
  sem_block_depth = 0;
  sem_enum_depth = 0;
  sem_linkage_clear();
  sem_class_body_clear();
}

void sem_count_statement() {
  if (lx_pos.file) lx_pos.file->stmtcnt++;
}

// ---------------------------------------------------------------------------
// Definitions from declarators.

defn* sem_build_defn(DeclSpec* ds, DeclValue* d, int context) {
  // An unnamed declarator, such as a parameter given by its type alone, gets the empty string, so
  // the name tests below need no null check.
  const char* name = d->name ? d->name : "";
  typedecl* base = ds->typedecl;
  if (tracing())
    trace_line("sem_build_defn: %s(%lx) context=%d kind(ds->typedecl)=%d", name, addr(d), context,
               base ? base->kind : 0);
  bool implicit_return = false;
  if (!base) {
    // A friend declaration without a type refers to a global entity. The first global definition
    // of the name is marked as a friend, or a new tag stands in for it; the declarator's type
    // plays no part.
    if (ds->storage == SC_FRIEND) {
      defn* g = st_get_defn_in_scope(name, st_global_scope(), 0, 0);
      if (!g) {
        g = st_add_defn_in_scope(DK_TAG, name, st_global_scope());
        set_pos(g, d->pos);
      }
      g->stcl = SC_FRIEND;
      qcm_addop(g);
      return g;
    }
    // Implicit int: a record of its own, so that the declaration's
    // qualifiers never reach the shared one.
    base = sem_copy_type(type_int);
    if (d->dtype && d->dtype->kind == DK_FUNCTYPE && *name) {
      // A leading '@' marks a constructor or conversion function and '~' a destructor. These have
      // no written result type, so it is supplied here; the remaining names count as functions
      // with implicit int.
      if (name[0] == '@') {
        if (d->is_conversion && d->ctor_type) {
          base = d->ctor_type;
        } else {
          base = st_add_typedecl(DK_RENAME);
          // Inside a class body the constructor's result is the class being declared. For A::A()
          // outside one, sem_cur_class is null and the qualifier supplies A.
          defn* cls = definition_context() ? definition_context() : d->qual;
          st_add_typeof(base, cls);
        }
      } else if (name[0] == '~') {
        base = type_void;
      } else {
        implicit_return = true;
      }
    }
  }
  // A destructor's result is the shared void record, never qualified.
  if (base != type_void) base->qual = static_cast<signed char>(ds->cv);
  typedecl* type = sem_attach_base_type(d->dtype, base);

  defn* def = nullptr;
  if (ds->is_typedef) {
    def = st_add_defn(DK_TYPEDEF, name);
    st_add_typeof(def, type);
    // For an enumeration the link runs both ways: the type record also points back to the typedef
    // that names it.
    if (type && type->kind == DK_ENUM) st_add_typeof(type, def);
    set_pos(def, d->pos);
    qcm_addop(def);
    return def;
  }

  int storage = ds->storage;
  // Keeps the type as declared. A parameter of function type is turned into a pointer below, but
  // its initializer is still checked against the function type.
  typedecl* checked_type = type;
  // Parameters are left out because a parameter of function type is really a pointer; the switch
  // below handles them.
  if (is_function_type(type) && context != DC_PARAMETER) {
    if (!cplusplus()) {
      if (defn* old = function_in_scope(name, st_current_scope())) {
        if (old->stcl == SC_STATIC) {
          storage = SC_STATIC;
        } else if (storage == SC_STATIC) {
          if (old->pos.line)
            msg_warning("function declarations incompatible, one static, one non-static; previous declaration at line %d",
                        old->pos.line);
          else
            msg_warning("function declarations incompatible, one static, one non-static; previous declaration implicit in earlier call",
                        0);
          storage = old->stcl;
        }
      }
    }
    defn* ctx = definition_context();
    if (context == DC_FUNCTION_DEFINITION) {
      // The case of "int A::f() {}" outside the class. The definition joins A's member scope only
      // when sem_find_same_signature finds no match there; otherwise the member already declared
      // remains the entry in that scope. Either way declin ties the function to A.
      if (d->qual && !ctx) {
        scope* members = st_get_defof(full_type(d->qual));
        def = st_add_defn_in_scope(DK_FUNCTION, name, nullptr);
        if (members && !sem_find_same_signature(def, members)) st_set_defin(def, members);
        def->declin = d->qual;
      } else {
        def = st_add_defn(DK_FUNCTION, name);
        def->declin = ctx;
      }
    } else {
      if (d->qual && !ctx) {
        def = st_add_defn_in_scope(DK_FUNCDECL, name, nullptr);
        def->declin = d->qual;
      } else {
        def = st_add_defn(DK_FUNCDECL, name);
        def->declin = ctx;
      }
      // An initializer on a function, as in "virtual void f() = 0", leaves just this flag:
      // functions return before sem_check_initializer is reached.
      if (d->init_kind) def->flags |= FN_HAS_INIT;
    }
    if (d->tmpl_scope) {
      // When the qualifier is itself a template function record, the template parameters are taken
      // as the member's own. FN_TEMPLATE is then added only if more than one template level is
      // open; in the other case a template scope always sets it.
      if (d->qual && (d->qual->flags & FN_TEMPLATE) &&
          (d->qual->kind == DK_FUNCTION || d->qual->kind == DK_FUNCDECL)) {
        def->flags |= FN_MEMBER_TEMPLATE;
        if (template_depth > 1) def->flags |= FN_TEMPLATE;
        if (tracing()) trace_line("sem_build_defn function with own template params in template class");
      } else {
        def->flags |= FN_TEMPLATE;
      }
    }
    st_add_typeof(def, type);
    // In C++ a class's operator new and operator delete are static members even without the
    // keyword. A storage class that was written is kept.
    if (storage == SC_NONE && (std::strcmp(name, "new") == 0 || std::strcmp(name, "delete") == 0))
      storage = SC_STATIC;
    def->stcl = static_cast<uint8_t>(storage);
    if (d->is_conversion) def->flags |= FN_CONVERSION;
    // These are the declarator's qualifiers and belong to the function; those of the specifiers
    // went to the result type above.
    def->qual = static_cast<signed char>(d->cv);
    if (ds->dllspec == 1 || ds->dllspec == 2) def->flags |= FN_DLLSPEC;
    set_pos(def, d->pos);
    if (implicit_return) qcm_info1("FncRType", d->pos, name_end(d->pos, name), def);
    // C linkage comes from an enclosing extern "C" block or from an earlier declaration: after
    // extern "C" void f(int); a later plain "void f(int) {}" in the same scope inherits it. Class
    // members and qualified names are left out.
    if (cplusplus() && !d->qual && !ctx) {
      bool c_linkage = sem_linkage_top() == 'C';
      if (!c_linkage)
        for (defn* o = function_in_scope(name, st_current_scope()); o && !c_linkage; o = st_get_next_defn(o))
          c_linkage = o != def && o->c_linkage && sem_find_same_signature(def, st_current_scope()) == o;
      if (c_linkage) {
        def->c_linkage = 1;
        if (tracing()) trace_line("st_set_externC: %lx", addr(def));
      }
    }
    qcm_addop(def);
    return def;
  }

  switch (context) {
    // In "int f(a) char a; {" the name a was entered as a parameter before its type was known. The
    // existing definition is completed rather than a second one added; a name missing from the
    // list is reported and then added.
    case DC_KR_PARAMETER: {
      for (defn* p = st_get_defn_in_scope(name, st_current_scope(), 0, 0); p; p = st_get_next_defn(p))
        if (p->kind == DK_PARAMETER) {
          def = p;
          break;
        }
      if (!def) {
        msg_information("not a parameter declaration", 0);
        def = st_add_defn(DK_PARAMETER, name);
      }
      st_add_typeof(def, type);
      def->stcl = static_cast<uint8_t>(storage);
      if (sem_fptr_functype(type)) def->flags |= VAR_FPTR;
      set_pos(def, d->pos);
      qcm_addop(def);
      return def;
    }
    case DC_PARAMETER:
      def = st_add_defn(DK_PARAMETER, name);
      // As the language has it, "void g(int f(int))" declares f as a pointer to a function.
      if (is_function_type(type)) {
        typedecl* p = st_add_typedecl(DK_POINTER);
        st_add_typeof(p, type);
        type = p;
      }
      break;
    case DC_MEMBER:
      def = st_add_defn(DK_STRUCTMEMB, name);
      def->bitfield = d->bit_width;
      break;
    case DC_DECLARATION:
      // "extern int x;" only declares x, while "extern int x = 1;" defines it and therefore goes
      // on to the branches below.
      if (storage == SC_EXTERN && !d->init_kind) {
        def = st_add_defn(DK_VARDECL, name);
      } else if (st_current_scope() == st_global_scope() && variable_in_global_scope(name)) {
        // A repeated "int x;" at file level becomes a declaration, so the first one stays the
        // variable that variable_in_global_scope finds.
        def = st_add_defn_in_scope(DK_VARDECL, name, nullptr);
      } else {
        def = st_add_defn(DK_VARIABLE, name);
      }
      def->declin = d->qual;
      // The type is taken from the initializer only when the declarator adds nothing of its own:
      // "auto n = f();" qualifies, but "auto *p = q;" has a declarator type and keeps the type
      // built above. A null result leaves the variable without a type.
      if ((LanguageFlags & LF_C11) && storage == SC_AUTO && base == ds->typedecl && ds->typedecl &&
          ds->typedecl->kind == DK_INT && d->init_kind && d->init_types && d->init_types->first &&
          !d->dtype)
        type = auto_deduced_type(d->init_types->first->value.as<typedecl>());
      break;
    default:
      // Reached for DC_FUNCTION_DEFINITION when the head's type is no function, which is the case
      // sem_function_head cleans up after.
      def = st_add_defn(DK_VARDECL, name);
      break;
  }
  st_add_typeof(def, type);
  def->stcl = static_cast<uint8_t>(storage);
  if (sem_fptr_functype(type)) def->flags |= VAR_FPTR;
  sem_check_initializer(context, d, def, ds->storage, ds->is_typedef,
                        context == DC_PARAMETER && is_function_type(checked_type) ? checked_type : type);
  set_pos(def, d->pos);
  qcm_addop(def);
  return def;
}

defn* sem_function_head(DeclSpec* ds, DeclValue* d) {
  defn* def = sem_function_head_at(ds, d, lx_pos);
  // A head outside a class whose declarator declares no function ("j)" and
  // "p->n = 1;" left at file level by a syntax error, "int w {"): its name
  // has no record, and it is seen only while the body is read, in the error
  // scope; after the head the name is what it was before ("int v; v) ;"
  // leaves v the variable).
  if (!head_function_type(d) && def && def->kind != DK_TAG) {
    mark_unrecorded(def);
    // The current scope is now the "- error -" scope that sem_function_head_at opened, so this
    // takes the definition out of the scope it was declared in.
    st_set_defin(def, st_current_scope());
    // It stays in the error scope. Macro calls left open can repeat such a
    // head thousands of times, and every later lookup of the name walked
    // all of them.
    if (def->defin != st_global_scope()) st_drop_global_node(def);
  }
  return def;
}

defn* sem_function_head_at(DeclSpec* ds, DeclValue* d, SourcePos end) {
  d->pos2 = end;
  // A head without specifiers, such as "main() {", gets empty ones, which leads sem_build_defn to
  // its implicit int.
  DeclSpec empty{};
  defn* def = sem_build_defn(ds ? ds : &empty, d, DC_FUNCTION_DEFINITION);
  if (typedecl* f = head_function_type(d)) {
    // Makes the parameters visible while the body is read. The other branch opens a scope as well,
    // so a body has a scope of its own in both cases.
    st_reopen_scope(f->params);
    gen_def(def, nullptr, cpath);
  } else {
    msg_information("improper function specifier %s", d->name ? d->name : "");
    st_add_scope("- error -");
  }
  if (def && (def->kind == DK_FUNCTION || def->kind == DK_FUNCDECL)) {
    // One earlier function is remembered. A head that made neither kind of function leaves both
    // pointers as they were.
    prev_function = cur_function;
    cur_function = def;
  }
  return def;
}

defn* sem_find_same_signature(defn* def, scope* sc) {
  if (!def || !sc || !def->name) return nullptr;
  const char* text = def->text ? def->text : def->name;
  const char* colon = def->text ? std::strchr(def->text, ':') : nullptr;
  size_t length;
  if (colon) {
    const char* semi = std::strchr(colon, ';');
    text = colon;
    // For a text such as "f:ab;x" the piece compared is ":ab;", 3 + 1 = 4 characters. Including
    // the semicolon keeps ":ab;" from matching ":abc;". Without a semicolon the rest of the text
    // is compared as a prefix.
    length = semi ? static_cast<size_t>(semi - colon) + 1 : std::strlen(colon);
  } else {
    text = def->name;
    // With no signature at hand the name alone is compared, as a prefix of the other definition's
    // text.
    length = std::strlen(text);
  }
  for (defn* o = st_get_defn_in_scope(def->name, sc, 0, 0); o; o = st_get_next_defn(o)) {
    // The definition may already be in the scope searched and must not match itself.
    if (o == def) continue;
    const char* otext = o->text ? o->text : o->name;
    if (colon) {
      const char* ocolon = o->text ? std::strchr(o->text, ':') : nullptr;
      // A definition without a signature cannot match one that has it.
      if (!ocolon) continue;
      otext = ocolon;
    }
    if (std::strncmp(otext, text, length) == 0) return o;
  }
  return nullptr;
}

int sem_scope_inside_class(defn* def) {
  scope* sc = st_current_scope();
  // Walks outwards from the current scope. Reaching the scope that holds def means the walk did
  // not pass through def's own scope, hence 1. The step limit ends the walk on a very deep or
  // circular chain, also with 1.
  for (int step = 0; step < 64; ++step) {
    if (!sc || !def || sc == def->defin) return 1;
    if (sc->container == def) return 2;
    defn* owner = sc->container;
    if (owner && owner->kind == DK_TAG && owner->typeof && owner->typeof->kind == DK_NAMESPACE) return 0;
    sc = sc->parent;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Declaration lists.

// A type record of the kind of `model`, for the places that must not write
// into a record that others share.
typedecl* sem_copy_type(typedecl* model) {
  typedecl* t = st_add_typedecl(static_cast<DefKind>(model->kind));
  // Record sizes depend on the kind, so the size is asked for rather than taken from the C++ type.
  // The copy is shallow: the types and scopes it points to are shared with the model.
  std::memcpy(static_cast<void*>(t), model, st_typedecl_size(model->kind));
  return t;
}

// The aggregate or enumeration of a declaration's specifiers is declared
// under the first declarator's name; any other type is a use of a typedef.
void sem_declare_specifier_tag(DeclSpec* ds, DeclaratorNode* first) {
  typedecl* t = ds->typedecl;
  // typedef typename T::x y: the class that stands in for the unknown type
  // never had a body, so y names no aggregate of its own; a tag y would be
  // a class beside the typedef y of another specialization of the template.
  if (t && t->kind == DK_CLASS && !t->defof) return;
  // The test relies on the order of the kinds, with the aggregates from DK_STRUCT upwards. The
  // rename put into ds->typedecl replaces the aggregate itself for the declarators that follow.
  if (t && (t->kind == DK_ENUM || t->kind >= DK_STRUCT))
    ds->typedecl = sem_declare_tag(t, first->d.name, first->d.pos);
  else
    gen_typedef_use(t, first->d.name);
}

defn* sem_build_declaration(DeclSpec* ds, DeclaratorNode* first, int context, PoolList** pending) {
  if (!first) return nullptr;
  // Must run before the loop: in "struct { int a; } x, y;" it makes one tag, and both x and y then
  // refer to that tag.
  sem_declare_specifier_tag(ds, first);
  defn* last = nullptr;
  for (DeclaratorNode* n = first; n; n = n->next) {
    defn* e = nullptr;
    bool is_variable = false;
    // "int A::count = 0;" names a member that already exists, so no second definition is made: the
    // initializer is attached to the member, and without one just a reference is written. If the
    // lookup fails, the declarator is built like any other.
    if (n->d.qual && (e = sem_lookup_in_type(n->d.name, n->d.qual)) != nullptr) {
      if (ds->typedecl && ds->typedecl->kind == DK_RENAME)
        gen_typeref(st_as_defn(ds->typedecl->typeof), nullptr, ds->typedecl->pos);
      if (!n->d.init_kind) {
        gen_typeref(e, cur_function, n->d.pos);
      } else {
        sem_check_initializer(context, &n->d, e, ds->storage, 0, st_as_typedecl(e->typeof));
        if (context != DC_KR_PARAMETER) gen_exprsetsreads(e->init);
        is_variable = true;
      }
    } else {
      // The list's context numbers are not the DC_ codes: 2 means file level here but a parameter
      // there. Only 1 is translated to K&R; the others build an ordinary declaration.
      e = sem_build_defn(ds, &n->d, context == 1 ? DC_KR_PARAMETER : DC_DECLARATION);
      gen_def(e, cur_function, cpath);
      is_variable = e && e->kind == DK_VARIABLE;
    }
    if (is_variable && e->init) {
      // Initializers of non-static locals wait in the caller's list, the others are written at
      // once. Pushing to the front reverses the order: "int a = 1, b = 2;" leaves b's before a's.
      if (context <= 0 && e->stcl != SC_STATIC && pending)
        *pending = lst_push_front(ListValue(e->init), *pending);
      else
        gen_addinitexpr(e->init);
      gen_call_retval(e->init);
    }
    gen_complete_frefs(e, 0, n->d.frefs);
    last = e;
  }
  return last;
}

typedecl* sem_declare_tag(typedecl* type, const char* name, SourcePos pos) {
  defn* tag = st_add_defn_in_scope(DK_TAG, sem_tag_name(name, 1), nullptr);
  st_add_typeof(tag, type);
  set_pos(tag, pos);
  if (type) type->flags |= TYPE_TAG_DECLARED;
  // The old value is restored rather than set to 0, so a call made while another tag is being
  // written does not end the outer one's setting.
  int32_t saved = inline_tag_flag;
  inline_tag_flag = 1;
  gen_def(tag, cur_function, "");
  inline_tag_flag = saved;
  // Callers get a rename that refers to the tag, so variables of the type name the tag instead of
  // the bare aggregate.
  typedecl* r = st_add_typedecl(DK_RENAME);
  st_add_typeof(r, tag);
  r->pos = pos;
  return r;
}

void sem_hoist_anon_members(typedecl* type) {
  if (!type || type->kind != DK_RENAME) return;
  defn* tag = st_as_defn(type->typeof);
  // Applies to unnamed structs and unions: in "struct S { union { int a; int b; }; };" a and b
  // become members of S. The enclosing scope must be current when this is called.
  if (!tag || !(tag->flags & TAG_UNNAMED)) return;
  typedecl* t = st_as_typedecl(tag->typeof);
  if (!t || (t->kind != DK_STRUCT && t->kind != DK_UNION)) return;
  scope* members = t->defof;
  // The loop below ends because st_set_defin takes the first definition off this list, so the
  // current scope must not be the member scope itself.
  if (!members) return;
  while (defn* d = members->firstdefn) st_set_defin(d, st_current_scope());
}

defn* sem_declare_unknown_member(const char* name, typedecl* type) {
  if (!name) return nullptr;
  if (defn* d = sem_lookup_aggr(name, type)) return d;
  // A constructor-style name is tried a second time without its mark, and the shorter name is also
  // the one reported and declared.
  if (name[0] == '@') {
    ++name;
    if (defn* d = sem_lookup_aggr(name, type)) return d;
  }
  msg_information("undefined member %s", name);
  TokenRecord* next = lx_peek_token();
  // Only a call reveals enough to invent a declaration. Any other use of the unknown member yields
  // null after the message.
  if (!next || next->code != '(') return nullptr;
  scope* sc = type && type->kind >= DK_STRUCT ? type->defof : nullptr;
  if (!sc) sc = st_global_scope();
  defn* d;
  if (cplusplus()) {
    d = st_add_defn_in_scope(DK_FUNCDECL, pool_strdup(name), sc);
    st_add_typeof(d, type_int_fn);
  } else {
    // C has no member functions, so a member that is called is entered as a pointer to a function.
    d = st_add_defn_in_scope(DK_VARDECL, pool_strdup(name), sc);
    typedecl* p = st_add_typedecl(DK_POINTER);
    st_add_typeof(p, type_int_fn);
    st_add_typeof(d, p);
  }
  return d;
}

defn* sem_insert_typedef(int mode, const char* name, defn* def, SourcePos pos1, SourcePos pos2) {
  if (!name) return nullptr;
  // Mode 2 filters what may become a type name: a given definition must be a typedef or tag. With
  // no definition the name must end in "_t" and match no tag, so "foo_t" is accepted and "foo"
  // refused. The length test comes first because the comparison starts two characters before the
  // end.
  if (mode == 2) {
    if (def) {
      if (def->kind != DK_TYPEDEF && def->kind != DK_TAG) return nullptr;
    } else {
      size_t n = std::strlen(name);
      if (st_get_defn(name, DK_TAG) || n < 2 || std::strcmp(name + n - 2, "_t") != 0) return nullptr;
      msg_information("inserted typedef for unknown identifier %s", name);
    }
  }
  defn* t = st_add_defn(DK_TYPEDEF, name);
  set_pos(t, pos1);
  typedecl* r = st_add_typedecl(DK_RENAME);
  st_add_typeof(r, def);
  r->pos = pos2;
  st_add_typeof(t, r);
  if (def && pos1.line != 0) gen_typeref(def, nullptr, pos1);
  return t;
}

void sem_using_decl(defn* def, const char* name, SourcePos pos) {
  if (!def || def->kind == DK_TYPEDEF || def->kind == DK_TAG) {
    // The new name has no record of its own: uses of it name the entity
    // it brings in, as a using-declaration of functions does below.
    defn* t = sem_insert_typedef(2, name, def, pos, pos);
    if (t && def && def->text) t->text = def->text;
    return;
  }
  // Past this point only functions are handled; for a variable no new name is entered.
  if (def->kind != DK_FUNCTION && def->kind != DK_FUNCDECL) return;
  const char* last_name = "";
  for (defn* f = def; f && (f->kind == DK_FUNCTION || f->kind == DK_FUNCDECL); f = st_get_next_defn(f)) {
    const char* written = gen_defname(f);
    if (!written) written = "";
    // Neighbouring overloads that are written under the same name share one new declaration, yet a
    // reference is written for every function in the run. The comparison looks at the previous
    // name alone, and that name is copied so it does not depend on gen_defname's result staying
    // unchanged.
    if (std::strcmp(written, last_name) != 0) {
      defn* d = st_add_defn(DK_FUNCDECL, f->name);
      d->text = f->text;
      st_add_typeof(d, f->typeof);
      d->flags = static_cast<uint8_t>(f->flags & (FN_TEMPLATE | FN_CONVERSION));
      d->declin = nullptr;
      last_name = pool_strdup(written);
    }
    gen_typeref(f, nullptr, pos);
  }
}

void sem_import_namespace_renames(defn* ns, scope* enclosing, const char* path, SourcePos pos) {
  // With a path present the namespace lies inside another scope, and import renames are not
  // applied to it.
  if (path && *path) return;
  if (tracing())
    trace_line("sem_import_namespace_renames namespc=%lx/%s enclscope=%lx path=%s pos.file=%lx/%s", addr(ns),
               ns && ns->name ? ns->name : "-/-", addr(enclosing), path ? path : "-/-", addr(pos.file),
               pos.file ? lx_file_name(pos.file) : "-/-");
  for (PoolNode* n = glbImportRenames ? glbImportRenames->first : nullptr; n; n = n->next) {
    auto* r = n->value.as<ImportRename>();
    if (!r) continue;
    if (tracing())
      trace_line("sem_import_namespace_renames checking %s against file %lx/%s", r->rename ? r->rename : "",
                 addr(r->file), r->file ? lx_file_name(r->file) : "-/-");
    // Files are matched by pointer. The first rename recorded for this file is used, and the
    // search then ends.
    if (r->file != pos.file) continue;
    defn* t = sem_insert_typedef(0, r->rename, ns, pos, pos);
    // The typedef was entered in the scope current at the call, so it is moved to the enclosing
    // one, where the new name has to be found.
    st_set_defin(t, enclosing);
    if (tracing()) trace_line("sem_import_namespace_renames found %s", r->rename ? r->rename : "");
    // The new name stands in the enclosing scope, not in the namespace whose
    // head is being read: it is written with that scope's path.
    const char* saved_nspath = nspath;
    nspath = "";
    gen_def(t, cur_function, path);
    nspath = saved_nspath;
    return;
  }
}

// ---------------------------------------------------------------------------
// Lookups and scope helpers.

defn* sem_lookup_here(defn* def) { return st_get_defn(def && def->name ? def->name : "???", 0); }

defn* sem_lookup_in_type(const char* name, defn* qual) {
  if (!name) return nullptr;
  if (!qual) return st_get_defn(name, 0);
  // With a qualifier only the members are searched: a type without a member scope gives null
  // instead of falling back to an outer name.
  scope* members = st_get_defof(full_type(qual));
  return members ? st_get_defn_in_scope(name, members, 0, 1) : nullptr;
}

void sem_adjust_scope(defn* def) {
  // The first definition of the name whose type has a scope wins. If none has one, the current
  // scope stays as it is.
  for (defn* d = def; d; d = st_get_next_defn(d)) {
    scope* sc = st_get_defof(full_type(d));
    if (tracing()) trace_line("sem_adjust_scope: prevdef=%lx, prevscope=%lx", addr(d), addr(sc));
    if (sc) {
      st_reopen_scope(sc);
      return;
    }
  }
}

scope* sem_encl_nonstruct_scope(scope* sc) {
  auto is_class_scope = [](scope* s) {
    defn* owner = s->container;
    // A class being defined has no type record yet; a namespace always has one.
    return owner && owner->kind == DK_TAG && !(owner->typeof && owner->typeof->kind == DK_NAMESPACE);
  };
  scope* result = nullptr;
  // Null is also the answer when sc is not a class scope to begin with. For class B inside class A
  // inside namespace N, B's scope leads past A to the scope of N.
  if (sc && is_class_scope(sc)) {
    for (scope* s = sc->parent; s; s = s->parent)
      if (!is_class_scope(s)) {
        result = s;
        break;
      }
  }
  if (tracing()) {
    if (result)
      trace_line("sem_encl_nonstruct_scope -> %lx", addr(result));
    else
      trace_line("sem_encl_nonstruct_scope -> NULL");
  }
  return result;
}

int sem_is_scope_aggr_defn(defn* def) {
  // Tells whether a template's body is already defined in the current scope. A template that is
  // merely declared has no member scope and gives 0.
  return def && (def->flags & TAG_TEMPLATE) && def->defin == st_current_scope() && st_get_defof(def->typeof)
             ? 1
             : 0;
}

scope* sem_move_defns(scope* from, scope* to) {
  // The two scopes must differ, because the loop runs until from's list is empty.
  if (!from) return to;
  while (defn* d = from->firstdefn) st_set_defin(d, to);
  return to;
}

// ---------------------------------------------------------------------------
// Template parameters and generated definitions.

defn* sem_template_std_typedefs(const char* name, SourcePos pos) {
  defn* p = sem_make_tag(name, DK_TEMPLTYPE);
  set_pos(p, pos);
  p->flags |= TAG_TEMPLATE_PARAM;
  // Built once and then shared by the template type parameters that follow. The tags go into the
  // scope just opened, and closing it restores the scope of the caller.
  if (!std_typedef_scope) {
    scope* sc = st_add_scope(" in template ");
    for (const char* n : kStdTypedefNames)
      sem_make_tag(n, std::strcmp(n, "size_type") == 0 ? DK_INT : DK_CLASS);
    std_typedef_scope = sc;
    st_close_scope();
  }
  typedecl* t = st_as_typedecl(p->typeof);
  t->defof = std_typedef_scope;
  // The shared scope has a single container, so it always names the parameter declared last.
  std_typedef_scope->container = p;
  return p;
}

// Forgets the pointer without freeing the scope; the next template type parameter builds a new
// one.
void sem_reset_template_state() { std_typedef_scope = nullptr; }

// Declares a pair of accessors for def, either of which may be absent: get returns def's type, put
// takes one unnamed parameter of that type and returns void. Without a type nothing is declared.
void sem_declare_fn_pair(const char* get, const char* put, SourcePos get_pos, SourcePos put_pos, defn* def) {
  typedecl* t = def ? st_as_typedecl(def->typeof) : nullptr;
  if (!t) return;
  if (get) {
    defn* g = st_add_defn(DK_FUNCDECL, get);
    set_pos(g, get_pos);
    g->declin = sem_cur_class;
    typedecl* f = st_add_typedecl(DK_FUNCTYPE);
    st_add_typeof(f, t);
    st_add_typeof(g, f);
    gen_def(g, cur_function, cpath);
  }
  if (put) {
    defn* s = st_add_defn(DK_FUNCDECL, put);
    set_pos(s, put_pos);
    s->declin = sem_cur_class;
    typedecl* f = st_add_typedecl(DK_FUNCTYPE);
    st_add_typeof(f, type_void);
    st_add_typeof(s, f);
    // The parameter must be added between opening and closing this scope, or it would land among
    // the definitions surrounding the accessor.
    scope* sc = st_add_scope(put);
    st_add_defof(s, f, sc);
    defn* p = st_add_defn(DK_PARAMETER, "");
    st_add_typeof(p, t);
    st_close_scope();
    gen_def(s, cur_function, cpath);
  }
}

defn* sem_make_unique_function(const char* prefix, SourcePos pos) {
  int n = generated_functions++;
  char number[24];
  std::snprintf(number, sizeof number, "_%d", n);
  // With the prefix "init" and the counter at 7 the name is "init_7". The counter rises with each
  // call, so equal prefixes still give different names.
  char* name = pool_strcat2(prefix ? prefix : "", number);
  defn* f = st_add_defn_in_scope(DK_FUNCTION, name, st_global_scope());
  set_pos(f, pos);
  // This scope is still open on return, so what the caller declares next belongs to the new
  // function, and closing it is the caller's task.
  scope* sc = st_add_scope(name);
  typedecl* ft = st_add_typedecl(DK_FUNCTYPE);
  st_add_defof(nullptr, ft, sc);
  st_add_typeof(ft, type_void);
  st_add_typeof(f, ft);
  gen_def(f, nullptr, "");
  return f;
}

// ---------------------------------------------------------------------------
// Initializers.

void sem_check_initializer(int context, DeclValue* d, defn* def, int storage, int is_typedef, typedecl* type) {
  (void)storage;
  (void)is_typedef;
  if (!def || !d) return;
  // Object construction gets the first say; a nonzero result means the initializer needs no
  // further work here.
  if (sem_initializer_construction(context, d, def, storage, is_typedef, type)) return;
  if (d->init_kind == 0) return;
  bool checks = context == DC_DECLARATION || context == DC_MEMBER;
  int n = lst_count(d->init_types);
  if (checks && n > 0) {
    typedecl* s = sem_skip_renames_no_ref(d->init_types->first->value.as<typedecl>());
    typedecl* t = sem_skip_renames_no_ref(type);
    if (!sem_is_aggr_type(s) && t && t->kind == DK_ARRAY) {
      int size = st_get_size(t);
      // "int a[] = {1, 2, 3};" gets size 3 from its three initializer types, while "int a[4] = {1,
      // 2};" is noted as partial since 2 differs from 4. The size is written only into the
      // declarator's own array record, not into one reached through a typedef.
      if (type && type->kind == DK_ARRAY && type->size == -1) {
        st_set_size(type, n);
      } else {
        SourcePos end = d->pos2.line ? d->pos2 : name_end(d->pos, def->name);
        if (n == 1 && d->init_kind == 3)
          qcm_info1("InitA0", d->pos, end, def);
        else if (size > 0 && n != size)
          qcm_info1("InitAPartial", d->pos, end, def);
      }
    }
  }
  // The initializer is kept as an expression that modifies the definition's name, so later steps
  // can treat it like an assignment.
  expdesc* object = st_mkexpr(ED_NAME, d->pos, nullptr, nullptr, def);
  def->init = sem_copy_ctor_expr(object, d->init_ed);
  def->flags |= DF_HAS_INIT;
}

int sem_is_constructor_call(expdesc* e, typedecl* type) {
  if (!cplusplus() || !e || e->kind != ED_CALL) return 0;
  expdesc* callee = e->ed1;
  if (!callee || callee->kind != ED_NAME || !callee->def || !callee->def->name || callee->def->name[0] != '@')
    return 0;
  // With no type given, a call to any constructor counts. Otherwise the type must be an aggregate
  // whose member scope holds a constructor of that name.
  if (!type) return 1;
  typedecl* t = sem_skip_renames_no_ref(type);
  if (!t || t->kind < DK_STRUCT || !t->defof) return 0;
  return st_get_defn_in_scope(callee->def->name, t->defof, 0, 0) ? 1 : 0;
}

int sem_is_constructor_seq(expdesc* e, typedecl* type) {
  if (!cplusplus() || !e) return 0;
  if (e->kind == ED_CALL) return sem_is_constructor_call(e, type);
  if (e->kind != ED_SEQUENCE) return 0;
  expdesc* node = e;
  // Sequences nest to the left: for calls a, b, c the tree is ((a, b), c), so c and b are checked
  // as right operands and a by the final test. If the step limit is hit, node is still a sequence
  // and that test gives 0.
  for (int step = 0; node && node->kind == ED_SEQUENCE && step < 1000000; ++step) {
    if (!sem_is_constructor_call(node->ed2, type)) return 0;
    node = node->ed1;
  }
  return node && sem_is_constructor_call(node, type) ? 1 : 0;
}

expdesc* sem_deref_innermost(expdesc* call, expdesc* object) {
  if (!call) return nullptr;
  expdesc* inner = call->ed1;
  if (!inner) return nullptr;
  // Follows the first operands from the callee down to the end of the chain and hangs the
  // dereferenced object there. The call's tree is changed in place.
  for (int step = 0; inner->ed1 && step < 1000000; ++step) inner = inner->ed1;
  inner->ed1 = st_mkexpr_refderef_(object, ST_DEREF);
  return inner->ed1;
}

expdesc* sem_copy_ctor_expr(expdesc* target, expdesc* value) {
  if (!target) return value;
  if (value && sem_is_constructor_seq(value, nullptr)) {
    // The constructor calls work on a copy, so the object under them and the target of the
    // modification are separate nodes. The copy is shallow, hence the extra copy of a subscript's
    // first operand.
    auto* q = static_cast<expdesc*>(pool_memdup(target, sizeof *target, sizeof *target));
    if (target->kind == ED_SUBSCRIPT && target->ed1)
      q->ed1 = static_cast<expdesc*>(pool_memdup(target->ed1, sizeof *target, sizeof *target));
    if (value->kind == ED_CALL) {
      sem_deref_innermost(value, q);
    } else {
      expdesc* node = value;
      // The same walk as in sem_is_constructor_seq, here giving every constructor call its object.
      for (int step = 0; node && node->kind == ED_SEQUENCE && step < 1000000; ++step) {
        sem_deref_innermost(node->ed2, q);
        node = node->ed1;
      }
      if (node) sem_deref_innermost(node, q);
    }
    // For "C x(1);" the result is a sequence: first a modification of x without a value, then the
    // constructor call on x. A plain "x = 1" takes the last return and becomes a single
    // modification holding the value.
    expdesc* m = st_mkexpr(ED_MODIFY, target->pos, target, nullptr, nullptr);
    return st_mkexpr(ED_SEQUENCE, m->pos, m, value, nullptr);
  }
  return st_mkexpr(ED_MODIFY, target->pos, target, value, nullptr);
}
