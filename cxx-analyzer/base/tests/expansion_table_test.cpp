// The expansion of tricky macro cases compared token for token with the
// output of a standard preprocessor (`gcc -E -P`, recorded when the cases
// were written). Both texts go through the scanner, so the comparison is of
// token codes, names and values. Where the analyzer deliberately expands
// differently, the expected text is the analyzer's and the case says why.
#include <gtest/gtest.h>

#include <string>

#include "scan_support.h"

namespace {

// Each case is a pair of texts that must give the same tokens: one with macro definitions and
// calls, the other with the result written out and no directives. Only tokens count, so the layout
// of the expected text is free: in 08_nested_calls_lines a call spread over three lines is matched
// by "1 2 end" on one line.
struct ExpansionCase {
  // Becomes part of the file name given to each scan and opens the failure message, so it should
  // be unique in the table.
  const char* name;
  const char* source;
  const char* expected;
  // Only adds the reason to a failure message and does not loosen the comparison. It must never be
  // null, because the test reads its first character.
  const char* differs;  // why the expected text is not the standard one; "" when it is
};

// The raw strings hand backslashes, quotes and line splices to the scanner unchanged. Their
// delimiter src is needed because a text may itself hold a parenthesis followed by a quote, as
// STR(")") does. An example from 07_rescan_and_recursion: CAT(ONE, 2) pastes its operands
// unexpanded and gives ONE2, while XCAT(ONE, 2) first expands ONE to 1 as an ordinary argument and
// then gives 12.
const ExpansionCase kCases[] = {
    {"01_standard_rescan",
     R"src(#define x 3
#define f(a) f(x * (a))
#undef x
#define x 2
#define g f
#define z z[0]
#define h g(~
#define m(a) a(w)
#define w 0,1
#define t(a) a
#define p() int
#define q(x) x
#define r(x,y) x ## y
#define str(x) # x
f(y+1) + f(f(z)) % t(t(g)(0) + t)(1);
g(x+(3,4)-w) | h 5) & m
(f)^m(m);
p() i[q()] = { q(1), r(2,3), r(4,), r(,5), r(,) };
char c[2][6] = { str(hello), str() };
)src",
     R"src(f(2 * (y+1)) + f(2 * (f(2 * (z[0])))) % f(2 * (0)) + t(1);
f(2 * (2 +(3,4)-0,1)) | f(2 * (~ 5)) & f(2 * (0,1))^m(0,1);
int i[] = { 1, 23, 4, 5, };
char c[2][6] = { "hello", "" };
)src",
     ""},
    {"02_hash_hash",
     R"src(#define hash_hash # ## #
#define mkstr(a) # a
#define in_between(a) mkstr(a)
#define join(c, d) in_between(c hash_hash d)
char p[] = join(x, y);
)src",
     R"src(char p[] = "x ## y";
)src",
     ""},
    {"03_paste_empty",
     R"src(#define t(x,y,z) x ## y ## z
int j[] = { t(1,2,3), t(,4,5), t(6,,7), t(8,9,),
 t(10,,), t(,11,), t(,,12), t(,,) };
#define PASTE_EDGE(x, y) x ## y ## x
PASTE_EDGE(a, ) PASTE_EDGE(, b) PASTE_EDGE(,)
#define CAT(a, b) a ## b
CAT(,) CAT(a,) CAT(,b) CAT(1, 2) CAT(+, =) CAT(<, <)
)src",
     R"src(int j[] = { 123, 45, 67, 89,
 10, 11, 12, };
aa b
 a b 12 += <<
)src",
     ""},
    {"04_whitespace_defs",
     R"src(#define OBJ_LIKE (1-1)
#define OBJ_LIKE /* white space */ (1-1) /* other */
#define FUNC_LIKE(a) ( a )
#define FUNC_LIKE( a )( /* note the white space */ \
 a /* other stuff on this line
 */ )
