// Reference and call records: who calls whom (directly, through a function
// pointer, through a returned value, a function passed as an argument),
// functions named without a call, the forward references completed once
// their target is known, override links, and the use table of the open
// function that the flow writer lists.
//
// The source of every link is the enclosing name of a function; a link
// carries its position only when that function lies in the file of the use
// (or there is none). Otherwise the position belongs to another file's
// section, so the link goes without it and a use of the target at that
// position of the current section follows ("Lq").
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "diag.h"
#include "filedef.h"
#include "option_words.h"
#include "pool.h"
#include "ref_records.h"
#include "streams.h"
#include "symtab.h"
#include "writer_hooks.h"
#include "writer_state.h"

namespace {

unsigned long hex(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

const char* str(const char* text) { return text ? text : ""; }

VdbPos at(SourcePos pos) { return VdbPos{pos.line, pos.column}; }

bool is_function(const defn* d) { return d && (d->kind == DK_FUNCTION || d->kind == DK_FUNCDECL); }

bool nound_hides(const defn* d) { return !opt_undefs && d && d->name && d->name[0] == '_'; }

// Whether a record at this position is written now: a current file and a
// line the line filter lets through.
bool writing_at(SourcePos pos) { return gen_writing(pos); }

// A member function belongs to a class: its declaration link is a tag.
bool in_class(const defn* function) { return function->declin && function->declin->kind == DK_TAG; }

std::string returned(const std::string& name) { return "/" + name + "/return"; }

}  // namespace

typedecl* plain_type(symrec* type) {
  for (int guard = 0; type && guard < 1000; guard++) {
    if (type->kind == DK_RENAME)
      type = static_cast<typedecl*>(type)->typeof;
    else if (type->kind == DK_TYPEDEF || type->kind == DK_TAG)
      type = static_cast<defn*>(type)->typeof;
    else
      return st_as_typedecl(type);
  }
  return nullptr;
}

namespace {

}  // namespace

// ---------------------------------------------------------------------------
// The semantic queries, answered plainly without the semantic routines

defn* gen_callable_defn(defn* def) {
  if (gen_hooks.callable_defn) return gen_hooks.callable_defn(def);
  return is_function(def) || (def && gen_is_fptr_defn(def)) ? def : nullptr;
}

int gen_is_constructor_call(expdesc* expr) {
  if (gen_hooks.is_constructor_call) return gen_hooks.is_constructor_call(expr);
  return 0;
}

defn* gen_nth_param(defn* function, int n) {
  if (gen_hooks.nth_param) return gen_hooks.nth_param(function, n);
  scope* params = gen_params_of(function);
  int i = 0;
  for (defn* d = params ? st_get_first_defn(params) : nullptr; d; d = d->scopenext)
    if (d->kind == DK_PARAMETER && ++i == n) return d;
  return nullptr;
}

defn* gen_resolve_to_fptr(symrec* pointer_type, defn* function, SourcePos pos) {
  if (gen_hooks.resolve_function_to_fptr) {
    defn* chosen = gen_hooks.resolve_function_to_fptr(pointer_type, function, pos.file, pos.line, pos.column);
    if (chosen) return chosen;
  }
  return function;
}

// ---------------------------------------------------------------------------
// Sources and the position rule

const char* gen_link_source(defn* function) {
  return gen_enclosing_name(function ? function : gen_current_function());
}

void gen_link_at(char letter, const char* source, const char* target, bool quote_target, defn* source_function,
                 SourcePos pos) {
  VdbQuote tq = quote_target ? VdbQuote::always : VdbQuote::as_needed;
  VdbPos p = at(pos);
  if (!source_function || source_function->pos.file == pos.file) {
    vdb_link(letter, source, VdbQuote::as_needed, target, tq, &p);
    return;
  }
  if (vdb_link(letter, source, VdbQuote::as_needed, target, tq)) vdb_link('q', target, tq, "|", VdbQuote::as_needed, &p);
}

// ---------------------------------------------------------------------------
// The use table

void gen_addref(char kind, defn* def, SourcePos pos) {
  // Only the control-flow writer lists the table, and the table is emptied
  // with each compilation: without -genflow nothing would ever read it.
  if (!opt_genflow) return;
  gen_use_add(gen.uses, UseEntry{kind, def, pos.file, pos.line, pos.column, 0},
              gen_in_function() || gen_block_depth() != 0);
}

int gen_use_count() { return static_cast<int>(gen.uses.size()); }
const UseEntry* gen_use_table() { return gen.uses.data(); }
void gen_clear_uses() { gen.uses.clear(); }

void gen_reset_reference_lists() {
  gen.uses.clear();
  gen.frefs = nullptr;
  gen.typeuses = nullptr;
}

// ---------------------------------------------------------------------------
// Calls

namespace {

// The file whose section holds the entity of a static function: a
// redeclaration that took the written name of an earlier definition or
// declaration (the symbol table's chain of same-named definitions) only
// names that one's entity, in that one's file.
const filedef* static_record_file(defn* callee) {
  defn* origin = callee;
  for (defn* d = st_get_next_defn(callee); d && callee->text; d = st_get_next_defn(d))
    if ((d->kind == DK_FUNCTION || d->kind == DK_FUNCDECL) && d->text == callee->text) origin = d;
  return origin->pos.file;
}

}  // namespace

void gen_call(defn* callee, defn* caller, int mode, SourcePos pos) {
  if (!gen.curfile || !opt_funcs || !callee || !callee->name || !writing_at(pos) || nound_hides(callee)) return;
  if (maint_bit(5))
    trace_line("gen_call %lx/%s calls %lx/%s line %d mode %d", hex(caller), caller ? str(caller->name) : "",
               hex(callee), callee->name, pos.line, mode);
  // A name no declaration was seen for has no entity but the instance its
  // direct call writes below: called through a pointer ("(*f)(x)"), or as
  // a member its structure does not declare ("s->undeclared(x)", taken for
  // a pointer member), it names nothing.
  if (gen_undeclared_use(callee) && (mode != 0 || !is_function(callee))) return;
  // `(*this)()` calls the object's operator(), not the object: `this` has
  // no entity to name (with -locals it counts as a tracked local).
  if (gen_hooks.this_variable && callee == gen_hooks.this_variable()) return;
  gen_reopen();
  defn* source_function = caller ? caller : gen_current_function();
  std::string source = gen_link_source(caller);
  std::string name = gen_defname(callee);
  if (!gen_HasEntity(callee)) return;
  if (mode == 1 || !is_function(callee)) {
    bool parameter = caller && callee->kind == DK_PARAMETER && callee->defin && callee->defin == gen_params_of(caller);
    if (name.find('|') != std::string::npos || !parameter) {
      if (mode == 2)
        gen_link_at('c', source.c_str(), returned(name).c_str(), true, source_function, pos);
      else
        gen_link_at('c', source.c_str(), name.c_str(), false, source_function, pos);
    } else {
      std::string target = "^/" + name + (mode == 2 ? "/return" : "");
      gen_link_at('c', source.c_str(), target.c_str(), true, source_function, pos);
    }
  } else if (callee->stcl != 2 || in_class(callee)) {
    if (callee->text && !callee->signature_written)
      vdb_entity2('I', 'f', name.c_str(), callee->name);
    else
      vdb_entity('I', 'f', name.c_str());
    if (!callee->signature_written) {
      gen_signature(callee);
      callee->signature_written = 1;
    }
    if (mode == 2)
      gen_link_at('c', source.c_str(), returned(name).c_str(), true, source_function, pos);
    else
      gen_link_at('c', source.c_str(), "@", false, source_function, pos);
  } else {
    // A static function without class.
    std::string target;
    bool quote = true;
    // In the file of the call its record (definition or prototype) stands
    // in the last section, under "|/": so also for a function defined later
    // than the call, which the call meets as its prototype. A prototype in a
    // header is the exception: the definition may follow in a header that
    // it includes, whose database is loaded first and holds the entity, so
    // the call names it by its written name alone.
    bool header_prototype = callee->kind == DK_FUNCDECL && callee->pos.file != gen.compilation_file;
    if (callee->pos.file == pos.file && static_record_file(callee) == pos.file && !header_prototype) {
      target = "|" + (mode == 2 ? returned(name) : "/" + name);
    } else if (header_prototype || !callee->pos.file) {
      if (mode == 2) {
        target = returned(name);
      } else {
        target = name;
        quote = false;
      }
    } else {
      std::string path = callee->pos.file->name ? callee->pos.file->name : "";
      if (path.empty() || path[0] != '/') path.insert(0, "/");
      target = path + "/" + name + (mode == 2 ? "/return" : "");
    }
    gen_link_at('c', source.c_str(), target.c_str(), quote, source_function, pos);
  }
  gen_addref('c', callee, pos);
}

namespace {

bool returns_function_pointer(defn* function) {
  typedecl* type = gen_functype_of(function);
  return type && gen_is_fptr_type(st_as_typedecl(type->typeof));
}

// The callee and mode of one call expression that is not a conditional.
void expr_call(expdesc* e, defn* caller) {
  if (e->kind < ED_MODIFY && e->kind != ED_CONST_INDEX && e->def) {
    gen_call(e->def, caller, e->kind == ED_NAME ? 0 : 1, e->pos);
    return;
  }
  if (e->kind == ED_SEQUENCE && e->ed1 && e->ed1->kind == ED_CALL && e->ed2 && e->ed2->kind < ED_CONST_INDEX) {
    if (e->ed2->def) gen_call(e->ed2->def, caller, 0, e->ed2->pos);
    return;
  }
  expdesc* parent = e;
  expdesc* n = e->ed1;
  for (int guard = 0; n && n->kind == ED_SUBSCRIPT && guard < 1000000; guard++) {
    parent = n;
    n = n->ed1;
  }
  if (!n || n->kind >= ED_CONST_INDEX || !n->def) return;
  // The value a call through a function pointer returns has no entity of
  // its own, and the call that produced it was recorded when it was
  // reduced: recording the pointer again would count one call twice.
  if (e->kind == ED_CALL && !is_function(n->def)) return;
  typedecl* type = gen_typeof_no_ref(n->def);
  int mode = 0;
  if (type && type->kind == DK_ARRAY) {
    mode = 1;
  } else if (is_function(n->def) && parent->kind == ED_CALL) {
    // Only a returned function pointer has an entity ("/f/return", which
    // the definition's return of a callable writes). A returned object
    // called as a functor ("less<T>()(a, b)", "declval<F>()()") names
    // nothing.
    if (!returns_function_pointer(n->def)) return;
    mode = 2;
  }
  gen_call(n->def, caller, mode, n->pos);
}

}  // namespace

void gen_expr_calls(expdesc* expr, defn* caller) {
  // The branches of conditionals nest without bound: they wait on a stack
  // of their own rather than on the process stack.
  std::vector<expdesc*> pending;
  for (expdesc* e = expr;;) {
    if (e && e->kind == ED_CONDITIONAL) {
      if (e->ed2) pending.push_back(e->ed2);
      e = e->ed1;
      continue;
    }
    if (e) expr_call(e, caller);
    if (pending.empty()) return;
    e = pending.back();
    pending.pop_back();
  }
}

namespace {
std::string fptr_end(defn* d);
}  // namespace

void gen_call_retval(expdesc* expr) {
  if (!opt_funcs || !expr || expr->kind != ED_MODIFY || !expr->ed1 || !expr->ed2) return;
  expdesc* left = expr->ed1;
  expdesc* right = expr->ed2;
  if (left->kind != ED_NAME || !left->def || !gen_is_fptr_defn(left->def)) return;
  if (right->kind != ED_CALL || !right->ed1 || right->ed1->kind >= ED_CONST_INDEX) return;
  defn* callee = gen_callable_defn(right->ed1->def);
  if (!callee || !writing_at(right->pos)) return;
  // As for a call through a returned pointer: only a function returning a
  // function pointer has a return entity; a `void *` converted on
  // assignment (`act.handler = compat_ptr(u);`) names nothing.
  if (is_function(callee) && !returns_function_pointer(callee)) return;
  // An untracked local has no entity the link could start from.
  if (fptr_end(left->def).empty()) return;
  gen_reopen();
  std::string name = gen_defname(callee);
  bool local_static = callee->stcl == 2 && is_function(callee) && !in_class(callee) && callee->kind == DK_FUNCTION &&
                      callee->pos.file == right->pos.file;
  std::string target = (local_static ? "|" : "") + returned(name);
  gen_link_at('c', gen_defname(left->def), target.c_str(), true, gen_current_function(), right->pos);
}

void gen_fptr_return(defn* function, defn* result, SourcePos pos) {
  if (!opt_funcs || !function || !result || !writing_at(pos)) return;
  typedecl* predefined = gen_hooks.predefined_function_type ? gen_hooks.predefined_function_type() : nullptr;
  if (predefined && result->typeof == predefined) return;
  gen_reopen();
  // The function's return entity is written even when the returned value is
  // held in an untracked local: calls through the returned pointer
  // (`(*get (t)) (x)`) link to it.
  vdb_entity('C', 'p', "^/return");
  // The local has no entity to link to.
  if (fptr_end(result).empty()) return;
  gen_link_at('c', "@", gen_defname(result), false, function, pos);
}

// ---------------------------------------------------------------------------
// Function pointers

namespace {

// The name of one end of a function-pointer link: a tracked variable that
// is not global belongs to the open function ("^/").
// A local variable or parameter that is not tracked has no entity in the
// database: it gives the empty name, and no link is written.
std::string fptr_end(defn* d) {
  if (gen_unknown_name(d)) return "";
  std::string name = gen_defname(d);
  bool variable = d->kind == DK_VARIABLE || d->kind == DK_PARAMETER;
  // A static local without -locals has no entity of its own either.
  if (variable && !gen_HasEntity(d)) return "";
  if (variable && !gen_IsGlobalVar(d)) return gen_IsTrackedVar(d) ? "^/" + name : "";
  return name;
}

// The type of a function pointer: of its definition.
symrec* pointer_type(defn* pointer) { return pointer ? pointer->typeof : nullptr; }

}  // namespace

void emitCallFptr(defn* pointer, defn* function, SourcePos pos) {
  if (!pointer || !function) return;
  if (maint_bit(5))
    trace_line("emitCallFptr %lx/%s calls %lx/%s line %d", hex(pointer), str(pointer->name), hex(function),
               str(function->name), pos.line);
  std::string from = fptr_end(pointer);
  std::string to = fptr_end(function);
  if (from.empty() || to.empty()) return;
  VdbPos p = at(pos);
  if (!vdb_link('c', from.c_str(), VdbQuote::as_needed, to.c_str(), VdbQuote::as_needed, &p)) return;
  for (const std::string* name : {&from, &to})
    if (name->compare(0, 2, "^/") != 0 && (*name)[0] != '/')
      vdb_link('q', name->c_str(), VdbQuote::as_needed, "|", VdbQuote::as_needed, &p);
}

void gen_fptr_set(defn* pointer, defn* function, SourcePos pos, int) {
  if (!opt_funcs || !pointer || !function || !writing_at(pos)) return;
  if (maint_bit(5)) trace_line("gen_fptr_set fptr=%lx func=%lx pos.line=%d", hex(pointer), hex(function), pos.line);
  gen_reopen();
  emitCallFptr(pointer, gen_resolve_to_fptr(pointer_type(pointer), function, pos), pos);
}

int gen_fptr_chain(defn* variable, expdesc* expr) {
  if (!variable || variable->kind != DK_VARIABLE) return 0;
  std::vector<expdesc*> pending;
  int found = 0;
  for (expdesc* e = expr;;) {
    while (e) {
      if (e->kind <= ED_DEREF) {
        if (is_function(e->def)) {
          gen_fptr_set(variable, e->def, e->pos, 0);
          gen_addref('i', e->def, e->pos);
          found = 1;
        }
        break;
      }
      if (e->kind == ED_SEQUENCE) {
        if (e->ed2) pending.push_back(e->ed2);
        e = e->ed1;
      } else if (e->kind == ED_MODIFY) {
        e = e->ed2;
      } else {
        break;
      }
    }
    if (found || pending.empty()) return found;
    e = pending.back();
    pending.pop_back();
  }
}

void gen_fptrcall(defn* called, PoolList* passed_functions, SourcePos pos) {
  // The argument slots ("/f/@n") are the parameter entities of a function
  // defined in the database, written only under -locals.
  if (!opt_funcs || !called || !passed_functions || !writing_at(pos)) return;
  if (!opt_locals || called->kind != DK_FUNCTION) return;
  gen_reopen();
  std::string callee = gen_defname(called);
  int n = 0;
  // One value per argument, in order: the function (or function pointer)
  // the argument names, null for an argument that names none.
  for (PoolNode* node = passed_functions->first; node; node = node->next) {
    n++;
    defn* passed = node->value.as<defn>();
    // A name met without a declaration has no entity to link to (the body
    // of `f(Args&&... args)` names `args`, while the pack's parameter is
    // declared as "...").
    if (!passed || gen_undeclared_use(passed)) continue;
    defn* param = gen_nth_param(called, n);
    defn* chosen = gen_resolve_to_fptr(param ? param->typeof : nullptr, passed, pos);
    VdbPos p = at(pos);
    std::string slot = "/" + callee + "/@" + std::to_string(n);
    vdb_link('c', slot.c_str(), VdbQuote::as_needed, gen_defname(chosen), VdbQuote::as_needed, &p);
    if (!is_function(passed) && param && gen_is_fptr_type(gen_typeof_no_ref(param)))
      vdb_link('c', gen_defname(passed), VdbQuote::as_needed, slot.c_str(), VdbQuote::as_needed, &p);
  }
}

// ---------------------------------------------------------------------------
// Functions named without a call

void gen_readref2(defn* named, defn* caller, SourcePos pos) {
  if (!opt_vars || !is_function(named) || nound_hides(named) || gen_IsSysDef(named) || gen_unknown_name(named) ||
      !writing_at(pos))
    return;
  gen_reopen();
  VdbPos p = at(pos);
  vdb_link('R', gen_link_source(caller), VdbQuote::as_needed, gen_defname(named), VdbQuote::as_needed, &p);
  gen_addref('i', named, pos);
}

// ---------------------------------------------------------------------------
// Forward references

void gen_fref(defn* def, defn*, SourcePos pos, const char* text) {
  if (!def || !gen.curfile) return;
  if (!writing_at(pos) && !(opt_msrcf && *opt_msrcf)) return;
  bool wanted = is_function(def) || (def->kind == DK_MACRO && opt_macs) || gen_is_fptr_defn(def);
  if (!wanted) return;
  if (maint_bit(5))
    trace_line("gen_fref: def=%lx/%s pos=%d.%d addr=%s", hex(def), str(def->name), pos.line, pos.column,
               text ? text : "-/-");
  auto* ref = static_cast<Fref*>(pool_alloc(sizeof(Fref)));
  *ref = Fref{def, pos.file, pos.line, pos.column, text ? pool_strdup(text) : nullptr};
  gen.frefs = lst_push_front(ListValue(ref), gen.frefs);
}

PoolList* gen_drop_frefs() {
  PoolList* list = gen.frefs;
  gen.frefs = nullptr;
  return list;
}

namespace {

// What a path text of element numbers reaches inside an initialized
// definition: each number takes one level of the braced lists. At an array
// level it is the element's index and the array stays what is reached; at an
// aggregate it selects the n-th member (counting from 1). `def` is null when
// a number selects no member or a level is neither array nor aggregate.
struct PathEnd {
  defn* def;
  symrec* type;  // the type at the end of the path: the element's for an array
};

PathEnd member_at_path(defn* def, const char* text) {
  PathEnd end{def, def->typeof};
  for (const char* p = text; *p;) {
    if (*p < '0' || *p > '9') {
      p++;
      continue;
    }
    long n = 0;
    while (*p >= '0' && *p <= '9') {
      if (n < 1000000) n = n * 10 + (*p - '0');
      p++;
    }
    typedecl* t = plain_type(end.type);
    if (t && t->kind == DK_ARRAY) {
      end.type = t->typeof;
      continue;
    }
    scope* members = gen_members_of(t);
    defn* member = nullptr;
    long i = 0;
    for (defn* d = members ? st_get_first_defn(members) : nullptr; d; d = d->scopenext)
      if (d->kind == DK_STRUCTMEMB && ++i == n) {
        member = d;
        break;
      }
    if (!member) return PathEnd{nullptr, nullptr};
    end = PathEnd{member, member->typeof};
  }
  return end;
}

// A function pointer, or an array of them.
bool holds_fptr(defn* d) {
  if (gen_is_fptr_defn(d)) return true;
  typedecl* t = plain_type(d->typeof);
  for (int guard = 0; t && t->kind == DK_ARRAY && guard < 1000; guard++) t = plain_type(t->typeof);
  return t && (gen_is_fptr_type(t) || gen_IsFptrType(t));
}

void read_reference(defn* target, SourcePos pos) {
  if (nound_hides(target) || gen_unknown_name(target) || !gen_HasEntity(target)) return;
  // A function pointer (a variable, parameter or member) named in an
  // expression is read there: the set/read walk of that expression links
  // it, qualified by its function when it is a local ("^/how"), which a
  // link to its bare written name here would only repeat, or name wrongly.
  if (!is_function(target)) {
    gen_addref('i', target, pos);
    return;
  }
  VdbPos p = at(pos);
  vdb_link('R', gen_link_source(nullptr), VdbQuote::as_needed, gen_defname(target), VdbQuote::as_needed, &p);
  gen_addref('i', target, pos);
}

void complete_one(defn* def, const Fref& ref) {
  SourcePos pos{ref.file, ref.line, ref.column};
  defn* target = ref.def;
  if (maint_bit(5))
    trace_line("gen_complete_frefs def=%lx/%s fref-def=%lx/%s pos=%d.%d addr=%s", hex(def), def ? str(def->name) : "",
               hex(target), str(target->name), ref.line, ref.column, ref.text ? ref.text : "-/-");
  if (target->kind == DK_MACRO) {
    gen_macrouse(target, pos, 2);
    return;
  }
  gen_reopen();
  if (!def || (ref.text && ref.text[0] == 'P')) {
    read_reference(target, pos);
    return;
  }
  PathEnd end = ref.text ? member_at_path(def, ref.text) : PathEnd{def, def->typeof};
  defn* pointer = end.def;
  if (!pointer) return;
  // A definition that holds no function pointer (a reference left over from
  // an earlier statement) cannot call the function: it stays a reference
  // from the current function.
  if (!holds_fptr(pointer)) {
    read_reference(target, pos);
    return;
  }
  emitCallFptr(pointer, gen_resolve_to_fptr(end.type, target, pos), pos);
  gen_addref('i', target, pos);
}

void complete_list(defn* def, PoolList* list) {
  for (PoolNode* node = list ? list->first : nullptr; node; node = node->next)
    if (auto* ref = node->value.as<Fref>()) complete_one(def, *ref);
}

}  // namespace

void gen_complete_frefs(defn* def, int take_pending, PoolList* list) {
  if (!opt_funcs) return;
  if (maint_bit(5)) trace_line(">gen_complete_frefs def=%lx", hex(def));
  if (take_pending) complete_list(def, gen_drop_frefs());
  complete_list(def, list);
  if (maint_bit(5)) trace_line("<gen_complete_frefs def=%lx", hex(def));
}

// ---------------------------------------------------------------------------
// Overrides

namespace {

bool ctor_or_dtor(const defn* d) { return d->name && (d->name[0] == '@' || d->name[0] == '~'); }

// A member function's written name from its last ":" up to the last ";"
// after it; empty when it has no ":".
std::string comparison_text(const defn* d) {
  std::string w = d->text ? d->text : "";
  size_t colon = w.rfind(':');
  if (colon == std::string::npos) return "";
  size_t semi = w.rfind(';');
  return w.substr(colon, semi != std::string::npos && semi > colon ? semi - colon : std::string::npos);
}

}  // namespace

int Overrides(defn* member) {
  if (!member || !is_function(member) || ctor_or_dtor(member) || !in_class(member)) return 0;
  std::string text = comparison_text(member);
  if (text.empty()) return 0;
  // The member's own scope holds the bases while its class body is read
  // (the class's type gets its member scope only at the closing brace); a
  // definition outside the class finds them through the class.
  scope* own = member->defin && member->defin->derived ? member->defin : nullptr;
  if (!own) own = gen_members_of(st_as_typedecl(member->declin->typeof));
  if (!own || !own->derived) return 0;
  int wrote = 0;
  for (PoolNode* node = own->derived->first; node; node = node->next) {
    auto* base = node->value.as<scope>();
    for (defn* d = base ? st_get_first_defn(base) : nullptr; d; d = d->scopenext) {
      if (!is_function(d) || ctor_or_dtor(d) || !d->name || !member->name || std::strcmp(d->name, member->name) != 0)
        continue;
      if (comparison_text(d) != text) continue;
      gen_reopen();
      if (vdb_link('o', gen_defname(member), VdbQuote::as_needed, gen_defname(d), VdbQuote::as_needed)) wrote = 1;
      break;
    }
  }
  return wrote;
}

// ---------------------------------------------------------------------------
// Tests on types and descriptors

int gen_IsFptrType(typedecl* type) {
  if (!type || (type->kind != DK_POINTER && type->kind != DK_ARRAY && type->kind != DK_REFERENCE)) return 0;
  typedecl* target = plain_type(type->typeof);
  if (!target) return 0;
  if (target->kind == DK_FUNCTYPE) return 1;
  return opt_voidfptr && target->kind == DK_VOID;
}

defn* gen_DFIexprdef(expdesc* expr, int arrays_only) {
  expdesc* e = expr;
  for (int guard = 0; e && e->kind == ED_SUBSCRIPT && guard < 1000000; guard++) e = e->ed1;
  if (!e || e->kind > ED_DEREF || !e->def) return nullptr;
  if (arrays_only) {
    typedecl* type = gen_typeof_no_ref(e->def);
    if (!type || type->kind != DK_ARRAY) return nullptr;
  }
  return e->def;
}

int gen_IsTwoLevelType(expdesc* expr) {
  if (!expr || expr->kind == ED_CONST_INDEX || expr->kind == ED_CALL || expr->kind == ED_CONDITIONAL || !expr->def)
    return 0;
  typedecl* type = gen_typeof_no_ref(expr->def);
  if (!type || type->kind != DK_ARRAY) return 0;
  typedecl* inner = plain_type(type->typeof);
  return inner && inner->kind == DK_ARRAY;
}
