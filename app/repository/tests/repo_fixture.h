// Shared set-up of the repository tests: a fresh database per test, small
// helpers that build entity lists and read them by name, and a file reader.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "core.h"
#include "elist.h"
#include "entity.h"
#include "globals.h"
#include "heaps.h"
#include "namehash.h"
#include "schema.h"

// A new list holding the entities in the given order.
inline Elist listOf(std::initializer_list<EntityRecord*> members) {
  Elist list = vdsNewList();
  std::vector<EntityRecord*> v(members);
  for (auto it = v.rbegin(); it != v.rend(); ++it) vdsInsert(*it, list);
  return list;
}

// Empty heaps, no schema.
class EmptyHeaps : public ::testing::Test {
 protected:
  void SetUp() override { ResetHeaps(); }
  void TearDown() override { ResetHeaps(); }
};

// A new database with the built-in schema and one entity type "Thing".
class Repository : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHeaps();
    vtiLogFileName.clear();
    ASSERT_EQ(vdsInitSchema(false), 0);
    thing = vdsMkEntity(vdsSchema.EntityType, "Thing");
    vdsBuildTypeTables();
  }
  void TearDown() override { ResetHeaps(); }

  EntityRecord* make(const char* name) { return vdsMkEntity(thing, name); }

  EntityRecord* thing = nullptr;
};

// The members' names in list order.
inline std::vector<std::string> namesOf(Elist list) {
  std::vector<std::string> names;
  for (ElistNode* c = vdsFirstCell(list); c; c = c->next) names.push_back(c->entity ? c->entity->name : "<null>");
  return names;
}

// The members' names in list order, blank-separated.
inline std::string joined(Elist list) {
  std::string s;
  for (const std::string& n : namesOf(list)) s += (s.empty() ? "" : " ") + n;
  return s;
}

// The whole of a file ("" when it cannot be read).
inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> words;
  std::string w;
  for (char ch : text) {
    if (ch == ' ') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w += ch;
    }
  }
  if (!w.empty()) words.push_back(w);
  return words;
}
