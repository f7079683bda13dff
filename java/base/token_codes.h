// The token codes of velmor-java: the one table the token layer and the Java
// grammar share. The grammar takes every token's number from here.
//
// Single characters stand for themselves (the 25 characters of kSingleCharTokens);
// the named tokens of the grammar run from 258 to 346 in a fixed order; the
// keyword and directive table uses a few codes that are no grammar tokens
// (directive names, C and C++ words, the delete markers). 0 is the end of input.
#pragma once

namespace jv {

enum TokenCode : int {
  TK_EOF = 0,

  // Codes of the keyword and directive table that the grammar never sees.
  TK_DEFINE = 1,
  TK_ELIF = 2,
  TK_ENDIF = 4,
  TK_IFDEF = 6,
  TK_IFNDEF = 7,
  TK_INCLUDE = 8,
  TK_LINE = 10,
  TK_UNDEF = 11,
  TK_PRAGMA = 12,
  TK_ENDASM = 14,
  TK_ERROR = 15,
  TK_CBYTE = 16,  // "byte" of the dialect table, shadowed by the Java keyword

  // The grammar's named tokens.
  IDENTIFIER = 258,
  INT_CONSTANT,
  FLOAT_CONSTANT,
  STRING_LITERAL,
  CHAR_LITERAL,
  tkNULL,
  tkTRUE,
  tkFALSE,
  INC_OP,
  DEC_OP,
  LEFT_OP,
  RIGHT_OP,
  LE_OP,
  GE_OP,
  EQ_OP,
  NE_OP,
  AND_OP,
  OR_OP,
  RSIGN_OP,
  MUL_ASSIGN,
  DIV_ASSIGN,
  MOD_ASSIGN,
  ADD_ASSIGN,
  SUB_ASSIGN,
  LEFT_ASSIGN,
  RIGHT_ASSIGN,
  AND_ASSIGN,
  XOR_ASSIGN,
  OR_ASSIGN,
  RSIGN_ASSIGN,
  PTR_OP,
  ABSTRACT,
  ASSERT,
  BYTE,
  BOOLEAN,
  BREAK,
  CASE,
  CATCH,
  CHAR,
  CLASS,
  CONTINUE,
  DEFAULT,
  DO,
  DOUBLE,
  ELSE,
  ENUM,
  EXTENDS,
  FINAL,
  FINALLY,
  FLOAT,
  FOR,
  IF,
  INTERFACE,
  IMPLEMENTS,
  IMPORT,
  INSTANCEOF,
  INT,
  LONG,
  NATIVE,
  NEW,
  PACKAGE,
  PRIVATE,
  PROTECTED,
  PUBLIC,
  RETURN,
  SHORT,
  STATIC,
  STRICTFP,
  SUPER,
  SWITCH,
  SYNCHRONIZED,
  THIS,
  THROW,
  THROWS,
  TRANSIENT,
  TRY,
  VOID,
  VOLATILE,
  WHILE,
  BRACKETS,        // a "[" directly followed by "]"
  SPECIAL_TOKEN,   // starts a delayed method body
  SPECIAL_TOKEN2,  // starts a delayed variable initializer
  SPECIAL_TOKEN3,  // ends a delayed initializer or annotation value
  SPECIAL_TOKEN4,  // starts a delayed class initializer block
  SPECIAL_TOKEN5,  // starts delayed annotation values
  GENERIC_OPEN,    // "<" that opens type arguments
  ELIPSIS,         // "..."
  LAMBDAIDENTIFIER,
  LAMBDAOPEN,      // "(" that opens lambda parameters
  TK_LAST_GRAMMAR = LAMBDAOPEN,

  TK_ASM = 390,
  TK_USING = 391,
  TK_NONE = 400,       // a word of the table that is no token
  TK_BEGIN_DELETE = 450,
  TK_END_DELETE = 451,
  TK_VANISH = 9999,    // a word that disappears from the token stream
};

static_assert(PTR_OP == 288 && ABSTRACT == 289 && WHILE == 336 && LAMBDAOPEN == 346,
              "the named tokens keep the grammar's numbers");

// The single characters that are tokens of their own.
inline constexpr char kSingleCharTokens[] = ".>,?)=:|^&<+-*/%!~({}[];@";
static_assert(sizeof kSingleCharTokens - 1 == 25, "25 single-character tokens");

}  // namespace jv
