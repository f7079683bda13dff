// The scene build: node and edge records from an entity list.
//
// A build that evaluated script text which released lists or data stops at
// once and answers -1: its lists may lie in released memory.
//
// Node records come first, one per member whose collapse bits are clear, in
// the list's order; then, per such member and relationship type, one edge
// record per target inside the list (a collapsed target still gets its
// edges). Records reuse the arrays of earlier scenes; the arrays grow by
// 2000 records when a record brings the count within 8 of the capacity, and
// the next record is taken at the same index in the moved array.
//
// Colours come from the types' IconIndex (shape part in bits 8 and up, colour
// in bits 0-7) and LineType (lateral offset in bits 8 and up, colour in
// bits 0-7), or in profile mode from the Intensity of the entity or the
// relationship. A shape part other than 1 to 3 draws a cube and a colour
// above 11 draws colour 0: the pixel table has 12 rows, and a type without an
// icon (a user group, a type record in the list) must still be drawable.
#include <cstring>

#include "core.h"
#include "display.h"
#include "globals.h"
#include "heaps.h"
#include "queries.h"
#include "vti.h"

namespace {

constexpr int32_t kMaxColour = kPixelRows - 1;

int64_t intAttr(EntityRecord* e, EntityRecord* attr) {
  AttrValue v = vdsGetAttr(e, attr);
  return avIsInt(v) ? avToInt(v) : 0;
}

int32_t usableColour(int64_t v) {
  int32_t colour = int32_t(v & 255);
  return colour > kMaxColour ? 0 : colour;
}

// Profile colours by Intensity 1, 2, 3 and anything else.
int32_t profileColour(int64_t intensity, int32_t otherwise) {
  switch (intensity) {
    case 1: return kRed;
    case 2: return kYellow;
    case 3: return kGreen;
    default: return otherwise;
  }
}

void setGridPoint(ScenePoint* p, uint32_t grid) {
  p->grid[0] = int32_t(gdsGridColumn(grid));
  p->grid[1] = int32_t(gdsGridLevel(grid));
  p->grid[2] = int32_t(gdsGridRow(grid));
  p->grid[3] = 1;
}

bool hasText(const char* s) { return s && *s; }

const char* fullName(EntityRecord* e) { return avString(vdsGetAttr(e, vdsSchema.FullName)); }

// Asks the scripts to set e's FullName, through a one-member list handed to
// them. The script's result and errors do not matter here. The script may
// release lists or discard the database: then the lists this build walks
// may be gone, and the build must stop (false).
bool askForFullName(EntityRecord* e, Tcl_Interp* interp) {
  Elist one = vdsInsert(e, vdsNewList());
  vtiNoteHandedList(one);
  std::string script = "vtpEname2Class " + vtiFmtListName(one);
  uint64_t epoch = vtiHeapEpoch;
  Tcl_EvalEx(interp, script.c_str(), -1, 0);
  Tcl_ResetResult(interp);
  return vtiHeapEpoch == epoch;
}

void zeroRecords(DisplayRecord* records, int from, int to) {
  std::memset(static_cast<void*>(records + from), 0, sizeof(DisplayRecord) * size_t(to - from));
}

// The record at index i, emptied of what an earlier scene left in it.
DisplayRecord* freshRecord(DisplayRecord* records, int i, RecordKind kind) {
  zeroRecords(records, i, i + 1);
  records[i].kind = kind;
  return &records[i];
}

// Counts a record made and grows the arrays when the margin is reached.
void countRecord(int* count, DisplayRecord** records) {
  ++*count;
  if (*count >= gds.recordCapacity - kRecordMargin) gdsGrowRecords(records, &gds.drawOrder, &gds.mergeScratch);
}

}  // namespace

void gdsAllocRecords(int n, DisplayRecord** records, DisplayRecord*** drawOrder, DisplayRecord*** scratch) {
  *records = static_cast<DisplayRecord*>(MkAlloc(sizeof(DisplayRecord) * size_t(n)));
  *drawOrder = static_cast<DisplayRecord**>(MkAlloc(sizeof(DisplayRecord*) * size_t(n)));
  *scratch = static_cast<DisplayRecord**>(MkAlloc(sizeof(DisplayRecord*) * size_t(n)));
  gds.recordCapacity = n;
}

void gdsGrowRecords(DisplayRecord** records, DisplayRecord*** drawOrder, DisplayRecord*** scratch) {
  int old = gds.recordCapacity;
  size_t n = size_t(old) + kRecordStep;
  *records = static_cast<DisplayRecord*>(MkRealloc(*records, sizeof(DisplayRecord) * n));
  *drawOrder = static_cast<DisplayRecord**>(MkRealloc(*drawOrder, sizeof(DisplayRecord*) * n));
  *scratch = static_cast<DisplayRecord**>(MkRealloc(*scratch, sizeof(DisplayRecord*) * n));
  zeroRecords(*records, old, int(n));
  gds.recordCapacity = int32_t(n);
}

