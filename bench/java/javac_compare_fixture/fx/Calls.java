package fx;

import java.util.List;

// The call side of the self-test: overloads of one name, a generic method
// (its parameters are a type variable, erased to the bound), a field
// initializer, a constructor overload, a constructor call over two lines
// (javac gives it the line of its argument), a call under a constant false
// condition (javac drops it), one name called twice on a line, a call in a
// finally block (javac copies it to each exit), and what the compiler adds
// on its own (for-each iterators, string concatenation, boxing).
public class Calls {
    static int f(int x) {
        return x;
    }

    static int f(long x) {
        return 1;
    }

    static int f(Object o) {
        return 2;
    }

    static <T extends Comparable<T>> T max(T a, T b) {
        return a.compareTo(b) >= 0 ? a : b;
    }

    static final boolean DEBUG = false;

    int field = f(7);

    void run(List<String> names) {
        f(1);
        f("s");
        f(3L);
        String m = max("a", "b");
        Shapes.Square s = new Shapes.Square(2);
        double a = s.area();
        for (String n : names) {
            f(n);
        }
        String t = "x" + a;
        Integer boxed = 5;
        f(m.length() + t.length() + boxed);
        Shapes.Square wide = new Shapes.Square(
            1.5 + f(2));
        if (DEBUG) {
            f(9);
        }
        StringBuilder sb = new StringBuilder().append(t).append(2);
    }

    int guarded() {
        try {
            return f(1);
        } finally {
            f("done");
        }
    }
}
