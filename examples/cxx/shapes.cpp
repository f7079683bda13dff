/*
 * Gives the base defaults a derived class may override, and the square's area.
 */
#include "shapes.h"

namespace geo {

int Shape::area() const { return 0; }

const char* Shape::name() const { return "shape"; }

int Square::area() const { return side_ * side_; }

}  // namespace geo
