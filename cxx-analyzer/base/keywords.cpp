// The keyword table and its entry into the symbol table.
//
// The table is data, in the order it is entered; `st_add_keyword` makes the
// records. Dialect masks are bits of the dialect word: 0x1 C++, 0x4 VMS,
// 0x8 Microsoft, 0x10 -at, 0x20 GNU, 0x40 -asm, 0x80 -cdyn, 0x100 -ccs,
// 0x200 -icc, 0x1000 -asm2, 0x2000 -neu, 0x4000 C++11, 0x20000 -c11k.
#include "keywords.h"

#include "symtab.h"
#include "token_codes.h"

using namespace tok;

const KeywordEntry keyword_table[] = {
    // Directive names; else, if and asm carry their grammar codes.
    {"define", DIR_DEFINE, 0},
    {"elif", DIR_ELIF, 0},
    {"else", ELSE, 0},
    {"endif", DIR_ENDIF, 0},
    {"if", IF, 0},
    {"ifdef", DIR_IFDEF, 0},
    {"ifndef", DIR_IFNDEF, 0},
    {"include", DIR_INCLUDE, 0},
    {"include_next", DIR_INCLUDE_NEXT, 0x20},
    {"import", DIR_IMPORT, 0x8},
    {"line", DIR_LINE, 0},
    {"undef", DIR_UNDEF, 0},
    {"pragma", DIR_PRAGMA, 0},
    {"asm", TKN_ASM, 0},
    {"endasm", DIR_ENDASM, 0},
    {"error", DIR_ERROR, 0},
    {"byte", DIR_BYTE, 0x100},

    // C.
    {"auto", AUTO, 0},
    {"break", BREAK, 0},
    {"case", CASE, 0},
    {"char", TKN_CHAR, 0},
    {"const", TKN_CONST, 0},
    {"continue", CONTINUE, 0},
    {"default", DEFAULT, 0},
    {"do", DO, 0},
    {"double", TKN_DOUBLE, 0},
    {"else", ELSE, 0},
    {"enum", ENUM, 0},
    {"extern", TKN_EXTERN, 0},
    {"float", TKN_FLOAT, 0},
    {"for", FOR, 0},
    {"goto", GOTO, 0},
    {"if", IF, 0},
    {"int", TKN_INT, 0},
    {"long", TKN_LONG, 0},
    {"register", REGISTER, 0},
    {"return", RETURN, 0},
    {"short", TKN_SHORT, 0},
    {"signed", TKN_SIGNED, 0},
    {"sizeof", SIZEOF, 0},
    {"static", TKN_STATIC, 0},
    {"struct", STRUCT, 0},
    {"switch", SWITCH, 0},
    {"typedef", TYPEDEF, 0},
    {"union", UNION, 0},
    {"unsigned", TKN_UNSIGNED, 0},
    {"void", TKN_VOID, 0},
    {"volatile", TKN_VOLATILE, 0},
    {"while", WHILE, 0},

    // C++.
    {"bool", TKN_BOOL, 0x1},
    {"catch", CATCH, 0x1},
    {"class", TKN_CLASS, 0x1},
    {"const_cast", CASTOP, 0x1},
    {"delete", TKN_DELETE, 0x1},
    {"dynamic_cast", CASTOP, 0x1},
    {"explicit", EXPLICIT, 0x1},
    {"friend", FRIEND, 0x1},
    {"inline", TKN_INLINE, 0x29},
    {"mutable", MUTABLE, 0x1},
    {"namespace", NAMESPACE, 0x1},
    {"new", TKN_NEW, 0x1},
    {"operator", OPERATOR, 0x1},
    {"overload", OVERLOAD, 0x1},
    {"private", PRIVATE, 0x1},
    {"protected", PROTECTED, 0x1},
    {"public", PUBLIC, 0x1},
    {"reinterpret_cast", CASTOP, 0x1},
    {"static_cast", CASTOP, 0x1},
    {"template", TEMPLATE, 0x1},
    {"this", TKN_THIS, 0x1},
    {"throw", THROW, 0x1},
    {"try", TRY, 0x1},
    {"typeid", TYPEID, 0x1},
    {"typename", TKN_TYPENAME, 0x1},
    {"using", TKN_USING, 0x1},
    {"virtual", VIRTUAL, 0x1},
    {"wchar_t", WCHAR_T, 0x1},

    // C++11.
    {"alignas", ALIGNAS, 0x4000},
    {"alignof", ALIGNOF, 0x4000},
    {"char16_t", CHAR16_T, 0x4000},
    {"char32_t", CHAR32_T, 0x4000},
    {"constexpr", CONSTEXPR, 0x4000},
    {"decltype", DECLTYPE, 0x4000},
    {"false", INT_CONSTANT, 0x4000},
    {"final", FINAL, 0x4000},
    {"noexcept", NOEXCEPT, 0x4000},
    {"nullptr", NULLPTR, 0x4000},
    {"override", OVERRIDE, 0x4000},
    {"static_assert", STATIC_ASSERT, 0x4000},
    {"$$static_assert$$", STATIC_ASSERT, 0},
    {"$$offsetof$$", OFFSETOF, 0},
    {"thread_local", THREAD_LOCAL, 0x4000},
    {"true", INT_CONSTANT, 0x4000},
    {"asm", TKN_ASM, 0x5040},

    // Microsoft, VMS and -at words; 9999 marks a word the scanner drops.
    {"cdecl", DROPPED_WORD, 0x8},
    {"far", DROPPED_WORD, 0x8},
    {"fortran", DROPPED_WORD, 0x18},
    {"huge", DROPPED_WORD, 0x8},
    {"near", DROPPED_WORD, 0x8},
    {"pascal", DROPPED_WORD, 0x8},
    {"_align", ALIGN, 0x4},
    {"_asm", TKN_ASM, 0x8},
    {"_at_", AT_SIGN, 0x10},
    {"_based", BASED, 0x8},
    {"_cdecl", DROPPED_WORD, 0x8},
    {"_far", DROPPED_WORD, 0x8},
    {"_fortran", DROPPED_WORD, 0x18},
    {"_huge", DROPPED_WORD, 0x8},
    {"_interrupt", DROPPED_WORD, 0x8},
    {"_near", DROPPED_WORD, 0x8},
    {"_pascal", DROPPED_WORD, 0x8},
    {"_export", DROPPED_WORD, 0x8},
    {"_fast_call", DROPPED_WORD, 0x8},
    {"_loadds", DROPPED_WORD, 0x8},
    {"_saveregs", DROPPED_WORD, 0x8},
    {"_segment", SEGMENT, 0x8},
    {"__align", ALIGN, 0x4},
    {"__asm", TKN_ASM, 0x28},
    {"__based", BASED, 0x8},
    {"__cdecl", DROPPED_WORD, 0x8},
    {"__declspec", DECLSPEC, 0x8},
    {"__far", DROPPED_WORD, 0x8},
    {"__fortran", DROPPED_WORD, 0x18},
    {"__huge", DROPPED_WORD, 0x8},
    {"__if_exists", IFEXISTS, 0x8},
    {"__if_not_exists", IFNOTEXISTS, 0x8},
    {"__interrupt", DROPPED_WORD, 0x8},
    {"__near", DROPPED_WORD, 0x8},
    {"__pascal", DROPPED_WORD, 0x8},
    {"__export", DROPPED_WORD, 0x8},
    {"__fast_call", DROPPED_WORD, 0x8},
    {"__loadds", DROPPED_WORD, 0x8},
    {"__saveregs", DROPPED_WORD, 0x8},
    {"__segment", SEGMENT, 0x8},

    // Dynamic C (-cdyn) and -icc.
    {"costate", TKN_COSTATE, 0x80},
    {"subfunc", TKN_SUBFUNC, 0x80},
    {"segchain", TKN_SEGCHAIN, 0x80},
    {"ccr_mask", CCR_MASK, 0x200},
    {"interrupt", INTERRUPT1, 0x200},

    // The function-block language (-neu).
    {"device_properties", PROPERTY, 0x2000},
    {"director", DIRECTOR, 0x2000},
    {"external_name", EXTERNAL_NAME, 0x2000},
    {"external_resource_name", EXTERNAL_NAME, 0x2000},
    {"fb_properties", PROPERTY, 0x2000},
    {"fblock", FBLOCK, 0x2000},
    {"global", GLOBAL, 0x2000},
    {"implements", IMPLEMENTS, 0x2000},
    {"implementation_specific", IMPLEMENTS, 0x2000},
    {"$interrupt$", INTERRUPT2, 0x2000},
    {"nv_properties", PROPERTY, 0x2000},
    {"range_mod_string", RANGE_MOD_STRING, 0x2000},
    {"when", WHEN, 0x2000},

    // Alternative operator spellings (-c11k).
    {"and", AND_OP, 0x20000},
    {"and_eq", AND_ASSIGN, 0x20000},
    {"bitand", '&', 0x20000},
    {"bitor", '|', 0x20000},
    {"compl", '~', 0x20000},
    {"not", '!', 0x20000},
    {"not_eq", NE_OP, 0x20000},
    {"or", OR_OP, 0x20000},
    {"or_eq", OR_ASSIGN, 0x20000},
    {"xor", '^', 0x20000},
    {"xor_eq", XOR_ASSIGN, 0x20000},

    // Markers the token source acts on.
    {"$$BEGIN$DELETE$", BEGIN_DELETE, 0},
    {"$$END$DELETE$", END_DELETE, 0},
    {"$$TYPEOF$", DECLTYPE, 0},

    // C11 words that stand for something the grammar reads in another form:
    // _Atomic(T) is the type T and _Atomic alone a qualifier (the token
    // source), _Pragma("...") is a #pragma line (the scanner).
    {"_Atomic", ATOMIC, 0},
    {"_Pragma", PRAGMA_OPERATOR, 0},
};

const int keyword_table_size = sizeof keyword_table / sizeof keyword_table[0];
static_assert(sizeof keyword_table / sizeof keyword_table[0] == 168, "168 keyword entries");

defn* st_add_keyword(const char* name, int token, uint32_t dialects) {
  defn* d = st_get_defn(name, DK_KEYWORD);
  if (!d || d->kind != DK_KEYWORD) d = enter(name, DK_KEYWORD, 1);
  d->token = token;
  d->dialects = dialects;
  return d;
}

void init_keywords() {
  for (int i = 0; i < keyword_table_size; ++i)
    st_add_keyword(keyword_table[i].word, keyword_table[i].token, keyword_table[i].dialects);
}
