// The hook table starts empty; the expander, the scanner and the parser put
// their routines into it when they start.
#include "lexer_hooks.h"

LexerHooks lx_hooks = {};
