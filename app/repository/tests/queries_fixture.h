// Small relationship graphs for the query tests, built through the core's own
// functions on a fresh database with the built-in schema.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core.h"
#include "elist.h"
#include "entity.h"
#include "globals.h"
#include "heaps.h"
#include "repo_fixture.h"
#include "schema.h"

class QueryGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHeaps();
    ASSERT_EQ(vdsInitSchema(false), 0);
    File = vdsMkEntity(vdsSchema.EntityType, "File");
    Func = vdsMkEntity(vdsSchema.EntityType, "Func");
    Macro = vdsMkEntity(vdsSchema.EntityType, "Macro");
    Class = vdsMkEntity(vdsSchema.EntityType, "Class");
    Uses = vdsMkRelshipType("Uses");
    vdsBuildTypeTables();
    Calls = vdsSchema.Calls;
  }
  void TearDown() override { ResetHeaps(); }

  EntityRecord* make(EntityRecord* type, const char* name) { return vdsMkEntity(type, name); }
  EntityRecord* func(const char* name) { return make(Func, name); }

  // R from a to each target, so that a's list under R runs in the given order
  // (a new relationship goes first in the list).
  static void relate(EntityRecord* R, EntityRecord* a, std::initializer_list<EntityRecord*> targets) {
    std::vector<EntityRecord*> v(targets);
    for (auto it = v.rbegin(); it != v.rend(); ++it) vdsMkRelship(R, a, *it);
  }

  static EntityRecord* drv(EntityRecord* R) { return avEntity(vdsGetAttr(R, vdsSchema.Derived)); }
  static EntityRecord* drv2(EntityRecord* R) { return avEntity(vdsGetAttr(R, vdsSchema.Derived2)); }
  static EntityRecord* inv(EntityRecord* R) { return avEntity(vdsGetAttr(R, vdsSchema.Inverse)); }

  // The members' shown names in list order, blank-separated.
  static std::string names(Elist list) {
    if (!list) return "<null>";
    std::string text;
    for (ElistNode* c = vdsFirstCell(list); c; c = c->next) {
      if (!text.empty()) text += ' ';
      text += c->entity ? vdsShownName(c->entity) : "<null>";
    }
    return text;
  }

  EntityRecord* File = nullptr;
  EntityRecord* Func = nullptr;
  EntityRecord* Macro = nullptr;
  EntityRecord* Class = nullptr;
  EntityRecord* Calls = nullptr;
  EntityRecord* Uses = nullptr;
};
