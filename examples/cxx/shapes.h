// A small class hierarchy: a base class with virtual member functions and a
// class derived from it that overrides one of them.
#ifndef SHAPES_H
#define SHAPES_H

namespace geo {

class Shape {
 public:
  virtual ~Shape() {}
  virtual int area() const;
  virtual const char* name() const;
};

class Square : public Shape {
 public:
  explicit Square(int side) : side_(side) {}
  int area() const override;
  // Calls a member declared further down in the class.
  int perimeter() const { return 4 * edge(); }

 private:
  int edge() const { return side_; }
  int side_;
};

// The larger of two values of any type with operator<.
template <class T>
T larger(T a, T b) {
  return a < b ? b : a;
}

}  // namespace geo

#endif
