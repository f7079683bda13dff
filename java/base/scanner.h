// The token layer of velmor-java: the lookahead queue, the scanner that turns
// the character input into Java tokens (`preprocess`), the captured token
// lists of delayed bodies and their replay, and the two identifier rules that
// run after the symbol-table lookup.
//
// The queue starts with 500 entries and grows, so that every peeked token is
// delivered later, in order, and an insertion never overwrites an entry.
#pragma once

#include <cstdint>

#include "pool.h"
#include "symtab.h"
#include "token.h"

namespace jv {

// The index of the entry last peeked (-1: nothing peeked) and of the last
// filled entry (-1: the queue is empty).
extern int32_t LookAheadCount;
extern int32_t NextTokenCount;
// The code of the token before the current one (yylex writes it).
extern int32_t lx_prev_code;
// The scope last handed to preprocess for the re-lookup of queued identifiers.
extern scope* lx_queue_scope;

// The queue entry `i` (0 .. NextTokenCount).
TokenRecord& lx_queue_entry(int i);
// The number of entries the queue has room for now.
int lx_queue_capacity();

// mode 1: the next token becomes the current token (lx_token); mode 0: one
// more token is peeked. Answers its code.
int preprocess(int mode, scope* sc);
void lx_InsertToken(int code, filedef* file, int line, int column);
void lx_DeleteToken();
void reconsiderToken(TokenRecord* token, scope* sc, int next_code);
void DetermineIdentifierPhase2(TokenRecord* token);

// ---- captured token lists (pool tag 10) ----
struct TokElem {
  TokElem* next;
  int32_t code;
  filedef* file;
  int32_t line;
  int32_t column;
};
struct toklist {
  TokElem* first;
  TokElem* last;
  // The end of its file cut the unit off, which its capture reported.
  int32_t cut_off;
};
toklist* lx_new_toklist();
// Appends a copy of `token`; answers the new element.
TokElem* lx_save_token(toklist* list, const TokenRecord* token);
// Moves the first element into `token` and unlinks it (nothing when empty).
void lx_restore_token(toklist* list, TokenRecord* token);
// The statement-line counter a SPECIAL_TOKEN element restores.
void lx_set_saved_stmt_lines(TokElem* special, int32_t lines);

// The captured lists waiting for the replay, the node being replayed and
// the replay flag.
extern PoolList* lx_delayed_bodies;
extern PoolNode* lx_replay_cursor;
extern int32_t lx_replaying;
int lx_switch_to_delayed();
// A replayed body that the parse cannot finish (its stacks exhausted): the
// rest of its list and the lookahead taken from it are dropped; 1 when
// further bodies wait for the next parse.
int lx_drop_replayed_body();
// A syntax error reported in a replayed body ends that parse at the body's
// end: the token layer then answers an end of input of its own (the cut)
// instead of the next body's first token, so that error recovery never
// swallows the bodies after it; they get a parse of their own.
// lx_replay_error: a syntax error was reported in this parse;
// lx_body_cut: the cut was answered; lx_replay_unit: the code of the special
// token that began the body being replayed (0 before the first).
extern int32_t lx_replay_error;
extern int32_t lx_body_cut;
extern int32_t lx_replay_unit;
// After a cut: the lookahead taken is dropped and the flags cleared for the
// next parse; the cursor stays on the next body. 1 when further bodies wait.
int lx_resume_after_cut();
// Whether the replay has taken the last token of a unit the end of its file
// cut off: the cut comes next, and what the parse meets there (an unclosed
// construct, an unclosed group) is that end, reported when it was captured.
bool lx_replay_at_cut_off_end();
// Whether the next peek would read the first token of another replayed
// unit: the last token the replay handed out ended its unit. Reading that
// token already enters the unit (its file, scope and records), so a look
// ahead that must keep to its own unit stops before it.
bool lx_peek_leaves_replayed_unit();

// The queue and replay resets of opening a source (`mode` not 0 also drops
// the captured lists).
void lx_reset_token_layer(int mode);

}  // namespace jv
