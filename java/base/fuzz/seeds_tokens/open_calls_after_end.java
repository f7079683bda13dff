#define A(x) B(x x
#define B(x) A(x x
#define F(x) x
#define G(x) [x F(x
class C { int f() { G(a) + A(y
