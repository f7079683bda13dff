// A member function body cut off by the end of the input.
struct S {
  int f() { return 1;
