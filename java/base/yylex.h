// The Java parser's token source: yylex rewrites the scanner's tokens into
// the few the Java grammar alone knows (lambda starts, type-argument opens,
// "[]", '>>' split inside type arguments), fills the parser's value of each
// token and counts tokens by code. The capture functions copy method bodies,
// class initializer blocks and variable initializers into token lists that
// are parsed again once every source is known.
#pragma once

#include <cstdint>
#include <type_traits>

#include "pool.h"
#include "symtab.h"
#include "token.h"

namespace jv {

// The parser's semantic value: 14 words of pointer width, one trivially
// copyable record that the parser copies whole on every shift and reduction.
// Its words mean different things for different groups of grammar symbols
// (the views below); each view reads and writes its words through named
// accessors, and a read of a word that another view wrote goes through the
// plain word accessors, so that it shows at the call site.
struct YYSTYPE_JAVA {
  uintptr_t w[14];

  // ---- plain words ----
  template <class T>
  T* word_ptr(int i) const { return reinterpret_cast<T*>(w[i]); }
  void set_word_ptr(int i, const void* p) { w[i] = reinterpret_cast<uintptr_t>(p); }
  int32_t word_int(int i) const { return static_cast<int32_t>(w[i]); }
  void set_word_int(int i, int32_t v) { w[i] = static_cast<uintptr_t>(static_cast<intptr_t>(v)); }
  // A position in three words: filedef, line, column.
  SourcePos word_pos(int i) const { return SourcePos{word_ptr<filedef>(i), word_int(i + 1), word_int(i + 2)}; }
  void set_word_pos(int i, SourcePos p) {
    set_word_ptr(i, p.file);
    set_word_int(i + 1, p.line);
    set_word_int(i + 2, p.column);
  }
  // Word 0 read as a 16-bit code with two flag bytes (bytes 2 and 3).
  uint16_t code() const { return static_cast<uint16_t>(w[0] & 0xffff); }
  uint8_t byte2() const { return static_cast<uint8_t>((w[0] >> 16) & 0xff); }
  uint8_t byte3() const { return static_cast<uint8_t>((w[0] >> 24) & 0xff); }
  void set_code(uint16_t c) { w[0] = (w[0] & ~uintptr_t{0xffff}) | c; }
  void set_byte2(uint8_t b) { w[0] = (w[0] & ~(uintptr_t{0xff} << 16)) | (uintptr_t{b} << 16); }
  void set_byte3(uint8_t b) { w[0] = (w[0] & ~(uintptr_t{0xff} << 24)) | (uintptr_t{b} << 24); }

  // ---- every token (yylex): text w1, position w2-w4, definition w5 ----
  const char* text() const { return word_ptr<const char>(1); }
  SourcePos pos() const { return word_pos(2); }
  defn* def() const { return word_ptr<defn>(5); }
  void set_token(const char* text, SourcePos p, defn* d) {
    set_word_ptr(1, text);
    set_word_pos(2, p);
    set_word_ptr(5, d);
  }

  // ---- QualifiedIdentifier: code 501, the definition the name resolves
  // to w1, the last identifier's position w2-w4, the component texts w5,
  // the qualifying object chain w6 ----
  defn* qual_def() const { return word_ptr<defn>(1); }
  SourcePos qual_pos() const { return word_pos(2); }
  PoolList* qual_names() const { return word_ptr<PoolList>(5); }
  struct expdesc* qual_object() const { return word_ptr<struct expdesc>(6); }
  void set_qual(defn* d, SourcePos p, PoolList* names, struct expdesc* object) {
    w[0] = 501;
    set_word_ptr(1, d);
    set_word_pos(2, p);
    set_word_ptr(5, names);
    set_word_ptr(6, object);
  }

  // ---- Type, BasicType: the type record w7 (the rest as copied) ----
  typedecl* type() const { return word_ptr<typedecl>(7); }
  void set_type(typedecl* t) { set_word_ptr(7, t); }

