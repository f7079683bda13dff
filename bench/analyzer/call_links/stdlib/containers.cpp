// libstdc++'s <vector>, <map>, <string> and <memory> in use, so that g++
// compiles their templates: the call links inside the library's code are
// compared in the instances g++ made of it.
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Item {
  std::string name;
  int count;
  Item(const std::string& n, int c) : name(n), count(c) {}
};

int total(const std::vector<Item>& items) {
  int sum = 0;
  for (std::vector<Item>::const_iterator it = items.begin(); it != items.end(); ++it) sum += it->count;
  return sum;
}

int main() {
  std::vector<Item> items;
  items.push_back(Item("a", 1));
  items.emplace_back("b", 2);
  items.reserve(10);
  std::vector<int> numbers(3, 7);
  numbers.insert(numbers.begin(), 5);
  numbers.erase(numbers.begin() + 1);
  numbers.resize(8);

  std::map<std::string, int> counts;
  counts["x"] += 1;
  counts.insert(std::make_pair(std::string("y"), 2));
  std::map<std::string, int>::iterator found = counts.find("x");
  if (found != counts.end()) counts.erase(found);

  std::string text = "hello";
  text += " world";
  text.append(3, '!');
  std::string part = text.substr(1, 3);
  std::size_t at = text.find("wor");
  text.replace(0, 1, "H");
  bool same = part.compare("ell") == 0 && text.size() > at;

  std::shared_ptr<Item> shared = std::make_shared<Item>("s", 3);
  std::unique_ptr<Item> unique(new Item("u", 4));
  std::weak_ptr<Item> weak = shared;
  std::shared_ptr<Item> again = weak.lock();
  int n = total(items) + numbers[0] + counts.size() + (same ? 1 : 0) + again->count + unique->count;
  return n > 0 ? 0 : 1;
}
