// Macro calls left open at the end of the input, as both analyzers' macro
// expanders must take them: a call left open there expands from what it
// collected; a call in that expansion left open too, or one left open inside
// the arguments of another, expands to nothing. The first case grew without
// end: A and B took each other's copies of the rest of the input again and
// again; the last multiplied it by four at each of its sixteen levels. Each
// gives "unterminated macro call".
#pragma once

struct OpenMacroCallCase {
  const char* source;
  const char* tokens;  // the texts of the tokens it gives, blank-separated
};

inline constexpr OpenMacroCallCase kOpenMacroCallCases[] = {
    {"#define A(x) B(x x\n#define B(x) A(x x\nA(y", ""},
    {"#define F(x) <x>\n#define I(x) x\nI(F(a", ""},
    {"#define F(x) <x>\nF(a F(b) c", "< a < b > c >"},
    {"#define F(x) x x x x\nF(F(F(F(F(F(F(F(F(F(F(F(F(F(F(F(a", ""},
    {"#define F(x) x\n#define G(x) [x F(x\nG(a", "[ a"},
    {"#define F(x) <x>\n#define G(x) [x F(x)\nG(a", "[ a < a >"},
};
