class A {
  int x y z
  w;
  void m() { int q = ; { }
  void n( { }
}
}
