// The shapes of a list by name: the standard library's strings, vectors and
// maps around the classes of shapes.h.
#include <map>
#include <string>
#include <vector>

#include "shapes.h"

namespace geo {

// The largest area among the shapes of each name.
std::map<std::string, int> largest_areas(const std::vector<const Shape*>& shapes) {
  std::map<std::string, int> areas;
  for (const Shape* shape : shapes) {
    std::string name = shape->name();
    areas[name] = larger(areas[name], shape->area());
  }
  return areas;
}

}  // namespace geo
