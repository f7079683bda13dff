// Identifier classification: whether a name reaches the parser as an
// ordinary name, a type name, a class name or a member name before ':'.
//
// The grammar cannot tell these apart by syntax, so the decision is made
// from what the symbol table knows of the name, the tokens around it, the
// parser's hint lx_lookup_typename and the symbols on the parser's stack.
// Each decision is a numbered case of two tables (one for tag names, one for
// all others); the number is printed by the trace so that a classification
// met in real code can be traced back to its rule.
//
// A classification peeks the token after the name, and a peek at a queued
// token reconsiders it, which may classify that token again and peek on.
// While a name is classified no token is taken and the parser does not act,
// so a queued token reconsidered a second time, after the same token and
// before the same tokens, gives what it gave the first time; when that
// changed nothing, the repeat is skipped (see Settled below). Without that,
// a run of names in a class body, where each queued name is classified again
// and a member's first name peeks two tokens, took time exponential in the
// length of the run.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "grammar_support.h"
#include "scanner.h"
#include "token_layer.h"
#include "type_queries.h"

namespace {

// ---- queued tokens reconsidered once ----
//
// Reconsidering queue entry j reads the code of the token before it, the
// entries from j to the queue's end (through its peeks), and the parser's
// state, which stays as it is from the outermost classification until that
// returns (an "epoch"). So when reconsidering j changed no entry, a repeat in
// the same epoch with the same token before it, the same scope of lookup and
// no entry from j on changed since changes nothing either. A token is
// reconsidered after two codes of the token before it: the IDENTIFIER that
// this one's own classification gives it while it peeks, and its final
// code; two records per entry keep both answers.
struct Settled {
  uint32_t epoch = 0;    // 0: none
  uint64_t scans = 0;    // lx_scanned_tokens then: a token scanned since may be peeked
  int32_t previous = 0;  // the code of the token before it
  scope* sc = nullptr;
};
constexpr int kSettledPerEntry = 2;
Settled settled[kLookaheadSize][kSettledPerEntry];
int classify_depth = 0;
uint32_t classify_epoch = 0;
// Entries changed by classifications: the net changes, counted.
uint32_t queue_edits = 0;

// The index of `r` in the queue; -1 for the current token, -2 for another
// record.
int queue_index(const TokenRecord* r) {
  if (r == &lx_token) return -1;
  if (r >= LookaheadQueue && r < LookaheadQueue + kLookaheadSize) return static_cast<int>(r - LookaheadQueue);
  return -2;
}

// A classification under way; the outermost one opens an epoch.
struct Classifying {
  Classifying() {
    if (classify_depth++ == 0 && ++classify_epoch == 0) classify_epoch = 1;
  }
  ~Classifying() { --classify_depth; }
  Classifying(const Classifying&) = delete;
  Classifying& operator=(const Classifying&) = delete;
  // Whether another classification is under way around this one: only then
  // may the epoch go on after it.
  bool nested() const { return classify_depth > 1; }
};

// Entry `index` changed (-1: the current token, which every classification
// may read): what was settled about it and the entries before it no longer
// holds. The outermost classification's own changes come last in its epoch.
void note_edit(int index) {
  if (index == -2 || classify_depth <= 1) return;
  ++queue_edits;
  const int last = index < 0 ? NextTokenCount : std::min(index, NextTokenCount);
  for (int j = 0; j <= last; ++j)
    for (Settled& s : settled[j]) s.epoch = 0;
}

bool is_settled(int index, int previous, scope* sc) {
  for (const Settled& s : settled[index])
    if (s.epoch == classify_epoch && s.scans == lx_scanned_tokens && s.previous == previous && s.sc == sc)
      return true;
  return false;
}

// The newer record goes in front of the older one, which the one before
// it replaces.
void settle(int index, int previous, scope* sc) {
  Settled* slots = settled[index];
  for (int i = kSettledPerEntry - 1; i > 0; --i) slots[i] = slots[i - 1];
  slots[0] = Settled{classify_epoch, lx_scanned_tokens, previous, sc};
}

unsigned long hex(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

bool cpp() { return (LanguageFlags & LF_ANY_CPP) != 0; }
bool c11() { return (LanguageFlags & LF_C11) != 0; }
bool has(int code, int bit) { return token_has_property(code, bit); }
bool in_stack(const char* name, int from, int to) { return SymbolInStack(name, from, to) != 0; }

bool is_function(const defn* d) { return d && (d->kind == DK_FUNCTION || d->kind == DK_FUNCDECL); }
bool is_typedef_or_tag(const defn* d) { return d && (d->kind == DK_TYPEDEF || d->kind == DK_TAG); }
bool is_templated(const defn* d) { return d && (d->flags & DF_TEMPLATE) != 0; }
bool same_name(const defn* a, const char* text) { return a && a->name && std::strcmp(a->name, text) == 0; }

// A range-based for: the name before ':' is the loop variable.
bool range_for() { return c11() && in_stack("FOR", 0, 5); }

// The code of the token before the one being classified.
int previous_code() {
  if (LookAheadCount > 0) return LookaheadQueue[LookAheadCount - 1].code;
  if (LookAheadCount == 0) return lx_token.code;
  return lx_previous;
}

// The token before the queue entry a peek has reached: a peek past the
// first entry passes names that do not follow the token the parser took
// last. (A type member's qualified type, `typedef n::tag category;`, is
// read on into the next member while `tag` is the last token taken; the
// constructor's name there follows the ';'.)
int token_before_queued() {
  return LookAheadCount > 0 ? LookaheadQueue[LookAheadCount - 1].code : lx_previous;
}

// The codes of the next one or two tokens, peeked without leaving a trace.
struct Ahead {
  int next = 0;
  int after_next = 0;
};

Ahead peek_ahead(bool two) {
  const int32_t saved = LookAheadCount;
  Ahead a;
  a.next = lx_peek_code();
  if (two && a.next != 0) a.after_next = lx_peek_code();
  LookAheadCount = saved;
  return a;
}

// The well-known type of an undeclared function gives way to a typedef or
// tag of the same name.
defn* prefer_type_over_implicit(defn* d, const char* name) {
  if (!d || !type_int_fn || d->typeof != type_int_fn) return d;
  defn* type = st_get_defn(name, DK_TYPEDEF);
  return type ? type : d;
}

bool is_object_kind(int kind) { return kind >= DK_VARDECL && kind <= DK_ENUMMEMB; }

bool same_name_as_initialized_declarator(const char* text) {
  const char* declared = yy_initialized_declarator_name();
  return declared && std::strcmp(declared, text) == 0;
}

// In C the members of a struct do not hide the names outside it: a name
// whose scanner lookup found a member is looked up again from the first
// scope outside the struct bodies around the current scope.
bool c_struct_body_lookup(TokenRecord* r, defn** d) {
  if (cpp() || !r->def || !is_object_kind(r->def->kind)) return false;
  scope* here = st_current_scope();
  auto tag_scope = [](const scope* s) { return s && s->container && s->container->kind == DK_TAG; };
  if (!tag_scope(here)) return false;
  for (int left = 0; left < 32 && tag_scope(st_current_scope()) && st_current_scope()->parent; ++left)
    st_close_scope();
  *d = st_get_defn(r->text, 0);
  if (maint_bit(8) || maint_bit(2))
    trace_line("DetermineIdentifier adjusting lookup in struct def=%lx/%s", hex(*d), r->text);
  r->scope = st_current_scope();
  st_reopen_scope(here);
  return true;
}

// The definition the classification starts from.
defn* find_definition(TokenRecord* r, scope* sc, int forced, int previous, int next) {
  defn* d = nullptr;
  if (c_struct_body_lookup(r, &d)) return d;
  const int kind = next == tok::SCOPE_OP ? DK_TYPEDEF : 0;
  if (sc) {
    r->scope = sc;
    return st_get_defn_in_scope(r->text, sc, kind, 1);
  }
  r->scope = st_current_scope();
  if (r->def && type_int_fn && r->def->typeof == type_int_fn) {
    // A forced lookup asks afresh: a member function's body replayed after
    // its class keeps what the scanner found when the body was saved, outside
    // the parameter scope, so an earlier undeclared use of a name would
    // otherwise hide the parameter of that name (`impl(impl&& __x) :
    // base(std::move(__x))` after some `__x` met undeclared).
    defn* fresh = forced ? st_get_defn(r->text, kind) : nullptr;
    return prefer_type_over_implicit(fresh ? fresh : r->def, r->text);
  }
  if (!forced && next != tok::SCOPE_OP) return previous == '.' ? nullptr : r->def;
  return prefer_type_over_implicit(st_get_defn(r->text, kind), r->text);
}

// What the classification decides: the code, the case number for the
// trace, and the definition the token keeps.
struct Decision {
  int code;
  int number;
  defn* def;
};

struct Inputs {
  TokenRecord* r;
  int previous;
  int next;
  int after_next;  // the token after a ':' that follows (case 20 only)
  defn* d;
  int kind;  // of d; 0 when there is none
};

// The member-name cases: a name followed by ':' at the start of a member
// declaration; false when none applies.
bool member_cases(const Inputs& in, Decision* out) {
  if (lx_lookup_typename != 5 || in.next != ':') return false;
  if (in.previous == ';') {
    if (in.kind == DK_TYPEDEF) *out = {tok::TYPE_NAME, 1, in.d};
    else if (range_for()) *out = {tok::IDENTIFIER, 3, in.d};
    else *out = {tok::IDENTIFIER_MBR, 2, in.d};
    return true;
  }
  if (in.previous == tok::IDENTIFIER) {
    *out = range_for() ? Decision{tok::IDENTIFIER, 11, in.d} : Decision{tok::IDENTIFIER_MBR, 10, in.d};
    return true;
  }
  if (in.previous == tok::TYPE_NAME && !range_for()) {
    *out = has(in.after_next, 13) ? Decision{tok::IDENTIFIER_MBR, 20, in.d} : Decision{tok::IDENTIFIER, 21, in.d};
    return true;
  }
  return false;
}

// A name after a tag name or after the comma between declarators, in a
// struct or class body, is the member being declared even when it is also an
// enumerator: `enum E b : 2;` declares the bit-field b (binutils' bfdlink.h),
// where taking b for the enumerator lost that member and every one after it.
bool member_declarator(int previous) {
  if (previous != tok::IDENTIFIER && previous != ',') return false;
  const scope* here = st_current_scope();
  return here && here->container && here->container->kind == DK_TAG;
}

Decision tag_cases(const Inputs& in) {
  const int lt = lx_lookup_typename;
  const int p = in.previous;
  const int n = in.next;
  const int t = in.d->typeof ? in.d->typeof->kind : 0;
  if (lt > 0 && p == '.' && n == '<') return {tok::IDENTIFIER, 40, in.d};
  if (c11() && lt > 0 && (p == tok::AUTO || p == tok::AUTO_C11) && n == '=') return {tok::IDENTIFIER, 41, in.d};
  if (lt > 0 && t == DK_ENUM) return {tok::TYPE_NAME, 42, in.d};
  if (has(n, 6)) return {tok::CLASS_NAME, 44, in.d};
  if (t == DK_NAMESPACE && has(p, 5)) return {tok::IDENTIFIER, 49, in.d};
  if (lt > 0 || p == '(' || p == tok::TKN_NEW) return {tok::CLASS_NAME, 43, in.d};
  if (lt == 0 && n == ':' && !has(p, 17))
    return range_for() ? Decision{tok::IDENTIFIER, 46, in.d} : Decision{tok::IDENTIFIER_MBR, 45, in.d};
  if (lt == 0 && (p == ':' || p == '>')) return {tok::CLASS_NAME, 47, in.d};
  return {tok::IDENTIFIER, 48, in.d};
}

// Cases 100 to 111: a function name that may stand for a class template of
// the same name.
bool function_cases(const Inputs& in, Decision* out) {
  if (!cpp() || !is_function(in.d)) return false;
  defn* d = in.d;
  if (in.next == '<') {
    // A template constructor is found before its class: inside the class
    // the class's own name followed by '<' names the class template.
    defn* owner = d->declin;
    if (is_templated(d) && in.previous != '~' && is_typedef_or_tag(owner) && is_templated(owner) &&
        same_name(owner, in.r->text)) {
      *out = {tok::CLASS_NAME, 102, owner};
      return true;
    }
    if (is_templated(d)) {
      *out = {tok::IDENTIFIER, 100, d};
      return true;
    }
    if (!has(in.previous, 27)) {
      for (defn* later = st_get_next_defn(d); later; later = st_get_next_defn(later)) {
        if (is_function(later) && is_templated(later)) {
          *out = {tok::IDENTIFIER, 101, later};
          return true;
        }
      }
    }
    if (is_typedef_or_tag(owner) && is_templated(owner) && same_name(owner, in.r->text))
      *out = {tok::CLASS_NAME, 102, owner};
    else
      *out = {tok::IDENTIFIER, 103, d};
    return true;
  }
  if (has(in.previous, 22) || (in.previous == '(' && in.next == tok::TKN_CONST)) {
    defn* owner = d->declin;
    if (is_typedef_or_tag(owner) && same_name(owner, in.r->text))
      *out = {tok::CLASS_NAME, 110, owner};
    else
      *out = {tok::IDENTIFIER, 111, d};
    return true;
  }
  return false;
}

Decision other_cases(const Inputs& in) {
  const int lt = lx_lookup_typename;
  const int p = in.previous;
  const int n = in.next;
  const int k = in.kind;
  defn* d = in.d;
  const bool typedef_name = k == DK_TYPEDEF;
  const bool names_aggregate = typedef_name && sem_aggr_tag_of_type(d) != nullptr;

  if (n == tok::SCOPE_OP) return {tok::CLASS_NAME, 50, d ? d : sem_derived_lookup(in.r->text, DK_TAG)};
  // A declared name is in scope from the end of its declarator, so in its
  // own initializer it hides a typedef of that name: `S *S = g(sizeof(*S));`
  // sizes the variable. The variable is entered only with its whole
  // declaration, so here it is a name without a definition, as any
  // variable named in its own initializer is.
  if (typedef_name && same_name_as_initialized_declarator(in.r->text)) return {tok::IDENTIFIER, 55, nullptr};
  if (lt > 0 && typedef_name && p != tok::IDENTIFIER)
    return cpp() && names_aggregate ? Decision{tok::CLASS_NAME, 60, d} : Decision{tok::TYPE_NAME, 61, d};
  if (c11() && typedef_name && (p == ':' || (n == '{' && in_stack("':'", 0, 2)))) return {tok::TYPE_NAME, 70, d};
  if (cpp() && typedef_name && has(n, 6))
    return names_aggregate ? Decision{tok::CLASS_NAME, 80, d} : Decision{tok::IDENTIFIER, 81, d};
  if ((lt == 5 || lt == 0) && n == ':' && !has(p, 23)) {
    if (range_for() || in_stack("CASE", 0, 5) || (k == DK_ENUMMEMB && !has(p, 2) && !member_declarator(p)))
      return {tok::IDENTIFIER, 91, d};
    return {tok::IDENTIFIER_MBR, 90, d};
  }
  Decision out{};
  if (function_cases(in, &out)) return out;
  // A function name in a parenthesized declarator is no type.
  const bool skip_type_rows = cpp() && is_function(d) && p == '(' && n != tok::TKN_CONST;
  if (!skip_type_rows) {
    if (p == '>' && lt == 0 && n == tok::IDENTIFIER) return {tok::TYPE_NAME, 120, d};
    if (p == tok::TKN_CONST && n == '<') return {tok::CLASS_NAME, 130, d};
  }
  if (typedef_name && has(n, 20) && has(p, 19)) return {tok::TYPE_NAME, 140, d};
  if (cpp() && !d && n == '<' && lt > 0 && has(p, 33)) {
    // A static data member defined outside its class template is flagged
    // as a template too, but `A::num < B::num` compares it.
    defn* templ = st_get_flagged_defn(in.r->text);
    if (templ && templ->kind != DK_STRUCTMEMB)
      return {is_function(templ) ? tok::IDENTIFIER : tok::CLASS_NAME, 150, templ};
    return {tok::IDENTIFIER, 151, d};
  }
  if (cpp() && !d && has(p, 11) && template_depth > 0) {
    if (sem_cur_class_scope) {
      defn* member = st_get_defn_in_scope(in.r->text, sem_cur_class_scope, 0, 1);
      return {is_typedef_or_tag(member) ? tok::CLASS_NAME : tok::IDENTIFIER, 152, member};
    }
    return {tok::IDENTIFIER, 153, d};
  }
  if (typedef_name && in_stack("SIZEOF", 0, 2)) return {tok::TYPE_NAME, 160, d};
  if (c11() && typedef_name && p == '(' && in_stack("'='", 0, 3)) return {tok::TYPE_NAME, 170, d};
  if (c11() && n == '<' && is_object_kind(k) && is_templated(d)) {
    if (defn* tag = st_get_defn(in.r->text, DK_TAG)) return {tok::CLASS_NAME, 180, tag};
    return {tok::IDENTIFIER, 180, d};
  }
  // After '=' an initializer begins, where no declarator follows: the
  // declaration specifier on the stack is stale when a member declaration is
  // looked ahead (`static const B e = L & R;`).
  if (cpp() && n == '&' && p != '=' && in_stack("declaration_specifier", 0, 0))
    return {tok::TYPE_NAME, 181, lx_token.def};
  return {tok::IDENTIFIER, 0, d};
}

}  // namespace

void DetermineIdentifier(TokenRecord* r, scope* sc, int forced) {
  Classifying classifying;
  defn* const orgdef = r->def;
  const int32_t orgcode = r->code;
  scope* const orgscope = r->scope;
  r->code = tok::IDENTIFIER;
  const int previous = previous_code();
  const bool member_position = lx_lookup_typename == 5;
  const Ahead ahead = peek_ahead(member_position);
  Inputs in{r, previous, ahead.next, ahead.next == ':' ? ahead.after_next : 0, nullptr, 0};
  in.d = find_definition(r, sc, forced, previous, ahead.next);
  in.kind = in.d ? in.d->kind : 0;

  Decision decision{};
  if (!member_cases(in, &decision)) {
    if (in.kind == DK_TAG) {
      decision = tag_cases(in);
      // struct A B: B is the name being declared.
      if (decision.code == tok::CLASS_NAME && ahead.next == tok::CLASS_NAME && has(previous, 5) &&
          LookAheadCount + 1 <= NextTokenCount) {
        LookaheadQueue[LookAheadCount + 1].code = tok::IDENTIFIER;
        note_edit(LookAheadCount + 1);
        decision.number += 1000;
      }
    } else {
      decision = other_cases(in);
    }
  }
  r->code = decision.code;
  r->def = decision.def;
  if (r->code != orgcode || r->def != orgdef || r->scope != orgscope) note_edit(queue_index(r));
  if (maint_bit(8) || maint_bit(2))
    trace_line("DetermineIdentifier \"%s\" case %d followed by %d, previous=%d, forced lookup=%d, "
               "lx_lookup_typename=%d, def=%lx(kind=%d), orgdef=%lx from scope=%lx, lookahead=%d -> tokencode=%d, "
               "sem_cur_class_scope=%lx, do_c11=%d",
               r->text, decision.number, ahead.next, previous, forced, lx_lookup_typename, hex(r->def),
               r->def ? r->def->kind : 0, hex(orgdef), hex(r->scope), LookAheadCount, r->code,
               hex(sem_cur_class_scope), c11() ? 1 : 0);
}

namespace {

void reconsider_once(TokenRecord* r, int next, scope* sc) {
  if (lx_previous == tok::INITPAREN && r->code == tok::TYPE_NAME && next == '(') return;
  bool recheck_scope = false;
  if (lx_lookup_typename == 0) {
    const int previous = previous_code();
    if (r->code == tok::CLASS_NAME && previous == ':') return;
    if (r->code == tok::CLASS_NAME && previous == '(' && has(next, 25)) return;
  } else if (lx_lookup_typename > 0 && token_before_queued() != tok::CLASS_NAME) {
    recheck_scope = true;
  }
  if (!recheck_scope &&
      ((r->code == tok::TYPE_NAME && lx_previous != ':') || (r->code == tok::CLASS_NAME && !has(next, 6)))) {
    if (maint_bit(8) || maint_bit(2))
      trace_line("reconsiderToken %s: previous=%d cur=%d next=%d lookup=%d -> identifier", r->text, lx_previous,
                 r->code, next, lx_lookup_typename);
    r->code = tok::IDENTIFIER;
    note_edit(queue_index(r));
    return;
  }
  scope* here = sc ? sc : st_current_scope();
  if (has(r->code, 8) && (r->scope != here || lx_previous == '{' || lx_previous == tok::INITBRACE)) {
    if (maint_bit(8) || maint_bit(2)) trace_line("reconsiderToken %s: changed scope", r->text);
    DetermineIdentifier(r, sc, 1);
    return;
  }
  if (r->code == tok::IDENTIFIER && r->def && lx_previous == tok::STRUCT && next == tok::SCOPE_OP) {
    if (maint_bit(8) || maint_bit(2)) trace_line("reconsiderToken %s: ID should be CLASS_NAME", r->text);
    r->code = tok::CLASS_NAME;
    note_edit(queue_index(r));
  }
}

}  // namespace

void reconsiderToken(TokenRecord* r, int next, scope* sc) {
  if (!has(r->code, 8)) return;  // only names are reconsidered
  Classifying classifying;
  // Only a queue entry that the last peek returned can be settled (the
  // token before it is then the entry before it), and only while an epoch
  // goes on after it.
  const int index = queue_index(r);
  if (!classifying.nested() || index < 0 || index != LookAheadCount) {
    reconsider_once(r, next, sc);
    return;
  }
  const int previous = previous_code();
  if (is_settled(index, previous, sc)) return;
  const uint32_t edits = queue_edits;
  const uint64_t scans = lx_scanned_tokens;
  reconsider_once(r, next, sc);
  if (queue_edits == edits && lx_scanned_tokens == scans) settle(index, previous, sc);
}

void reclassify_queued_name(const char* name) {
  const int32_t saved = LookAheadCount;
  for (int32_t i = 0; i <= NextTokenCount; ++i) {
    TokenRecord* r = &LookaheadQueue[i];
    if (r->code != tok::IDENTIFIER || r->def || std::strcmp(r->text, name) != 0) continue;
    if (maint_bit(8) || maint_bit(2)) trace_line("reclassify queued %s", name);
    LookAheadCount = i;
    DetermineIdentifier(r, nullptr, 1);
  }
  LookAheadCount = saved;
}

defn* UnknownIdInExpr(const char* name, defn* qualifier) {
  if (!name) name = "";
  if (maint_bit(8) || maint_bit(2))
    trace_line("UnknownIdInExpr name=%s qualdef=%lx previous=%d sem_cur_class=%lx", name, hex(qualifier),
               lx_previous, hex(sem_cur_class));
  const bool builtin = std::strncmp(name, "__builtin_", 10) == 0;
  const bool constructor = cpp() && name[0] == '@';
  if (!builtin && !constructor) msg_information("undefined identifier %s", name);
  defn* d = st_add_defn_in_scope(DK_FUNCDECL, name, st_global_scope());
  st_add_typeof(d, type_int_fn);
  return d;
}
