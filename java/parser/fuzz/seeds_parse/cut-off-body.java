class F {
  static int z(int a) { return 1; }
  static { z(1); }
  int f = z(2) +
  void m() { if (z(1) > 0) { z(
