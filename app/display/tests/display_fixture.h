// Shared set-up of the display tests: a fresh repository built in code with
// entity types that carry an IconIndex, relationship types with a LineType,
// the display's shapes, colours and record arrays set up as a window binding
// would, and small helpers to read grid words and lists.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "core.h"
#include "display.h"
#include "elist.h"
#include "entity.h"
#include "globals.h"
#include "heaps.h"
#include "schema.h"

// A new list holding the entities in the given order.
inline Elist listOf(const std::vector<EntityRecord*>& members) {
  Elist list = vdsNewList();
  for (auto it = members.rbegin(); it != members.rend(); ++it) vdsInsert(*it, list);
  return list;
}
inline Elist listOf(std::initializer_list<EntityRecord*> members) {
  return listOf(std::vector<EntityRecord*>(members));
}

inline std::vector<EntityRecord*> membersOf(Elist list) {
  std::vector<EntityRecord*> v;
  for (ElistNode* c = vdsFirstCell(list); c; c = c->next) v.push_back(c->entity);
  return v;
}

inline uint32_t levelOf(const EntityRecord* e) { return gdsGridLevel(entGrid(e)); }
inline uint32_t columnOf(const EntityRecord* e) { return gdsGridColumn(entGrid(e)); }
inline uint32_t rowOf(const EntityRecord* e) { return gdsGridRow(entGrid(e)); }

inline LayoutWord layoutWord(uint32_t side, uint32_t levels) { return side << 20 | side << 10 | levels; }

// The display's state as a window binding leaves it.
inline void setUpDisplay() {
  gds.specifyNames = false;
  gdsInitShapeTables();
  gdsMakeColourRamps(0);
  gdsAllocRecords(kRecordStep, &gds.records, &gds.drawOrder, &gds.mergeScratch);
  gds.recordCount = 0;
}

inline void tearDownDisplay() {
  std::free(gds.records);
  std::free(gds.drawOrder);
  std::free(gds.mergeScratch);
  gds.records = nullptr;
  gds.drawOrder = gds.mergeScratch = nullptr;
}

class DisplayGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHeaps();
    ASSERT_EQ(vdsInitSchema(false), 0);
    File = typeWithIcon("File", 1 << 8 | kGreen);
    Func = typeWithIcon("Func", 2 << 8 | kRed);
    Var = typeWithIcon("Var", 3 << 8 | kSkyBlue);
    Uses = vdsMkRelshipType("Uses");
    vdsSetAttr(Uses, vdsSchema.HasAttr, avInt(1));
    vdsSetAttr(Uses, vdsSchema.LineType, avInt(kOrchid));
    Calls = vdsSchema.Calls;
    vdsSetAttr(Calls, vdsSchema.LineType, avInt(kBlue));
    vdsBuildTypeTables();
    setUpDisplay();
  }
  void TearDown() override {
    tearDownDisplay();
    ResetHeaps();
  }

  static EntityRecord* typeWithIcon(const char* name, int64_t icon) {
    EntityRecord* t = vdsMkEntity(vdsSchema.EntityType, name);
    vdsSetAttr(t, vdsSchema.IconIndex, avInt(icon));
    return t;
  }

  EntityRecord* func(const char* name) { return vdsMkEntity(Func, name); }
  std::vector<EntityRecord*> funcs(int n, const char* prefix = "f") {
    std::vector<EntityRecord*> v;
    for (int i = 0; i < n; ++i) v.push_back(func((prefix + std::to_string(i)).c_str()));
    return v;
  }

  // R from a to each target, so that a's list under R runs in the given order
  // (a new relationship goes first in the list).
  static void relate(EntityRecord* R, EntityRecord* a, std::initializer_list<EntityRecord*> targets) {
    std::vector<EntityRecord*> v(targets);
    for (auto it = v.rbegin(); it != v.rend(); ++it) vdsMkRelship(R, a, *it);
  }

  Elist uses() const { return listOf({Uses}); }

  EntityRecord* File = nullptr;
  EntityRecord* Func = nullptr;
  EntityRecord* Var = nullptr;
  EntityRecord* Uses = nullptr;
  EntityRecord* Calls = nullptr;
};
