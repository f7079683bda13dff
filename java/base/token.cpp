// The current token, and the messages' view of it (see token.h).
#include "token.h"

#include "diag.h"
#include "symtab.h"

namespace jv {

TokenRecord lx_token;

const char* lx_file_name(const filedef* file) {
  return file != nullptr && file->name != nullptr ? file->name : "";
}

namespace {

// The names of the grammar's named tokens, codes 258-346.
const char* const kTokenNames[] = {
    "IDENTIFIER", "INT_CONSTANT", "FLOAT_CONSTANT", "STRING_LITERAL", "CHAR_LITERAL", "tkNULL", "tkTRUE", "tkFALSE",
    "INC_OP", "DEC_OP", "LEFT_OP", "RIGHT_OP", "LE_OP", "GE_OP", "EQ_OP", "NE_OP", "AND_OP", "OR_OP", "RSIGN_OP",
    "MUL_ASSIGN", "DIV_ASSIGN", "MOD_ASSIGN", "ADD_ASSIGN", "SUB_ASSIGN", "LEFT_ASSIGN", "RIGHT_ASSIGN",
    "AND_ASSIGN", "XOR_ASSIGN", "OR_ASSIGN", "RSIGN_ASSIGN", "PTR_OP", "ABSTRACT", "ASSERT", "BYTE", "BOOLEAN",
    "BREAK", "CASE", "CATCH", "CHAR", "CLASS", "CONTINUE", "DEFAULT", "DO", "DOUBLE", "ELSE", "ENUM", "EXTENDS",
    "FINAL", "FINALLY", "FLOAT", "FOR", "IF", "INTERFACE", "IMPLEMENTS", "IMPORT", "INSTANCEOF", "INT", "LONG",
    "NATIVE", "NEW", "PACKAGE", "PRIVATE", "PROTECTED", "PUBLIC", "RETURN", "SHORT", "STATIC", "STRICTFP", "SUPER",
    "SWITCH", "SYNCHRONIZED", "THIS", "THROW", "THROWS", "TRANSIENT", "TRY", "VOID", "VOLATILE", "WHILE", "BRACKETS",
    "SPECIAL_TOKEN", "SPECIAL_TOKEN2", "SPECIAL_TOKEN3", "SPECIAL_TOKEN4", "SPECIAL_TOKEN5", "GENERIC_OPEN",
    "ELIPSIS", "LAMBDAIDENTIFIER", "LAMBDAOPEN",
};
static_assert(sizeof kTokenNames / sizeof kTokenNames[0] == TK_LAST_GRAMMAR - IDENTIFIER + 1, "one name per named token");

}  // namespace

const char* java_token_name(int code) {
  return code >= IDENTIFIER && code <= TK_LAST_GRAMMAR ? kTokenNames[code - IDENTIFIER] : nullptr;
}

namespace {

// Messages stand at the current token. The source is installed while the
// program starts, before any message can be written, so that every program
// and test that links the token layer has it.
MsgToken current_token() {
  return MsgToken{lx_token.pos.file != nullptr ? lx_file_name(lx_token.pos.file) : nullptr, lx_token.pos.line,
                  lx_token.code, lx_token.text};
}
const bool token_source_installed = (msg_set_token_source(current_token), true);

}  // namespace

}  // namespace jv
