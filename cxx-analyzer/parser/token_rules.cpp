// The token source's rules for names and for the punctuators whose meaning
// depends on the tokens after them.
//
// '(' becomes INITPAREN where it opens an initializer (int x(5)) rather than
// a parameter list or a parenthesized declarator; '{' becomes INITBRACE
// where it opens a braced initializer; '[' becomes DESIGNATORBRACKET where it
// starts a designator. A class name followed by '::' is fused with the name
// after it: the qualifier and the '::' never reach the parser, the name
// carries its qualifying class (class_def) and was looked up in the class's
// member scope. Template argument lists after a template name are swallowed.
// Each decision is numbered in the trace so that it can be found again.
#include "token_rules.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "grammar_support.h"
#include "scanner.h"
#include "token_layer.h"
#include "type_queries.h"

int64_t qualified_names = 0;

namespace {

bool traced() { return maint_bit(8) || maint_bit(2); }
bool cpp() { return (LanguageFlags & LF_ANY_CPP) != 0; }
bool c11() { return (LanguageFlags & LF_C11) != 0; }
bool has(int code, int bit) { return token_has_property(code, bit); }
bool in_stack(const char* name, int from, int to) { return SymbolInStack(name, from, to) != 0; }
unsigned long hex(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

bool is_function(const defn* d) { return d && (d->kind == DK_FUNCTION || d->kind == DK_FUNCDECL); }
bool is_templated(const defn* d) { return d && (d->flags & DF_TEMPLATE) != 0; }
bool is_object_kind(const defn* d) { return d && d->kind >= DK_VARDECL && d->kind <= DK_ENUMMEMB; }

// Peeks from the current token: the first call gives the token after it.
int first_peek(scope* sc = nullptr) {
  LookAheadCount = -1;
  return lx_peek_code(sc);
}

const TokenRecord& peeked() { return LookAheadCount >= 0 ? LookaheadQueue[LookAheadCount] : lx_token; }

// The queue entry `index`, or null when it was never peeked.
TokenRecord* entry(int index) { return index >= 0 && index <= NextTokenCount ? &LookaheadQueue[index] : nullptr; }

// The scope in which the names after a qualifier are looked up: the member
// scope of the type it names; for an enumeration the scope of its
// enumerators.
scope* member_scope_of(const defn* d) {
  if (!d) return nullptr;
  typedecl* t = skip_renames(d->typeof);
  if (t && t->kind == DK_ENUM) {
    defn* first = st_get_members(t);
    return first ? first->defin : nullptr;
  }
  if (scope* s = st_get_defof(t)) return s;
  if (defn* naming = sem_naming_defn_of_type(const_cast<defn*>(d)); naming && naming != d)
    return st_get_defof(skip_renames(naming->typeof));
  return nullptr;
}

bool names_namespace(const defn* d) {
  typedecl* t = d ? skip_renames(d->typeof) : nullptr;
  return t && t->kind == DK_NAMESPACE;
}

bool names_class(const defn* d) {
  typedecl* t = d ? skip_renames(d->typeof) : nullptr;
  return (t && t->kind >= DK_STRUCT && t->kind != DK_NAMESPACE) || is_templated(d);
}

// A token's text holds at most what its buffer holds: a longer name is cut,
// as the scanner cuts an over-long identifier.
void set_text(TokenRecord* t, const char* prefix, const char* name) {
  int n = std::snprintf(t->text, sizeof t->text, "%s%s", prefix, name);
  if (n < 0) t->text[0] = '\0';
}

// A type token that a template argument list or a qualifier used: the
// writer's type reference.
void record_type_use(defn* d) {
  if (d) gen_typeref(d, cur_function, lx_token.pos);
}

}  // namespace

// ---- '(' ----

namespace {

int initparen(int number) {
  if (maint_bit(2)) trace_line("INITPAREN case %d tcode=%d", number, lx_token.code);
  return tok::INITPAREN;
}

int plain_paren(int number) {
  if (maint_bit(2)) trace_line("not INITPAREN case %d tcode=%d", number, lx_token.code);
  return '(';
}

// After a declarator name in C++: does an initializer follow? 0 when no
// case decides.
int after_declarator_name() {
  LookAheadCount = -1;
  const int q = LookaheadQualifiedName(0);
  const defn* qdef = peeked().def;
  if (has(q, 13)) return initparen(1);
  if (q == tok::IDENTIFIER) {
    if (is_function(qdef)) return initparen(2);
    if (in_stack("TKN_ASM", 0, 4)) return plain_paren(34);
    const int t3 = lx_peek_code();
    const int t4 = lx_peek_code();
    if (t3 == ')' && t4 == ')') return plain_paren(35);
    if (has(t3, 32)) return initparen(3);
    if (t3 == '[' && t4 != ']') return initparen(4);
    return plain_paren(20);
  }
  if (!has(q, 31)) return 0;
  const int t3 = lx_peek_code();
  if (has(t3, 8) || has(t3, 2)) return plain_paren(21);
  if (!has(t3, 30)) return initparen(5);
  if (q == tok::TKN_VOID) return plain_paren(t3 == '(' ? 22 : 26);
  if (t3 != '(') return plain_paren(26);
  const int x = LookaheadQualifiedName(0);
  const int t4 = lx_peek_code();
  const int t5 = lx_peek_code();
  if (x == tok::IDENTIFIER) {
    if (t4 == ')' && t5 == ')') return plain_paren(23);
    if (t4 == ')' && t5 == '(') return plain_paren(34);
    return initparen(14);
  }
  if (x == ')') return initparen(6);
  if (x == '&' && t4 == '(') return t5 == '(' ? initparen(7) : plain_paren(24);
  if (!has(x, 30)) return initparen(8);
  if (x == '(') return initparen(9);
  return plain_paren(25);
}

// After a basic type specifier: a cast or declarator in parentheses, or an
// initializer.
int after_basic_type() {
  lx_lookup_typename = 1;
  const int n = first_peek();
  if (n == '*') {
    const int n2 = lx_peek_code();
    if ((n2 == tok::IDENTIFIER && !peeked().def) || has(n2, 12)) return plain_paren(27);
    if (n2 == '(' && lx_peek_code() == '*') return plain_paren(28);
    return initparen(10);
  }
  if (has(n, 7)) {
    LookAheadCount = -1;
    if (LookaheadQualifiedName(0) == tok::SCOPE_OP_PTR) return plain_paren(29);
  }
  if (in_stack("'('", 0, 2) && !has(SymbolInStack(nullptr, 2, 0), 28)) {
    LookAheadCount = -1;
    const int first = lx_peek_code();
    if (has(LookaheadMatchingParen(1, 0, first), 35)) return plain_paren(33);
  }
  return initparen(11);
}

}  // namespace

int lx_paren_rule(const PreviousToken& previous) {
  // The parameters of a member function defined outside its class: a name
  // the symbol table does not find under a template head (a class
  // template's member typedef) is looked for in the class that qualifies
  // the function's name, not in the class whose head was read last.
  if (lx_lookup_typename == 2 && cpp() && template_depth > 0 && is_function(previous.def) && previous.def->declin &&
      previous.def->declin->kind == DK_TAG && previous.def->declin != sem_cur_class) {
    if (scope* members = member_scope_of(previous.def->declin)) sem_cur_class_scope = members;
  }
  if (lx_lookup_typename == 2 && cpp() && lx_previous != '[' && lx_previous != ']' &&
      !(is_function(previous.def) && previous.class_def)) {
    if (int code = after_declarator_name()) return code;
  } else if (lx_lookup_typename == -1 && lx_previous != tok::IDENTIFIER) {
    return after_basic_type();
  }
  if (lx_previous == '(') {
    lx_lookup_typename = 1;
    return plain_paren(30);
  }
  if (lx_previous == tok::TYPE_NAME) {
    const int n = first_peek();
    if (n == tok::TKN_THIS) return initparen(12);
    // T() where a statement begins builds a value (Gimpl()(e, s, d); with
    // Gimpl a typedef of a dependent type): a declaration needs a
    // declarator, and "()" has none.
    if (n == ')' && has(lx_preprevious, 9) && in_stack("statement_list", 1, 2)) return initparen(15);
    TokenRecord* id = entry(LookAheadCount);
    if (n == tok::IDENTIFIER && id && id->def && id->def->kind == DK_TYPEDEF && lx_peek_code() == '(') {
      id->code = tok::TYPE_NAME;
      lx_lookup_typename = 1;
      if (maint_bit(2)) trace_line("INITPAREN case 13 tcode=%d id2=%lx", lx_token.code, hex(id->def));
      return tok::INITPAREN;
    }
    return plain_paren(31);
  }
  return plain_paren(32);
}

// ---- '{' ----

int lx_brace_rule() {
  const int p = lx_previous;
  const int pp = lx_preprevious;
  // typename A::b{...} builds an object wherever it stands, also among a
  // member initializer's arguments: the grammar takes it with '{'.
  if (c11() && cpp() && has(p, 8) && in_stack("TKN_TYPENAME", 1, 1)) return '{';
  // The body of a lambda without a parameter list (auto f = [&] { ... };):
  // its capture list lies under the ']' on the parser's stack.
  if (c11() && cpp() && p == ']' && in_stack("lambda_capture_list", 1, 1)) return '{';
  if (!c11() || !has(p, 18)) {
    if (p == tok::INT_CONSTANT && first_peek() == '}') {
      preprocess(1, nullptr);
      return ';';
    }
    return '{';
  }
  if (pp == tok::RETURN || (p == tok::IDENTIFIER && has(pp, 31)) || (p == ']' && pp == '['))
    return tok::INITBRACE;
  if (has(pp, 5)) return '{';
  const int n = first_peek();
  if (traced())
    trace_line("checking initbrace preprevious=%d previous=%d prevchar=%c next=%d", pp, p,
               p > 0 && p < 256 ? p : ' ', n);
  if (has(n, 34)) return '{';
  if (pp != tok::EQ_OP && pp != tok::NE_OP) {
    if (in_stack("PTR_OP", 0, 5)) return '{';
    if (has(pp, 33) && has(p, 7)) return tok::INITBRACE;
    // The text before the '{' is read as the token before it: a '>' ends a
    // template argument list.
    if (p != '>') return in_stack("'('", 0, 5) ? int{'{'} : int{tok::INITBRACE};
  }
  return tok::INITBRACE;
}

// ---- '[' ----

int lx_bracket_rule() {
  const int n = first_peek();
  if (TokenRecord* next = entry(0)) next->class_def = lx_token.class_def;
  const bool attribute_dialect = (LanguageFlags & LF_MSC) && (!c11() || n == '[');
  // In C++11 "[[" opens an attribute wherever it stands (a subscript may
  // not start with a lambda's '['), also where the grammar takes none:
  // before a parameter (f(int, [[maybe_unused]] T& x)), after a class key
  // (union [[gnu::may_alias]] U), before a statement (if (c) [[unlikely]]).
  // What it says does not matter to the analysis: it is dropped.
  const bool attribute_cxx11 = c11() && cpp() && n == '[';
  if ((attribute_dialect && has(lx_previous, 3)) || attribute_cxx11) {
    // An attribute in brackets: dropped up to its ']'.
    int depth = 1;
    while (depth > 0) {
      const int code = preprocess(1, nullptr);
      if (code == 0) break;
      if (code == '[') ++depth;
      else if (code == ']') --depth;
    }
    return kDrop;
  }
  if ((LanguageFlags & LF_GNU) && (lx_previous == '{' || lx_previous == ',') && n == tok::IDENTIFIER &&
      lx_peek_code() == ']' && (!cpp() || lx_peek_code() == '='))
    return tok::DESIGNATORBRACKET;
  return '[';
}

// ---- ':' ----

int lx_colon_rule() {
  if (first_peek() == '}') {
    // A label or access specifier at the end of a block gets its statement.
    LookAheadCount = 0;
    const TokenRecord& close = LookaheadQueue[0];
    lx_InsertToken(';', close.pos.file, close.pos.line, close.pos.column);
  }
  return ':';
}

// ---- '<' ----

int lx_less_rule() {
  if (lx_lookup_typename == 6) {
    lx_lookup_typename = 1;
    ScanTemplateArgs(9, 2, nullptr);
    return kDrop;
  }
  if (lx_lookup_typename == -1) {
    lx_lookup_typename = 1;
    return '<';
  }
  if (cpp() && member_access) {
    lx_lookup_typename = 1;
    LookAheadCount = -1;
    const int q = LookaheadQualifiedName(0);
    int mode = 0;
    if (has(q, 36)) {
      mode = 18;
    } else if (has(q, 2)) {
      int after = lx_peek_code();
      if (traced()) trace_line("check for unknown template function call 'x.y < qualname' next=%d", after);
      if (after == '>' || (after == '*' && lx_peek_code() == '>')) mode = 12;
    } else if (q == tok::SCOPE_OP_PTR) {
      mode = 19;
    }
    if (mode) {
      ScanTemplateArgs(mode, 2, nullptr);
      return kDrop;
    }
  }
  return '<';
}

// ---- '!' and '~' ----

int lx_tilde_rule(int code) {
  const int n = first_peek();
  const bool after_member = has(lx_previous, 4);
  const bool type = n == tok::CLASS_NAME || n == tok::TYPE_NAME;
  if (!((type && (code == '~' || after_member)) || (n == tok::IDENTIFIER && code == '~' && after_member)))
    return code;
  // A destructor (or finalizer) name: one identifier with the character in
  // front. A qualified one (A::~A) keeps the qualifier of the '~'.
  defn* qualifier = lx_token.class_def;
  const char prefix[2] = {static_cast<char>(code), '\0'};
  preprocess(1, nullptr);
  char name[token_text_max + 4];
  std::snprintf(name, sizeof name, "%s", lx_token.text);
  set_text(&lx_token, prefix, name);
  lx_token.code = tok::IDENTIFIER;
  lx_token.def = nullptr;
  lx_token.class_def = qualifier;
  if (lx_token.pos.column > 0) --lx_token.pos.column;
  ScanTemplateArgs(3, 0, nullptr);
  return tok::IDENTIFIER;
}

// ---- names ----

namespace {

// A name the declarations do not know, where a type name is expected.
void warn_typename(const char* message) { msg_syntax("warning", message, nullptr); }

// A new typedef for an unknown type name, of an unknown type. No record is
// written for it, so the database names its type (unknown), never it.
// The name is copied: the token's text is a buffer every later token
// reuses, and the table keeps the pointer of a name it has not met before.
defn* declare_typedef(const char* name, scope* in) {
  defn* d = st_add_defn_in_scope(DK_TYPEDEF, pool_strdup(name), in ? in : st_current_scope());
  d->flags |= TYPEDEF_STAND_IN;
  st_add_typeof(d, st_add_typedecl(DK_INCOMPLETE));
  st_set_pos(d, lx_token.pos.file, lx_token.pos.line, lx_token.pos.column);
  return d;
}

// After the '=' of `typename N =` or `class N =` in a template head: the
// parser holds the keyword, the optional name and the '='.
bool type_parameter_default() {
  return in_stack("'='", 0, 0) && (in_stack("TKN_TYPENAME", 2, 2) || in_stack("TKN_CLASS", 2, 2));
}

}  // namespace

int lx_identifier_rule() {
  if (lx_previous == tok::GOTO) return tok::GOTOID;
  defn* d = lx_token.def;
  const int n = first_peek(lx_scope);
  if (c11() && n == '<' && is_object_kind(d) && is_templated(d)) {
    if (traced()) trace_line("variable template def=%lx kind=%d", hex(d), d->kind);
    ScanTemplateArgs(13, 1, nullptr);
    return tok::IDENTIFIER;
  }
  // The default of a type template parameter is a type, where '<' after a
  // name can only open its argument list: an unknown name there is a
  // template (typename = std::enable_if_t<...> where the alias is not
  // declared), and its list is swallowed as a known template's would be.
  if (cpp() && n == '<' && !d && lx_previous == '=' && type_parameter_default()) {
    ScanTemplateArgs(15, 1, nullptr);
    return tok::IDENTIFIER;
  }
  if (lx_lookup_typename == 2 && lx_previous == tok::IDENTIFIER) {
    warn_typename("unknown typename");
    return kDrop;
  }
  if ((lx_previous == tok::TYPEDEF && n != ';') || lx_previous == tok::TKN_NEW) {
    if (!lx_token.class_def) warn_typename("undefined typename");
    return tok::TKN_INT;
  }
  if (cpp() && n == '<' && is_function(d) && d->typeof != type_int_fn &&
      (is_templated(d) || has(lx_previous, 10))) {
    ScanTemplateArgs(2, 1, nullptr);
    return tok::IDENTIFIER;
  }
  if (lx_previous == tok::OPERATOR) {
    // A conversion to a type named inside the operator's class.
    scope* members = member_scope_of(lx_token.class_def);
    if (defn* type = members ? st_get_defn_in_scope(lx_token.text, members, DK_TYPEDEF, 1) : nullptr) {
      lx_token.def = type;
      return tok::TYPE_NAME;
    }
  }
  // A name after struct, union, class or enum is a tag name, known or not
  // yet: the declaration "struct point corner;" in a struct body names the
  // tag point and is no unknown type to correct.
  const bool tag_name = has(lx_previous, 5) || lx_previous == tok::ENUM;
  if ((lx_lookup_typename == 5 || has(lx_previous, 9)) && n == tok::IDENTIFIER && lx_previous != tok::TKN_TYPENAME &&
      !tag_name) {
    // Two names in a row where a declaration begins: the first is a type.
    if (defn* type = st_get_defn(lx_token.text, DK_TYPEDEF)) {
      lx_token.def = type;
      LookAheadCount = -1;
      DetermineIdentifier(&lx_token, nullptr, 0);
      if (lx_token.code != tok::IDENTIFIER) return kAgain;
    }
    msg_information("correcting unknown typename %s", lx_token.text);
    lx_token.def = declare_typedef(lx_token.text, nullptr);
    return tok::TYPE_NAME;
  }
  if (cpp() && std::strcmp(lx_token.text, "new") == 0) return tok::TKN_NEW;
  // Once `operator delete` is declared, the scanner's lookup finds the
  // function before the keyword; the word is still the keyword (and its
  // array form when '[' follows).
  if (cpp() && std::strcmp(lx_token.text, "delete") == 0) {
    lx_token.code = tok::TKN_DELETE;
    lx_token.def = nullptr;
    return kAgain;
  }
  if (in_param_list && lx_lookup_typename == 1 && has(lx_previous, 11) && (n == '&' || n == tok::IDENTIFIER)) {
    warn_typename("avoiding unknown typename");
    return tok::TKN_INT;
  }
  return tok::IDENTIFIER;
}

int lx_type_name_rule() {
  if (lx_previous == tok::GOTO) return tok::GOTOID;
  if (lx_previous == tok::CLASS_NAME || lx_previous == tok::TYPE_NAME) return tok::IDENTIFIER;
  defn* d = lx_token.def;
  const int n = first_peek(lx_scope);
  if (n == tok::IDENTIFIER && (std::strcmp(lx_token.text, "xstring") == 0 || std::strcmp(lx_token.text, "xdata") == 0) &&
      lx_peek_code() == '{') {
    LookAheadCount = 1;
    const TokenRecord& brace = LookaheadQueue[1];
    lx_InsertToken('=', brace.pos.file, brace.pos.line, brace.pos.column);
    lx_lookup_typename = 0;
    return tok::TYPE_NAME;
  }
  if (n == tok::SCOPE_OP) {
    if (traced())
      trace_line("TKN=%d \"%s\" suppressed def=%lx (TYPE_NAME)\nTKN=%d \"::\" suppressed", lx_token.code,
                 lx_token.text, hex(d), tok::SCOPE_OP);
    record_type_use(d);
    qcm_addop(d);
    lx_count_token(tok::TYPE_NAME);
    lx_count_token(tok::SCOPE_OP);
    ++qualified_names;
    preprocess(1, nullptr);
    // E::value of an enumeration: the enumerator is found where it lives.
    if (scope* members = member_scope_of(d)) lx_scope = members;
    return kDrop;
  }
  if (n == '<' && is_templated(d)) return lx_class_name_rule(tok::TYPE_NAME);
  // The class's own name inside a class template (its base clause, say
  // after the ':' of a conditional) renames the template: with '<' it is
  // the template again, and its argument list is one.
  if (cpp() && n == '<' && d && d->kind == DK_TYPEDEF && is_templated(sem_aggr_tag_of_type(d)))
    return lx_class_name_rule(tok::TYPE_NAME);
  lx_lookup_typename = 0;
  return tok::TYPE_NAME;
}

namespace {

// The constructor of the class `cls`: "@" and the class's name, looked up
// among its members.
void make_constructor(defn* cls, const char* name, scope* members) {
  set_text(&lx_token, "@", name);
  lx_token.code = tok::IDENTIFIER;
  lx_token.def = members ? st_get_defn_in_scope(lx_token.text, members, 0, 1) : nullptr;
  lx_token.class_def = cls;
}

// The template argument list after a class name; for auto_ptr<T> the
// argument type stands for the pointer it holds, except in the head of a
// specialization (template <> class auto_ptr<void>), which names the class.
int swallow_class_arguments(defn* cls) {
  const bool class_head = has(lx_previous, 5);
  TokenRecord* last = static_cast<TokenRecord*>(pool_alloc(sizeof(TokenRecord)));
  *last = TokenRecord{};
  ScanTemplateArgs(1, 0, last);
  if (!class_head && std::strcmp(lx_token.text, "auto_ptr") == 0 && last->def && std::strcmp(last->text, "T") != 0 &&
      std::strcmp(last->text, "X") != 0) {
    gen_addtypeuse(cls, lx_token.pos);
    const SourcePos at = lx_token.pos;
    lx_token = *last;
    lx_token.pos = at;
    LookAheadCount = -1;
    lx_InsertToken('*', at.file, at.line, at.column);
    return lx_token.code;
  }
  return 0;
}

// The code after the template argument list that opens at the next token,
// its '<' and '>' counted outside parentheses; 0 when the list does not
// close within the lookahead queue.
int code_after_argument_list() {
  int count = 0;
  int parens = 0;
  for (int code = first_peek(lx_scope); code != 0; code = lx_peek_code(lx_scope)) {
    if (code == '(') ++parens;
    else if (code == ')') --parens;
    else if (parens > 0) continue;
    else if (code == '<') ++count;
    else if (code == '>') --count;
    else if (code == tok::RIGHT_OP) count -= 2;
    if (count <= 0) return lx_peek_code(lx_scope);
  }
  return 0;
}

// After `cls` and '::' (already taken): the name that follows. Answers the
// code of the current token, or kAgain when the name is itself a
// qualifier (or otherwise needs the rules again).
int fuse_qualified_name(defn* cls, const char* qualifier_text) {
  if (traced())
    trace_line("TKN=%d \"%s\" suppressed def=%lx kind=%d basedef=%lx\nTKN=%d \"::\" suppressed", tok::CLASS_NAME,
               qualifier_text, hex(cls), cls ? cls->kind : 0, hex(sem_naming_defn_of_type(cls)), tok::SCOPE_OP);
  record_type_use(cls);
  qcm_addop(cls);
  lx_count_token(tok::CLASS_NAME);
  lx_count_token(tok::SCOPE_OP);
  ++qualified_names;
  scope* members = member_scope_of(cls);
  lx_scope = members;
  const bool is_namespace = names_namespace(cls);
  bool after_template = false;

  for (int guard = 0; guard < kLookaheadSize; ++guard) {
    int code = preprocess(1, lx_scope);
    // A::template name: the keyword only says that name is a template. A
    // member found in A's scope, or any member after typename (which the
    // grammar takes with its argument list), is read as the token source
    // reads it after the keyword. Where A has no member scope yet (the
    // class whose body is being read), or an unknown member stands
    // elsewhere (a base class, a call), the name is read here as any
    // qualified name.
    if (code == tok::TEMPLATE && !is_namespace) {
      const bool member_found = has(first_peek(lx_scope), 8) && peeked().def;
      if (!lx_scope || (!member_found && lx_previous != tok::TKN_TYPENAME)) {
        after_template = true;
        continue;
      }
    }
    lx_token.class_def = cls;
    if (has(code, 8) && lx_scope && lx_token.scope != lx_scope) {
      LookAheadCount = -1;
      DetermineIdentifier(&lx_token, lx_scope, 1);
      code = lx_token.code;
    }
    // Without a member scope the name was looked up from here: that finds
    // A's member only inside A's own body. Elsewhere (A itself unknown) the
    // member is unknown too.
    if (after_template && !lx_scope && has(code, 8) && !(cls && sem_scope_inside_class(cls) == 2)) {
      lx_token.def = nullptr;
      lx_token.code = code = tok::IDENTIFIER;
    }
    const bool duplicate = (code == tok::CLASS_NAME || code == tok::IDENTIFIER) && !is_namespace &&
                           std::strcmp(lx_token.text, qualifier_text) == 0;
    if (!duplicate) break;
    // A::A: the constructor, or a qualifier again (A::A::x).
    if (traced())
      trace_line("TKN=%d \"%s\" suppressed duplicate def=%lx\nTKN=%d \"::\" suppressed", code, lx_token.text,
                 hex(lx_token.def), tok::SCOPE_OP);
    if (first_peek(lx_scope) == tok::SCOPE_OP) {
      preprocess(1, nullptr);
      continue;
    }
    make_constructor(cls, qualifier_text, members);
    ScanTemplateArgs(6, 0, nullptr);
    return tok::IDENTIFIER;
  }

  const int code = lx_token.code;
  defn* d = lx_token.def;
  if (!has(code, 8)) return kAgain;
  if (d && (is_function(d) || (c11() && is_object_kind(d))) && is_templated(d)) {
    ScanTemplateArgs(6, 0, nullptr);
    return code;
  }
  if (std::strcmp(qualifier_text, "std") == 0) {
    LookAheadCount = -1;
    DetermineIdentifier(&lx_token, lx_scope, 1);
    lx_token.class_def = cls;
    return kAgain;
  }
  if (d || code != tok::IDENTIFIER) return kAgain;

  const int n = first_peek(lx_scope);
  // After A::template an unknown member with '<' is a template: a class
  // template where a type is read (after typename, in a base clause) or
  // where '::' follows its arguments; else a function or variable template,
  // whose arguments are swallowed.
  if (n == '<' && after_template) {
    const bool type =
        lx_previous == tok::TKN_TYPENAME || in_base_clause || code_after_argument_list() == tok::SCOPE_OP;
    ScanTemplateArgs(6, 0, nullptr);
    if (!type) return tok::IDENTIFIER;
    lx_token.code = tok::CLASS_NAME;
    return kAgain;
  }
  // A member of a type template parameter is unknown until instantiation:
  // without A::template before it, the '<' after it is less-than
  // (integral_constant<bool, R1::num < R2::num>).
  if (n == '<' && cls && cls->kind == DK_TAG && (cls->flags & TAG_TEMPLATE_PARAM)) return tok::IDENTIFIER;
  if (names_class(cls)) {
    if (n == '(') {
      const int n2 = lx_peek_code();
      const int n3 = lx_peek_code();
      const int n4 = lx_peek_code();
      if (n2 == '*' && n3 == tok::IDENTIFIER && n4 == ')') {
        lx_token.def = declare_typedef(lx_token.text, members);
        return tok::TYPE_NAME;
      }
      // A member function the class body did not declare.
      defn* f = st_add_defn_in_scope(DK_FUNCDECL, pool_strdup(lx_token.text), members ? members : st_current_scope());
      st_add_typeof(f, type_int_fn);
      st_set_pos(f, lx_token.pos.file, lx_token.pos.line, lx_token.pos.column);
      gen_def(f, cur_function, nullptr);
      lx_token.def = f;
      return tok::IDENTIFIER;
    }
    if (LookAheadExpr(lx_previous, lx_preprevious, lx_token.text, n)) return tok::IDENTIFIER;
    if (n == tok::SCOPE_OP || n == '<') {
      lx_token.code = tok::CLASS_NAME;
      return kAgain;
    }
    return tok::TYPE_NAME;
  }
  if (std::strcmp(lx_token.text, "size_t") == 0) return tok::TKN_INT;
  if (n == '<') {
    lx_token.code = tok::CLASS_NAME;
    return kAgain;
  }
  return tok::IDENTIFIER;
}

// '->' before the name: a member access (p->x < y), or a trailing return
// type (auto f() -> alias<T>&), whose template arguments are swallowed as
// anywhere else.
bool after_member_arrow() { return lx_previous == tok::PTR_OP && in_stack("postfix_expr", 1, 1); }

}  // namespace

int lx_class_name_rule(int code) {
  if (lx_previous == tok::GOTO) return tok::GOTOID;
  defn* cls = lx_token.def;
  int n = first_peek(lx_scope);
  if (n == '<' && !after_member_arrow()) {
    bool templ = is_templated(cls) || is_templated(sem_aggr_tag_of_type(cls));
    if (!templ) templ = has(lx_peek_code(lx_scope), 2);
    if (traced())
      trace_line("yylex: inspecting template %s followed by %d says istemplate=%d", lx_token.text, n, templ ? 1 : 0);
    if (templ) {
      if (int replaced = swallow_class_arguments(cls)) return replaced;
      n = first_peek(lx_scope);
    } else if (traced()) {
      trace_line("yylex: not a template %s", lx_token.text);
    }
  }
  if (n == tok::SCOPE_OP_PTR) {
    if (traced()) trace_line("TKN=%d \"%s\" suppressed def=%lx", code, lx_token.text, hex(cls));
    record_type_use(cls);
    preprocess(1, nullptr);
    lx_token.class_def = cls;
    return tok::SCOPE_OP_PTR;
  }
  // A namespace's name stands only before '::'. After a type, with '(', the
  // same word is a function's own name (inline details::set_timezone
  // time_zone(char const*) beside an enclosing namespace time_zone).
  if (n == '(' && names_namespace(cls) && has(lx_previous, 31)) {
    lx_token.def = nullptr;
    return tok::IDENTIFIER;
  }
  if (n == '(') {
    if (LookAheadConstructor(lx_preprevious, lx_previous, lx_token)) {
      char name[token_text_max + 4];
      std::snprintf(name, sizeof name, "%s", lx_token.text);
      make_constructor(lx_token.class_def, name, member_scope_of(cls));
      return tok::IDENTIFIER;
    }
    return code;
  }
  if (n == ';' && !has(lx_previous, 21) && !(lx_previous == ')' && in_stack("TKN_NEW", 0, 9)) &&
      lx_previous != tok::PTR_OP) {
    if (traced()) trace_line("class name must be constructor because previous=%d", lx_previous);
    return tok::IDENTIFIER;
  }
  if ((lx_previous == '}' && n == ',') || (lx_previous == tok::TYPE_NAME && (n == '=' || n == '[')))
    return tok::IDENTIFIER;
  if (n == tok::SCOPE_OP) {
    char qualifier[token_text_max + 4];
    std::snprintf(qualifier, sizeof qualifier, "%s", lx_token.text);
    preprocess(1, nullptr);
    return fuse_qualified_name(cls, qualifier);
  }
  return code;
}
