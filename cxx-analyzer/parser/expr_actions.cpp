/*
 * Builds the value that stands for an expression while the parser reduces it from the inside out.
 * An action takes the operands' values and writes a new one with a type, a descriptor tree (ed) of
 * what is read, written and called, a possible constant, and a code (op) telling the outer action
 * how the operand was written. On the way the actions report references, calls and style findings
 * against cur_function. Operators and calls add to exp_op_count and exp_call_count, which
 * yy_full_expression reports and clears, after it has handed the finished descriptor to
 * gen_exprsetsreads. Names also depend on the scanner's current token, and several actions set
 * lx_lookup_typename for the words that follow.
 */
#include "expr_actions.h"

#include <cstring>

#include "decl_actions.h"
#include "declarations.h"
#include "diag.h"
#include "calls.h"
#include "folding.h"
#include "option_words.h"
#include "overload.h"
#include "parser.h"
#include "pool.h"
#include "streams.h"
#include "token_codes.h"
#include "token_layer.h"
#include "token_queue.h"
#include "type_queries.h"
#include "type_services.h"
#include "writer.h"

namespace {

// Codes of the top operator of an expression value.
enum : int16_t {
  // The code of an operand that no rule calls unclear. Calls, subscripts and names get it, and
  // yy_paren_primary puts it over whatever the parentheses hold, which is how parentheses silence
  // "ExpUnclear".
  OP_ATOM = tok::IDENTIFIER,
  OP_INT = tok::INT_CONSTANT,
  OP_PREFIX_STEP = tok::INC_OP,
  OP_POSTFIX_STEP = tok::DEC_OP,
  OP_MEMBER = '.',
  OP_UNARY = '!',
  OP_INDIRECTION = 356,
  // The same code as kCast, which the rows of kBinaryRules list as an unclear left operand:
  // "(int)a + b" is reported, "((int)a) + b" is not.
  OP_CAST = tok::TYPE_NAME,
  // A keyword cast or a construction in functional notation (int(x)): like
  // a name to every rule but the one that tells temporaries apart.
  OP_CONVERSION = tok::CASTOP,
  OP_MEMBER_POINTER = tok::MEMPTR_OP,
  OP_CONDITIONAL = '?',
  OP_ASSIGN = '=',
};

// For the %lx of the trace lines only: where unsigned long is narrower than a pointer the upper
// bits are lost, so the result must not be turned back into a pointer.
unsigned long addr(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

const PoolNode* merge(const PoolNode* a, const PoolNode* b) { return yy_merge_expansion(a, b); }

bool cplusplus_dialect() { return (LanguageFlags & LF_ANY_CPP) != 0; }

// The op codes that binary expressions leave on their value, by the
// operator's group.
constexpr int16_t kMul = '*', kAdd = '+', kShift = tok::LEFT_OP, kRel = '<', kEq = tok::EQ_OP, kAnd = '&',
                  kXor = '^', kOr = '|', kCast = tok::TYPE_NAME;

typedecl* type_of(symrec* r) { return st_as_typedecl(st_get_typeof(r)); }

bool is_array_type(typedecl* t) {
  typedecl* s = skip_renames(t);
  return s && s->kind == DK_ARRAY;
}

typedecl* new_pointer_to(symrec* target) {
  typedecl* p = st_add_typedecl(DK_POINTER);
  st_add_typeof(p, target);
  return p;
}

// The class whose constructor an "@X" name calls when the class declares
// none: the token layer made the name of the class name X (written after
// `qualifier` when it was qualified) and found no constructor among X's
// members, so the name became an implicitly declared function. Null for
// any other name.
defn* class_of_undeclared_constructor(const char* text, defn* qualifier) {
  // A lone "@" is turned away too, since the lookups below search for the text after it.
  if (!cplusplus_dialect() || !text || text[0] != '@' || !text[1]) return nullptr;
  scope* in = qualifier ? st_get_defof(skip_renames(st_as_typedecl(qualifier->typeof))) : nullptr;
  // A qualifier without a member scope ends the search here. Falling through would look the name
  // up without its qualifier and could answer an unrelated class.
  if (qualifier && !in) return nullptr;
  // The walk goes on past definitions of the same name that are no types, such as a variable that
  // hides the class. The counter ends it after ST_LOOKUP_STEPS definitions, however long the chain
  // is.
  int steps = 0;
  for (defn* d = in ? st_get_defn_in_scope(text + 1, in, 0, 1) : st_get_defn(text + 1, 0);
       d && steps < ST_LOOKUP_STEPS; d = st_get_next_defn(d), ++steps) {
    if (d->kind != DK_TAG && d->kind != DK_TYPEDEF) continue;
    typedecl* t = skip_renames(st_as_typedecl(d->typeof));
    // The test needs the class kinds to lie together between DK_STRUCT and DK_CLASS. A typedef of
    // a class passes as well, and then the typedef's own definition is returned, not the tag
    // behind it.
    if (t && t->kind >= DK_STRUCT && t->kind <= DK_CLASS) return d;
  }
  return nullptr;
}

// The type of the name of a constructor the class does not declare: a
// function that makes the class, named through a rename as a declared
// constructor's result is. The name's definition keeps the implicit
// "int()" it was declared with; the call rule takes the class from here.
typedecl* undeclared_constructor_type(defn* cls, SourcePos pos) {
  // The result is a chain of two new records, function type to rename to class. yy_call recognises
  // the outer one by its DK_FUNCTYPE kind and takes the inner one as the type of the call.
  typedecl* made = st_add_typedecl(DK_RENAME);
  st_add_typeof(made, cls);
  made->pos = pos;
  typedecl* f = st_add_typedecl(DK_FUNCTYPE);
  st_add_typeof(f, made);
  return f;
}

// What `this` points to in a member of `owner`: the class itself, named
// through a rename as the type of a declared `C* p` is, so that `*this` (an
// `auto` copy of the object, say) has the class for its type. The class's
// bare type record is what an operator the class does not declare answers,
// a type the writer cannot name, so the copy would have no type. The rename
// stands for no name the user wrote: it makes no type reference.
symrec* this_target(defn* owner) {
  if (!owner) return nullptr;
  typedecl* type = st_as_typedecl(owner->typeof);
  // An owner that is not the tag of a struct, union or class kind gets its own type back without a
  // rename.
  if (owner->kind != DK_TAG || !type || type->kind < DK_STRUCT || type->kind > DK_CLASS) return owner->typeof;
  typedecl* rename = st_add_typedecl(DK_RENAME);
  st_add_typeof(rename, owner);
  rename->pos = lx_pos;
  rename->flags |= TYPE_TAG_DECLARED;
  return rename;
}

// The definition that the last word of a descriptor names, where that word
// is one.
defn* named_by(const expdesc* e) {
  // A constant index fills "index" and a conditional fills "cond" where other descriptors have
  // their definition, so "def" must not be read from them. A call is built by yy_call with a null
  // definition: the object that "*f()" reaches has no name.
  if (!e || e->kind == ED_CONST_INDEX || e->kind == ED_CALL || e->kind == ED_CONDITIONAL) return nullptr;
  return e->def;
}

// Does nothing for a null function, so callers pass the fref of a value without testing it.
void queue_fref(defn* fref, SourcePos pos, const char* address) {
  if (fref) gen_fref(fref, cur_function, pos, address);
}

// "ExpUnclear" of the prefix operators and the cast: an operand that is a
// postfix step or a member selection written without parentheses.
void unclear_operand(const ExprValue& operand) {
  // "*p++" is reported and "*(p++)" is not, because the parentheses have replaced the operand's
  // code with OP_ATOM by the time the outer operator sees it.
  if (operand.op == OP_POSTFIX_STEP || operand.op == OP_MEMBER)
    qcm_info1("ExpUnclear", operand.pos, lx_pos, nullptr);
}

// The operands come by value on purpose of the two addresses below: sem_binaryop gets pointers to
// copies, so a field it sets does not show in the caller's values.
typedecl* binary_type(const char* text, ExprValue left, ExprValue right, SourcePos pos) {
  return sem_binaryop(text, &left, &right, pos);
}

// Position, refpos, value and op survive from the operand, since yy_expr_fresh leaves them alone.
// The condition count goes back to 1 and the flow to null, so an action that passes these on has
// to copy them again.
ExprValue fresh_copy(const ExprValue& from) {
  ExprValue v = from;
  yy_expr_fresh(&v);
  return v;
}

// A kind-5 descriptor of an increment or decrement; a step of a step keeps
// the inner one.
expdesc* step_descriptor(const ExprValue& operand) {
  // "i++" becomes one ED_MODIFY with i both as the target (first slot) and as the value read
  // (second slot). "++i++" meets a step as its operand and keeps that one record, so i is not
  // modified twice.
  if (operand.op == OP_PREFIX_STEP || operand.op == OP_POSTFIX_STEP) return operand.ed;
  if (!operand.ed) return nullptr;
  return st_mkexpr(ED_MODIFY, operand.ed->pos, operand.ed, operand.ed, nullptr);
}

}  // namespace

// Joins two descriptors in evaluation order. If one is null the other is returned as it is, and
// two nulls give null, so a sequence made here has no empty side. The line number goes into the
// trace alone and has no effect on the result.
expdesc* st_mkexpr_seq(expdesc* a, expdesc* b, int line) {
  if (!a) {
    if (maint_bit(5)) {
      trace_line("st_mkexpr_seq ED2=%lx __LINE__=%d", addr(b), line);
      std::fflush(glbTraceFile);
    }
    return b;
  }
  if (!b) {
    if (maint_bit(5)) {
      trace_line("st_mkexpr_seq ED1=%lx", addr(a));
      std::fflush(glbTraceFile);
    }
    return a;
  }
  return st_mkexpr(ED_SEQUENCE, a->pos, a, b, nullptr);
}

// Clears what belongs to the operand but not pos, refpos, value and op, which the caller sets or
// keeps. Because value may still hold an old number, it means something only while is_const is
// set. One expression counts as one condition; "&&", "||" and "?:" add theirs up.
void yy_expr_fresh(ExprValue* v) {
  v->name = nullptr;
  v->def = nullptr;
  v->ed = nullptr;
  v->fref = nullptr;
  v->indirect = nullptr;
  v->type = nullptr;
  v->is_const = 0;
  v->effect = 0;
  v->expansion = nullptr;
  v->flow = nullptr;
  v->conditions = 1;
}

// ---------------------------------------------------------------------------
// Names.

void yy_operator_text(YYSTYPE* v, const char* text) { v->tok.text = const_cast<char*>(text); }

namespace {
// An operator function looked up in the class that qualifies it; the token
// keeps the definition and loses the class, so no later rule sees it twice.
defn* lookup_in_class(const char* text, defn* cls) {
  scope* members = st_get_defof(sem_typeof(cls));
  defn* d = members ? st_get_defn_in_scope(text, members, 0, 1) : nullptr;
  // The result replaces the token's definition even when it is null, so a name the class does not
  // have is not left with a definition found elsewhere.
  lx_token.def = d;
  lx_token.class_def = nullptr;
  return d;
}
}  // namespace

void yy_operator_function_name(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& op) {
  TokValue o = op.tok;
  // The qualifier of "A::operator=" came with the keyword: the function
  // is A's member, and its body is read in A's scope.
  if (!o.cls) o.cls = keyword.tok.cls;
  // Without a qualifier no lookup is made here and the definition stays null; yy_named_primary
  // then searches by the text.
  defn* d = o.cls ? lookup_in_class(o.text, o.cls) : nullptr;
  yy_fresh(out);
  out->tok.code = o.code;
  out->tok.text = o.text;
  out->tok.pos = o.pos;
  out->tok.def = d;
  out->tok.cls = o.cls;
  out->tok.expansion = o.expansion;
}

// The function is filed under a made-up name: the suffix "_km" gives "literal-_km". The result
// record is read as well as written here, since its expansion is saved before yy_fresh, so it has
// to arrive with its token value filled in.
void yy_literal_operator_name(YYSTYPE* out, const YYSTYPE& suffix) {
  TokValue s = suffix.tok;
  char* text = pool_strcat2("literal-", s.text ? s.text : "");
  defn* cls = lx_token.class_def;
  defn* d = cls ? lookup_in_class(text, cls) : nullptr;
  const PoolNode* expansion = out->tok.expansion;
  yy_fresh(out);
  out->tok.text = text;
  out->tok.def = d;
  out->tok.cls = cls;
  out->tok.pos = s.pos;
  out->tok.expansion = expansion;
}

void yy_conversion_simple_type(YYSTYPE* v) {
  v->tok.cv = 0;
  lx_lookup_typename = 2;
}

// A word that only qualifies brings no type; yy_conversion_type_add then has just its cv to merge
// into the whole.
void yy_conversion_qualifier(YYSTYPE* v) { v->tok.type = nullptr; }

void yy_conversion_aggregate(YYSTYPE* out, const YYSTYPE& aggregate, const YYSTYPE& id) {
  TokValue n = id.tok;
  (void)aggregate;
  char* text = sem_tag_name(n.text, 0);
  // A tag that is not declared leaves the type null, while the text is still set, so the
  // conversion function can be named even though its result type is unknown.
  defn* tag = st_get_defn(text, DK_TAG);
  typedecl* type = nullptr;
  if (tag) {
    type = st_add_typedecl(DK_RENAME);
    st_add_typeof(type, tag);
    st_set_pos(type, n.pos.file, n.pos.line, n.pos.column);
    qcm_addop(tag);
  }
  yy_fresh(out);
  out->tok.text = text;
  out->tok.type = type;
  out->tok.pos = n.pos;
  out->tok.expansion = n.expansion;
  out->tok.cv = 0;
  lx_lookup_typename = 2;
}

// Starts the name of a conversion function. The mark "@" is put on here and not in
// yy_conversion_type_add, so it stands once in front of all the words: "unsigned" and "int" give
// "@unsignedint". The class is moved from the scanner's token into the value, which leaves the
// token without a qualifier for the next name.
void yy_conversion_type_first(YYSTYPE* v) {
  v->tok.text = pool_strcat2("@", v->tok.text ? v->tok.text : "");
  v->tok.def = nullptr;
  v->tok.cls = lx_token.class_def;
  lx_token.class_def = nullptr;
}

void yy_conversion_type_add(YYSTYPE* out, const YYSTYPE& first, const YYSTYPE& next) {
  TokValue a = first.tok;
  TokValue b = next.tok;
  // Position, class and expansion stay those of the first word; only text, cv and type are merged
  // with the next one.
  out->tok = a;
  out->tok.text = pool_strcat2(a.text ? a.text : "", b.text ? b.text : "");
  out->tok.cv = static_cast<uint8_t>(sem_merge_mode(a.cv, b.cv));
  out->tok.type = sem_merge_type(a.type, b.type);
}

void yy_conversion_function_name(YYSTYPE* out, const YYSTYPE& type_name) {
  out->tok = type_name.tok;
  if (out->tok.type) out->tok.type->qual = static_cast<signed char>(out->tok.cv);
  out->tok.flag = 1;
}

// Wraps the type built so far in the pointer's record and lengthens the name to match: "@int"
// becomes "@int*", and a further pointer would make it "@int**". Name and type have to grow
// together, as the text is what the function is looked up by.
void yy_conversion_function_pointer(YYSTYPE* out, const YYSTYPE& name, const YYSTYPE& pointer) {
  TokValue n = name.tok;
  typedecl* p = pointer.tok.type;
  if (p) st_add_typeof(p, n.type);
  out->tok = n;
  out->tok.text = pool_strcat2(n.text ? n.text : "", "*");
  out->tok.type = p;
  out->tok.flag = 1;
}

// ---------------------------------------------------------------------------
// Primary expressions.

void yy_named_primary(YYSTYPE* out, const YYSTYPE& name) {
  TokValue n = name.tok;
  yy_fresh(out);
  yy_expr_fresh(&out->expr);
  out->expr.name = n.text;
  // A keyword or macro record (the `operator` of `&A::operator()`, say) names
  // no object: those records end before the type word, so they are no
  // definition of the expression.
  auto named = [](defn* r) { return r && r->kind != DK_KEYWORD && r->kind != DK_MACRO ? r : nullptr; };
  // The definition is sought in three steps: the one the token already carries, then a lookup of
  // the text, then UnknownIdInExpr. The second step reports the reference itself with gen_hasref.
  // Only the first two set fref, so a name that had to be declared here is not treated as a
  // function whose address may be taken.
  defn* d = named(n.def);
  defn* constructed = nullptr;
  if (d) {
    out->expr.fref = sem_callable_defn(d);
  } else if (n.text && (d = named(st_get_defn(n.text, 0))) != nullptr) {
    gen_hasref(d, cur_function, n.pos);
    out->expr.fref = sem_callable_defn(d);
  } else if (n.text) {
    d = named(UnknownIdInExpr(n.text, n.cls));
    constructed = class_of_undeclared_constructor(n.text, n.cls);
  }
  out->expr.def = d;
  typedecl* type = d ? type_of(d) : nullptr;
  out->expr.type = constructed ? undeclared_constructor_type(constructed, n.pos) : type;
  if (d) {
    expdesc* ed = st_mkexpr(ED_NAME, n.pos, nullptr, nullptr, d);
    // Naming a reference means the object it refers to, so the descriptor gets a dereference. An
    // array name stands for the address of its first element and gets an address step; a parameter
    // is left out, because one declared as an array is a pointer already.
    if (type && type->kind == DK_REFERENCE) ed = st_mkexpr_refderef_(ed, ST_DEREF);
    if (is_array_type(type) && d->kind != DK_PARAMETER) ed = st_mkexpr_refderef_(ed, ST_ADDRESS);
    out->expr.ed = ed;
  }
  out->expr.refpos = n.pos;
  out->expr.pos = n.pos;
  out->expr.expansion = n.expansion;
  out->expr.op = OP_ATOM;
  qcm_addop(d);
}

void yy_this_primary(YYSTYPE* out, const YYSTYPE& kw) {
  const PoolNode* expansion = kw.tok.expansion;
  yy_fresh(out);
  yy_expr_fresh(&out->expr);
  out->expr.pos = lx_pos;
  out->expr.expansion = expansion;
  // Outside a function, or in one that is declared in no class, there is no owner and the result
  // is a pointer to an unknown type.
  defn* owner = cur_function ? cur_function->declin : nullptr;
  out->expr.type = new_pointer_to(this_target(owner));
  if (this_defn) out->expr.ed = st_mkexpr(ED_NAME, lx_pos, nullptr, nullptr, this_defn);
  out->expr.op = OP_ATOM;
}

void yy_paren_primary(YYSTYPE* out, const YYSTYPE& open, const YYSTYPE& inner, const YYSTYPE& close) {
  TokValue o = open.tok;
  // The inner value passes through whole, including its constant and its effect; just the
  // position, the expansion and the code change. So "(a = b) && c" still gives "AssignSusp", while
  // "(a ^ b) | c" no longer gives the "ExpUnclear" that "a ^ b | c" does.
  out->expr = inner.expr;
  out->expr.pos = o.pos;
  out->expr.expansion = merge(o.expansion, close.tok.expansion);
  out->expr.op = OP_ATOM;
}

void yy_lambda_primary(YYSTYPE* out, const YYSTYPE& lambda) {
  // The lambda's value is its '[' token's: keep that position.
  SourcePos pos = lambda.tok.pos;
  yy_fresh(out);
  yy_expr_fresh(&out->expr);
  out->expr.pos = pos;
  out->expr.op = OP_ATOM;
}

namespace {
// The name of a lambda's parameter scope; scopes are told by this pointer.
const char* const kLambdaScope = "- lambda -";

bool abstract_declarator_scope(const scope* sc) {
  // A comparison of the first seven characters, the length of the prefix; unlike the lambda's
  // scope, this one is told by its text and not by its pointer.
  return sc && sc->name && std::strncmp(sc->name, "- abstr", 7) == 0;
}
}  // namespace

void yy_lambda_parameter_scope() {
  // A declarator's parameter list and an abstract function declarator open
  // their own scopes; only a lambda's '(' opens none.
  scope* here = st_current_scope();
  if (in_param_list != 0 || abstract_declarator_scope(here)) return;
  if (here && here->name == kLambdaScope) return;
  st_add_scope(kLambdaScope);
}

void yy_lambda_end() {
  // A lambda written without a parameter list has opened no scope. Closing without the test would
  // end the scope that surrounds the lambda.
  scope* here = st_current_scope();
  if (here && here->name == kLambdaScope) st_close_scope();
}

// ---------------------------------------------------------------------------
// Postfix expressions.

void yy_subscript(YYSTYPE* out, const YYSTYPE& operand, const YYSTYPE& open, const YYSTYPE& index,
                  const YYSTYPE& close) {
  ExprValue o = operand.expr;
  ExprValue x = index.expr;
  ExprValue v = o;
  const PoolNode* expansion = merge(o.expansion, close.tok.expansion);
  expdesc* base = o.ed;
  // A class operand goes through its operator[] and counts as a call. A built-in subscript counts
  // as an operator, takes the type one level below the operand's, and reads through the base,
  // hence the dereference round its descriptor.
  if (sem_is_aggr_type(o.type)) {
    // A class's own operator: the value starts afresh, without an expansion.
    yy_expr_fresh(&v);
    v.type = binary_type("[]", o, x, open.tok.pos);
    ++exp_call_count;
  } else {
    v.expansion = expansion;
    v.type = type_of(skip_renames(o.type));
    base = st_mkexpr_refderef_(o.ed, ST_DEREF);
    ++exp_op_count;
  }
  auto* ed = static_cast<expdesc*>(pool_alloc(sizeof(expdesc)));
  ed->kind = ED_SUBSCRIPT;
  ed->pos = base ? base->pos : x.pos;
  ed->ed1 = base;
  ed->def = nullptr;
  // A constant index gets a record of its own, so the element stays known: "a[2]" has the value 2
  // in the second slot, "a[i]" the descriptor of i. Without a base descriptor there is no element
  // to tell apart and the index's own descriptor is used.
  if (x.is_const && base) {
    auto* ci = static_cast<expdesc*>(pool_alloc(sizeof(expdesc)));
    ci->kind = ED_CONST_INDEX;
    ci->pos = x.pos;
    ci->ed1 = nullptr;
    ci->ed2 = nullptr;
    ci->index.is_const = x.is_const;
    ci->index.value = x.value;
    ed->ed2 = ci;
  } else {
    ed->ed2 = x.ed;
  }
  if (maint_bit(5)) {
    trace_line("st_mkexpr_index ED=%lx ED1=%lx ED2=%lx VALUE.is_valid=%d POS.line=%d", addr(ed), addr(base),
               addr(ed->ed2), x.is_const, x.pos.line);
    std::fflush(glbTraceFile);
  }
  v.ed = ed;
  // The built-in branch started from a copy of the operand, so constancy has to be cleared here:
  // an element is no known constant even if the operand was marked as one.
  v.is_const = 0;
  v.flow = lst_concat(o.flow, x.flow);
  v.op = OP_ATOM;
  out->expr = v;
}

void yy_subscript_braced(YYSTYPE* out, const YYSTYPE& operand, const YYSTYPE& list, const YYSTYPE& close) {
  ExprValue o = operand.expr;
  InitValue l = list.init;
  ExprValue v = fresh_copy(o);
  v.expansion = merge(o.expansion, close.tok.expansion);
  v.type = o.type;
  v.ed = l.ed;
  v.flow = lst_concat(o.flow, l.flow);
  v.op = OP_ATOM;
  out->expr = v;
}

namespace {
// The type a call of this definition yields. A function needs two steps, from definition to
// function type to result. A variable, parameter or member holding a function pointer needs one
// more: for "int (*fp)()" the steps are pointer, function, int.
typedecl* call_result(defn* fn) {
  if (!fn) return nullptr;
  symrec* t = st_get_typeof(fn);
  switch (fn->kind) {
    case DK_VARDECL:
    case DK_VARIABLE:
    case DK_PARAMETER:
    case DK_STRUCTMEMB:
    case DK_ENUMMEMB:
      t = st_get_typeof(t);
      break;
    default:
      break;
  }
  return st_as_typedecl(st_get_typeof(t));
}

// The list must end with a null pointer, which is what stops the loop. The comparison is by plain
// name, so a function of the program called "exit" matches as well.
bool named_one_of(const defn* d, const char* const* names) {
  if (!d || !d->name) return false;
  for (; *names; ++names)
    if (std::strcmp(d->name, *names) == 0) return true;
  return false;
}
}  // namespace

void yy_call(YYSTYPE* out, const YYSTYPE& callee, const YYSTYPE* args, const YYSTYPE& close) {
  ExprValue c = callee.expr;
  ArgsValue a{};
  if (args) a = args->args;
  SourcePos close_pos = close.tok.pos;
  // The overload is resolved before anything is reported, because the calls, the result type and
  // the binding of reference arguments below depend on the function chosen. The name's first
  // definition stays in c.def and serves the checks by name further down.
  defn* fn = sem_resolve(c.name, c.def, args ? a.types : nullptr, c.pos, close_pos, 1, args ? a.temporaries : 0);
  if (c.ed) {
    // The chosen overload replaces the definition in the callee's descriptor before gen_expr_calls
    // walks it; in the other order the call would go to the definition the plain name lookup gave.
    // The test relies on the order of the descriptor kinds: ED_MODIFY and those after it are left
    // untouched.
    if (fn && c.ed->kind < ED_MODIFY) c.ed->def = fn;
    gen_expr_calls(c.ed, cur_function);
    if (args && c.ed->kind < ED_MODIFY) gen_fptrcall(c.ed->def, a.frefs, c.pos);
  }
  ExprValue v = fresh_copy(c);
  v.expansion = merge(c.expansion, close.tok.expansion);
  v.type = call_result(fn);
  // A constructor the class does not declare resolves to an implicitly
  // declared function, whose result says int; the call makes the class,
  // which the name's value carries.
  if (fn && fn == c.def && fn->typeof == type_int_fn && c.type && c.type != type_int_fn &&
      c.type->kind == DK_FUNCTYPE)
    v.type = st_as_typedecl(c.type->typeof);
  if (args && fn) a.ed = sem_bind_ref_args(a.ed, fn);
  v.ed = st_mkexpr(ED_CALL, c.ed ? c.ed->pos : SourcePos{}, c.ed, args ? a.ed : nullptr, nullptr);
  v.flow = args ? lst_concat(c.flow, a.flow) : c.flow;
  static const char* const noreturn_names[] = {"exit", "abort", nullptr};
  // Set anew by each call, to 0 as well as to 1, so it tells of the call reduced last. In
  // "exit(f())" the inner call clears it and the outer one then sets it.
  noreturn_call = named_one_of(c.def, noreturn_names) ? 1 : 0;
  ++exp_call_count;
  static const char* const old_alloc[] = {"malloc", "calloc", "realloc", "free", nullptr};
  if (args && cplusplus_dialect() && named_one_of(c.def, old_alloc))
    qcm_info1("ExpOldAlloc", c.pos, close_pos, cur_function);
  v.op = OP_ATOM;
  if (!args) lx_lookup_typename = 1;
  out->expr = v;
}

void yy_member(YYSTYPE* out, const YYSTYPE& object, const YYSTYPE& selector, const YYSTYPE& name, int form) {
  ExprValue o = object.expr;
  TokValue n = name.tok;
  expdesc* object_ed = o.ed;
  defn* m = nullptr;
  // The form says how the member is written and what may be done about an unknown one. The two
  // forms with a member name go through sem_declare_unknown_member, the two with a type name only
  // look it up. The arrow forms also read through the object's pointer, so its descriptor gets a
  // dereference.
  switch (form) {
    case MEMBER_DOT:
      m = n.text ? sem_declare_unknown_member(n.text, o.type) : nullptr;
      break;
    case MEMBER_ARROW: {
      ++exp_op_count;
      // A class may supply its own "->", whose result then takes the object's place. When the
      // operator gives no type, the object's own type is used, and the member is sought in what
      // that type points to.
      typedecl* t = sem_unaryop("->", o.type, selector.tok.pos);
      if (!t) t = o.type;
      m = n.text ? sem_declare_unknown_member(n.text, sem_typeof(t)) : nullptr;
      object_ed = st_mkexpr_refderef_(o.ed, ST_DEREF);
      break;
    }
    case MEMBER_DOT_TYPE:
      m = n.text ? sem_lookup_aggr(n.text, o.type) : nullptr;
      break;
    default:
      m = n.text ? sem_lookup_aggr(n.text, sem_typeof(o.type)) : nullptr;
      object_ed = st_mkexpr_refderef_(o.ed, ST_DEREF);
      break;
  }
  ExprValue v = o;
  typedecl* type = m ? type_of(m) : nullptr;
  v.type = type;
  if (m) {
    // The object hangs below the member in the first slot: "a.b.c" becomes c over b over a. A
    // member that was not found leaves the object's descriptor, so the use of the object is not
    // lost.
    v.ed = st_mkexpr(ED_NAME, n.pos, object_ed, nullptr, m);
    if ((form == MEMBER_DOT || form == MEMBER_ARROW) && is_array_type(type))
      v.ed = st_mkexpr_refderef_(v.ed, ST_ADDRESS);
  } else {
    v.ed = object_ed;
  }
  v.expansion = merge(o.expansion, n.expansion);
  v.def = m;
  v.refpos = n.pos;
  v.fref = sem_callable_defn(m);
  v.indirect = nullptr;
  v.is_const = 0;
  v.op = OP_MEMBER;
  if (form == MEMBER_DOT || form == MEMBER_ARROW) {
    if (form == MEMBER_DOT) qcm_addop(m);
    member_access = form == MEMBER_DOT ? 1 : 2;
    if (m && (m->kind == DK_FUNCTION || m->kind == DK_FUNCDECL) && (m->flags & 0x4)) lx_lookup_typename = 6;
  } else {
    lx_lookup_typename = 1;
  }
  out->expr = v;
}

// The number is not looked up among members: the result is simply an int, and the descriptor stays
// that of the whole object.
void yy_numeric_selector(YYSTYPE* out, const YYSTYPE& object, const YYSTYPE& number) {
  ExprValue v = object.expr;
  v.type = type_int;
  v.expansion = merge(v.expansion, number.tok.expansion);
  v.is_const = 0;
  v.op = OP_MEMBER;
  out->expr = v;
}

void yy_postfix_step(YYSTYPE* out, const YYSTYPE& operand, const YYSTYPE& op, const char* text) {
  ExprValue o = operand.expr;
  ExprValue v = fresh_copy(o);
  // An overloaded postfix operator is declared with an extra int parameter, so int_operand stands
  // in as the right side and the search tells it from the prefix form.
  v.type = binary_type(text, o, int_operand.expr, op.tok.pos);
  v.ed = step_descriptor(o);
  v.flow = o.flow;
  v.expansion = merge(o.expansion, op.tok.expansion);
  // The fresh copy has dropped the definition, because the value is no longer the variable itself;
  // "indirect" remembers it for assigned_definition.
  v.indirect = o.def;
  ++exp_op_count;
  // The effect 2 marks a step and 1 an assignment. The "AssignSusp" checks compare with 1, so
  // "f(i++)" passes without a report and "f(i = 1)" does not.
  v.effect = 2;
  v.op = OP_POSTFIX_STEP;
  out->expr = v;
}

void yy_type_construct(YYSTYPE* out, int form, const YYSTYPE& type, const YYSTYPE& second, const YYSTYPE* args,
                       const YYSTYPE& last) {
  TokValue t = type.tok;
  TokValue s = second.tok;  // INITPAREN, a braced list, or the typename's identifier
  ArgsValue a{};
  if (args) a = args->args;
  // The closing token's expansion, or the braced list's.
  const PoolNode* last_expansion = (form == 2 || form == 5) ? last.init.expansion : last.tok.expansion;
  // The braced lists in "second" and "last" are read again below, after the result has been
  // cleared, so the result must not be the same record as either of them.
  yy_fresh(out);
  ExprValue& v = out->expr;
  yy_expr_fresh(&v);
  v.expansion = merge(t.expansion, last_expansion);
  v.op = OP_ATOM;
  switch (form) {
    case 0:
      v.pos = t.pos;
      v.type = t.type;
      gen_hasref(t.type, cur_function, s.pos);
      break;
    case 1:
      v.pos = s.pos;
      v.type = t.type;
      v.ed = a.ed;
      v.flow = a.flow;
      gen_hasref(t.type, cur_function, t.pos);
      // Only the first argument is tried as the source of a conversion; with an empty list there
      // is nothing to convert.
      if (a.types && a.types->first) sem_conversion_call(t.type, a.types->first->value.as<typedecl>(), t.pos);
      break;
    case 2:
      v.pos = t.pos;
      v.type = t.type;
      v.ed = second.init.ed;
      v.flow = second.init.flow;
      gen_hasref(t.type, cur_function, t.pos);
      break;
    case 3:
      v.pos = t.pos;
      break;
    case 4:
      v.pos = s.pos;
      v.ed = a.ed;
      v.flow = a.flow;
      break;
    default:
      v.pos = s.pos;
      v.ed = last.init.ed;
      v.flow = last.init.flow;
      break;
  }
  // Forms 3 to 5 set no type and stay atoms. With a known type the value becomes a conversion,
  // which is_temporary then counts as a temporary.
  if (v.type) v.op = OP_CONVERSION;
  lx_lookup_typename = 1;
}

void yy_keyword_cast(YYSTYPE* out, const YYSTYPE& kw, const YYSTYPE& open, const YYSTYPE* type_name,
                     const YYSTYPE& operand, const YYSTYPE& close) {
  ExprValue o = operand.expr;
  ExprValue v = o;
  // Without a type the operand passes through with new positions only. With one, the value starts
  // afresh and keeps just descriptor, conditions and flow, so a constant operand is no longer
  // known as a constant after the cast, unlike in yy_cast.
  if (type_name) {
    yy_expr_fresh(&v);
    v.type = type_name->tok.type;
    gen_hasref(v.type, cur_function, open.tok.pos);
    v.ed = o.ed;
    v.conditions = o.conditions;
    v.flow = o.flow;
  }
  v.pos = open.tok.pos;
  v.expansion = merge(kw.tok.expansion, close.tok.expansion);
  v.op = type_name ? OP_CONVERSION : OP_ATOM;
  out->expr = v;
}

void yy_typeid(YYSTYPE* out, const YYSTYPE& kw, const YYSTYPE& open, const YYSTYPE& operand, int is_type,
               const YYSTYPE& close) {
  // The operand holds either a type or an expression, as is_type says, and only the matching
  // member may be read; the condition count is therefore taken from an expression alone.
  int8_t conditions = is_type ? 1 : operand.expr.conditions;
  if (is_type) gen_hasref(operand.tok.type, cur_function, open.tok.pos);
  const PoolNode* expansion = merge(kw.tok.expansion, close.tok.expansion);
  yy_fresh(out);
  yy_expr_fresh(&out->expr);
  out->expr.pos = open.tok.pos;
  out->expr.expansion = expansion;
  out->expr.type = type_void;
  out->expr.conditions = conditions;
  out->expr.op = OP_ATOM;
}

void yy_offsetof(YYSTYPE* out, const YYSTYPE& kw, const YYSTYPE& type_name, const YYSTYPE& member,
                 const YYSTYPE& close) {
  typedecl* type = type_name.tok.type;
  gen_hasref(type, cur_function, lx_pos);
  ConstValue c = sem_compute_offsetof(type, member.tok.text);
  const PoolNode* expansion = merge(kw.tok.expansion, close.tok.expansion);
  SourcePos pos = kw.tok.pos;
  yy_fresh(out);
  yy_expr_fresh(&out->expr);
  out->expr.pos = pos;
  out->expr.expansion = expansion;
  out->expr.type = type_int;
  out->expr.is_const = c.is_const;
  out->expr.value = c.value;
  out->expr.op = OP_ATOM;
}

// ---------------------------------------------------------------------------
// Argument lists.

namespace {
// What every argument that is an expression reports: a function passed as a
// parameter, and an assignment used as an argument.
void argument_checks(const ExprValue& arg, SourcePos after) {
  // A function used as an argument has its address passed on, which the mark "P" tells apart from
  // a plain reference.
  queue_fref(arg.fref, arg.pos, "P");
  if (arg.effect == 1) qcm_info1("AssignSusp", arg.pos, after, nullptr);
}

// The type an argument offers the overloads: a built-in comparison gives a
// bool in C++ (b(i == 1) calls b(bool), not b(int)), though the analyzer's
// arithmetic types it by its operands (what the ExpConvert records count).
typedecl* argument_type(const ExprValue& arg) {
  if (!cplusplus_dialect() || (arg.op != kRel && arg.op != kEq) || !arg.type) return arg.type;
  typedecl* t = skip_renames(arg.type);
  // A class or template type can only come from an overloaded comparison, so it is kept: its
  // result need not be bool.
  return t && t->kind < DK_STRUCT && t->kind != DK_TEMPLTYPE ? type_bool : arg.type;
}

// Whether an argument is known to be a temporary, which binds no non-const
// lvalue reference: a literal, the result of arithmetic, a comparison, a
// negation or a postfix step, a cast or a construction, a call's result and
// an enumerator, where none of them has a reference type. What the value
// does not tell (a parenthesized sum keeps only its operand's descriptor)
// counts as an lvalue, as every argument did.
bool is_temporary(const ExprValue& arg) {
  if (!cplusplus_dialect()) return false;
  typedecl* t = sem_skip_renames_no_ref(arg.type);
  if (t && t->kind == DK_REFERENCE) return false;
  switch (arg.op) {
    case kMul:
    case kAdd:
    case kShift:
    case kRel:
    case kEq:
    case kAnd:
    case kXor:
    case kOr:
    case tok::AND_OP:
    case tok::OR_OP:
    case OP_UNARY:
    case OP_POSTFIX_STEP:
    case OP_CAST:
    case OP_CONVERSION:
      return true;
    default:
      break;
  }
  // With no descriptor, just the type can tell. Literal types count as temporaries, and so does
  // the one shared const char pointer type, which is compared by identity and not by structure.
  if (!arg.ed) return sem_is_literal_type(arg.type) || arg.type == type_const_char_ptr;
  // `*f()` keeps the call's descriptor: only the call itself is one.
  if (arg.op != OP_ATOM) return false;
  if (arg.ed->kind == ED_CALL) return true;
  return arg.ed->kind == ED_NAME && arg.ed->def && arg.ed->def->kind == DK_ENUMMEMB;
}

// The temporaries mask with argument `arg` put in front of `rest`'s.
uint64_t temporaries_with(const ExprValue& arg, uint64_t rest) { return (rest << 1) | (is_temporary(arg) ? 1u : 0u); }
}  // namespace

void yy_arg_last(YYSTYPE* out, const YYSTYPE& arg) {
  ExprValue e = arg.expr;
  argument_checks(e, lx_pos);
  yy_fresh(out);
  // Starts the list from its last argument; yy_arg_add then puts the earlier ones in front. Types
  // and frefs get an entry even when it is null, so both lists stay in step with the argument
  // positions.
  out->args.types = lst_append(nullptr, argument_type(e));
  out->args.temporaries = temporaries_with(e, 0);
  out->args.frefs = lst_append(nullptr, e.fref);
  out->args.ed = e.ed;
  out->args.flow = e.flow;
}

void yy_arg_add(YYSTYPE* out, const YYSTYPE& arg, const YYSTYPE& after, const YYSTYPE& rest) {
  ExprValue e = arg.expr;
  ArgsValue r = rest.args;
  argument_checks(e, after.tok.pos);
  r.types = lst_push_front(argument_type(e), r.types);
  // Bit i of the mask belongs to argument i, because each argument put in front shifts the others
  // up. For "f(x, 1, y)" with variables x and y the mask goes 0 for y, 1 once the literal is
  // added, and 2 once x is. It has 64 bits, so arguments beyond the 64th are not recorded.
  r.temporaries = temporaries_with(e, r.temporaries);
  r.frefs = lst_push_front(e.fref, r.frefs);
  r.ed = st_mkexpr(ED_ARG, SourcePos{}, e.ed, r.ed, nullptr);
  r.flow = lst_concat(e.flow, r.flow);
  yy_fresh(out);
  out->args = r;
}

void yy_arg_braced(YYSTYPE* out, const YYSTYPE& list, const YYSTYPE* rest) {
  InitValue l = list.init;
  ArgsValue r{};
  if (rest) {
    r = rest->args;
    // A braced list has no type of its own. The null entry and the shifted zero bit hold its
    // place, or the types and the mask would slip by one against the parameters.
    r.types = lst_push_front(nullptr, r.types);
    r.temporaries <<= 1;
    r.frefs = lst_push_front(nullptr, r.frefs);
    r.ed = st_mkexpr(ED_ARG, SourcePos{}, l.ed, r.ed, nullptr);
  } else {
    // A list with one null entry, not an empty list: the call has one argument whose type is
    // unknown.
    r.types = lst_append(nullptr, nullptr);
    r.ed = l.ed;
    r.flow = l.flow;
  }
  yy_fresh(out);
  out->args = r;
}

// ---------------------------------------------------------------------------
// Unary expressions.

void yy_prefix_step(YYSTYPE* out, const YYSTYPE& op, const YYSTYPE& operand, const char* text) {
  ExprValue o = operand.expr;
  ExprValue v = fresh_copy(o);
  v.type = sem_unaryop(text, o.type, op.tok.pos);
  v.ed = step_descriptor(o);
  v.indirect = o.def;
  v.pos = op.tok.pos;
  v.expansion = merge(op.tok.expansion, o.expansion);
  ++exp_op_count;
  v.conditions = o.conditions;
  v.flow = o.flow;
  v.effect = 2;
  v.op = OP_PREFIX_STEP;
  unclear_operand(o);
  out->expr = v;
}

void yy_deref_or_address(YYSTYPE* out, const YYSTYPE& op, const YYSTYPE& operand, char which) {
  ExprValue o = operand.expr;
  ExprValue v = fresh_copy(o);
  // The function behind the operand is kept, so "&f" is later reported or assigned to a function
  // pointer just as plain "f" is.
  v.fref = o.fref;
  v.refpos = o.refpos;
  const char text[2] = {which, 0};
  // Only C++ can overload these operators, so only there is a search made. In C "*" goes one level
  // down from the operand's type and "&" makes a new pointer to it.
  if (cplusplus_dialect())
    v.type = sem_unaryop(text, o.type, op.tok.pos);
  else if (which == '*')
    v.type = type_of(skip_renames(o.type));
  else
    v.type = new_pointer_to(o.type);
  // "*p = x" needs to know that the write goes through p. The fresh copy has no definition, so the
  // one named by the operand's descriptor is kept as "indirect"; an operand without a descriptor
  // hands on its own.
  defn* through = o.ed ? named_by(o.ed) : nullptr;
  v.indirect = o.ed ? through : o.indirect;
  v.ed = st_mkexpr_refderef_(o.ed, which == '*' ? ST_DEREF : ST_ADDRESS);
  v.pos = op.tok.pos;
  v.expansion = merge(op.tok.expansion, o.expansion);
  v.conditions = o.conditions;
  v.flow = o.flow;
  ++exp_op_count;
  v.op = OP_INDIRECTION;
  unclear_operand(o);
  out->expr = v;
}

void yy_unary_fold(YYSTYPE* out, const YYSTYPE& op, const YYSTYPE& operand, char which) {
  // The whole operand is copied, not a fresh value, so that a constant can be folded again by the
  // next operator and an assignment inside "!(a = b)" keeps its effect for the checks of "&&" and
  // "||".
  ExprValue v = operand.expr;
  const char text[2] = {which, 0};
  v.type = sem_unaryop(text, v.type, op.tok.pos);
  v.pos = op.tok.pos;
  v.expansion = merge(op.tok.expansion, v.expansion);
  ++exp_op_count;
  v.op = OP_UNARY;
  if (v.is_const == 1) v.value = fold_unary(which, v.value);
  out->expr = v;
}

namespace {
// A size below 1 (void, an incomplete type) is no known constant.
ConstValue size_constant(typedecl* type) {
  ConstValue c = sem_sizeof_value(type);
  if (c.value < 1) c.is_const = 0;
  return c;
}
}  // namespace

void yy_sizeof(YYSTYPE* out, int form, const YYSTYPE& kw, const YYSTYPE& operand, const YYSTYPE* comma,
               const YYSTYPE& last) {
  ConstValue c{0, 0};
  expdesc* ed = nullptr;
  PoolList* flow = nullptr;
  const PoolNode* last_expansion = last.tok.expansion;
  // The form also says which member of the operand is filled: form 0 has an expression, the others
  // a token value. Form 5 takes the constant 1 without asking for a size, and form 3 measures the
  // type of a definition instead of a type name.
  switch (form) {
    case 0:
      c = size_constant(operand.expr.type);
      ed = sem_assign_target(operand.expr.ed);
      flow = operand.expr.flow;
      last_expansion = operand.expr.expansion;
      break;
    case 1:
      c = size_constant(operand.tok.type);
      gen_hasref(operand.tok.type, cur_function, lx_pos);
      lx_lookup_typename = 1;
      last_expansion = operand.tok.expansion;
      break;
    case 3:
      c = size_constant(operand.tok.def ? type_of(operand.tok.def) : nullptr);
      break;
    case 5:
      c = ConstValue{1, 1};
      gen_hasref(operand.tok.type, cur_function, lx_pos);
      break;
    default:  // 2, 4
      c = size_constant(operand.tok.type);
      gen_hasref(operand.tok.type, cur_function, lx_pos);
      if (form == 4 && comma) qcm_info1("StmtPort", comma->tok.pos, last.tok.pos, nullptr);
      break;
  }
  TokValue k = kw.tok;
  yy_fresh(out);
  ExprValue& v = out->expr;
  yy_expr_fresh(&v);
  v.pos = k.pos;
  v.expansion = merge(k.expansion, last_expansion);
  v.type = type_int;
  v.is_const = c.is_const;
  v.value = c.value;
  v.ed = ed;
  v.flow = flow;
  v.op = OP_ATOM;
}

void yy_new(YYSTYPE* out, int form, const YYSTYPE& first, typedecl* allocated, const YYSTYPE* placement,
            const YYSTYPE* bound, const YYSTYPE& init) {
  TokValue f = first.tok;
  ArgsValue p{};
  ArgsValue b{};
  ArgsValue i = init.args;
  if (placement) p = placement->args;
  if (bound) b = bound->args;
  // Has to come first, since its outcome decides what is reported: if no call was built, the
  // allocated type itself is recorded as referenced. Form 3 keeps the call as its descriptor and
  // records the type unless that call is a constructor call.
  expdesc* r = sem_build_member_call(allocated, i.types, f.pos, placement ? p.ed : nullptr, i.ed);
  yy_fresh(out);
  ExprValue& v = out->expr;
  yy_expr_fresh(&v);
  v.pos = f.pos;
  v.expansion = merge(f.expansion, i.expansion);
  v.type = new_pointer_to(allocated);
  ++exp_op_count;
  v.op = OP_ATOM;
  if (form == 3) {
    v.ed = r;
    if (!sem_is_constructor_call(r, allocated)) gen_hasref(allocated, cur_function, lx_pos);
    v.flow = i.flow;
    return;
  }
  if (!r) gen_hasref(allocated, cur_function, lx_pos);
  // These forms do not put the built call on the value. Its descriptor joins the two parts that
  // are present for the form, taken from placement, bound and initializer, so that the names used
  // in them count as read.
  switch (form) {
    case 1:
      v.ed = st_mkexpr_seq(b.ed, i.ed, 1);
      break;
    case 2:
      v.ed = st_mkexpr_seq(p.ed, b.ed, 2);
      v.flow = lst_concat(p.flow, b.flow);
      break;
    default:
      v.ed = st_mkexpr_seq(p.ed, i.ed, form);
      v.flow = i.flow;
      break;
  }
}

void yy_new_placement(YYSTYPE* out, const YYSTYPE* args) {
  ArgsValue a{};
  if (args) a = args->args;
  yy_fresh(out);
  out->args = a;
  lx_lookup_typename = 3;
}

// The bound is packed as an argument list with one entry, so yy_new can treat placement, bound and
// initializer alike. An omitted bound gives an empty list.
void yy_new_bound(YYSTYPE* out, const YYSTYPE* bound) {
  ExprValue e{};
  if (bound) e = bound->expr;
  yy_fresh(out);
  if (bound) {
    out->args.types = lst_append(nullptr, e.type);
    out->args.ed = e.ed;
    out->args.flow = e.flow;
  }
}

void yy_new_initializer(YYSTYPE* out, const YYSTYPE* list, const YYSTYPE& close) {
  InitValue l{};
  if (list) l = list->init;
  const PoolNode* expansion = close.tok.expansion;
  yy_fresh(out);
  if (list) {
    // The types go along because yy_new passes them on to find the constructor; without a list
    // they stay null.
    out->args.types = l.types;
    out->args.ed = l.ed;
    out->args.flow = l.flow;
  }
  out->args.expansion = expansion;
}

void yy_delete(YYSTYPE* out, const YYSTYPE& op, const YYSTYPE& operand) {
  ExprValue o = operand.expr;
  TokValue d = op.tok;
  sem_delete_expr(o.type);
  ExprValue v = fresh_copy(o);
  v.pos = d.pos;
  v.expansion = merge(d.expansion, o.expansion);
  // The result is void, yet the operand's descriptor is kept below, so the deleted pointer still
  // counts as read.
  v.type = type_void;
  v.ed = o.ed;
  v.flow = o.flow;
  ++exp_op_count;
  v.op = OP_ATOM;
  out->expr = v;
}

void yy_throw(YYSTYPE* out, const YYSTYPE& kw, const YYSTYPE* operand) {
  TokValue k = kw.tok;
  ExprValue o{};
  if (operand) o = operand->expr;
  yy_fresh(out);
  ExprValue& v = out->expr;
  yy_expr_fresh(&v);
  v.type = type_void;
  v.pos = k.pos;
  v.expansion = operand ? merge(k.expansion, o.expansion) : k.expansion;
  if (operand) {
    v.ed = o.ed;
    v.flow = o.flow;
  }
  v.op = OP_ATOM;
}

void yy_label_address(YYSTYPE* out, const YYSTYPE& op, const YYSTYPE& operand) {
  TokValue t = op.tok;
  const PoolNode* expansion = merge(t.expansion, operand.expr.expansion);
  yy_fresh(out);
  ExprValue& v = out->expr;
  yy_expr_fresh(&v);
  v.type = type_void;
  v.pos = t.pos;
  v.expansion = expansion;
  ++exp_op_count;
  v.op = OP_INDIRECTION;
}

void yy_cast(YYSTYPE* out, const YYSTYPE& open, const YYSTYPE& type_name, const YYSTYPE& operand) {
  TokValue o = open.tok;
  typedecl* cast_type = type_name.tok.type;
  ExprValue x = operand.expr;
  gen_hasref(cast_type, cur_function, o.pos);
  // Constant, fref and effect of the operand survive, so "(int)3 + 1" can still be folded. The
  // "indirect" definition is dropped below, as the cast value is not the object that was reached.
  ExprValue v = x;
  v.type = cast_type;
  v.indirect = nullptr;
  v.pos = o.pos;
  v.expansion = merge(o.expansion, x.expansion);
  v.op = OP_CAST;
  unclear_operand(x);
  // A conversion between the plain types is recorded only where no conversion function or
  // constructor does the work, so one cast is not reported in both ways.
  if (!sem_conversion_call(cast_type, x.type, o.pos)) ExpConvert(x.type, cast_type, o.pos, x.pos, x.op);
  out->expr = v;
}

void yy_compound_literal(YYSTYPE* out, const YYSTYPE& open, const YYSTYPE& type_name, const YYSTYPE& brace,
                         const YYSTYPE& list, const YYSTYPE& close) {
  TokValue o = open.tok;
  typedecl* type = type_name.tok.type;
  InitValue l = list.init;
  gen_hasref(type, cur_function, o.pos);
  yy_fresh(out);
  ExprValue& v = out->expr;
  yy_expr_fresh(&v);
  v.pos = o.pos;
  v.expansion = merge(o.expansion, close.tok.expansion);
  v.type = type;
  v.ed = l.ed;
  v.op = OP_CAST;
  qcm_info1("StmtPort", brace.tok.pos, close.tok.pos, nullptr);
}

void yy_member_pointer(YYSTYPE* out, const YYSTYPE& left, const YYSTYPE& op, const YYSTYPE& right) {
  ExprValue l = left.expr;
  ExprValue r = right.expr;
  ExprValue v = r;
  v.expansion = merge(l.expansion, r.expansion);
  v.type = binary_type("->*", l, r, op.tok.pos);
  if (!l.ed) {
    // Three cases, because the right side goes into the second slot of the left descriptor. A call
    // keeps its arguments in that slot, so it is joined with the right side in a sequence instead
    // of being overwritten.
    v.ed = r.ed;
  } else if (l.ed->kind == ED_CALL) {
    v.ed = r.ed ? st_mkexpr(ED_SEQUENCE, l.ed->pos, l.ed, r.ed, nullptr) : l.ed;
  } else {
    // The left record itself is changed here, not a copy, so whoever else holds it sees the added
    // operand. A slot already in use keeps its content and gets the right side after it.
    if (!l.ed->ed2)
      l.ed->ed2 = r.ed;
    else if (r.ed)
      l.ed->ed2 = st_mkexpr(ED_SEQUENCE, l.ed->ed2->pos, l.ed->ed2, r.ed, nullptr);
    v.ed = l.ed;
  }
  v.is_const = 0;
  v.flow = lst_concat(l.flow, r.flow);
  ++exp_op_count;
  v.op = OP_MEMBER_POINTER;
  out->expr = v;
}

// ---------------------------------------------------------------------------
// Binary operators.

namespace {

// One row per binary operator: what to search for, how to fold, which code the result gets and
// which operand codes are reported. A row without a text must also have FoldOp::none, since the
// folding trace prints the text.
struct BinaryRule {
  int token;
  const char* text;  // null: no operator search (the segment operator)
  FoldOp fold;
  int16_t op;
  int16_t left_unclear[3];   // operand codes that make "ExpUnclear", 0-terminated
  int16_t right_unclear[3];
  bool assign_suspect;
  int trace_line;
};

// The unclear sets hold operator groups that are easily misread next to the operator: "a << b + 1"
// finds kAdd on its right and is reported, "a << (b + 1)" finds an atom and is not. The order of
// the rows does not matter, as they are found by token.
const BinaryRule kBinaryRules[] = {
    {'*', "*", FoldOp::mul, kMul, {kCast}, {}, false, 1207},
    {'/', "/", FoldOp::div, kMul, {kCast}, {}, false, 1211},
    {'%', "%", FoldOp::mod, kMul, {kCast}, {}, false, 1214},
    {'+', "+", FoldOp::add, kAdd, {kCast}, {}, false, 1221},
    {'-', "-", FoldOp::sub, kAdd, {kCast}, {}, false, 1224},
    {tok::SEG_OP, nullptr, FoldOp::none, kAdd, {kCast}, {}, false, 1229},
    {tok::LEFT_OP, "<<", FoldOp::shl, kShift, {kAdd, kMul, kCast}, {kAdd, kMul}, false, 1243},
    {tok::RIGHT_OP, ">>", FoldOp::shr, kShift, {kAdd, kMul, kCast}, {kAdd, kMul}, false, 1248},
    {'<', "<", FoldOp::lt, kRel, {}, {}, false, 1257},
    {'>', ">", FoldOp::gt, kRel, {}, {}, false, 1259},
    {tok::LE_OP, "<=", FoldOp::le, kRel, {}, {}, false, 1261},
    {tok::GE_OP, ">=", FoldOp::ge, kRel, {}, {}, false, 1263},
    {tok::EQ_OP, "==", FoldOp::eq, kEq, {kRel}, {kRel}, false, 1269},
    {tok::NE_OP, "!=", FoldOp::ne, kEq, {kRel}, {kRel}, false, 1276},
    {'&', "&", FoldOp::bit_and, kAnd, {}, {}, true, 1287},
    {'^', "^", FoldOp::bit_xor, kXor, {}, {}, true, 1296},
    {'|', "|", FoldOp::bit_or, kOr, {kXor}, {kXor}, true, 1306},
    {tok::AND_OP, "&&", FoldOp::log_and, tok::AND_OP, {kAnd, kXor, kOr}, {kAnd, kXor, kOr}, true, 1318},
    {tok::OR_OP, "||", FoldOp::log_or, tok::OR_OP, {kXor, kOr}, {kXor, kOr}, true, 1332},
};

const BinaryRule* binary_rule(int token) {
  for (const BinaryRule& r : kBinaryRules)
    if (r.token == token) return &r;
  return nullptr;
}

bool in_set(int16_t op, const int16_t (&set)[3]) {
  // Zero fills the unused places of a set, so it is skipped; otherwise an operand with code 0
  // would match an empty set.
  for (int16_t code : set)
    if (code != 0 && code == op) return true;
  return false;
}

}  // namespace

void yy_binary(YYSTYPE* out, const YYSTYPE& left, const YYSTYPE& op, const YYSTYPE& right, int token) {
  // The rule is used without a test, so a token passed here needs a row in kBinaryRules.
  const BinaryRule* rule = binary_rule(token);
  ExprValue l = left.expr;
  ExprValue r = right.expr;
  SourcePos op_pos = op.tok.pos;
  ExprValue v = fresh_copy(l);
  v.expansion = merge(l.expansion, r.expansion);
  v.type = rule->text ? binary_type(rule->text, l, r, op_pos) : type_int;
  v.ed = st_mkexpr_seq(l.ed, r.ed, rule->trace_line);
  // Both sides must be constants. A division by zero is reported, but the result still counts as a
  // constant with the value that fold_binary returns.
  if (rule->fold != FoldOp::none && l.is_const == 1 && r.is_const == 1) {
    FoldResult f = fold_binary(rule->fold, l.value, r.value);
    if (f.divide_by_zero) msg_information("division by zero in expression", 0);
    v.is_const = 1;
    v.value = f.value;
    if (maint_bit(2))
      trace_line("st_eval_value2 VAL1=%d OP=%s VAL2=%d STORE=%d", l.value, rule->text, r.value, f.value);
  }
  v.flow = lst_concat(l.flow, r.flow);
  v.op = rule->op;
  ++exp_op_count;
  // Comparing with a function, as in "fp == f", uses its address, so both sides are reported as
  // references here; the new value no longer carries them.
  if (token == tok::EQ_OP || token == tok::NE_OP) {
    queue_fref(l.fref, l.refpos, nullptr);
    queue_fref(r.fref, r.refpos, nullptr);
  }
  // In "a && b && c" the counts add up as 1 + 1 = 2 and then 2 + 1 = 3. Other binary operators
  // leave the 1 of the fresh copy, so conditions inside an arithmetic operand are not counted on.
  if (token == tok::AND_OP || token == tok::OR_OP) v.conditions = static_cast<int8_t>(l.conditions + r.conditions);
  if (rule->assign_suspect && l.effect == 1) qcm_info1("AssignSusp", l.pos, op_pos, nullptr);
  if (rule->assign_suspect && r.effect == 1) qcm_info1("AssignSusp", r.pos, lx_pos, nullptr);
  if (in_set(l.op, rule->left_unclear)) qcm_info1("ExpUnclear", l.pos, op_pos, nullptr);
  if (in_set(r.op, rule->right_unclear)) qcm_info1("ExpUnclear", op_pos, lx_pos, nullptr);
  out->expr = v;
}

void yy_fuzzy(YYSTYPE* out, const YYSTYPE& left, const YYSTYPE& right) {
  // The value is the left side's; of the right side only the macro expansion is merged in.
  out->expr = left.expr;
  out->expr.expansion = merge(left.expr.expansion, right.expr.expansion);
}

// ---------------------------------------------------------------------------
// Conditionals, assignments, lists and full expressions.

void yy_conditional(YYSTYPE* out, const YYSTYPE& cond, const YYSTYPE& question, const YYSTYPE* middle,
                    const YYSTYPE& colon, const YYSTYPE& last) {
  ExprValue c = cond.expr;
  ExprValue b = last.expr;
  ExprValue a{};
  if (middle) a = middle->expr;
  ExprValue v = fresh_copy(c);
  // With the middle operand left out ("a ?: b") the type comes from the last operand.
  v.type = middle ? a.type : b.type;
  v.expansion = merge(c.expansion, b.expansion);
  queue_fref(c.fref, c.refpos, nullptr);
  // A value can carry one function onward. In "fp = c ? f : g" that is f, which the assignment
  // then records as set, and g is reported at once as a plain reference. If the middle brings no
  // function, the last operand's travels on instead.
  if (middle && a.fref) {
    v.fref = a.fref;
    v.def = a.def;
    v.refpos = a.refpos;
    queue_fref(b.fref, b.refpos, nullptr);
  } else {
    v.fref = b.fref;
    v.def = b.def;
    v.refpos = b.refpos;
  }
  // The conditional's own record: the condition in the `cond` slot.
  auto* ed = static_cast<expdesc*>(pool_alloc(sizeof(expdesc)));
  ed->kind = ED_CONDITIONAL;
  ed->pos = c.ed ? c.ed->pos : (middle && a.ed ? a.ed->pos : SourcePos{});
  ed->ed1 = middle ? a.ed : nullptr;
  ed->ed2 = b.ed;
  ed->cond = c.ed;
  if (!middle && maint_bit(5)) {
    trace_line("st_mkexpr ED=%lx KIND=%d ED1=%lx ED2=%lx DEF=%lx POS.line=%d", addr(ed), ed->kind, addr(ed->ed1),
               addr(ed->ed2), addr(ed->cond), ed->pos.line);
    std::fflush(glbTraceFile);
  }
  v.ed = ed;
  ++exp_op_count;
  // The condition and each branch that is present add their own counts: "a ? b : c" has 3.
  v.conditions = static_cast<int8_t>(c.conditions + (middle ? a.conditions : 0) + b.conditions);
  v.flow = lst_concat(c.flow, middle ? lst_concat(a.flow, b.flow) : b.flow);
  v.effect = static_cast<uint8_t>(c.effect | (middle ? a.effect : 0) | b.effect);
  v.op = OP_CONDITIONAL;
  if (c.op == tok::AND_OP || c.op == tok::OR_OP) qcm_info1("ExpUnclear", c.pos, question.tok.pos, nullptr);
  if (middle && a.op == OP_CONDITIONAL) qcm_info1("ExpUnclear", question.tok.pos, colon.tok.pos, nullptr);
  if (b.op == OP_CONDITIONAL) qcm_info1("ExpUnclear", colon.tok.pos, lx_pos, nullptr);
  out->expr = v;
}

namespace {
// The first steps of both assignment rules: a fresh value with the type the
// operator gives.
ExprValue start_assignment(const ExprValue& l, const TokValue& o, const ExprValue& right,
                           const PoolNode* value_expansion) {
  ExprValue v = fresh_copy(l);
  v.expansion = merge(l.expansion, value_expansion);
  v.type = binary_type(o.text, l, right, o.pos);
  v.effect = 1;
  return v;
}

// The value that the target receives: the right side alone for '=', else
// the target read with it.
expdesc* assigned_value(const ExprValue& l, const TokValue& o, expdesc* value, int seq_line) {
  // The first character is enough: "=" starts with it, while "+=" or "<<=" only end with it. For
  // "a = b" the value is b alone; for "a += b" it is the sequence of a and b, since the old a is
  // read too.
  const bool plain = o.text && o.text[0] == '=';
  return plain ? value : st_mkexpr_seq(l.ed, value, seq_line);
}

void finish_assignment(ExprValue* v, const ExprValue& l, const TokValue& o, PoolList* value_flow) {
  v->flow = lst_concat(l.flow, value_flow);
  ++exp_op_count;
  v->op = OP_ASSIGN;
  if (l.op == OP_CONDITIONAL) qcm_info1("ExpUnclear", l.pos, o.pos, nullptr);
}

// The definition written to, or failing that the one written through: in "*p = x" the dereference
// has left no definition but kept p as "indirect".
defn* assigned_definition(const ExprValue& e) { return e.def ? e.def : e.indirect; }
}  // namespace

void yy_assignment(YYSTYPE* out, const YYSTYPE& target, const YYSTYPE& op, const YYSTYPE& value) {
  ExprValue l = target.expr;
  ExprValue r = value.expr;
  TokValue o = op.tok;
  defn* target_def = assigned_definition(l);
  defn* source_def = assigned_definition(r);
  ExprValue v = start_assignment(l, o, r, r.expansion);
  // A pointer can receive a function ("fp = f") or what another pointer holds ("fp = gp"), and
  // each is recorded as a set of fp. The function is tried first; if the target is no function
  // pointer, the function on the right is still reported as referenced.
  if (r.fref && sem_is_fptr_defn(target_def))
    gen_fptr_set(target_def, r.fref, r.refpos, 1);
  else if (sem_is_fptr_defn(target_def) && sem_is_fptr_defn(source_def))
    gen_fptr_set(target_def, source_def, r.pos, 1);
  else
    queue_fref(r.fref, r.refpos, nullptr);
  v.ed = sem_copy_ctor_expr(l.ed, assigned_value(l, o, r.ed, 1408));
  if (v.ed) gen_call_retval(v.ed);
  finish_assignment(&v, l, o, r.flow);
  out->expr = v;
}

void yy_assign_braced(YYSTYPE* out, const YYSTYPE& target, const YYSTYPE& op, const YYSTYPE& list) {
  ExprValue l = target.expr;
  InitValue b = list.init;
  TokValue o = op.tok;
  // The target stands for both operands of the operator.
  ExprValue v = start_assignment(l, o, l, b.expansion);
  gen_complete_frefs(assigned_definition(l), 1, nullptr);
  expdesc* value_ed = assigned_value(l, o, b.ed, 1429);
  // Without a descriptor for the target there is nothing to mark as modified, so only the reads of
  // the list remain.
  v.ed = l.ed ? st_mkexpr(ED_MODIFY, l.ed->pos, l.ed, value_ed, nullptr) : value_ed;
  finish_assignment(&v, l, o, b.flow);
  out->expr = v;
}

void yy_comma_list(YYSTYPE* out, const YYSTYPE& left, const YYSTYPE& right, int line) {
  ExprValue l = left.expr;
  // The comma's result is its right side, so type, constant and function come from there; the
  // position and the first part of descriptor and flow come from the left.
  ExprValue v = right.expr;
  v.pos = l.pos;
  v.expansion = merge(l.expansion, v.expansion);
  v.ed = st_mkexpr_seq(l.ed, v.ed, line);
  v.flow = lst_concat(l.flow, v.flow);
  out->expr = v;
}

void yy_statement_expression(YYSTYPE* out, const YYSTYPE& block) {
  StmtValue s = block.stmt;
  // The last run of simple statements is still open and has no flow node yet. It gets its "Block"
  // node here, or the flow of the enclosing expression would lack those statements.
  if (s.run == 1) {
    GcfCondition empty{GcfCondition::Kind::text, 0, ""};
    int node = gcf_node("Block", s.pos, SourcePos{}, s.pos2, nullptr, empty, s.pending, s.expansion);
    s.flow = lst_append(s.flow, node);
  }
  expdesc* last = nullptr;
  // The value of "({ f(); x; })" is its last expression, and it is passed on only where that is a
  // plain name, so that x is known to be used. Other descriptors are not handed on.
  if (s.pending && s.pending->last) {
    auto* e = s.pending->last->value.as<expdesc>();
    if (e && e->kind == ED_NAME) last = e;
  }
  yy_fresh(out);
  ExprValue& v = out->expr;
  yy_expr_fresh(&v);
  v.type = type_int;
  v.expansion = s.expansion;
  v.flow = s.flow;
  v.ed = last;
}

void yy_asm_expression(YYSTYPE* out, const YYSTYPE& statement) {
  const PoolNode* expansion = statement.stmt.expansion;
  yy_fresh(out);
  yy_expr_fresh(&out->expr);
  out->expr.type = type_int;
  out->expr.expansion = expansion;
}

void yy_full_expression(YYSTYPE* out, const YYSTYPE* left, const YYSTYPE& element) {
  ExprValue e = element.expr;
  queue_fref(e.fref, e.refpos, nullptr);
  // Only the new element is sent, not the joined list: the elements on the left came through this
  // function before, and sending them again would report their reads and writes twice.
  if (e.ed) gen_exprsetsreads(e.ed);
  ExprValue v = e;
  if (left) {
    ExprValue l = left->expr;
    v.pos = l.pos;
    v.expansion = merge(l.expansion, e.expansion);
    v.ed = st_mkexpr_seq(l.ed, e.ed, 1529);
    v.flow = lst_concat(l.flow, e.flow);
  }
  // The counters have grown since the last full expression, and one operator or call is not worth
  // a record: "a + b * c" gives "ExpOpCnt" with 2. They have to be cleared below, or the next
  // expression would be charged with these operators.
  if (exp_op_count > 1) qcm_info3("ExpOpCnt", v.pos, lx_pos, exp_op_count);
  if (exp_call_count > 1) qcm_info3("ExpCallCnt", v.pos, lx_pos, exp_call_count);
  exp_op_count = 0;
  exp_call_count = 0;
  out->expr = v;
}

// Reports the names read in a constant expression and nothing else: no value is built, and the
// counters are neither reported nor cleared.
void yy_constant_expr(const YYSTYPE& value) {
  if (value.expr.ed) gen_exprsetsreads(value.expr.ed);
}
