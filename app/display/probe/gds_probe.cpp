// gds-probe: runs the graph display's layout on a real database.
//
//   gds-probe layout [-start NAMES] [-reverse] -types TYPES -relships RELSHIPS SCHEMA FILE...
//
// Loads the schema and the database files in the order given, takes as entity
// list the entities whose type is one of the comma-separated entity types
// TYPES (in the order of the all-entities list), as relationship types the
// comma-separated RELSHIPS (possibly empty), as start list the entities named
// in NAMES, and lays them out (backwards under -reverse). Prints the layout
// word, then each member's level, column, row and name.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core.h"
#include "display.h"
#include "globals.h"
#include "loader.h"
#include "schema.h"

namespace {

const char kUsage[] =
    "usage: gds-probe layout [-start NAMES] [-reverse] -types TYPES -relships RELSHIPS SCHEMA FILE...\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "gds-probe: %s\n", message.c_str());
  return 1;
}

std::vector<std::string> splitCommas(const std::string& text) {
  std::vector<std::string> words;
  size_t from = 0;
  while (from <= text.size()) {
    size_t comma = text.find(',', from);
    if (comma == std::string::npos) comma = text.size();
    if (comma > from) words.push_back(text.substr(from, comma - from));
    from = comma + 1;
  }
  return words;
}

struct ProbeArgs {
  bool haveTypes = false, haveRelships = false, reverse = false;
  std::string start, types, relships;
  std::vector<std::string> files;  // the schema first
};

// False (after printing the usage) when the words do not fit.
bool parseArgs(int argc, char** argv, ProbeArgs* a) {
  if (argc < 2 || std::strcmp(argv[1], "layout") != 0) return false;
  int i = 2;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    std::string opt = argv[i];
    if (opt == "-reverse") {
      a->reverse = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    std::string value = argv[++i];
    if (opt == "-start") {
      a->start = value;
    } else if (opt == "-types") {
      a->types = value;
      a->haveTypes = true;
    } else if (opt == "-relships") {
      a->relships = value;
      a->haveRelships = true;
    } else {
      return false;
    }
  }
  for (; i < argc; ++i) a->files.push_back(argv[i]);
  return a->haveTypes && a->haveRelships && a->files.size() >= 2;
}

bool readable(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

Elist listInOrder(const std::vector<EntityRecord*>& members) {
  Elist list = vdsNewList();
  for (auto it = members.rbegin(); it != members.rend(); ++it) vdsInsert(*it, list);
  return list;
}

// The schema records of those names, in order; an unknown name is an error.
bool schemaRecords(const std::string& names, Elist meta, const char* what, std::vector<EntityRecord*>* out) {
  for (const std::string& name : splitCommas(names)) {
    EntityRecord* r = vdsFindByName(name.c_str(), typesIn(meta));
    if (!r) {
      fail(std::string("no ") + what + " named " + name);
      return false;
    }
    out->push_back(r);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ProbeArgs a;
  if (!parseArgs(argc, argv, &a)) return usage();
  for (const std::string& f : a.files)
    if (!readable(f)) return fail("cannot read " + f);

  vdsInitSchema(false);
  vdsLoaderInit();
  for (const std::string& f : a.files) vdsLoadVdb(f.c_str(), true, 0, nullptr, nullptr);
  vdsResolveRelships();

  std::vector<EntityRecord*> types, relships;
  if (!schemaRecords(a.types, vdsSchema.entityTypes, "entity type", &types)) return 1;
  if (!schemaRecords(a.relships, vdsSchema.relshipTypes, "relationship type", &relships)) return 1;

  std::vector<EntityRecord*> members;
  for (ElistNode* c = vdsFirstCell(vdsAllList()); c; c = c->next)
    for (EntityRecord* t : types)
      if (c->entity && c->entity->type == t) {
        members.push_back(c->entity);
        break;
      }

  std::vector<EntityRecord*> start;
  for (const std::string& name : splitCommas(a.start)) {
    Elist found = vdsGet(name.c_str(), nullptr, nullptr, false, nullptr);
    if (!vdsFirstCell(found)) return fail("no entity named " + name);
    for (ElistNode* c = vdsFirstCell(found); c; c = c->next) start.push_back(c->entity);
  }

  Elist entities = listInOrder(members);
  LayoutWord word = gdsComputeLayout(listInOrder(start), entities, listInOrder(relships), a.reverse ? 0 : 1);
  std::printf("layout %u\n", word);
  for (EntityRecord* e : members) {
    uint32_t g = entGrid(e);
    std::printf("level %u column %u row %u %s\n", gdsGridLevel(g), gdsGridColumn(g), gdsGridRow(g), e->name);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
