// The limits both analyzers put on what the language lets grow without
// bound, as cases for each analyzer's tests.
//
// A macro that uses its argument sixteen times, called nested seven deep,
// asks for 16^7 copies: the call stops at the expansion size limit with one
// error, expands to nothing, and the text after it is read as usual.
//
// A header that includes itself twice without a guard asks for 2^59
// inclusions: the nesting limit is met once down the first branch, and on
// the way back every level refuses its second include, so the source ends
// with one error per level.
#pragma once

inline constexpr const char* kHugeExpansionSource =
    "#define F(x) x x x x x x x x x x x x x x x x\n"
    "F(F(F(F(F(F(F(a)))))))\n"
    "after\n";
inline constexpr const char* kHugeExpansionTokens = "after";
inline constexpr const char* kHugeExpansionError = "error - macro expansion too large, F not expanded further";

inline constexpr const char* kSelfIncludeTwiceHeader = "#include \"s.h\"\n#include \"s.h\"\n";
inline constexpr const char* kNestingLimitError = "error - max include nesting reached, ignoring \"s.h\"";
inline constexpr const char* kRecursiveIncludeError =
    "error - recursive include after the nesting limit, ignoring \"s.h\"";
