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
