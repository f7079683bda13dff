package a.b;
import java.util.*;
import static java.lang.Math.max;
@interface Note { int v() default 1; }
enum E { A, B(2) { void f() {} }; E() {} E(int x) {} }
interface I<T extends Comparable<T>> extends Runnable { void run(); }
public abstract class C<K, V> extends Base implements I<K> {
  private static final int N = 3, M[] = {1, 2};
  @Note(v = 2) protected V v;
  static { int s = 0; }
  { v = null; }
  public C(int a) throws Exception { super(); }
  <R> R map(java.util.function.Function<? super V, ? extends R> f, int... rest) {
    for (int i = 0; i < rest.length; i++) if (i > 0) continue; else break;
    try { f.apply(v); } catch (final RuntimeException e) { throw e; } finally { }
    switch (rest.length) { case 0: return null; default: }
    Object o = new Object() { public String toString() { return "x" + (1 << 2); } };
    do { synchronized (this) { assert o != null : "o"; } } while (false);
    return (R) (Object) f.apply(v);
  }
}
