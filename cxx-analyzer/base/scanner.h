// The main scanner `preprocess`: the one routine that turns the character
// input into the parser's tokens.
//
// It skips blanks and comments, runs directives at line starts (also a line
// whose first token an expansion produced), expands macros through the
// expander (macro_expand.h), recognises keywords through the symbol table,
// scans numbers, literals and operators, and hands identifiers to the
// identifier classification of the parser's token layer. Every peek at a
// later token goes through the lookahead queue (token.h), and at the end of
// the main input the saved bodies of member functions are replayed from here.
//
// The dialect's operator rules: no digraphs; "<>" vanishes; "<?", "<%", ">?"
// and ">%" are LEFT_OP; ":>" is SEG_OP; "*&&" is '*' '&' '&'.
#pragma once

#include <cstdint>

#include "token.h"

struct scope;
struct defn;
struct PoolList;

// The scope in which the scanner looks names up when a caller gives none.
extern scope* lx_scope;
// Saved member-function bodies waiting to be replayed: a list whose values
// are token lists (PoolList*), each holding SavedToken* values.
extern PoolList* delayed_bodies;
// 1 once the main input has ended and the bodies are replayed.
extern int replay_delayed;
// preprocess calls, counted with -alive.
extern uint32_t alive_count;
// Tokens scanned or replayed into the current token or the lookahead queue:
// a queued token's neighbours are the same while this stays the same and no
// token is taken, inserted or deleted.
extern uint64_t lx_scanned_tokens;

// A token as a saved body keeps it: the token's fields without the text
// buffer, and a pool copy of the text.
struct SavedToken {
  int32_t code;
  SourcePos pos;
  defn* def;
  defn* class_def;
  struct scope* scope;
  int32_t saved_fct_linecount;
  int32_t has_value;
  int32_t value;
  uint8_t literal_kind;
  uint8_t literal_zero;
  const PoolNode* expansion;
  const char* text;
};
SavedToken* lx_save_token(const TokenRecord& token);
// What replaying the SPECIAL_TOKEN `marker` of a delayed body does before
// its function's tokens follow: the parser's value gets the function, the
// writer appends to its file, and the body's line count and token counts
// start afresh.
void lx_enter_saved_function(const SavedToken& marker);

// Advance 1 takes the next token into lx_token; Advance 0 peeks the token
// after the one peeked last (queue entry LookAheadCount + 1). `sc` is handed
// to the identifier classification as the scope to look names up in. Returns
// the token's code; 0 is the end of input.
int preprocess(int advance, scope* sc);
// Whether the input continues with the follow-on text `text` (after blanks
// and line ends); on a match the text stays consumed.
int macro_follow_on(const char* text);
// What the scanner needs from the parser's token layer and grammar. Each
// entry may stay empty until the parser joins: an identifier then stays
// IDENTIFIER, a queued token is not reconsidered, and a function start
// reaches no parser value.
struct ScannerHooks {
  // DetermineIdentifier: classifies R (IDENTIFIER, TYPE_NAME, CLASS_NAME,
  // IDENTIFIER_MBR) and sets its code, def and scope.
  void (*determine_identifier)(TokenRecord* r, scope* sc, int forced);
  // reconsiderToken: re-checks a queued token that is returned again;
  // `next_code` is the code of the token after it, -1 when none is queued.
  void (*reconsider_token)(TokenRecord* r, int next_code, scope* sc);
  // A function body starts (a replayed body or a function-start marker):
  // the parser's current token value gets the function.
  void (*function_start)(defn* function);
  // The function whose body is being parsed (the caller of a literal
  // operator), or null.
  defn* (*current_function)();
};
extern ScannerHooks lx_scanner_hooks;
