// Mixes macros that paste names, a raw string, a spliced line comment and a #line.
Å#include "input.cpp"
#define PP_CAT(a, b) PP_CAT_I(a, b)
#define PP_CAT_I(a, b) a ## b
#define PP_IIF(bit, t, f) PP_CAT(PP_IIF_, bit)(t, f)
#define PP_IIF_0(t, f) f
#define PP_IIF_1(t, f) t
#define HDR <vector>
#if __has_include(HDR)
#endif
template <class T> struct S { int f() { return PP_IIF(1, 2, 3); } };
auto r = R"x(raw " string)x"; char c = '\''; /* comment */ // line \
continued
#pragma once
#line 100 "other.cpp"
int l = __LINE__;
#error stop here
