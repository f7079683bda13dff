// The steps of the grammar's expression actions (see expr_actions.h).
//
// A value copied from a token holds the token's position in w2-w4 and its
// definition in w5, where an expression keeps its descriptor and its
// position in w2-w5: every step whose first symbol is a token therefore
// builds its value afresh, so that no token word is read as a descriptor
// or a position.
#include "expr_actions.h"

#include <cstring>
#include <vector>

#include "classes.h"
#include "decl_state.h"
#include "decl_actions.h"
#include "diag.h"
#include "memory.h"
#include "parser.h"
#include "run_state.h"
#include "token.h"
#include "token_codes.h"
#include "types.h"
#include "writer.h"

namespace jv {

namespace {

// A fresh expression value: code, type, descriptor, position; not a
// constant, not an assignment, condition count 1.
YYSTYPE_JAVA expr_value(uint16_t code, symrec* type, expdesc* desc, SourcePos pos) {
  YYSTYPE_JAVA v{};
  v.set_code(code);
  v.set_byte3(1);
  v.set_expr_type(type);
  v.set_expr_desc(desc);
  v.set_expr_pos(pos);
  return v;
}

void finding(const char* keyword, SourcePos start, SourcePos end) { qcm_info1(keyword, start, end, nullptr); }

// A constant folded to `v`.
void set_folded(YYSTYPE_JAVA* value, int32_t v) { value->set_constant(true, v); }

bool is_class_or_alias(const defn* d) { return d != nullptr && (d->kind == DK_TYPEDEF || d->kind == DK_TAG); }
bool is_variable(const defn* d) { return d != nullptr && d->kind >= DK_VARDECL && d->kind <= DK_ENUMMEMB; }

// A name nothing declares is a package placeholder until a use shows it to
// be a class. Standing alone as an operand a simple name is a variable the
// run has not seen (a field of a base class that was not read, say), never a class: it
// stays a package, else a later `name < 1` would read as type arguments.
bool unresolved_package(const defn* d) {
  return d != nullptr && d->kind == DK_TAG && (d->flags & DF_IMPORT_PENDING) != 0 && sem_kind(d->typeof) == DK_NAMESPACE;
}

constexpr size_t kMaxPlaceholderDepth = 100000;

// The unresolved package placeholder whose type record `type` is, else null.
defn* unresolved_package_of(symrec* type) {
  scope* members = sem_kind(type) == DK_NAMESPACE ? st_get_defof(type) : nullptr;
  defn* d = members != nullptr ? members->container : nullptr;
  return unresolved_package(d) ? d : nullptr;
}

// The component texts a placeholder was written with, outermost first: each
// placeholder of a qualified name lies in the member scope of the one
// before it, the first in the global scope.
PoolList* placeholder_names(defn* d) {
  std::vector<const char*> texts;
  for (defn* p = d; p != nullptr; p = p->defin != nullptr && p->defin != st_get_global_scope() ? p->defin->container : nullptr) {
    texts.push_back(p->name);
    if (texts.size() > kMaxPlaceholderDepth) break;  // a cycle: no name is that long
  }
  PoolList* names = nullptr;
  for (auto t = texts.rbegin(); t != texts.rend(); ++t) names = lst_append(names, *t);
  return names;
}

// The class behind an expression type (a class record or a rename of a class).
defn* class_of_type(symrec* type) {
  symrec* t = skip_renames(type);
  if (t == nullptr || (t->kind != DK_CLASS && t->kind != DK_TEMPLTYPE)) return nullptr;
  scope* members = st_get_defof(t);
  return members != nullptr ? members->container : nullptr;
}

// The member scope's type of a class definition (null for none).
symrec* type_of_class(defn* klass) { return klass != nullptr ? klass->typeof : nullptr; }

// A class or alias named in an expression is resolved; `referenced` writes
// the type reference always, else only when the name stays unresolved.
defn* resolve_class(const YYSTYPE_JAVA& name, bool referenced) {
  defn* d = name.qual_def();
  if (!is_class_or_alias(d)) return d;
  defn* resolved = semResolveClassRef(d, name.qual_names(), name.qual_pos(), glbPackageScope);
  if (resolved != nullptr) d = resolved;
  if (referenced || resolved == nullptr) gen_typeref(d, name.qual_pos());
  return d;
}

// A member of `type` looked up and added to the operand list.
defn* member_def(const char* name, symrec* type) {
  defn* d = sem_lookup_aggr(name, type);
  if (d != nullptr) qcm_addop(d);
  return d;
}

// A method member of `type` in call position: a field of the name gives way
// to the method of the name.
defn* method_member_def(const char* name, symrec* type) { return semMethodOfName(member_def(name, type), true); }

// An array's length, which no class declares: int when `name` is length
// and `object_type` an array, else null.
symrec* array_length_type(symrec* object_type, const char* name) {
  const bool length = name != nullptr && std::strcmp(name, "length") == 0;
  return length && sem_kind(skip_renames(object_type)) == DK_ARRAY ? sem_types.int_type : nullptr;
}

// A member read: the member `name` of `type`, reached through `object`, the
// value at `at`.
void member_read(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, symrec* type, expdesc* object, SourcePos at) {
  defn* d = member_def(name.text(), type);
  expdesc* desc = object;
  if (d != nullptr) {
    desc = sem_mkexpr(ED_NAME, object, d, nullptr, name.pos());
    symrec* member_type = skip_renames(d->typeof);
    if (member_type != nullptr && member_type->kind == DK_ARRAY) desc = st_mkexpr_refderef_(desc, ED_REF);
  }
  *value = expr_value(EXPR_NAME, d != nullptr ? sem_typeof(d) : array_length_type(type, name.text()), desc, at);
}

// A call of `method` with the arguments `args` at the method name's
// position `at`, reached through `object`.
void call(YYSTYPE_JAVA* value, defn* method, const YYSTYPE_JAVA& args, SourcePos at, expdesc* object) {
  defn* resolved = sem_resolve(method, args.word_ptr<PoolList>(1), at, args.word_pos(3), 1);
  gen_call(resolved, glbOpenDef, 1, at);
  expdesc* callee = resolved != nullptr ? sem_mkexpr(ED_NAME, object, resolved, nullptr, at) : object;
  expdesc* desc = sem_mkexpr(ED_CALL, callee, nullptr, args.word_ptr<expdesc>(2), at);
  *value = expr_value(EXPR_NAME, sem_typeof(resolved), desc, at);
  glbExpCallCnt++;
}

// The class that encloses the open method.
defn* open_class() { return st_get_declin(glbOpenDef); }

// An assignment descriptor whose target and value are `e` (an increment or
// decrement), null for none.
expdesc* self_assignment(expdesc* e) { return e != nullptr ? sem_mkexpr(ED_ASSIGN, e, nullptr, e, e->pos) : nullptr; }

bool code_in(uint16_t code, const uint16_t* codes) {
  for (; *codes != 0; ++codes)
    if (*codes == code) return true;
  return false;
}

// The binary operators: token, spelling given to the type rules, code,
// whether the condition counts add up, whether an assignment operand is
// suspicious, and the operand codes that make the grouping unclear on the
// left and on the right.
struct BinaryOperator {
  int token;
  const char* text;
  uint16_t code;
  bool sums_conditions;
  bool assignment_suspect;
  const uint16_t* unclear_left;
  const uint16_t* unclear_right;
};

const uint16_t kNone[] = {0};
const uint16_t kOrUnclear[] = {EXPR_BITXOR, EXPR_BITOR, 0};
const uint16_t kAndUnclear[] = {EXPR_BITAND, EXPR_BITXOR, EXPR_BITOR, 0};
const uint16_t kBitOrUnclear[] = {EXPR_BITXOR, 0};
const uint16_t kEqualityUnclear[] = {EXPR_RELATION, 0};
const uint16_t kShiftLeftUnclear[] = {EXPR_ADDITIVE, EXPR_MULTIPLICATIVE, EXPR_CAST, 0};
const uint16_t kShiftRightUnclear[] = {EXPR_ADDITIVE, EXPR_MULTIPLICATIVE, 0};
const uint16_t kCastUnclear[] = {EXPR_CAST, 0};

const BinaryOperator kBinaryOperators[] = {
    {OR_OP, "||", EXPR_OR, true, true, kOrUnclear, kOrUnclear},
    {AND_OP, "&&", EXPR_AND, true, true, kAndUnclear, kAndUnclear},
    {'|', "|", EXPR_BITOR, false, true, kBitOrUnclear, kBitOrUnclear},
    {'^', "^", EXPR_BITXOR, false, true, kNone, kNone},
    {'&', "&", EXPR_BITAND, false, true, kNone, kNone},
    {EQ_OP, "==", EXPR_EQUALITY, false, false, kEqualityUnclear, kEqualityUnclear},
    {NE_OP, "!=", EXPR_EQUALITY, false, false, kEqualityUnclear, kEqualityUnclear},
    {'<', "<", EXPR_RELATION, false, false, kNone, kNone},
    {'>', ">", EXPR_RELATION, false, false, kNone, kNone},
    {LE_OP, "<=", EXPR_RELATION, false, false, kNone, kNone},
    {GE_OP, ">=", EXPR_RELATION, false, false, kNone, kNone},
    {LEFT_OP, "<<", EXPR_SHIFT, false, false, kShiftLeftUnclear, kShiftRightUnclear},
    {RIGHT_OP, ">>", EXPR_SHIFT, false, false, kShiftLeftUnclear, kShiftRightUnclear},
    // >>> is typed as >>.
    {RSIGN_OP, ">>", EXPR_SHIFT, false, false, kShiftLeftUnclear, kShiftRightUnclear},
    {'+', "+", EXPR_ADDITIVE, false, false, kCastUnclear, kNone},
    {'-', "-", EXPR_ADDITIVE, false, false, kCastUnclear, kNone},
    {'*', "*", EXPR_MULTIPLICATIVE, false, false, kCastUnclear, kNone},
    {'/', "/", EXPR_MULTIPLICATIVE, false, false, kCastUnclear, kNone},
    {'%', "%", EXPR_MULTIPLICATIVE, false, false, kCastUnclear, kNone},
};

const BinaryOperator* binary_operator(int token) {
  for (const BinaryOperator& op : kBinaryOperators)
    if (op.token == token) return &op;
  return nullptr;
}

// The value of a cast: the operand's, typed `cast_type`, at '('; then the
// grouping and conversion checks.
void cast(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& open, symrec* cast_type, const YYSTYPE_JAVA& operand) {
  *value = operand;
  value->set_expr_type(cast_type);
  value->set_expr_pos(open.pos());
  value->set_code(EXPR_CAST);
  if (operand.code() == EXPR_POSTFIX) finding("ExpUnclear", operand.expr_pos(), lx_token.pos);
  ExpConvert(operand.expr_type(), cast_type, open.pos(), operand.expr_pos(), operand.code());
}

}  // namespace

expdesc* yy_joined(expdesc* first, expdesc* second) {
  if (first == nullptr) return second;
  if (second == nullptr) return first;
  return sem_mkexpr(ED_SEQUENCE, first, nullptr, second, first->pos);
}

int32_t yy_fold(int op, int32_t left, int32_t right, bool* division_by_zero) {
  const uint32_t l = static_cast<uint32_t>(left);
  const uint32_t r = static_cast<uint32_t>(right);
  const unsigned shift = r & 31u;
  auto as_int = [](uint32_t u) { return static_cast<int32_t>(u); };
  *division_by_zero = false;
  switch (op) {
    case OR_OP: return left != 0 || right != 0 ? 1 : 0;
    case AND_OP: return left != 0 && right != 0 ? 1 : 0;
    case '|': return as_int(l | r);
    case '^': return as_int(l ^ r);
    case '&': return as_int(l & r);
    case EQ_OP: return left == right ? 1 : 0;
    case NE_OP: return left != right ? 1 : 0;
    case '<': return left < right ? 1 : 0;
    case '>': return left > right ? 1 : 0;
    case LE_OP: return left <= right ? 1 : 0;
    case GE_OP: return left >= right ? 1 : 0;
    case LEFT_OP: return as_int(l << shift);
    // The sign is copied into the vacated bits.
    case RIGHT_OP: return left < 0 ? as_int(~(~l >> shift)) : as_int(l >> shift);
    case RSIGN_OP: return as_int(l >> shift);
    case '+': return as_int(l + r);
    case '-': return as_int(l - r);
    case '*': return as_int(l * r);
    case '/':
    case '%':
      if (right == 0) {
        *division_by_zero = true;
        return 0;
      }
      if (left == INT32_MIN && right == -1) return op == '/' ? INT32_MIN : 0;
      return op == '/' ? left / right : left % right;
    default: return 0;
  }
}

// ---- literals, statement expressions, assignments ----

namespace {

// The type a number's form gives it: an integer is an int, a long with L; a
// floating number a double, a float with F; either with F is a float, with
// D a double.
symrec* number_type(int token_code, char suffix) {
  if (suffix == 'f') return sem_types.float_type;
  if (suffix == 'd' || token_code == FLOAT_CONSTANT) return sem_types.double_literal;
  return suffix == 'l' ? sem_types.long_literal : sem_types.int_type;
}

}  // namespace

void yy_literal(YYSTYPE_JAVA* value, int token_code) {
  const SourcePos at = lx_token.pos;
  switch (token_code) {
    case INT_CONSTANT:
    case CHAR_LITERAL:
      *value = expr_value(EXPR_LITERAL,
                          token_code == INT_CONSTANT ? number_type(token_code, lx_token.suffix) : sem_types.char_type,
                          nullptr, at);
      value->set_constant(lx_token.has_value == 1, lx_token.has_value == 1 ? lx_token.value : 0);
      break;
    case tkTRUE:
    case tkFALSE:
      *value = expr_value(EXPR_LITERAL, sem_types.bool_type, nullptr, at);
      set_folded(value, token_code == tkTRUE ? 1 : 0);
      break;
    case FLOAT_CONSTANT:
      *value = expr_value(EXPR_NAME, number_type(token_code, lx_token.suffix), nullptr, at);
      break;
    case STRING_LITERAL:
      *value = expr_value(EXPR_NAME, jav_builtins.string_ref, nullptr, at);
      break;
    default:  // null
      *value = expr_value(EXPR_NAME, jav_builtins.object_ref, nullptr, at);
      break;
  }
}

void yy_stmt_expr(YYSTYPE_JAVA* value) {
  gen_exprsetsreads(value->expr_desc());
  if (glbExpOpCnt > 1) qcm_info3("ExpOpCnt", value->expr_pos(), lx_token.pos, glbExpOpCnt);
  if (glbExpCallCnt > 1) qcm_info3("ExpCallCnt", value->expr_pos(), lx_token.pos, glbExpCallCnt);
  glbExpOpCnt = 0;
  glbExpCallCnt = 0;
}

void yy_assign_op(YYSTYPE_JAVA* value, const char* op) {
  // The operator's position (w2-w4) stays the token's.
  value->set_word_ptr(1, op);
}

void yy_assignment(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& target, const YYSTYPE_JAVA& op,
                   const YYSTYPE_JAVA& source) {
  const char* text = op.word_ptr<const char>(1);
  SourcePos at = op.pos();
  value->set_expr_type(sem_binaryop(text, &target, &source, at.file, at.line, at.column));
  expdesc* target_desc = target.expr_desc();
  // A compound assignment also reads its target.
  bool plain = text != nullptr && std::strcmp(text, "=") == 0;
  expdesc* stored = plain || target_desc == nullptr ? source.expr_desc() : yy_joined(target_desc, source.expr_desc());
  value->set_expr_desc(target_desc != nullptr ? sem_mkexpr(ED_ASSIGN, target_desc, nullptr, stored, target_desc->pos)
                                              : stored);
  value->set_constant(false, 0);
  value->set_code(EXPR_ASSIGN);
  value->set_byte2(EXPR_IS_ASSIGNMENT);
  value->set_byte3(1);
  glbExpOpCnt++;
}

YYSTYPE_JAVA yy_lambda_value(const YYSTYPE_JAVA& lambda) {
  // A lambda's value is its first token's: the position in w2-w4.
  YYSTYPE_JAVA v{};
  v.set_byte3(1);
  v.set_expr_type(sem_types.lambda_type);
  v.set_expr_pos(lambda.word_pos(2));
  return v;
}

void yy_lambda(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& lambda) { *value = yy_lambda_value(lambda); }

PoolList* yy_lambda_name(PoolList* names, const YYSTYPE_JAVA& name) {
  SourcePos at = name.pos();
  return lst_append(names, st_mk_nameseq(name.text(), at.file, at.line, at.column, nullptr));
}

void yy_lambda_names(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* list, const YYSTYPE_JAVA& name) {
  PoolList* names = yy_lambda_name(list != nullptr ? list->word_ptr<PoolList>(1) : nullptr, name);
  *value = YYSTYPE_JAVA{};
  value->set_word_ptr(1, names);
}

void yy_parameter_list(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* list, const YYSTYPE_JAVA& parameter) {
  PoolList* parameters = list != nullptr ? list->word_ptr<PoolList>(1) : nullptr;
  if (defn* p = parameter.word_ptr<defn>(5)) parameters = lst_append(parameters, p);
  *value = YYSTYPE_JAVA{};
  value->set_word_ptr(1, parameters);
}

void yy_lambda_parameters(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& first, PoolList* typed, PoolList* names) {
  scope* lambda = st_add_scope("#lambda");
  for (PoolNode* n = typed != nullptr ? typed->first : nullptr; n != nullptr; n = n->next) {
    defn* p = n->value.as<defn>();
    if (p == nullptr) continue;
    st_set_defin(p, lambda);
    if (glbOpt.write_locals) gen_localvar(p, p->pos, nullptr);
  }
  // An inferred parameter's type is not known: it is a variable of no type.
  for (PoolNode* n = names != nullptr ? names->first : nullptr; n != nullptr; n = n->next) {
    const nameSeq* e = n->value.as<nameSeq>();
    if (e == nullptr || e->name == nullptr) continue;
    defn* p = st_add_defn(DK_VARIABLE, e->name);
    st_set_pos(p, e->file, e->line, e->column);
    if (glbOpt.write_locals) gen_localvar(p, p->pos, "");
  }
  *value = YYSTYPE_JAVA{};
  value->set_word_pos(2, first.pos());
}

void yy_lambda_end(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& parameters) {
  st_close_scope();
  *value = parameters;
}

// ---- conditional, binary operators, instanceof ----

void yy_conditional(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& cond, const YYSTYPE_JAVA& question,
                    const YYSTYPE_JAVA& middle, const YYSTYPE_JAVA& colon, const YYSTYPE_JAVA& last) {
  value->set_expr_type(sem_conditional_type(middle, last));
  value->set_constant(false, 0);
  value->set_expr_desc(yy_joined(cond.expr_desc(), yy_joined(middle.expr_desc(), last.expr_desc())));
  value->set_code(EXPR_CONDITIONAL);
  value->set_byte2(cond.byte2() | middle.byte2() | last.byte2());
  value->set_byte3(static_cast<uint8_t>(cond.byte3() + middle.byte3() + last.byte3()));
  glbExpOpCnt++;
  if (cond.code() == EXPR_OR || cond.code() == EXPR_AND) finding("ExpUnclear", cond.expr_pos(), question.pos());
  if (middle.code() == EXPR_CONDITIONAL) finding("ExpUnclear", question.pos(), colon.pos());
  if (last.code() == EXPR_CONDITIONAL) finding("ExpUnclear", colon.pos(), lx_token.pos);
}

void yy_binary(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& left, int op, const YYSTYPE_JAVA& token,
               const YYSTYPE_JAVA& right) {
  const BinaryOperator* o = binary_operator(op);
  if (o == nullptr) return;
  SourcePos at = token.pos();
  value->set_expr_type(sem_binaryop(o->text, &left, &right, at.file, at.line, at.column));
  value->set_expr_desc(yy_joined(left.expr_desc(), right.expr_desc()));
  if (left.is_constant() && right.is_constant()) {
    bool division_by_zero = false;
    set_folded(value, yy_fold(op, left.constant(), right.constant(), &division_by_zero));
    if (division_by_zero) msg_syntax("error", "division by zero in expression", nullptr);
  } else {
    value->set_constant(false, 0);
  }
  glbExpOpCnt++;
  value->set_code(o->code);
  value->set_byte2(0);
  value->set_byte3(o->sums_conditions ? static_cast<uint8_t>(left.byte3() + right.byte3()) : 1);
  if (o->assignment_suspect) {
    if (left.byte2() == EXPR_IS_ASSIGNMENT) finding("AssignSusp", left.expr_pos(), at);
    if (right.byte2() == EXPR_IS_ASSIGNMENT) finding("AssignSusp", right.expr_pos(), lx_token.pos);
  }
  if (code_in(left.code(), o->unclear_left)) finding("ExpUnclear", left.expr_pos(), at);
  if (code_in(right.code(), o->unclear_right)) finding("ExpUnclear", at, lx_token.pos);
}

void yy_instanceof(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& left, const YYSTYPE_JAVA& type) {
  *value = left;
  value->set_expr_type(sem_types.bool_type);
  gen_hasref(type.type(), glbOpenDef, type.pos());
  value->set_code(EXPR_POSTFIX);
  glbExpOpCnt++;
}

// ---- unary, postfix, casts ----

void yy_increment(YYSTYPE_JAVA* value, const char* op, const YYSTYPE_JAVA& first, const YYSTYPE_JAVA& operand) {
  SourcePos at = first.pos();
  *value = expr_value(EXPR_PREFIX, sem_unaryop(op, operand.expr_type(), at.file, at.line, at.column),
                      self_assignment(operand.expr_desc()), at);
  value->set_byte2(EXPR_IS_INCREMENT);
  value->set_byte3(operand.byte3());
  glbExpOpCnt++;
  if (operand.code() == EXPR_POSTFIX) finding("ExpUnclear", operand.expr_pos(), lx_token.pos);
}

void yy_unary(YYSTYPE_JAVA* value, int op, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& operand) {
  SourcePos at = token.pos();
  const char text[2] = {static_cast<char>(op), '\0'};
  *value = operand;
  value->set_expr_type(sem_unaryop(text, operand.expr_type(), at.file, at.line, at.column));
  value->set_expr_pos(at);
  if (operand.is_constant()) {
    const int32_t v = operand.constant();
    if (op == '!') set_folded(value, v == 0 ? 1 : 0);
    if (op == '~') set_folded(value, static_cast<int32_t>(~static_cast<uint32_t>(v)));
    if (op == '-') set_folded(value, static_cast<int32_t>(0u - static_cast<uint32_t>(v)));
  }
  value->set_code(EXPR_UNARY);
  glbExpOpCnt++;
}

void yy_postfix(YYSTYPE_JAVA* value, const char* op, const YYSTYPE_JAVA& operand, const YYSTYPE_JAVA& token) {
  SourcePos at = token.pos();
  *value = operand;
  value->set_expr_type(sem_binaryop(op, &operand, &sem_implicit_one, at.file, at.line, at.column));
  value->set_expr_desc(self_assignment(operand.expr_desc()));
  value->set_constant(false, 0);
  value->set_code(EXPR_POSTFIX);
  value->set_byte2(EXPR_IS_INCREMENT);
  glbExpOpCnt++;
}

void yy_primary_value(YYSTYPE_JAVA* value) {
  expdesc* e = value->expr_desc();
  defn* d = e != nullptr && e->kind == ED_NAME ? ed_def(e) : nullptr;
  if (d == nullptr || d->kind != DK_FUNCTION) return;
  if (defn* variable = semVariableOfName(d)) {
    ed_set_def(e, variable);
    value->set_expr_type(sem_typeof(variable));
  }
}

void yy_cast_expr(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& open, const YYSTYPE_JAVA& type_expr,
                  const YYSTYPE_JAVA& operand) {
  symrec* type = type_expr.expr_type();
  // The name in the parentheses was read as an operand, which left an
  // unknown one a package; before an operand it names the cast's class.
  if (defn* klass = unresolved_package_of(type)) {
    semResolveClassRef(klass, placeholder_names(klass), type_expr.expr_pos(), glbPackageScope);
    gen_typeref(klass, type_expr.expr_pos());
    type = sem_typeof(klass);
  }
  cast(value, open, type, operand);
  value->set_expr_desc(yy_joined(type_expr.expr_desc(), operand.expr_desc()));
}

void yy_cast_named(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& open, const YYSTYPE_JAVA& name,
                   const YYSTYPE_JAVA& brackets, const YYSTYPE_JAVA& operand) {
  symrec* type = semMakeType(name.qual_def(), brackets.word_int(2), name.qual_names(), name.qual_pos());
  cast(value, open, type, operand);
}

void yy_cast_basic(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& open, const YYSTYPE_JAVA& basic,
                   const YYSTYPE_JAVA* brackets, const YYSTYPE_JAVA& operand) {
  gen_hasref(basic.type(), glbOpenDef, open.pos());
  symrec* type = brackets != nullptr ? semMakeType(basic.type(), brackets->word_int(2), nullptr, SourcePos{})
                                     : static_cast<symrec*>(basic.type());
  cast(value, open, type, operand);
}

// ---- primaries ----

void yy_parenthesized(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& open, const YYSTYPE_JAVA& inner) {
  *value = inner;
  value->set_expr_pos(open.pos());
  value->set_code(EXPR_NAME);
}

void yy_this(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token) {
  *value = expr_value(EXPR_NAME, st_get_typeof(open_class()), nullptr, token.pos());
}

namespace {

// An explicit constructor invocation (`this(...)`, `super(...)`,
// `outer.super(...)`) initializes the object under construction: it has no
// result, as a void method's call has none, so its statement discards none.
void constructor_invocation(YYSTYPE_JAVA* value, defn* klass, const YYSTYPE_JAVA& args, SourcePos at,
                            expdesc* object) {
  call(value, semFindConstructor(klass), args, at, object);
  value->set_expr_type(sem_types.void_type);
}

}  // namespace

void yy_this_call(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& args, bool super_call) {
  defn* klass = super_call ? semSuperClass(glbOpenDef) : open_class();
  constructor_invocation(value, klass, args, token.pos(), nullptr);
}

void yy_super_member(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& name) {
  member_read(value, name, type_of_class(semSuperClass(glbOpenDef)), nullptr, token.pos());
}

void yy_super_method_call(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, const YYSTYPE_JAVA& args) {
  defn* d = method_member_def(name.text(), type_of_class(semSuperClass(glbOpenDef)));
  call(value, d, args, name.pos(), nullptr);
}

namespace {

// Rules 100 and 101: an instance of `klass` at `at`, the outer instance
// `outer`.
void new_instance(YYSTYPE_JAVA* value, defn* klass, SourcePos at, expdesc* outer, const YYSTYPE_JAVA& args) {
  if (defn* constructor = semFindConstructor(klass)) {
    call(value, constructor, args, at, outer);
  } else {
    typedecl* type = st_add_typedecl(DK_RENAME);
    st_add_typeof(type, klass);
    st_set_pos(type, at.file, at.line, at.column);
    if (klass != nullptr) gen_typeref(klass, at);
    *value = expr_value(EXPR_NAME, type, yy_joined(outer, args.word_ptr<expdesc>(2)), at);
  }
  glbExpOpCnt++;
}

// NewIdentifier: the class (w1), its position (w2-w4), the outer instance (w5).
defn* new_class(const YYSTYPE_JAVA& v) { return v.word_ptr<defn>(1); }
SourcePos new_pos(const YYSTYPE_JAVA& v) { return v.word_pos(2); }
expdesc* new_outer(const YYSTYPE_JAVA& v) { return v.word_ptr<expdesc>(5); }
void set_new(YYSTYPE_JAVA* value, defn* klass, SourcePos at, expdesc* outer) {
  *value = YYSTYPE_JAVA{};
  value->set_word_ptr(1, klass);
  value->set_word_pos(2, at);
  value->set_word_ptr(5, outer);
}

void new_array(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, symrec* type, const YYSTYPE_JAVA& rest) {
  *value = expr_value(EXPR_NAME, type, rest.word_ptr<expdesc>(1), token.pos());
  glbExpOpCnt++;
}

}  // namespace

void yy_new_instance(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& new_id, const YYSTYPE_JAVA& args) {
  new_instance(value, new_class(new_id), new_pos(new_id), new_outer(new_id), args);
}

void yy_new_anonymous(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& new_id, const YYSTYPE_JAVA& args,
                      const YYSTYPE_JAVA& anonymous, const YYSTYPE_JAVA& close) {
  defn* klass = glbOpenClass;
  yy_anonymous_class_end(anonymous, close);
  new_instance(value, klass, new_pos(new_id), new_outer(new_id), args);
}

void yy_new_array_named(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& name,
                        const YYSTYPE_JAVA& rest) {
  symrec* type = semMakeType(name.qual_def(), yy_dimension_count(rest), name.qual_names(), name.qual_pos());
  new_array(value, token, type, rest);
}

void yy_new_array_basic(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& basic,
                        const YYSTYPE_JAVA& rest) {
  symrec* type = semMakeType(basic.type(), yy_dimension_count(rest), nullptr, SourcePos{});
  new_array(value, token, type, rest);
}

void yy_name_value(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name) {
  // Only a simple name stays a package: a qualified one (`q.Util.K`) may
  // name a static member of a class not read yet, whose import it requests.
  defn* whole = name.qual_def();
  const bool simple = whole != nullptr && whole->defin == st_get_global_scope();
  defn* d = simple && unresolved_package(whole) ? whole : resolve_class(name, false);
  // A class names no value: no descriptor.
  expdesc* desc = nullptr;
  if (d == nullptr)
    desc = name.qual_object();
  else if (!is_class_or_alias(d))
    desc = sem_mkexpr(ED_NAME, name.qual_object(), d, nullptr, name.qual_pos());
  if (d != nullptr) qcm_addop(d);
  symrec* type = sem_typeof(d);
  if (d == nullptr && desc != nullptr && ed_def(desc) != nullptr && name.qual_names() != nullptr) {
    const PoolNode* last = name.qual_names()->last;
    type = array_length_type(st_get_typeof(ed_def(desc)), last != nullptr ? last->value.as<const char>() : nullptr);
  }
  *value = expr_value(EXPR_NAME, type, desc, name.qual_pos());
}

void yy_class_literal_named(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name) {
  resolve_class(name, true);
  *value = expr_value(EXPR_NAME, jav_builtins.class_ref, nullptr, name.qual_pos());
}

void yy_class_literal(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& at) {
  *value = expr_value(EXPR_NAME, jav_builtins.class_ref, nullptr, at.pos());
}

void yy_name_call(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, const YYSTYPE_JAVA& args) {
  const bool qualified = lst_count(name.qual_names()) > 1;
  call(value, semMethodOfName(name.qual_def(), qualified), args, name.qual_pos(), name.qual_object());
}

void yy_qualified_call(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& qualifier, const YYSTYPE_JAVA& name,
                       const YYSTYPE_JAVA& args) {
  defn* prefix = qualifier.qual_def();
  defn* method = semMethodOfName(semBuildQualId(prefix, qualifier.qual_pos(), name.def(), name.text(), name.pos(),
                                                glbFirstProcessing != 0 ? 1 : 0),
                                 true);
  expdesc* object = is_variable(prefix)
                        ? sem_mkexpr(ED_DEREF, qualifier.qual_object(), prefix, nullptr, qualifier.qual_pos())
                        : nullptr;
  call(value, method, args, name.pos(), object);
}

void yy_qualified_this(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& qualifier) {
  defn* klass = resolve_class(qualifier, true);
  *value = expr_value(EXPR_NAME, st_get_typeof(klass), qualifier.qual_object(), qualifier.qual_pos());
}

void yy_qualified_super_call(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& qualifier, const YYSTYPE_JAVA& args) {
  defn* klass = resolve_class(qualifier, true);
  constructor_invocation(value, semSuperClass(klass), args, qualifier.qual_pos(), qualifier.qual_object());
}

void yy_qualified_super_member(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& qualifier, const YYSTYPE_JAVA& name) {
  defn* klass = resolve_class(qualifier, true);
  member_read(value, name, type_of_class(semSuperClass(klass)), qualifier.qual_object(), qualifier.qual_pos());
}

void yy_qualified_super_method_call(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& qualifier, const YYSTYPE_JAVA& name,
                                    const YYSTYPE_JAVA& args) {
  defn* klass = resolve_class(qualifier, true);
  defn* d = method_member_def(name.text(), type_of_class(semSuperClass(klass)));
  call(value, d, args, name.pos(), qualifier.qual_object());
}

void yy_member(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& object, const YYSTYPE_JAVA& name) {
  member_read(value, name, object.expr_type(), object.expr_desc(), object.expr_pos());
}

void yy_member_call(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& object, const YYSTYPE_JAVA& name,
                    const YYSTYPE_JAVA& args) {
  defn* d = method_member_def(name.text(), object.expr_type());
  call(value, d, args, name.pos(), object.expr_desc());
}

void yy_object_super_call(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& object, const YYSTYPE_JAVA& token,
                          const YYSTYPE_JAVA& args) {
  defn* super_class = semSuperClass(class_of_type(object.expr_type()));
  constructor_invocation(value, super_class, args, token.pos(), object.expr_desc());
}

void yy_object_super_member(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& object, const YYSTYPE_JAVA& name) {
  defn* super_class = semSuperClass(class_of_type(object.expr_type()));
  member_read(value, name, type_of_class(super_class), object.expr_desc(), object.expr_pos());
}

void yy_object_super_method_call(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& object, const YYSTYPE_JAVA& name,
                                 const YYSTYPE_JAVA& args) {
  defn* super_class = semSuperClass(class_of_type(object.expr_type()));
  defn* d = method_member_def(name.text(), type_of_class(super_class));
  call(value, d, args, name.pos(), object.expr_desc());
}

void yy_element(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& array, const YYSTYPE_JAVA& index) {
  *value = array;
  value->set_expr_type(sem_typeof(array.expr_type()));
  expdesc* modified = st_mkexpr_refderef_(array.expr_desc(), ED_DEREF);
  if (modified == nullptr) {
    value->set_expr_desc(index.expr_desc());
  } else {
    modified->ed2 = yy_joined(modified->ed2, index.expr_desc());
    value->set_expr_desc(modified);
  }
  value->set_constant(false, 0);
  value->set_code(EXPR_NAME);
  glbExpOpCnt++;
}

// ---- class instance creation parts ----

void yy_new_identifier(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name) {
  defn* klass = name.qual_def();
  if (is_class_or_alias(klass)) semResolveClassRef(klass, name.qual_names(), name.qual_pos(), glbPackageScope);
  set_new(value, klass, name.qual_pos(), nullptr);
}

void yy_new_inner_identifier(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& qualifier, const YYSTYPE_JAVA& name) {
  defn* outer = resolve_class(qualifier, true);
  set_new(value, sem_lookup_aggr(name.text(), outer != nullptr ? outer->typeof : nullptr), name.pos(), nullptr);
}

void yy_new_object_identifier(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& object, const YYSTYPE_JAVA& name) {
  set_new(value, sem_lookup_aggr(name.text(), object.expr_type()), name.pos(), object.expr_desc());
}

void yy_anonymous_class(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& new_id) {
  defn* base = new_class(new_id);
  ClassSeq* extends = nullptr;
  if (base != nullptr) {
    SourcePos at = new_pos(new_id);
    extends = static_cast<ClassSeq*>(pool_alloc(sizeof(ClassSeq), TAG_NAMESEQ));
    *extends = ClassSeq{nullptr, base, at.file, at.line, at.column};
  }
  yy_anonymous_class_start(value, new_pos(new_id), extends);
}

// ---- arguments, array creation and initializers ----

void yy_arguments(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* list, const YYSTYPE_JAVA& close) {
  *value = YYSTYPE_JAVA{};
  if (list != nullptr) {
    value->w[0] = list->w[0];
    value->set_word_ptr(1, list->word_ptr<PoolList>(1));
    value->set_word_ptr(2, list->word_ptr<expdesc>(2));
  }
  value->set_word_pos(3, close.pos());
}

void yy_expression_list(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& first, const YYSTYPE_JAVA* comma,
                        const YYSTYPE_JAVA* rest) {
  if (first.byte2() == EXPR_IS_ASSIGNMENT)
    finding("AssignSusp", first.expr_pos(), comma != nullptr ? comma->pos() : lx_token.pos);
  if (rest == nullptr) {
    value->set_word_ptr(1, lst_append(nullptr, first.expr_type()));
    value->set_expr_desc(first.expr_desc());
    return;
  }
  value->set_word_ptr(1, lst_push_front(first.expr_type(), rest->word_ptr<PoolList>(1)));
  value->set_expr_desc(sem_mkexpr(ED_ARGS, first.expr_desc(), nullptr, rest->expr_desc(), SourcePos{}));
}

void yy_dimensions(YYSTYPE_JAVA* value, expdesc* dims, int32_t count) {
  *value = YYSTYPE_JAVA{};
  value->set_word_ptr(1, dims);
  value->set_word_int(2, count);
}

void yy_initializer(YYSTYPE_JAVA* value, expdesc* e) {
  *value = YYSTYPE_JAVA{};
  value->set_word_ptr(1, e);
}

}  // namespace jv
