// gds-probe: runs the graph display on a real database, without a window.
//
//   gds-probe layout [-start NAMES] [-reverse] -types TYPES -relships RELSHIPS SCHEMA FILE...
//   gds-probe render [the layout options] [-size W,H] [-orient N] [-labels] [-profile]
//                    [-linewidth N] [-fontbase N] -out IMAGE SCHEMA FILE...
//
// Loads the schema and the database files in the order given, takes as entity
// list the entities whose type is one of the comma-separated entity types
// TYPES (in the order of the all-entities list), as relationship types the
// comma-separated RELSHIPS (possibly empty), as start list the entities named
// in NAMES, and lays them out (backwards under -reverse). `layout` prints the
// layout word, then each member's level, column, row and name. `render` draws
// the scene as a draw command would on a frame of W x H (520 x 520 unless
// given), writes IMAGE as PGM when its name ends in ".pgm", else as PPM, and
// prints the number of records.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core.h"
#include "display.h"
#include "draw.h"
#include "frame_file.h"
#include "globals.h"
#include "loader.h"
#include "schema.h"

namespace {

const char kUsage[] =
    "usage: gds-probe layout [-start NAMES] [-reverse] -types TYPES -relships RELSHIPS SCHEMA FILE...\n"
    "       gds-probe render [-start NAMES] [-reverse] -types TYPES -relships RELSHIPS [-size W,H] [-orient N]\n"
    "                        [-labels] [-profile] [-linewidth N] [-fontbase N] -out IMAGE SCHEMA FILE...\n";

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
  bool render = false;
  bool haveTypes = false, haveRelships = false, reverse = false;
  std::string start, types, relships;
  std::vector<std::string> files;  // the schema first
  // render only
  bool labels = false, profile = false;
  std::string size = "520,520", orient = "0", lineWidth = "1", fontBase = "1", out;
};

// False when the words do not fit the usage.
bool parseArgs(int argc, char** argv, ProbeArgs* a) {
  if (argc < 2) return false;
  std::string mode = argv[1];
  if (mode != "layout" && mode != "render") return false;
  a->render = mode == "render";
  int i = 2;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    std::string opt = argv[i];
    if (opt == "-reverse") {
      a->reverse = true;
      continue;
    }
    if (a->render && (opt == "-labels" || opt == "-profile")) {
      (opt == "-labels" ? a->labels : a->profile) = true;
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
    } else if (a->render && opt == "-size") {
      a->size = value;
    } else if (a->render && opt == "-orient") {
      a->orient = value;
    } else if (a->render && opt == "-linewidth") {
      a->lineWidth = value;
    } else if (a->render && opt == "-fontbase") {
      a->fontBase = value;
    } else if (a->render && opt == "-out") {
      a->out = value;
    } else {
      return false;
    }
  }
  for (; i < argc; ++i) a->files.push_back(argv[i]);
  return a->haveTypes && a->haveRelships && a->files.size() >= 2 && (!a->render || !a->out.empty());
}

// A whole decimal int32, or false.
bool parseInt(const std::string& text, int32_t* value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno || *end || v < INT32_MIN || v > INT32_MAX) return false;
  *value = int32_t(v);
  return true;
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Draws the laid-out entities and writes the image; the process's exit status.
int render(const ProbeArgs& a, Elist entities, Elist relships, LayoutWord word) {
  int32_t width = 0, height = 0, orient = 0, lineWidth = 0, fontBase = 0;
  size_t comma = a.size.find(',');
  if (comma == std::string::npos || !parseInt(a.size.substr(0, comma), &width) ||
      !parseInt(a.size.substr(comma + 1), &height) || width < 20 || height < 20 || width % 20 || height % 20)
    return fail("-size wants W,H, both positive multiples of 20: " + a.size);
  if (!parseInt(a.orient, &orient)) return fail("-orient wants an integer: " + a.orient);
  if (!parseInt(a.lineWidth, &lineWidth)) return fail("-linewidth wants an integer: " + a.lineWidth);
  if (!parseInt(a.fontBase, &fontBase)) return fail("-fontbase wants an integer: " + a.fontBase);

  gdsBindDisplay(width, height);
  gds.view.orientation = orient;
  gds.lineWidth = lineWidth;
  gds.fontBase = fontBase;
  int records = gdsDrawSceneFrame(entities, relships, word, 1, a.profile ? 0 : 1, nullptr);
  if (a.labels) {
    // As labels on: every node labelled, unless there are more than 200.
    int nodes = 0;
    for (int i = 0; i < records; ++i) nodes += gds.records[i].kind == kNodeRecord;
    if (nodes <= 200)
      for (int i = 0; i < records; ++i)
        if (gds.records[i].kind == kNodeRecord) gds.records[i].node.labelShown = 1;
    gdsRenderFrame();
  }
  bool written = endsWith(a.out, ".pgm") ? gdsWriteFramePgm(a.out) : gdsWriteFramePpm(a.out);
  if (!written) return fail("error writing " + a.out);
  std::printf("records %d\n", records);
  return 0;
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
  Elist relshipList = listInOrder(relships);
  LayoutWord word = gdsComputeLayout(listInOrder(start), entities, relshipList, a.reverse ? 0 : 1);
  if (a.render) {
    int status = render(a, entities, relshipList, word);
    return std::fflush(stdout) == 0 ? status : 1;
  }
  std::printf("layout %u\n", word);
  for (EntityRecord* e : members) {
    uint32_t g = entGrid(e);
    std::printf("level %u column %u row %u %s\n", gdsGridLevel(g), gdsGridColumn(g), gdsGridRow(g), e->name);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
