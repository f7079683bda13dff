// Overloads called from class templates, cut down from what the comparison
// found in libstdc++ (vector's _M_get_Tp_allocator(), _Base(n, a)): the
// analyzer links them in the template, g++ calls the instance's function.
// The comment after a call names the overload g++ calls.

// An overloaded member of a dependent base, called from the derived
// template's non-const members.
template <class T> struct Base {
  int& get() { return v; }
  const int& get() const { return v; }
  int v;
};
template <class T> struct Vec : protected Base<T> {
  typedef Base<T> _Base;
  using _Base::get;
  void reserve(int n);
  void inside() { get(); }                   // Base<int>::get()
  int& at(int) { return get(); }             // Base<int>::get()
  const int& at(int) const { return get(); } // Base<int>::get() const
};
template <class T> void Vec<T>::reserve(int n) { get() = n; }  // Base<int>::get()

// A base initialised through a typedef of the base.
template <class T> struct TB {
  TB() {}
  TB(int) {}
};
template <class T> struct TD : TB<T> {
  typedef TB<T> _Base;
  TD(int n) : _Base(n) {}                    // TB<int>::TB(int)
};

int main() {
  Vec<int> v;
  v.reserve(1);
  v.inside();
  v.at(0);                                   // Vec<int>::at(int)
  const Vec<int>& cv = v;
  cv.at(0);                                  // Vec<int>::at(int) const
  TD<int> d(1);
  return 0;
}
