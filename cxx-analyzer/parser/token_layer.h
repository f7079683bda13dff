// The parser's token layer: identifier classification and the lookahead
// helpers that yylex and the grammar actions use to look past the next token.
//
// Every peek goes through preprocess(0, ...) and moves LookAheadCount; the
// helpers that must leave no trace put it back. No helper peeks past the
// lookahead queue's last entry.
#pragma once

#include <cstdint>

#include "token.h"

struct defn;
struct scope;

// Classifies the identifier record `r` (the current token or a queue entry)
// as IDENTIFIER, TYPE_NAME, CLASS_NAME or IDENTIFIER_MBR and sets its def and
// scope. `sc` asks for a lookup in that scope (a name after a qualifier);
// `forced` for a fresh lookup instead of the scanner's.
void DetermineIdentifier(TokenRecord* r, scope* sc, int forced);
// Re-checks a queued token that is returned again, the parser's state having
// moved since it was classified; `next_code` is the code after it.
void reconsiderToken(TokenRecord* r, int next_code, scope* sc);
// Classifies again the queued names spelled `name` that were read as plain
// identifiers before a declaration of that name (a template parameter)
// was reduced.
void reclassify_queued_name(const char* name);
// Declares a name that an expression uses without a declaration: a function
// declaration in the global scope returning int.
defn* UnknownIdInExpr(const char* name, defn* qualifier);

// 0, 1 or 2: whether the name `text` before the next token `next` (previous
// code `previous`, the one before it `token2`) is used in an expression.
int LookAheadExpr(int previous, int token2, const char* text, int next);
// Skips one expression; FParseParenExpr the rest of a parenthesized one.
int FParseExpr();
int FParseParenExpr();
// Walks the queue from `token` to the ')' that closes depth `depth`, peeks
// `extra` more and answers the last code.
int LookaheadMatchingParen(int extra, int depth, int token);
// The code of the last name of the qualified name that starts at the next
// token (`first` 0) or at `first` just peeked; SCOPE_OP_PTR for A::*; the
// first code when it is no name.
int LookaheadQualifiedName(int first);
// Whether a class name followed by '(' names a constructor.
int LookAheadConstructor(int preprevious, int previous, const TokenRecord& token);

// One peek: the code of the queue entry after LookAheadCount, which moves
// onto it. At the queue's last entry nothing is peeked and the answer is 0.
int lx_peek_code(scope* sc = nullptr);
