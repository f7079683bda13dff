// vtiTcovParser: imports line-coverage counts into the entities of a file.
//
// A coverage file holds one line per executable block: a line number, a
// blank, and the block's execution count. Every block whose line lies within
// an entity's line range counts for that entity, and as executed when its
// count is above 0. Lines with fewer than two fields are skipped.
//
// The stored counts are one higher than counted (11 for 10 blocks), so that
// an entity with a stored total of 0 or none is known not to have been
// measured; accumulating adds a new import to a previous one.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "core.h"
#include "globals.h"
#include "names.h"

namespace {

struct CoverageLine {
  int32_t line;
  int32_t count;
};

// The coverage file's well-formed lines; none when it cannot be read.
std::vector<CoverageLine> readCoverage(const char* path) {
  std::vector<CoverageLine> lines;
  FILE* f = std::fopen(path, "r");
  if (!f) return lines;
  std::string text;
  int ch;
  auto flush = [&] {
    size_t a = text.find_first_not_of(' ');
    size_t gap = a == std::string::npos ? a : text.find(' ', a);
    size_t b = gap == std::string::npos ? gap : text.find_first_not_of(' ', gap);
    if (b != std::string::npos) {
      size_t end = text.find_first_of(" \r", b);
      std::string count = text.substr(b, end == std::string::npos ? std::string::npos : end - b);
      lines.push_back({vtiTextToInt(text.c_str() + a), vtiTextToInt(count.c_str())});
    }
    text.clear();
  };
  while ((ch = std::fgetc(f)) != EOF) {
    if (ch == '\n')
      flush();
    else
      text.push_back(char(ch));
  }
  flush();
  std::fclose(f);
  return lines;
}

int32_t intAttr(EntityRecord* e, EntityRecord* attr) { return int32_t(uint32_t(avToInt(vdsGetAttr(e, attr)))); }

// part / whole * 100 in single precision, truncated; stored values that
// scripts changed cannot push it outside 32 bits.
int32_t percentOf(int64_t part, int64_t whole) {
  float p = float(part) / float(whole) * 100.0f;
  if (!(p > -2147483648.0f)) return INT32_MIN;
  if (!(p < 2147483647.0f)) return INT32_MAX;
  return int32_t(p);
}

}  // namespace

VTI_STR_CMD(vtiTcovParserCmd) {
  if (argc != 4) return vtiWrongParams(interp, "vtiTcovParser");
  EntityRecord* fileType = vdsFindByName("File", typesIn(vdsSchema.entityTypes));
  if (!fileType) return vtiErrorf(interp, "%s not in schema in vtiTcovParser", "File");
  const char* names[] = {"EndLineNumber", "TotalBlocks", "ExecutedBlocks", "XnPerCent"};
  EntityRecord* attrs[4];
  for (int i = 0; i < 4; ++i) {
    attrs[i] = vdsFindByName(names[i], typesIn(vdsSchema.attributes));
    if (!attrs[i]) return vtiErrorf(interp, "%s not in schema in vtiTcovParser", names[i]);
  }
  EntityRecord* endLine = attrs[0];
  EntityRecord* totalBlocks = attrs[1];
  EntityRecord* executedBlocks = attrs[2];
  EntityRecord* percent = attrs[3];

  std::string path = argv[2];
  Elist fileTypes = vdsInsert(fileType, vdsNewList());
  ElistNode* found = vdsFirstCell(vdsGetEName(&path[0], nullptr, fileTypes, nullptr, false, false));
  if (!found || !vtiIsLiveRecord(found->entity))
    return vtiErrorf(interp, "no file entity %s in vtiTcovParser", argv[2]);
  EntityRecord* file = found->entity;
  bool accumulate = vtiTextToInt(argv[3]) != 0;
  std::vector<CoverageLine> coverage = readCoverage(argv[1]);

  for (ElistNode* c = file->contains; c; c = c->next) {
    EntityRecord* e = c->entity;
    if (!vtiIsLiveRecord(e)) continue;
    int32_t first = intAttr(e, vdsSchema.LineNumber) & 0xfffff;
    int32_t last = intAttr(e, endLine);
    int32_t total = 0, executed = 0;
    for (const CoverageLine& l : coverage)
      if (l.line >= first && l.line <= last) {
        ++total;
        if (l.count > 0) ++executed;
      }
    if (total == 0) continue;
    int32_t old = intAttr(e, totalBlocks);
    if (!accumulate || old < 1) {
      vdsSetAttr(e, totalBlocks, avInt(total + 1));
      vdsSetAttr(e, executedBlocks, avInt(executed + 1));
      vdsSetAttr(e, percent, avInt(percentOf(executed, total) + 1));
    } else {
      int64_t T = int64_t(total) + old;
      int64_t X = int64_t(executed) + intAttr(e, executedBlocks);
      vdsSetAttr(e, totalBlocks, avInt(T));
      vdsSetAttr(e, executedBlocks, avInt(X));
      vdsSetAttr(e, percent, avInt(percentOf(X, T)));
    }
  }
  return vtiSetEmpty(interp);
}
