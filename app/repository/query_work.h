// Work arrays of the traversals.
//
// The walks go as deep as the data: a closure over a chain of a million calls
// is a million levels. They therefore keep their pending levels in explicit
// stacks instead of the machine stack, visiting in the same order a recursive
// walk would. The stacks and sets below live for the whole process and only
// grow; they come from system memory through the Mem wrappers, so running out
// of memory ends the program like every other allocation of the repository.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "entity.h"
#include "heaps.h"

// A growable array of plain records used as a stack.
template <typename T>
struct WorkArray {
  static_assert(std::is_trivially_copyable_v<T>, "work arrays hold plain records");

  T* items = nullptr;
  size_t count = 0;
  size_t capacity = 0;

  bool empty() const { return count == 0; }
  void clear() { count = 0; }
  T& top() { return items[count - 1]; }
  void pop() { --count; }
  void push(const T& value) {
    if (count == capacity) {
      capacity = capacity ? capacity * 2 : 64;
      items = static_cast<T*>(MemRealloc(items, capacity * sizeof(T)));
    }
    items[count++] = value;
  }
};

// A set of records, emptied in constant time: each slot carries the round in
// which it was filled, and emptying starts a new round.
struct EntitySet {
  struct Slot {
    const EntityRecord* key;
    uint32_t round;
  };
  Slot* slots = nullptr;
  size_t capacity = 0;  // a power of two
  size_t count = 0;     // members of the current round
  uint32_t round = 1;

  void clear();
  bool contains(const EntityRecord* e) const;
  // Adds e; false when it was a member already.
  bool insert(const EntityRecord* e);

 private:
  void grow();
};
