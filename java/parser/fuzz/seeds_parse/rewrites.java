package p;
class G<X> {
  G<G<String>> g;
  int[] a;
  void m() {
    Object o = new java.util.ArrayList<>();
    Runnable r = () -> m();
    int s = 1 >> 2;
  }
}
