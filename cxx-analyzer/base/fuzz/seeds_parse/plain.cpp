// C++ that needs no class or type names from lookup.
namespace util {
int twice(int x) { return x * 2; }
}
extern "C" int api(void);
extern "C" {
int api2(int);
}
static int use(int &r)
{
    int *p = new int(3);
    int *many = new int[4];
    delete p;
    delete [] many;
    // The lambda captures r by reference, so each call sees the updated sum: r = 1 becomes 2, 5,
    // then 12.
    auto f = [&r](int k) { return r + k; };
    for (int i = 0; i < 3; ++i)
        r += f(i);
    if (int k = r)
        return k;
    try {
        throw 1;
    } catch (...) {
    }
    return util::twice(r);
}
struct counter {
    int v;
    int get() const { return v; }
    // The body runs after the initializers, so v ends at 3 and twice() returns 6.
    counter() : v(1), w{2} { v = 3; }
    void risky() try { v = 0; } catch (int) { } catch (...) { }
    int w;
    [[nodiscard]] int twice() { if (v) { return 2 * v; } return 0; }
};
