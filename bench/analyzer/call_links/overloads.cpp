// Overloads on basic types, pointers, references, const and literals, each
// call on a line of its own: the unit call_links.py compares the analyzer's
// call links with what g++ compiles. The comment after a call names the
// overload g++ calls; it is g++'s object code that decides in the comparison.
#include <cstddef>

// Top-level const of a pointer parameter is no part of the signature; the
// second overload takes a pointer to non-const char.
static const char* Skip(const char* p, int* n) { *n = 1; return p; }
static char* Skip(char* const p, int* n) { *n = 2; return p; }

void S(const char*, int) {}
void S(const char*, bool) {}
void S(const char*, double) {}

void k(long) {}
void k(double) {}

void SetText(int) {}
void SetText(unsigned) {}
void SetText(long) {}
void SetText(const char*) {}

void T(const char*, const char*, const char*) {}
void T(const char*, bool, bool) {}

void f(int) {}
void f(double) {}

void r(int&) {}
void r(const int&) {}

void cr(const char&) {}
void cr(double&) {}

void p(char*) {}
void p(const char*) {}
void p(void*) {}

void u(unsigned char) {}
void u(long long) {}

void fl(float) {}
void fl(long double) {}

void b(bool) {}
void b(void*) {}

void e(int) {}
void e(const char*) {}

enum Colour { RED, GREEN };
void en(int) {}
void en(Colour) {}
void en2(long) {}
void en2(const char*) {}

struct Base { int x; };
struct Derived : Base { int y; };
void d(Base*) {}
void d(void*) {}
void d2(const Base&) {}
void d2(int) {}

struct Meters {
  Meters(double v) : value(v) {}
  double value;
};
void m(Meters) {}
void m(const char*) {}

struct Flag {
  operator bool() const { return true; }
};
void fg(bool) {}
void fg(const char*) {}

struct Text {
  void Set(int) {}
  void Set(const char*) {}
  void Set(double) const {}
  void Get() { Set(1); }
  void Get() const { Set(1); }
};

namespace outer {
void n(int) {}
void n(short) {}
}  // namespace outer

int main() {
  char buf[8] = "abc";
  char* q = buf;
  const char* cq = buf;
  int n = 0;
  int i = 1;
  const int ci = 2;
  char c = 'x';
  short sh = 3;
  unsigned char uc = 4;
  float fv = 1.5f;
  double dv = 2.5;
  Colour col = GREEN;
  Derived der;
  Flag flag;
  Text text;
  const Text ctext = Text();

  Skip(q, &n);                 // Skip(char*, int*)
  Skip(cq, &n);                // Skip(const char*, int*)
  Skip(buf, &n);               // Skip(char*, int*)
  Skip("abc", &n);             // Skip(const char*, int*)

  S("a", true);                // S(const char*, bool)
  S("a", 1.5);                 // S(const char*, double)
  S("a", 1);                   // S(const char*, int)
  S("a", 'c');                 // S(const char*, int)
  S("a", fv);                  // S(const char*, double)
  S("a", 1 == i);              // S(const char*, bool)

  k(1.0);                      // k(double)
  k(1L);                       // k(long)
  k(1.0f);                     // k(double)

  SetText(100u);               // SetText(unsigned)
  SetText(5000000000);         // SetText(long)
  SetText(1L);                 // SetText(long)
  SetText(1);                  // SetText(int)
  SetText("x");                // SetText(const char*)
  SetText(sh);                 // SetText(int)
  SetText(uc);                 // SetText(int)

  T("a", i, i);                // T(const char*, bool, bool)
  T("a", "b", "c");            // T(const char*, const char*, const char*)
  T("a", q, q);                // T(const char*, const char*, const char*)

  f(c);                        // f(int)
  f(fv);                       // f(double)
  f(sh);                       // f(int)
  f(true);                     // f(int)
  f(3.0);                      // f(double)
  f(col);                      // f(int)

  r(i);                        // r(int&)
  r(ci);                       // r(const int&)
  r(5);                        // r(const int&)
  cr(c);                       // cr(const char&)
  cr(dv);                      // cr(double&)

  p(q);                        // p(char*)
  p(cq);                       // p(const char*)
  p("lit");                    // p(const char*)
  p(&n);                       // p(void*)

  u(uc);                       // u(unsigned char)
  u(5LL);                      // u(long long)
  fl(fv);                      // fl(float)
  fl(2.5L);                    // fl(long double)
  b(q);                        // b(void*)
  b(i == 1);                   // b(bool)
  e(0);                        // e(int)
  e(nullptr);                  // e(const char*)

  en(col);                     // en(Colour)
  en(RED);                     // en(Colour)
  en(1);                       // en(int)
  en2(RED + 0);                // en2(long)

  d(&der);                     // d(Base*)
  d(q);                        // d(void*)
  d2(der);                     // d2(const Base&)
  d2(c);                       // d2(int)

  m(3.0);                      // m(Meters), through Meters(double)
  m(2);                        // m(Meters), through Meters(double)
  m("x");                      // m(const char*)
  fg(flag);                    // fg(bool), through Flag::operator bool()

  text.Set(1);                 // Text::Set(int)
  text.Set("x");               // Text::Set(const char*)
  ctext.Set(1.5);              // Text::Set(double) const
  text.Get();                  // Text::Get()
  ctext.Get();                 // Text::Get() const

  outer::n(sh);                // outer::n(short)
  outer::n(i);                 // outer::n(int)
  return 0;
}

// No integer converts to an enumeration: an int and an error code take the
// bool overload; an enumeration converts to an integer and to bool.
enum Err { OK, BAD };
void XMLTest(const char*, Err, Err) {}
void XMLTest(const char*, bool, bool) {}
int Code() { return 0; }
int& Ref() { static int v; return v; }

// A pointer to a derived class converts to its nearest base first.
struct Leaf : Derived {};
void nearer(Base*) {}
void nearer(Derived*) {}
void nearer_ref(Base&) {}
void nearer_ref(Derived&) {}

void more(Err err, int i, double dv, int* pi) {
  Leaf leaf;
  Derived der;
  XMLTest("x", static_cast<int>(OK), err);  // XMLTest(const char*, bool, bool)
  XMLTest("y", 1, Code());                   // XMLTest(const char*, bool, bool)
  XMLTest("z", err, err);                    // XMLTest(const char*, Err, Err)
  XMLTest("w", i == 1, err == OK);           // XMLTest(const char*, bool, bool)

  r(Code());                   // r(const int&)
  r(Ref());                    // r(int&)
  r(i + 1);                    // r(const int&)
  r(dv);                       // r(const int&)
  r(*pi);                      // r(int&)
  r(OK);                       // r(const int&)

  d(&leaf);                    // d(Base*)
  d(pi);                       // d(void*)
  nearer(&leaf);               // nearer(Derived*)
  nearer(&der);                // nearer(Derived*)
  nearer_ref(leaf);            // nearer_ref(Derived&)
}
