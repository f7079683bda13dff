package fx;

// The class hierarchy side of the self-test: an interface, an abstract
// class with a generic interface, a subclass, an enum, an inner class (its
// constructor takes the enclosing instance first), a member class named
// from a class nested deeper, and an anonymous class (left out of the
// hierarchy).
public class Shapes {
    interface Shape {
        double area();
    }

    abstract static class Base implements Shape, Comparable<Base> {
        public int compareTo(Base o) {
            return Double.compare(area(), o.area());
        }
    }

    static class Square extends Base {
        final double side;

        Square(double side) {
            this.side = side;
        }

        Square(int side) {
            this((double) side);
        }

        public double area() {
            return side * side;
        }
    }

    enum Kind { SQUARE, CIRCLE }

    class Inner {
        Inner() {
        }

        int twice(int x) {
            return x * 2;
        }
    }

    // A member class named by its simple name from a class nested deeper,
    // declared after its use.
    static class Walker {
        final class Frames extends Buffer {
        }
    }

    abstract static class Buffer {
    }

    int useInner() {
        return new Inner().twice(3);
    }

    Runnable task = new Runnable() {
        public void run() {
        }
    };
}
