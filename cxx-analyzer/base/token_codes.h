// Token codes of the C/C++ front end.
//
// One numbering is shared by the keyword table, the token layer and the
// grammar: 0 is the end of input, a single-character token is the
// character's own code, 256 and 257 are the grammar's error and undefined
// symbols, and the named tokens run from 258 to 410 in grammar order. The
// grammar declares each token with its number from this header, so the order
// below is binding: inserting a name shifts every later code.
//
// Besides the grammar's codes the keyword table carries a few codes the
// grammar never sees: the directive codes 1-17 (a keyword code of 31 or less
// is a directive name, not a keyword token), the at sign 64 of the `-at`
// dialect, 9999 for words the scanner drops, 450/451 around text that the
// parser's token source drops, and the two C11 words that the token layer
// turns into what they stand for (452, 453).
//
// The codes live in namespace `tok` so that the parser generator's own token
// enumeration, which uses the same names, can sit beside them.
#pragma once

#include <cstdint>

namespace tok {

enum Code : int32_t {
  END_OF_INPUT = 0,

  // Directive names (keyword codes the token layer never hands out).
  DIR_DEFINE = 1,
  DIR_ELIF = 2,
  DIR_ENDIF = 4,
  DIR_IFDEF = 6,
  DIR_IFNDEF = 7,
  DIR_INCLUDE = 8,
  DIR_IMPORT = 9,
  DIR_LINE = 10,
  DIR_UNDEF = 11,
  DIR_PRAGMA = 12,
  DIR_ENDASM = 14,
  DIR_ERROR = 15,
  DIR_BYTE = 16,
  DIR_INCLUDE_NEXT = 17,
  LAST_NON_KEYWORD = 31,  // keyword codes up to here are not keyword tokens

  AT_SIGN = 64,  // `_at_` and the at sign of the -at dialect

  ERROR_TOKEN = 256,  // the grammar's `error`
  UNDEFINED = 257,    // the grammar's `$undefined`

  IDENTIFIER = 258,
  INT_CONSTANT,
  FLOAT_CONSTANT,
  STRING_LITERAL,
  CHAR_LITERAL,  // 262
  SIZEOF,
  PTR_OP,
  INC_OP,
  DEC_OP,
  LEFT_OP,
  RIGHT_OP,
  LE_OP,
  GE_OP,  // 270
  EQ_OP,
  NE_OP,
  AND_OP,
  OR_OP,
  MUL_ASSIGN,
  DIV_ASSIGN,
  MOD_ASSIGN,
  ADD_ASSIGN,
  SUB_ASSIGN,
  LEFT_ASSIGN,  // 280
  RIGHT_ASSIGN,
  AND_ASSIGN,
  XOR_ASSIGN,
  OR_ASSIGN,
  TYPE_NAME,  // 285
  CLASS_NAME,
  TYPEDEF,
  TKN_EXTERN,
  TKN_STATIC,
  AUTO,  // 290
  REGISTER,
  TKN_CHAR,
  TKN_SHORT,
  TKN_INT,
  TKN_LONG,
  TKN_SIGNED,
  TKN_UNSIGNED,
  TKN_FLOAT,
  TKN_DOUBLE,
  TKN_CONST,  // 300
  TKN_VOLATILE,
  TKN_VOID,
  STRUCT,
  UNION,
  ENUM,
  ELIPSIS,
  CASE,
  DEFAULT,
  IF,
  ELSE,  // 310
  SWITCH,
  WHILE,
  DO,
  FOR,
  GOTO,
  CONTINUE,
  BREAK,
  RETURN,
  TKN_BOOL,
  CASTOP,  // 320
  CATCH,
  TKN_CLASS,
  TKN_DELETE,
  EXPLICIT,
  FRIEND,
  TKN_INLINE,
  MUTABLE,
  NAMESPACE,
  TKN_NEW,
  OPERATOR,  // 330
  OVERLOAD,
  PROTECTED,
  PRIVATE,
  PUBLIC,
  TEMPLATE,
  TKN_THIS,
  THROW,
  TRY,
  TYPEID,
  TKN_TYPENAME,  // 340
  TKN_USING,
  VIRTUAL,
  WCHAR_T,
  MEMPTR_OP,
  SCOPE_OP,  // 345
  SCOPE_OP_PTR,
  INITPAREN,  // 347
  VARIANT_STRUCT,
  VARIANT_UNION,
  ALIGN,  // 350
  TKN_EXPORT,
  LOADDS,
  SAVEREGS,
  TKN_CDECL,
  TKN_ENTRY,
  TKN_FAR,
  FORTRAN,
  GLOBALDEF,
  GLOBALREF,
  GLOBALVAL,  // 360
  TKN_HUGE,
  TKN_NEAR,
  NOSHARE,
  TKN_PASCAL,
  TKN_READONLY,
  TKN_STD_CALL,
  BASED,
  FAST_CALL,
  TKN_ASM,
  SEGMENT,  // 370
  INTERRUPT1,
  SEG_OP,
  SPECIAL_TOKEN,  // 373
  IDENTIFIER_MBR,
  TKN_COSTATE,
  TKN_SUBFUNC,
  TKN_SEGCHAIN,
  IFEXISTS,
  IFNOTEXISTS,
  CCR_MASK,  // 380
  DECLSPEC,
  GOTOID,  // 382
  EXTERNLANG,
  PROPERTY,
  GLOBAL,
  RANGE_MOD_STRING,
  FBLOCK,
  IMPLEMENTS,
  INTERRUPT2,
  DIRECTOR,  // 390
  EXTERNAL_NAME,
  WHEN,
  ALIGNAS,
  ALIGNOF,
  CHAR16_T,
  CHAR32_T,
  CONSTEXPR,
  DECLTYPE,
  DELETE_SQUARE,
  ELIPSIS_SQUARE,  // 400
  FINAL,
  INITBRACE,  // 402
  NOEXCEPT,
  NULLPTR,
  OVERRIDE,
  STATIC_ASSERT,
  THREAD_LOCAL,
  DESIGNATORBRACKET,
  AUTO_C11,  // 409
  OFFSETOF,  // 410
  LAST_NAMED = OFFSETOF,

  BEGIN_DELETE = 450,   // "$$BEGIN$DELETE$": the token source drops what follows ...
  END_DELETE = 451,     // ... up to "$$END$DELETE$"
  ATOMIC = 452,         // "_Atomic": the token source makes it a type specifier or drops it
  PRAGMA_OPERATOR = 453,  // "_Pragma": the scanner runs the pragma its operand spells
  DROPPED_WORD = 9999,  // a word the scanner reads and drops
};

// The 24 characters that are grammar tokens by themselves.
inline constexpr char single_char_tokens[] = "<>&=()[].,}*+-~!/%^|?:;{";
inline constexpr int single_char_token_count = 24;

}  // namespace tok

// The grammar's name of a named token (258-410), e.g. "IDENTIFIER";
// null for any other code.
const char* tok_name(int code);