  // ---- expressions: operator code and bytes w0, type w1, descriptor w2,
  // position w3-w5, known constant w6 and its 32-bit value w7 ----
  symrec* expr_type() const { return word_ptr<symrec>(1); }
  struct expdesc* expr_desc() const { return word_ptr<struct expdesc>(2); }
  SourcePos expr_pos() const { return word_pos(3); }
  bool is_constant() const { return w[6] == 1; }
  int32_t constant() const { return word_int(7); }
  void set_expr_type(symrec* t) { set_word_ptr(1, t); }
  void set_expr_desc(struct expdesc* e) { set_word_ptr(2, e); }
  void set_expr_pos(SourcePos p) { set_word_pos(3, p); }
  void set_constant(bool known, int32_t value) {
    w[6] = known ? 1 : 0;
    set_word_int(7, value);
  }

  // ---- statements: pending state w0, flow nodes w1, the pending plain
  // statements' start w2-w4 and end w5-w7, the statement's end w8-w10, the
  // controlling expression's condition count w11, the kind mark w12, the
  // pending statements' descriptors w13 ----
  int32_t pending() const { return word_int(0); }
  PoolList* nodes() const { return word_ptr<PoolList>(1); }
  SourcePos pending_start() const { return word_pos(2); }
  SourcePos pending_end() const { return word_pos(5); }
  SourcePos stmt_end() const { return word_pos(8); }
  uint8_t cond_count() const { return static_cast<uint8_t>(w[11] & 0xff); }
  int32_t kind_mark() const { return word_int(12); }
  PoolList* pending_exprs() const { return word_ptr<PoolList>(13); }
  void set_pending(int32_t state) { set_word_int(0, state); }
  void set_nodes(PoolList* l) { set_word_ptr(1, l); }
  void set_pending_start(SourcePos p) { set_word_pos(2, p); }
  void set_pending_end(SourcePos p) { set_word_pos(5, p); }
  void set_stmt_end(SourcePos p) { set_word_pos(8, p); }
  void set_cond_count(uint8_t n) { w[11] = n; }
  void set_kind_mark(int32_t k) { set_word_int(12, k); }
  void set_pending_exprs(PoolList* l) { set_word_ptr(13, l); }
};
static_assert(sizeof(YYSTYPE_JAVA) == 14 * sizeof(void*), "14 words of pointer width");
static_assert(std::is_trivially_copyable<YYSTYPE_JAVA>::value, "copied whole");
// The value of the token that yylex returns. The parser defines it (it is
// the parser's lookahead value); a program without the parser gets it from
// the library velmor_java_token_value (tools/token_value.cpp).
extern YYSTYPE_JAVA yylval;

// ---- the parser's globals that the token layer sets (the grammar owns them) ----
extern defn* glbOpenClass;       // the class whose body is being parsed
extern scope* glbPackageScope;   // the scope that holds it
extern uint32_t glbModifiers;    // the modifier word of the declaration being parsed
extern int32_t lx_open_generics; // type-argument lists opened and not yet closed

// The 401 per-token-code counters (codes 0-400).
constexpr int kTokenCounters = 401;
extern int32_t lx_token_counts[kTokenCounters];
void lx_clear_token_counts();

int yylex();
// Gives the report of a '(' whose group the end of input left open, when it
// waits (yylex gives it when the parser asks for the next token, unless a
// capture reported that end first); the parse's end gives it too.
void lx_report_unclosed_group();
// Set when yylex has met the end of the source's input and ended its records
// (gen_endfile, counting its lines); cleared by lx_open_source. The driver
// ends a forced include's records itself only when its parse stopped before.
extern int32_t lx_source_ended;
// Ends the records of the input (gen_endfile with `lines` lines read) and
// sets lx_source_ended.
void lx_end_input(int lines);

// The capture of bodies for the second parse.
void lx_scan_fctbody(int first, defn* def);
void lx_scan_initbody(defn* def);
void lx_scan_initializer(defn* def, int mode);

}  // namespace jv
