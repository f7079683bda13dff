/*
 * Compares the areas 4 and 25; 25 + 8 is 33, so it exits with 0.
 */
#include "shapes.h"

int main() {
  geo::Square small(2);
  geo::Square big(5);
  int most = geo::larger(small.area(), big.area());
  return most + small.perimeter() > 40 ? 1 : 0;
}