OBJ_LIKE FUNC_LIKE(q)
)src",
     R"src((1-1) ( q )
)src",
     ""},
    {"05_variadic",
     R"src(#define debug(...) fprintf(stderr, __VA_ARGS__)
#define showlist(...) puts(#__VA_ARGS__)
#define report(test, ...) ((test)?puts(#test): printf(__VA_ARGS__))
debug("Flag");
debug("X = %d\n", x);
showlist(The first, second, and third items.);
report(x>y, "x is %d but y is %d", x, y);
#define V0(...) [__VA_ARGS__]
V0() V0(a) V0(a, b) V0( a , b ) V0((a, b), c)
#define V1(x, ...) x: __VA_ARGS__ .
V1(1) V1(1, 2, 3)
#define V2(fmt, ...) p(fmt, ##__VA_ARGS__)
V2(f) V2(f, 1) V2(f, 1, 2)
#define V3(x, ...) f(x, __VA_ARGS__)
V3(a) V3(a, b)
)src",
     R"src(fprintf(stderr, "Flag");
fprintf(stderr, "X = %d\n", x);
puts("The first, second, and third items.");
((x>y)?puts("x>y"): printf("x is %d but y is %d", x, y));
[] [a] [a, b] [a , b] [(a, b), c]
1: . 1: 2, 3 .
p(f) p(f, 1) p(f, 1, 2)
f(a, 1) f(a, b)
)src",
     "an empty variable part after a comma reads 1"},
    {"06_parens_from_macros",
     R"src(#define LPAREN (
#define RPAREN )
#define F(x, y) x + y
#define ELLIP_FUNC(...) __VA_ARGS__
ELLIP_FUNC(F, LPAREN, 'a', 'b', RPAREN);
#define LP (
#define G(x) [x]
G(LP a) b
#define COMMA ,
#define H(a, b) <a|b>
H(1 COMMA 2, 3) H((1, 2), 3)
)src",
     R"src(F, (, 'a', 'b', );
[( a] b
<1 , 2|3> <(1, 2)|3>
)src",
     ""},
    {"07_rescan_and_recursion",
     R"src(#define f(x) x f
f(1)(2)(3) end1
#define g(x) x
#define h g
h(h)(7) end2
#define i(x) i(x)
i(i(1)) end3
#define FOO(x) BAR x
#define BAR(x) FOO(x)
FOO((1)) end4
#define AA BB
#define BB AA
AA BB end5
#define OBJ FUNC
#define FUNC(x) [x]
OBJ(5) OBJ end6
#define CAT(a, b) a ## b
#define XCAT(a, b) CAT(a, b)
#define ONE 1
CAT(ONE, 2) XCAT(ONE, 2) end7
)src",
     R"src(1 f(2)(3) end1
g(7) end2
i(i(1)) end3
FOO(1) end4
AA BB end5
[5] FUNC end6
ONE2 12 end7
)src",
     ""},
    {"08_nested_calls_lines",
     R"src(#define ID(x) x
#define NEST(x, y) x y
ID(ID(ID(deep)))
NEST(ID(1),
     ID(
       2)) end
ID(
  multi
  line
)
#define STR(x) #x
STR(  spaced   out  ) STR() STR(")")
#define E2()
E2() E2( ) end2
)src",
     R"src(deep
1 2 end
multi line
"spaced out" "" "\")\""
 end2
)src",
     ""},
    {"09_stringize_operand",
     R"src(#define g(x) x
#define STR2(x) #x
#define XSTR(x) STR2(x)
XSTR(g(1)) STR2(g(1)) STR2(plain)
)src",
     R"src("1" "1" "plain"
)src",
     "the operand of a single # is macro-expanded before it is stringized"},
};

class ExpansionTableTest : public ScanTest {};

// All cases run in one test body, and they define the same names differently: g is an object-like
// macro for f in the first case and g(x) in the seventh. Each scan must therefore start without
// the macros of the one before it.
TEST_F(ExpansionTableTest, MatchesTheStandardPreprocessor) {
  for (const ExpansionCase& c : kCases) {
    std::string got = render(scan(c.source, 0, std::string(c.name) + ".c"));
    // The expected text is scanned too, and it holds names that the source defines as macros, such
    // as f in the first case. If those definitions were still in force here, f(2 * (y+1)) would be
    // expanded once more and the comparison would fail.
    std::string want = render(scan(c.expected, 0, std::string(c.name) + ".expected.c"));
    // A mismatch does not stop the loop, so one run reports every case that fails. The reason
    // follows the name in parentheses only when there is one.
    EXPECT_EQ(got, want) << c.name << (*c.differs ? std::string(" (") + c.differs + ")" : "");
  }
}

}  // namespace
