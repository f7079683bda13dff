// Pool lists: building, counting, inserting, concatenating, unlinking,
// membership, shared headers and joined paths.
#include <gtest/gtest.h>

#include <string>

#include "pool.h"

namespace {

// The lists, nodes and joined paths these tests make are never freed one by one; the pool is
// released after each test, so no node or header may be kept from one test to the next.
class ListTest : public ::testing::Test {
 protected:
  void TearDown() override { pool_release(); }
};

// The numbers of a list in order, with a check that `last` is the final node.
std::string numbers(const PoolList* list) {
  if (list == nullptr) return "null";
  std::string out;
  const PoolNode* tail = nullptr;
  for (const PoolNode* node = list->first; node != nullptr; node = node->next) {
    if (!out.empty()) out += ",";
    // A node that holds a pointer answers 0 here, so this text form suits only lists of numbers.
    out += std::to_string(node->value.number());
    tail = node;
  }
  // For an empty list the loop leaves `tail` null, so `last` must be null too. A stale `last` adds
  // text to the result, and so fails the comparison in whichever test called this.
  if (tail != list->last) out += " (last wrong)";
  return out;
}

// Nothing here sets `first` or `last`: an empty `values` gives an empty list only because the
// header comes from pool_alloc with both null.
PoolList* make(std::initializer_list<int> values) {
  PoolList* list = static_cast<PoolList*>(pool_alloc(sizeof(PoolList), kPoolListTag));
  for (int v : values) lst_append(list, v);
  return list;
}

// With a null header the list exists only through the returned pointer, so callers must keep the
// result.
TEST_F(ListTest, NullHeadersMakeNewLists) {
  EXPECT_EQ(numbers(lst_push_front(1, nullptr)), "1");
  EXPECT_EQ(numbers(lst_append(nullptr, 2)), "2");
  EXPECT_EQ(numbers(lst_insert_before(nullptr, nullptr, 3)), "3");
  EXPECT_EQ(lst_count(nullptr), 0);
}

TEST_F(ListTest, PushFrontAndAppend) {
  PoolList* list = make({});
  EXPECT_EQ(lst_count(list), 0);
  lst_append(list, 2);
  lst_push_front(1, list);
  lst_append(list, 3);
  EXPECT_EQ(numbers(list), "1,2,3");
  EXPECT_EQ(lst_count(list), 3);

  // Pushing to the front of an empty list must set `last` as well, which numbers() checks.
  PoolList* front_only = make({});
  lst_push_front(5, front_only);
  EXPECT_EQ(numbers(front_only), "5");
}

TEST_F(ListTest, InsertBefore) {
  PoolList* list = make({1, 2, 3});
  // Both nodes are picked before the list changes and used as positions afterwards, so an
  // insertion must leave existing nodes where they are.
  PoolNode* first = list->first;
  PoolNode* third = list->first->next->next;
  lst_insert_before(list, third, 9);
  EXPECT_EQ(numbers(list), "1,2,9,3");
  lst_insert_before(list, first, 0);
  EXPECT_EQ(numbers(list), "0,1,2,9,3");
  lst_insert_before(list, nullptr, 7);
  EXPECT_EQ(numbers(list), "0,1,2,9,3,7");

  PoolList* other = make({4});
  lst_insert_before(list, other->first, 8);  // a node of another list: appended
  EXPECT_EQ(numbers(list), "0,1,2,9,3,7,8");
  EXPECT_EQ(numbers(other), "4");
}

TEST_F(ListTest, Concat) {
  struct Case {
    std::initializer_list<int> first;
    std::initializer_list<int> second;
    const char* joined;
  };
  const Case cases[] = {
      {{1, 2}, {3, 4}, "1,2,3,4"},
      {{}, {3, 4}, "3,4"},
      {{1, 2}, {}, "1,2"},
      {{}, {}, ""},
  };
  // The result must be the first header itself, even when that list is empty: {} and {3, 4} give
  // "3,4" under the first header, with `last` taken from the second.
  for (const Case& c : cases) {
    PoolList* first = make(c.first);
    PoolList* joined = lst_concat(first, make(c.second));
    EXPECT_EQ(joined, first);
    EXPECT_EQ(numbers(joined), c.joined);
  }
  // When one side is null, the other header comes back as it is and no new one is made.
  PoolList* second = make({5});
  EXPECT_EQ(lst_concat(nullptr, second), second);
  PoolList* first = make({6});
  EXPECT_EQ(lst_concat(first, nullptr), first);
  EXPECT_EQ(numbers(first), "6");
}

TEST_F(ListTest, UnlinkAfter) {
  // Passing the list itself as the position means "before the first node", so the first node is
  // unlinked. With a single node, both ends must become null.
  PoolList* one = make({1});
  lst_unlink_after(one, one);
  EXPECT_EQ(numbers(one), "");
  EXPECT_EQ(one->first, nullptr);
  EXPECT_EQ(one->last, nullptr);

  PoolList* three = make({1, 2, 3});
  lst_unlink_after(three, three);
  EXPECT_EQ(numbers(three), "2,3");
  lst_unlink_after(three, three->first);  // the last node: `last` moves back
  EXPECT_EQ(numbers(three), "2");
  lst_unlink_after(three, three->first);  // no successor: nothing happens
  EXPECT_EQ(numbers(three), "2");

  PoolList* middle = make({1, 2, 3});
  // Removing 2 from 1,2,3 joins 1 to 3 and must leave `last` on 3.
  lst_unlink_after(middle, middle->first);
  EXPECT_EQ(numbers(middle), "1,3");

  // An empty list, a null list and a null position are each accepted and change nothing.
  PoolList* empty = make({});
  lst_unlink_after(empty, empty);
  lst_unlink_after(static_cast<PoolList*>(nullptr), middle->first);
  lst_unlink_after(middle, static_cast<PoolNode*>(nullptr));
  EXPECT_EQ(numbers(empty), "");
  EXPECT_EQ(numbers(middle), "1,3");
}

TEST_F(ListTest, ValuesKeepTheirSort) {
  char text[] = "dir";
  PoolList* list = lst_append(nullptr, text);
  lst_append(list, 42);
  EXPECT_EQ(list->first->value.as<char>(), text);
  // Reading a value as the other sort gives 0 or null, not an error, so a 0 from number() does not
  // prove that a number was stored.
  EXPECT_EQ(list->first->value.number(), 0);
  EXPECT_EQ(list->last->value.number(), 42);
  EXPECT_EQ(list->last->value.pointer(), nullptr);
}

TEST(IntInListTest, ZeroTerminatedArrays) {
  const intptr_t values[] = {5, -3, 1000000, 0, 7};
  EXPECT_TRUE(int_in_list(5, values));
  EXPECT_TRUE(int_in_list(-3, values));
  EXPECT_TRUE(int_in_list(1000000, values));
  EXPECT_FALSE(int_in_list(7, values));  // behind the terminator
  // 0 ends the array, so it can never be found as a member, although it stands in the array.
  EXPECT_FALSE(int_in_list(0, values));
  EXPECT_FALSE(int_in_list(5, nullptr));
}


TEST_F(ListTest, MemberAndCopiedHeader) {
  PoolList* list = make({4, 5, 6});
  EXPECT_TRUE(lst_member(5, list));
  EXPECT_FALSE(lst_member(7, list));
  EXPECT_FALSE(lst_member(5, nullptr));
  int x = 0;
  PoolList* pointers = lst_append(nullptr, &x);
  EXPECT_TRUE(lst_member(&x, pointers));
  EXPECT_FALSE(lst_member(0, pointers));  // a number never equals a pointer
  EXPECT_EQ(lst_copy_header(nullptr), nullptr);
  // Only the header is new. A change to a node's value or link is therefore seen through both
  // lists.
  PoolList* copy = lst_copy_header(list);
  EXPECT_NE(copy, list);
  EXPECT_EQ(copy->first, list->first);  // the nodes are shared
  EXPECT_EQ(copy->last, list->last);
}

TEST_F(ListTest, JoinPath) {
  struct Case {
    std::initializer_list<const char*> parts;
    const char* path;
  };
  // Every part is followed by "/", the last one too: a, b, c give "a/b/c/", and a single empty
  // part gives "/", unlike a null list, which gives "".
  const Case cases[] = {{{"x"}, "x/"}, {{"a", "b", "c"}, "a/b/c/"}, {{""}, "/"}};
  EXPECT_STREQ(lst_join_path(nullptr), "");
  for (const Case& c : cases) {
    PoolList* list = nullptr;
    // The first append makes the header, so its result has to be assigned back.
    for (const char* part : c.parts) list = lst_append(list, part);
    EXPECT_STREQ(lst_join_path(list), c.path);
  }
}

TEST(StrInListTest, NullTerminatedArrays) {
  // The null pointer ends the array; an empty string is an ordinary word to look for, and case
  // counts.
  const char* const words[] = {"java", "lang", nullptr};
  EXPECT_TRUE(str_in_list("lang", words));
  EXPECT_FALSE(str_in_list("Lang", words));
  EXPECT_FALSE(str_in_list("", words));
  EXPECT_FALSE(str_in_list("x", nullptr));
}

}  // namespace
