class A {
  int g(int a, int b) { return a; }
  void m() { g(1, 2; }
  void n() { g(1, (2 + 3); }
  static { g(1, 2; }
  void f() { for (int i = 0; i < 3; i++ { } }
  void k() { new Object() { void k() { g(1, 2; } }; }
  int x = g(1, 2;
  Runnable r = () -> { g(1, 2; };
  void h(int a { g(1, 2); }
  @Deprecated(since = "1" void d() { g(1, 2); }
  void t() { try (java.io.Reader r = open(g(1, 2)); java.io.Reader s = open(x -> x)) { g(3, 4); } }
}
enum E {
  A(1, B(2);
  C(g(3) }
class F { int z() { return 1; } void q() { z(); } }
