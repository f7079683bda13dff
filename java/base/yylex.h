// The Java parser's token source: yylex rewrites the scanner's tokens into
// the few the Java grammar alone knows (lambda starts, type-argument opens,
// "[]", '>>' split inside type arguments), fills the parser's value of each
// token and counts tokens by code. The capture functions copy method bodies,
// class initializer blocks and variable initializers into token lists that
// are parsed again once every source is known.
#pragma once

#include <cstdint>

#include "pool.h"
#include "symtab.h"
#include "token.h"

namespace jv {

// The parser's semantic value: 14 words. yylex fills the token view; the
// other symbols' views are the grammar's.
struct YYSTYPE_JAVA {
  uint32_t w0;      // 0 for a token
  void* w1;         // token: its text; QualifiedIdentifier: its definition
  SourcePos pos;    // w2-w4
  void* w5;         // token: the definition the token layer found, or null
  int32_t w6;
  int32_t w7;
  int32_t w8_13[6];

  const char* text() const { return static_cast<const char*>(w1); }
  defn* def() const { return static_cast<defn*>(w5); }
};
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
// Set when yylex has met the end of the source's input and ended its records
// (gen_endfile, counting its lines); cleared by lx_open_source. The driver
// ends a forced include's records itself only when its parse stopped before.
extern int32_t lx_source_ended;

// The capture of bodies for the second parse.
void lx_scan_fctbody(int first, defn* def);
void lx_scan_initbody(defn* def);
void lx_scan_initializer(defn* def, int mode);

}  // namespace jv
