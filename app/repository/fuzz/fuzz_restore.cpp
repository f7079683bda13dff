// libFuzzer target on the project restore.
//
// A raw project file is more than 4 MB of which the bucket array is mostly
// zeros, so raw inputs would rarely get past it. Instead one small database
// is saved once, and each input damages a copy of that file: its first four
// bytes give a length to cut the file to (0 keeps it whole), then every five
// bytes name a region (header, bucket heads in use, the global record, the
// block records and trailers, the used part of each heap's block), an offset
// in it and a byte to XOR there; a zero byte shifts the word there by a few
// cells instead. The damaged file is restored; whatever the
// restore accepted is then used the way the commands use it (useRestored).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core.h"
#include "elist.h"
#include "globals.h"
#include "heaps.h"
#include "list_layout.h"
#include "loader.h"
#include "project.h"
#include "queries.h"
#include "schema.h"

namespace {

struct Region {
  size_t from, to;
};

std::string gSaved;
std::vector<Region> gRegions;
std::vector<size_t> gUsedBuckets;
std::string gPath;

void buildDatabase() {
  vdsInitSchema(false);
  EntityRecord* thing = vdsMkEntity(vdsSchema.EntityType, "Thing");
  vdsBuildTypeTables();
  EntityRecord* prev = nullptr;
  for (int i = 0; i < 40; ++i) {
    EntityRecord* e = vdsMkEntity(thing, ("e" + std::to_string(i)).c_str());
    vdsSetAttr(e, vdsSchema.LineNumber, avInt(i));
    vdsSetAttr(e, vdsSchema.FullName, avFromPtr(MkStringCopy(("ns::e" + std::to_string(i)).c_str())));
    if (prev) {
      vdsMkRelship(vdsSchema.Contains, prev, e);
      vdsMkRelship(vdsSchema.Calls, e, prev);
    }
    if (i % 7 == 0) vdsMkEntityRecord(true, e, ("alias" + std::to_string(i)).c_str());
    prev = e;
  }
}

uint64_t wordAt(size_t offset) {
  uint64_t w;
  std::memcpy(&w, gSaved.data() + offset, sizeof w);
  return w;
}

// The regions of the saved file, found by walking its records.
void findRegions() {
  const size_t buckets = 48, global = buckets + 8 * size_t(kHashBuckets);
  gRegions.push_back({0, 48});
  gRegions.push_back({global, global + 24});
  for (size_t i = 0; i < size_t(kHashBuckets); ++i)
    if (wordAt(buckets + 8 * i)) gUsedBuckets.push_back(buckets + 8 * i);
  size_t at = global + 24;
  while (at + 24 <= gSaved.size()) {
    gRegions.push_back({at, at + 24});
    uint64_t tag = wordAt(at), size = wordAt(at + 8);
    at += 24;
    if (tag == kProjectTrailer) continue;
    // The used part of a block lies at its top.
    size_t used = size < 40000 ? size : 40000;
    gRegions.push_back({at + size - used, at + size});
    at += size;
  }
}

std::string gDir;

void removeScratch() {
  ::unlink(gPath.c_str());
  ::rmdir(gDir.c_str());
}

void setUp() {
  char dir[] = "/tmp/fuzzrestoreXXXXXX";
  if (!::mkdtemp(dir)) std::abort();
  gDir = dir;
  gPath = gDir + "/p.prj";
  std::atexit(removeScratch);
  buildDatabase();
  if (vdsSaveProject(gPath.c_str()) != 0) std::abort();
  FILE* f = std::fopen(gPath.c_str(), "rb");
  std::fseek(f, 0, SEEK_END);
  gSaved.resize(size_t(std::ftell(f)));
  std::fseek(f, 0, SEEK_SET);
  if (std::fread(&gSaved[0], 1, gSaved.size(), f) != gSaved.size()) std::abort();
  std::fclose(f);
  findRegions();
}

// A restored database must serve every later command, so what a restore
// accepts is used the way the scripts use a project they open: the list
// layout that vtiResolveRelships runs, closures, and a walk of every
// entity's attributes and relationship lists. A member cell without a
// record is a finding too: the repository never makes one.
void useRestored() {
  vdsResolveRelships();
  vdsLayOutLists();
  Elist all = vdsAllList();
  Elist rtypes = vdsNewList();
  for (EntityRecord* R : {vdsSchema.Calls, vdsSchema.CallsInverse, vdsSchema.Contains, vdsSchema.Declares})
    vdsInsert(R, rtypes);
  vdsTransitiveCount(all, rtypes, nullptr, nullptr, true);
  vdsTransitive(all, rtypes, nullptr, nullptr, false);
  Elist attributes = vdsGet("*", vdsSchema.attributes, nullptr, false, nullptr);
  Elist relshipTypes = vdsGet("*", vdsSchema.relshipTypes, nullptr, false, nullptr);
  for (ElistNode* c = vdsFirstCell(all); c; c = c->next) {
    if (!c->entity) std::abort();
    EntityRecord* e = c->entity;
    vdsShownName(e);
    for (ElistNode* a = vdsFirstCell(attributes); a; a = a->next) vdsGetAttr(e, a->entity);
    for (ElistNode* r = vdsFirstCell(relshipTypes); r; r = r->next)
      for (ElistNode* t = vdsFirstCell(avList(vdsGetAttr(e, r->entity))); t; t = t->next) {
        if (!t->entity) std::abort();
        vdsShownName(t->entity);
      }
    vdsRelships(e, rtypes, nullptr, nullptr, nullptr, false);
  }
  vdsFindByName("e3", kAnyType);
}

uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    setUp();
    ready = true;
  }
  std::string bytes = gSaved;
  if (size >= 4) {
    uint32_t cut = u32(data);
    if (cut) bytes.resize(cut % bytes.size());
    for (size_t i = 4; i + 5 <= size; i += 5) {
      uint8_t pick = data[i];
      size_t offset;
      if (pick % 4 == 0 && !gUsedBuckets.empty()) {
        offset = gUsedBuckets[u32(data + i + 1) % gUsedBuckets.size()] + (pick >> 2) % 8;
      } else {
        const Region& r = gRegions[pick % gRegions.size()];
        offset = r.from + u32(data + i + 1) % (r.to - r.from);
      }
      if (data[i + 4] != 0) {
        if (offset < bytes.size()) bytes[offset] = char(bytes[offset] ^ data[i + 4]);
        continue;
      }
      // A zero byte, which would change nothing, shifts the aligned word
      // there instead: by -3 to +4 words, as a pointer moved by a few cells.
      offset &= ~size_t(7);
      if (offset + 8 > bytes.size()) continue;
      uint64_t w;
      std::memcpy(&w, &bytes[offset], 8);
      w += uint64_t(8 * (int64_t(u32(data + i + 1) >> 29) - 3));
      std::memcpy(&bytes[offset], &w, 8);
    }
  }
  FILE* f = std::fopen(gPath.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  if (vdsRestoreProject(gPath.c_str()) == 0) useRestored();
  return 0;
}
