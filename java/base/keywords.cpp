// The keyword and directive table and init_keywords (see keywords.h).
//
// The table is entered at every invocation, and the symbol table finds the
// newest record of a name first, so a later entry of a name shadows an
// earlier one: the dialect's "byte" (16) is shadowed by the Java keyword.
// Language bits: 0x2000 (Java 1.4) and 0x4000 (Java 5) make a Java keyword;
// 0x3 and 0x2 mark the C and C++ words, which matter only where a name is
// looked up as such (the directive dispatcher). No dialect of this analyzer
// reads the dialect words' bits; they carry 0x2 like the other C++-only words.
#include "keywords.h"

#include "char_class.h"
#include "macro_expand.h"
#include "run_state.h"
#include "seams.h"
#include "symtab.h"
#include "token_codes.h"

namespace jv {

namespace {

constexpr uint32_t kDirective = 0x3;
constexpr uint32_t kC = 0x3;
constexpr uint32_t kCpp = 0x2;
constexpr uint32_t kJavaC = 0x6003;    // C words that are Java keywords
constexpr uint32_t kJavaCpp = 0x6002;  // C++ words that are Java keywords
constexpr uint32_t kJava = 0x6000;
constexpr uint32_t kDialect = 0x2;

}  // namespace

const KeywordEntry kKeywordTable[] = {
    // Directive names.
    {"define", TK_DEFINE, kDirective}, {"elif", TK_ELIF, kDirective},     {"else", ELSE, kDirective},
    {"endif", TK_ENDIF, kDirective},   {"if", IF, kDirective},            {"ifdef", TK_IFDEF, kDirective},
    {"ifndef", TK_IFNDEF, kDirective}, {"include", TK_INCLUDE, kDirective}, {"import", IMPORT, 0x10},
    {"line", TK_LINE, kDirective},     {"undef", TK_UNDEF, kDirective},   {"pragma", TK_PRAGMA, kDirective},
    {"asm", TK_ASM, kDirective},       {"endasm", TK_ENDASM, kDirective}, {"error", TK_ERROR, kDirective},
    {"byte", TK_CBYTE, 0x200},
    // C words.
    {"auto", TK_NONE, kC},        {"break", BREAK, kJavaC},       {"case", CASE, kJavaC},
    {"char", CHAR, kJavaC},       {"const", TK_NONE, kC},         {"continue", CONTINUE, kJavaC},
    {"default", DEFAULT, kJavaC}, {"do", DO, kJavaC},             {"double", DOUBLE, kJavaC},
    {"else", ELSE, kJavaC},       {"enum", ENUM, 0x4003},         {"extern", TK_NONE, kC},
    {"float", FLOAT, kJavaC},     {"for", FOR, kJavaC},           {"goto", TK_NONE, kC},
    {"if", IF, kJavaC},           {"int", INT, kJavaC},           {"long", LONG, kJavaC},
    {"register", TK_NONE, kC},    {"return", RETURN, kJavaC},     {"short", SHORT, kJavaC},
    {"signed", TK_NONE, kC},      {"sizeof", TK_NONE, kC},        {"static", STATIC, kJavaC},
    {"struct", TK_NONE, kC},      {"switch", SWITCH, kJavaC},     {"typedef", TK_NONE, kC},
    {"union", TK_NONE, kC},       {"unsigned", TK_NONE, kC},      {"void", VOID, kJavaC},
    {"volatile", VOLATILE, kJavaC}, {"while", WHILE, kJavaC},
    // C++ words.
    {"bool", TK_NONE, kCpp},         {"catch", CATCH, kJavaCpp},        {"class", CLASS, kJavaCpp},
    {"const_cast", TK_NONE, kCpp},   {"delete", TK_NONE, kCpp},         {"dynamic_cast", TK_NONE, kCpp},
    {"explicit", TK_NONE, kCpp},     {"friend", TK_NONE, kCpp},         {"inline", TK_NONE, 0x52},
    {"mutable", TK_NONE, kCpp},      {"namespace", TK_NONE, kCpp},      {"new", NEW, kJavaCpp},
    {"operator", TK_NONE, kCpp},     {"overload", TK_NONE, kCpp},       {"private", PRIVATE, kJavaCpp},
    {"protected", PROTECTED, kJavaCpp}, {"public", PUBLIC, kJavaCpp},   {"reinterpret_cast", TK_NONE, kCpp},
    {"static_cast", TK_NONE, kCpp},  {"template", TK_NONE, kCpp},       {"this", THIS, kJavaCpp},
    {"throw", THROW, kJavaCpp},      {"try", TRY, kJavaCpp},            {"typeid", TK_NONE, kCpp},
    {"typename", TK_NONE, kCpp},     {"using", TK_USING, kCpp},         {"virtual", TK_NONE, kCpp},
    {"wchar_t", TK_NONE, kCpp},
    // Dialect words: the asm spellings, the calling-convention and storage
    // words that vanish, the rest no token.
    {"asm", TK_ASM, kDialect},          {"cdecl", TK_VANISH, kDialect},      {"far", TK_VANISH, kDialect},
    {"fortran", TK_VANISH, kDialect},   {"huge", TK_VANISH, kDialect},       {"near", TK_VANISH, kDialect},
    {"pascal", TK_VANISH, kDialect},    {"_align", TK_NONE, kDialect},       {"_asm", TK_ASM, kDialect},
    {"_at_", TK_NONE, kDialect},        {"_based", TK_NONE, kDialect},       {"_cdecl", TK_VANISH, kDialect},
    {"_far", TK_VANISH, kDialect},      {"_fortran", TK_VANISH, kDialect},   {"_huge", TK_VANISH, kDialect},
    {"_interrupt", TK_VANISH, kDialect}, {"_near", TK_VANISH, kDialect},     {"_pascal", TK_VANISH, kDialect},
    {"_export", TK_VANISH, kDialect},   {"_fast_call", TK_VANISH, kDialect}, {"_loadds", TK_VANISH, kDialect},
    {"_saveregs", TK_VANISH, kDialect}, {"_segment", TK_NONE, kDialect},     {"__align", TK_NONE, kDialect},
    {"__asm", TK_ASM, kDialect},        {"__based", TK_NONE, kDialect},      {"__cdecl", TK_VANISH, kDialect},
    {"__far", TK_VANISH, kDialect},     {"__fortran", TK_VANISH, kDialect},  {"__huge", TK_VANISH, kDialect},
    {"__if_exists", TK_NONE, kDialect}, {"__if_not_exists", TK_NONE, kDialect},
    {"__interrupt", TK_VANISH, kDialect}, {"__near", TK_VANISH, kDialect},   {"__pascal", TK_VANISH, kDialect},
    {"__export", TK_VANISH, kDialect},  {"__fast_call", TK_VANISH, kDialect}, {"__loadds", TK_VANISH, kDialect},
    {"__saveregs", TK_VANISH, kDialect}, {"__segment", TK_NONE, kDialect},   {"costate", TK_NONE, kDialect},
    {"subfunc", TK_NONE, kDialect},     {"segchain", TK_NONE, kDialect},     {"ccr_mask", TK_NONE, kDialect},
    {"interrupt", TK_NONE, kDialect},
    // Java words.
    {"abstract", ABSTRACT, kJava},   {"assert", ASSERT, kJava},         {"boolean", BOOLEAN, kJava},
    {"byte", BYTE, kJava},           {"extends", EXTENDS, kJava},       {"false", tkFALSE, kJava},
    {"final", FINAL, kJava},         {"finally", FINALLY, kJava},       {"implements", IMPLEMENTS, kJava},
    {"import", IMPORT, kJava},       {"instanceof", INSTANCEOF, kJava}, {"interface", INTERFACE, kJava},
    {"native", NATIVE, kJava},       {"null", tkNULL, kJava},           {"package", PACKAGE, kJava},
    {"strictfp", STRICTFP, kJava},   {"super", SUPER, kJava},           {"synchronized", SYNCHRONIZED, kJava},
    {"throws", THROWS, kJava},       {"transient", TRANSIENT, kJava},   {"true", tkTRUE, kJava},
    // The delete markers.
    {"$$BEGIN$DELETE$", TK_BEGIN_DELETE, kDirective}, {"$$END$DELETE$", TK_END_DELETE, kDirective},
};
const int kKeywordCount = sizeof kKeywordTable / sizeof kKeywordTable[0];
static_assert(sizeof kKeywordTable / sizeof kKeywordTable[0] == 144, "the keyword and directive table has 144 entries");

void init_keywords() {
  set_char_class(kEndOfInput, CC_END);
  java_seams.lx_reset_layers();
  reset_expansions();
  glbIncludes = lst_append(nullptr, const_cast<char*>("."));
  glbSysincludes = nullptr;
  glbSystemPaths = nullptr;
  for (const KeywordEntry& k : kKeywordTable) st_add_keyword(k.name, k.token, k.language);
}

}  // namespace jv
