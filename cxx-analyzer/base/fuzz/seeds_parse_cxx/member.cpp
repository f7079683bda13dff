// A class whose const member function returns its data member.
struct S { int m; int get() const { return m; } };