int32_t gdsUsableIcon(EntityRecord* e) {
  int64_t v = e && e->type ? intAttr(e->type, vdsSchema.IconIndex) : 0;
  int64_t shape = v >> 8;
  if (shape < 1 || shape > kShapeKinds) shape = kCube + 1;
  return int32_t(shape << 8) | usableColour(v);
}

const char* gdsPlainLabel(EntityRecord* e) {
  const char* text = vdsShownName(e);
  if (!text) return "";
  const char* dash = std::strchr(text, '-');
  if (!dash || !dash[1]) return text;
  for (const char* prefix : {"enum-", "union-", "struct-"})
    if (std::strncmp(text, prefix, std::strlen(prefix)) == 0) return dash + 1;
  return text;
}

bool gdsMakeNodeRecord(NodeBody* node, EntityRecord* e, int colourByType, Tcl_Interp* interp) {
  const char* label = nullptr;
  if (gds.specifyNames) {
    label = fullName(e);
    if (!hasText(label) && interp) {
      if (!askForFullName(e, interp)) return false;
      label = fullName(e);
    }
  }
  node->label = hasText(label) ? label : gdsPlainLabel(e);
  uint32_t grid = entGrid(e);
  setGridPoint(&node->position, grid);
  setGridPoint(&node->labelAnchor, grid);
  node->entity = e;
  gdsSetNodeShape(node, e, colourByType);
  return true;
}

void gdsSetNodeShape(NodeBody* node, EntityRecord* e, int colourByType) {
  int32_t icon = gdsUsableIcon(e);
  node->shapeKind = (icon >> 8) - 1;
  node->colour = colourByType ? icon & 255 : profileColour(intAttr(e, vdsSchema.Intensity), kBlue);
  node->selected = 0;
  node->labelShown = 0;
  int32_t kind = node->shapeKind;
  // The index is read before the tables may grow; the instance is read after.
  node->shapeInstance = gds.instancesTaken[kind];
  ShapeMesh& instance = gds.instances[kind][node->shapeInstance];
  for (int f = 0; f < instance.faceCount; ++f)
    instance.faces[f].pixel = gds.pixelTable[node->colour][gdsFaceShades[kind][f]];
  gdsTakeShapeInstance(kind);
}

void gdsMakeEdgeRecord(EdgeBody* edge, EntityRecord* s, EntityRecord* t, EntityRecord* r, int colourByType) {
  if (colourByType) {
    int64_t v = intAttr(r, vdsSchema.LineType);
    edge->colour = usableColour(v);
    edge->lateralOffset = int32_t((v >> 8) * 4);
  } else {
    AttrValue intensity = vdsGetRelAttr(r, s, t, vdsSchema.Intensity);
    edge->colour = profileColour(avIsInt(intensity) ? avToInt(intensity) : 0, kSkyBlue);
    edge->lateralOffset = 0;
  }
  edge->highlight = 0;
  setGridPoint(&edge->source, entGrid(s));
  setGridPoint(&edge->target, entGrid(t));
  edge->sourceIcon = gdsUsableIcon(s);
  edge->targetIcon = gdsUsableIcon(t);
  edge->targetEntity = t;
}

int gdsBuildScene(Elist entities, Elist relships, DisplayRecord** records, int colourByType, Tcl_Interp* interp) {
  gds.highlightColour = colourByType ? kYellow : kCyan;
  int count = 0;
  for (ElistNode* c = vdsFirstCell(entities); c; c = c->next) {
    EntityRecord* e = c->entity;
    if (!e || (entFlags(e) & kFlagCodeMask)) continue;
    DisplayRecord* rec = freshRecord(*records, count, kNodeRecord);
    if (!gdsMakeNodeRecord(&rec->node, e, colourByType, interp)) return -1;
    countRecord(&count, records);
  }
  for (ElistNode* c = vdsFirstCell(entities); c; c = c->next) {
    EntityRecord* e = c->entity;
    if (!e || (entFlags(e) & kFlagCodeMask)) continue;
    for (ElistNode* r = vdsFirstCell(relships); r; r = r->next) {
      Elist one = vdsInsert(r->entity, vdsNewList());
      Elist targets = vdsRelships(e, one, entities, nullptr, nullptr, false);
      for (ElistNode* t = vdsFirstCell(targets); t; t = t->next) {
        DisplayRecord* rec = freshRecord(*records, count, kEdgeRecord);
        gdsMakeEdgeRecord(&rec->edge, e, t->entity, r->entity, colourByType);
        countRecord(&count, records);
      }
    }
  }
  return count;
}
