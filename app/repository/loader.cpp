// The VDB loader (see loader.h).
//
// The file is read through one growing buffer: a line is always handed on
// whole, however long, and tokens are cut in place by writing NUL bytes into
// it. The end of the data is the end of the file, not a NUL byte; a NUL
// inside a line makes that line an error line.
//
// Stamps: each load takes a new generation number G. A stamp counter starts
// at G - 1 and is raised by one whenever a section becomes visible (opened,
// entered, cross-referenced) with a stamp below G; the new value is written
// into the section. Closing a level returns the counter to the value it had
// when the level was opened and sets to 0 every stamp the level handed out.
// A section stamped at or above a threshold counts as open for name
// resolution. When a load or resolve pass ends, the shared generation counter
// is moved above every stamp handed out, so that neither the next query nor
// the next load takes these stamps for its own.
#include "loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "core.h"
#include "delayed_store.h"
#include "fatal.h"
#include "generation.h"
#include "globals.h"
#include "loader_input.h"
#include "loader_lookahead.h"
#include "names.h"
#include "trace.h"

VdsLoaderState vdsLoader = {};

namespace {

constexpr int32_t kProgressStep = 1048576;

// ---- per-load state ------------------------------------------------------------

struct LoadState {
  uint32_t generation;  // G
  uint32_t counter;     // the stamp counter
  uint32_t highest;     // highest stamp handed out
  SectionFrame frames[kSectionLevels];
  int depth;
  int lineNumber;
  int skipCount;
  char** skipPatterns;
  std::vector<ElistNode*> touched;  // relationship cells that took an attribute word
  // The schema section was opened over a schema already loaded (a second
  // schema load, or one after a project restore): its records are kept.
  bool schemaAgain;
};
LoadState load;

// A one-member type list that entity records reuse instead of allocating one
// per record. It is never put into a mark slot.
ElistNode singleTypeCell = {nullptr, nullptr};
ElistNode* singleTypeHead = &singleTypeCell;

Elist singleTypeList(EntityRecord* t) {
  singleTypeCell.entity = t;
  return &singleTypeHead;
}

EntityRecord* currentSection() { return load.frames[load.depth].section; }

void stamp(EntityRecord* e) {
  if (entStamp(e) >= load.generation) return;
  ++load.counter;
  entSetStamp(e, load.counter);
  if (load.counter > load.highest) load.highest = load.counter;
}

// Moves the shared generation counter above every stamp handed out.
void retireStamps(uint32_t highest) {
  if (vdsGeneration <= highest) vdsGeneration = highest + 1;
}

bool onStack(const EntityRecord* s) {
  for (int i = 0; i <= load.depth; ++i)
    if (load.frames[i].section == s) return true;
  return false;
}

Elist listAttr(EntityRecord* e, EntityRecord* attr) { return avList(vdsGetAttr(e, attr)); }

const char* orNull(const char* s) { return s ? s : "<null>"; }

const char* nameOf(const EntityRecord* e) { return vdsIsRecord(e) && e->name ? vdsShownName(e) : "<null>"; }

// The only member of a list that vdsGet made, which is given back.
EntityRecord* takeOnly(Elist list) {
  EntityRecord* only = list && *list && !(*list)->next ? (*list)->entity : nullptr;
  vdsDropList(list);
  return only;
}

EntityRecord* relshipNamed(const char* name) {
  return takeOnly(vdsGet(name, vdsSchema.relshipTypes, nullptr, false, nullptr));
}

EntityRecord* attributeNamed(const char* name) {
  return takeOnly(vdsGet(name, vdsSchema.attributes, nullptr, false, nullptr));
}

// ---- entity records ("G", "C", "I") ---------------------------------------------

constexpr int kFurtherNames = 9;

void entityRecord(char kind, TokenCursor& tok) {
  char* typeToken = tok.next();
  char* name = tok.next();
  char* further[kFurtherNames];
  int count = 0;
  while (count < kFurtherNames && (further[count] = tok.next())) ++count;
  if (!typeToken || !name) {
    vdsCursor.lineMessage = "two names expected";
    return;
  }
  Elist defined = vdsLoader.defines.entityTypes[uint8_t(typeToken[0])];
  EntityRecord* T = typeToken[1] != '\0' ? takeOnly(vdsGet(typeToken, vdsSchema.entityTypes, nullptr, false, nullptr))
                    : defined && *defined && !(*defined)->next ? (*defined)->entity
                                                               : nullptr;
  if (!T) {
    vdsCursor.lineMessage = "entity type name not found or ambiguous";
    return;
  }

  EntityRecord* section = currentSection();
  uint32_t threshold = kind == 'C' ? load.frames[load.depth].savedCounter + 1 : load.generation;
  bool global = threshold == load.generation;

  char* prefix;
  char* rest;
  vdsSplitPrefix(name, &prefix, &rest);
  EntityRecord* container = nullptr;
  if (prefix) container = vdsResolveName(prefix, nullptr, nullptr, false, false, section, load.generation, global);
  EntityRecord* searchIn = kind == 'I' && prefix && prefix[0] == '.' ? nullptr : container;

  EntityRecord* e = vdsResolveName(rest, singleTypeList(T), searchIn, true, false, nullptr, threshold, global);
  vdsCursor.previous = e;

  // A macro tested before its definition may be known under its plain name.
  if (!e && typeToken[0] == 'm' && count > 0) {
    const char* lineMessage = vdsCursor.lineMessage;
    vdsCursor.resolverMessage = nullptr;
    EntityRecord* plain =
        vdsResolveName(further[count - 1], singleTypeList(T), searchIn, true, false, nullptr, threshold, global);
    bool clean = !vdsCursor.resolverMessage && vdsCursor.lineMessage == lineMessage;
    if (plain && clean && !plain->containedIn && !vdsFirstAlias(plain)) {
      vdsAddAlias(plain, rest);
      e = plain;
    }
  }

  // A function record with a plain name never takes a qualified C++ function.
  if (e && typeToken[0] == 'f' && rest[0] != '#') {
    const char* alias = avString(vdsGetAttr(e, vdsSchema.Alias));
    if (alias && std::strchr(alias, ':')) {
      vtiLogAppend("Dropped function match for %s vs %s\n", rest, alias);
      e = nullptr;
    }
  }

  if (e) {
    if (T != e->type && vdsTypeIsKindOf(T, e->type)) vdsChangeType(e, T);
    vdsAddNameAliases(e, further, count);
  } else {
    e = vdsMkEntityIn(T, rest, further, count - 1);
    vdsPutInSection(section, e);
    if (kind != 'C') entSetFlags(e, entFlags(e) | kFlagGlobalMark);
  }
  vdsCursor.previous = e;

  if (container) {
    vdsMkRelship(vdsSchema.Contains, container, e);
    if (e->section != section) {
      if (e->section) vdsRemove(e, listAttr(e->section, vdsSchema.InSection));
      vdsPutInSection(section, e);
    }
  } else if (prefix) {
    vdsCursor.lineMessage = "container undefined";
  }
}

// ---- attribute and relationship lines ---------------------------------------------

void attributeLine(TokenCursor& tok) {
  char* token = tok.next();
  if (!token || !vdsCursor.previous) {
    vdsCursor.lineMessage = "attribute name expected or no previous entity created";
    return;
  }
  EntityRecord* attr;
  if (token[1] == '\0') {
    attr = vdsLoader.defines.attributes[uint8_t(token[0])];
    if (!attr) {
      vdsCursor.lineMessage = "attribute not found";
      return;
    }
  } else {
    attr = attributeNamed(token);
    if (!attr) {
      vdsCursor.lineMessage = "attribute not found or ambiguous";
      return;
    }
  }
  char* value = tok.rest();
  vdsSetAttr(vdsCursor.previous, attr, vdsParseAttrValue(attr, value, currentSection()));
}

EntityRecord* relshipType(const char* token) {
  return token[1] == '\0' ? vdsLoader.defines.relships[uint8_t(token[0])] : relshipNamed(token);
}

void relshipFromPrevious(TokenCursor& tok) {
  char* typeToken = tok.next();
  char* target = tok.next();
  char* attrText = tok.next();
  if (!typeToken || !target || !vdsCursor.previous) {
    vdsCursor.lineMessage = "2 names expected/no previous entity";
    return;
  }
  EntityRecord* type = relshipType(typeToken);
  if (!type) {
    vdsCursor.lineMessage = "relship type not found";
    return;
  }
  static char previousName[] = "@";
  vdsLoadRelship(1, type, uintptr_t(load.lineNumber), attrText, previousName, vdsCursor.previous, target, nullptr,
                 currentSection(), load.generation, true);
}

void relshipBetween(TokenCursor& tok) {
  char* typeToken = tok.next();
  char* source = tok.next();
  char* target = tok.next();
  char* attrText = tok.next();
  if (!typeToken || !source || !target) {
    vdsCursor.lineMessage = "3 names expected";
    return;
  }
  EntityRecord* type = relshipType(typeToken);
  if (!type) {
    vdsCursor.lineMessage = "relship type not found or ambiguous";
    return;
  }
  vdsLoadRelship(1, type, uintptr_t(load.lineNumber), attrText, source, nullptr, target, nullptr, currentSection(),
                 load.generation, true);
}

// ---- sections and blocks ------------------------------------------------------------

void pushLevel(EntityRecord* section, Elist subSections, Elist crossSections, uint32_t savedCounter) {
  // Past the deepest level the top level is replaced.
  if (load.depth < kSectionLevels - 1) ++load.depth;
  load.frames[load.depth] = {section, subSections, crossSections, vdsCursor.container, savedCounter};
}

void clearTouched() { load.touched.clear(); }

EntityRecord* resolveSection(char* name) {
  return vdsResolveName(name, nullptr, nullptr, false, true, currentSection(), load.generation, true);
}

void openSection(TokenCursor& tok) {
  char* name = tok.rest();
  EntityRecord* s;
  if (std::strcmp(name, "$") == 0) {
    s = vdsSchema.EntityType;
    vdsCursor.schemaMode = true;
  } else {
    s = resolveSection(name);
  }
  if (!s) {
    vdsCursor.lineMessage = "Section entity not found";
    clearTouched();
    return;
  }
  if (!onStack(s)) vdsAddUnique(s, load.frames[load.depth].subSections);
  // The schema's records are the types of every entity loaded: deleting
  // them would orphan each entity from its type. A schema loaded again
  // keeps them, and a type it already has is that same type.
  if (s == vdsSchema.EntityType) load.schemaAgain = vdsFirstCell(listAttr(s, vdsSchema.InSection)) != nullptr;
  if (s != vdsSchema.EntityType && vdsFirstCell(listAttr(s, vdsSchema.InSection))) vdsDeleteSection(s);
  Elist subSections = vdsNewList();
  Elist crossSections = vdsNewList();
  vdsSetAttr(s, vdsSchema.SubSections, avFromList(subSections));
  vdsSetAttr(s, vdsSchema.XSections, avFromList(crossSections));
  pushLevel(s, subSections, crossSections, load.counter);
  stamp(s);
  vdsCursor.lastOpened = s;
  clearTouched();
}

bool matchesSkipPattern(const char* text) {
  for (int i = 0; i < load.skipCount; ++i)
    if (load.skipPatterns[i] && std::strstr(text, load.skipPatterns[i])) return true;
  return false;
}

// Returns true when the block is to be skipped.
bool enterBlock(TokenCursor& tok) {
  char* name = tok.rest();
  if (load.depth <= 1 && load.skipCount > 0) {
    const char* tested = name;
    if (name[0] == '^' && vdsIsRecord(vdsCursor.container)) tested = vdsShownName(vdsCursor.container);
    if (tested && matchesSkipPattern(tested)) return true;
  }
  uint32_t savedCounter = load.counter;
  EntityRecord* b = resolveSection(name);
  if (!b) {
    vdsCursor.lineMessage = "Section entity not found";
    const SectionFrame& top = load.frames[load.depth];
    pushLevel(top.section, top.subSections, top.crossSections, savedCounter);
    return false;
  }
  if (entStamp(b) >= load.generation && !onStack(b)) vdsAddUnique(b, load.frames[load.depth].subSections);
  Elist subSections = listAttr(b, vdsSchema.SubSections);
  Elist crossSections;
  if (!subSections) {
    subSections = vdsNewList();
    crossSections = vdsNewList();
    vdsSetAttr(b, vdsSchema.SubSections, avFromList(subSections));
    vdsSetAttr(b, vdsSchema.XSections, avFromList(crossSections));
  } else {
    crossSections = listAttr(b, vdsSchema.XSections);
    if (!crossSections) {
      crossSections = vdsNewList();
      vdsSetAttr(b, vdsSchema.XSections, avFromList(crossSections));
    }
    // Stamped after savedCounter was taken, so closing the block hides them again.
    for (ElistNode* c = *crossSections; c; c = c->next)
      if (vdsIsRecord(c->entity)) stamp(c->entity);
  }
  pushLevel(b, subSections, crossSections, savedCounter);
  stamp(b);
  vdsCursor.lastOpened = b;
  clearTouched();
  return false;
}

void closeLevel(char kind) {
  if (load.depth == 0) {
    vdsCursor.lineMessage = "illegal end of section command";
    return;
  }
  SectionFrame& f = load.frames[load.depth];
  if (kind == '>' && f.section == vdsSchema.EntityType) {
    vdsBuildTypeTables();
    vdsCursor.schemaMode = false;
  }
  uint32_t saved = f.savedCounter;
  load.counter = saved;
  for (Elist list : {f.subSections, f.crossSections})
    for (ElistNode* c = vdsFirstCell(list); c; c = c->next)
      if (vdsIsRecord(c->entity) && entStamp(c->entity) > saved) entSetStamp(c->entity, 0);
  if (vdsIsRecord(f.section) && entStamp(f.section) > saved) entSetStamp(f.section, 0);
  vdsCursor.container = f.savedContainer;
  --load.depth;
}

void crossReference(TokenCursor& tok) {
  char* name = tok.rest();
  if (!*name) {
    vdsCursor.lineMessage = "missing name";
    return;
  }
  EntityRecord* e = resolveSection(name);
  if (!e || !listAttr(e, vdsSchema.SubSections)) {
    vdsCursor.lineMessage = "entity not found or not a section";
    return;
  }
  Elist here = load.frames[load.depth].crossSections;
  for (ElistNode* c = vdsFirstCell(listAttr(e, vdsSchema.XSections)); c; c = c->next) {
    if (!vdsIsRecord(c->entity) || entStamp(c->entity) >= load.generation) continue;
    vdsAddUnique(c->entity, here);
    stamp(c->entity);
  }
  if (entStamp(e) < load.generation) {
    stamp(e);
    vdsAddUnique(e, here);
  }
}

// ---- schema lines ------------------------------------------------------------------

int parseCode(const char* text) {
  if (!text) return 0;
  long n = std::strtol(text, nullptr, 10);
  return n >= 1 && n <= 62 ? int(n) : 0;
}

void recordSchemaRecord(EntityRecord* r) {
  vdsPutInSection(currentSection(), r);
  vdsMkRelship(vdsSchema.Contains, vdsSchema.EntityType, r);
}

void entityTypeLine(TokenCursor& tok) {
  char* name = tok.next();
  if (!name) {
    vdsCursor.lineMessage = "name expected";
    return;
  }
  EntityRecord* t = vdsFindByName(name, typesIn(vdsSchema.entityTypes));
  if (!t) {
    t = vdsMkEntity(vdsSchema.EntityType, name);
    recordSchemaRecord(t);
  }
  vdsCursor.previous = t;
}

struct AttributeTypeWord {
  const char* word;
  int type;
};
constexpr AttributeTypeWord kAttributeTypes[] = {{"int", 2}, {"entity", 0}, {"float", 1}, {"string", 3}};

void attributeDeclLine(TokenCursor& tok) {
  char* name = tok.next();
  if (!name) {
    vdsCursor.lineMessage = "name expected";
    return;
  }
  char* typeWord = tok.next();
  char* code = tok.next();
  EntityRecord* a = load.schemaAgain ? vdsFindByName(name, typesIn(vdsSchema.attributes)) : nullptr;
  if (!a) {
    a = vdsMkEntity(vdsSchema.Attribute, name);
    recordSchemaRecord(a);
  }
  vdsCursor.previous = a;
  if (typeWord) {
    bool known = false;
    for (const auto& t : kAttributeTypes)
      if (std::strcmp(typeWord, t.word) == 0) {
        vdsSetAttr(a, vdsSchema.AttributeType, avInt(t.type));
        known = true;
      }
    if (!known) vdsCursor.lineMessage = "unknown attribute type";
  }
  if (int c = parseCode(code)) entSetCodeBits(a, c);
}

void relshipDeclLine(TokenCursor& tok) {
  char* name = tok.next();
  if (!name) {
    vdsCursor.lineMessage = "name expected";
    return;
  }
  char* code = tok.next();
  EntityRecord* r = vdsFindByName(name, typesIn(vdsSchema.relshipTypes));
  if (!r) {
    r = vdsMkRelshipType(name);
    vdsMkRelship(vdsSchema.Contains, vdsSchema.EntityType, r);
  }
  vdsCursor.previous = r;
  if (int c = parseCode(code)) entSetCodeBits(r, c);
}

void defineLine(char kind, char* line, TokenCursor& tok) {
  unsigned char letter = uint8_t(line[1]);
  tok.p = line[1] ? line + 2 : line + 1;
  char* name = tok.next();
  if (letter <= ' ' || letter >= 0x7f || !name) {
    vdsCursor.lineMessage = "incorrect define statement";
    return;
  }
  DefineTables& d = vdsLoader.defines;
  bool defined = kind == 't' ? d.entityTypes[letter] != nullptr
                 : kind == 'r' ? d.relships[letter] != nullptr
                               : d.attributes[letter] != nullptr;
  if (defined) {
    vdsCursor.lineMessage = "define entry already defined";
    return;
  }
  if (kind == 't') {
    Elist types = vdsGet(name, vdsSchema.entityTypes, nullptr, false, nullptr);
    if (!types || !*types) {
      vdsCursor.lineMessage = "define argument not found";
      return;
    }
    d.entityTypes[letter] = types;
  } else if (kind == 'r') {
    EntityRecord* r = relshipNamed(name);
    if (!r) {
      vdsCursor.lineMessage = "define argument not found";
      return;
    }
    d.relships[letter] = r;
  } else {
    EntityRecord* a = attributeNamed(name);
    if (!a) {
      vdsCursor.lineMessage = "define argument empty or ambiguous";
      return;
    }
    d.attributes[letter] = a;
  }
}

// ---- one line ------------------------------------------------------------------

// Returns true when the line opens a block that is to be skipped.
bool processLine(char* line) {
  TokenCursor tok{line + 1, false};
  switch (line[0]) {
    case '\0':
    case '\r':
    case '#':
    case ':':
    case 'N':
    case 'Z':
      return false;
    case '^':
      vdsCursor.container = vdsCursor.previous;
      return false;
    case '|':
      vdsCursor.lastSection = vdsCursor.lastOpened;
      return false;
    case 'E': {
      char* name = tok.next();
      if (!name) {
        vdsCursor.lineMessage = "missing name";
        return false;
      }
      vdsCursor.previous = resolveSection(name);
      return false;
    }
    case 'S':
      attributeLine(tok);
      return false;
    case 'M':
      relshipFromPrevious(tok);
      return false;
    case 'L':
      relshipBetween(tok);
      return false;
    case 'G':
    case 'C':
    case 'I':
      entityRecord(line[0], tok);
      return false;
    case '<':
      openSection(tok);
      return false;
    case '>':
    case '}':
      closeLevel(line[0]);
      return false;
    case '{':
      return enterBlock(tok);
    case 'X':
      crossReference(tok);
      return false;
    case 'T':
      entityTypeLine(tok);
      return false;
    case 'A':
      attributeDeclLine(tok);
      return false;
    case 'R':
      relshipDeclLine(tok);
      return false;
    case 't':
    case 'r':
    case 'a':
      defineLine(line[0], line, tok);
      return false;
    default:
      vdsCursor.lineMessage = "command not found";
      return false;
  }
}

void logLineError(const char* text) {
  vtiLogAppend("Error in line %d: %s: %.70s\n", load.lineNumber, vdsCursor.lineMessage, text);
}

// The first 70 characters of a line as read, for its error line.
void copyLineText(char* out, const char* line, size_t length) {
  size_t n = length < 70 ? length : 70;
  std::memcpy(out, line, n);
  out[n] = '\0';
}

// The context of the newest queued relationship, for the next one to share.
// A context is carved before the first record that uses it, so it lies in
// that record's chunk or an older one: the resolve pass, which gives chunks
// back newest first, passes every record that uses it before it goes.
const DelayedContext* lastDelayedContext = nullptr;

const DelayedContext* delayedContext(EntityRecord* type, EntityRecord* section) {
  const DelayedContext* c = lastDelayedContext;
  if (c && c->type == type && c->section == section && c->container == vdsCursor.container &&
      c->lastSection == vdsCursor.lastSection)
    return c;
  auto* made = static_cast<DelayedContext*>(vdsDelayedAlloc(sizeof(DelayedContext)));
  *made = {type, section, vdsCursor.container, vdsCursor.lastSection};
  return lastDelayedContext = made;
}

// A queued relationship and the copies of its texts, in one allocation.
DelayedRelship* newDelayed(const char* sourceName, const char* targetName, const char* attrText) {
  size_t lengths[3] = {0, 0, 0};
  const char* texts[3] = {sourceName, targetName, attrText};
  size_t size = offsetof(DelayedRelship, firstText);
  uint8_t given = 0;
  for (int i = 0; i < 3; ++i)
    if (texts[i]) {
      size += (lengths[i] = std::strlen(texts[i]) + 1);
      given |= uint8_t(1 << i);
    }
  auto* d = static_cast<DelayedRelship*>(vdsDelayedAlloc(std::max(size, sizeof(DelayedRelship))));
  d->texts = given;
  char* at = reinterpret_cast<char*>(d) + offsetof(DelayedRelship, firstText);
  for (int i = 0; i < 3; ++i)
    if (texts[i]) {
      std::memcpy(at, texts[i], lengths[i]);
      at += lengths[i];
    }
  return d;
}

// The bucket a queued relationship's end will be looked up in, or -1 when
// the end is known already.
int delayedBucket(const DelayedRelship* d, int end) {
  const EntityRecord* known = end == 0 ? d->source : d->target;
  const char* name = vdsDelayedText(d, end);
  return known || !name ? -1 : NamePrefetch::bucketOf(name, std::strlen(name));
}

void dropDelayedQueue() {
  vdsLoader.delayed = nullptr;
  lastDelayedContext = nullptr;
  vdsDelayedReleaseNewerThan(nullptr);
}

void startRoot() {
  vdsLoader.rootSection = vdsSchema.RelshipType;
  vdsLoader.rootSubSections = vdsNewList();
  vdsLoader.rootCrossSections = vdsNewList();
  std::memset(&vdsLoader.defines, 0, sizeof vdsLoader.defines);
  dropDelayedQueue();
}

bool isTouched(ElistNode* cell) {
  for (ElistNode* c : load.touched)
    if (c == cell) return true;
  return false;
}

// Skips the lines of a block up to its matching "}" (counting "{" and "}" at
// the start of lines), or to the end of the data.
template <typename NextLine>
void skipBlock(NextLine&& nextLine) {
  int first = load.lineNumber;
  int depth = 1;
  char* line;
  while (depth > 0 && nextLine(&line)) {
    if (line[0] == '{') ++depth;
    if (line[0] == '}') --depth;
  }
  vtiLogAppend("Skipping lines %d to %d\n", first, load.lineNumber);
}

}  // namespace

const char* vdsDelayedText(const DelayedRelship* d, int which) {
  if (!(d->texts >> which & 1)) return nullptr;
  const char* at = reinterpret_cast<const char*>(d) + offsetof(DelayedRelship, firstText);
  for (int i = 0; i < which; ++i)
    if (d->texts >> i & 1) at += std::strlen(at) + 1;
  return at;
}

void vdsLoadRelship(int mode, EntityRecord* type, uintptr_t line, const char* attrText, char* sourceName,
                    EntityRecord* source, char* targetName, EntityRecord* target, EntityRecord* section,
                    uint32_t threshold, bool global) {
  // The type table's row, when the type is numbered; a type made since the
  // tables were last built has its links read from its record.
  const RelshipInfoRow* row = vdsRelshipRow(type);
  Elist domain = row ? row->domain : avList(vdsGetAttr(type, vdsSchema.Domain));
  Elist range = row ? row->range : avList(vdsGetAttr(type, vdsSchema.Range));
  const char* sourceMessage = nullptr;
  const char* targetMessage = nullptr;
  if (!source) {
    vdsCursor.resolverMessage = nullptr;
    source = vdsResolveName(sourceName, domain, nullptr, false, true, section, threshold, global);
    sourceMessage = vdsCursor.resolverMessage;
  }
  if (!target) {
    vdsCursor.resolverMessage = nullptr;
    target = vdsResolveName(targetName, range, nullptr, false, true, section, threshold, global);
    targetMessage = vdsCursor.resolverMessage;
  }
  bool sourceOk = vdsIsRecord(source) && !entIsAlias(source);
  bool targetOk = vdsIsRecord(target) && !entIsAlias(target);
  if (!sourceOk || !targetOk) {
    if (mode == 1 && vdsLoader.resolveLater) {
      const DelayedContext* context = delayedContext(type, section);
      DelayedRelship* d = newDelayed(sourceName, targetName, attrText);
      d->context = context;
      d->source = sourceOk ? source : nullptr;
      d->target = targetOk ? target : nullptr;
      d->next = vdsLoader.delayed;
      vdsLoader.delayed = d;
      vtiLogAppend("Delayed processing relship %" PRIxPTR " from %s to %s in line %d (dot=%" PRIxPTR
                   ",ref2=%" PRIxPTR ")\n",
                   uintptr_t(type), orNull(sourceName), orNull(targetName), load.lineNumber, uintptr_t(section),
                   uintptr_t(vdsCursor.lastSection));
    } else if (!sourceOk) {
      vtiLogAppend("Error: source entity %s not found in relship %" PRIxPTR " - %s\n", orNull(sourceName), line,
                   orNull(sourceMessage));
    } else {
      vtiLogAppend("Error: target entity %s not found in relship %" PRIxPTR " - %s\n", orNull(targetName), line,
                   orNull(targetMessage));
    }
    return;
  }

  ElistNode* cell = vdsMkRelship(type, source, target);
  if (!attrText || !cell || !row) return;
  // The position attribute; cells of a type with one are three-word cells.
  EntityRecord* attr = avEntity(row->hasAttr);
  if (!vdsIsRecord(attr)) return;
  auto* pair = static_cast<PairNode*>(cell);
  char* current = const_cast<char*>(avString(vdsPairGet(pair, attr)));
  if (!(vtiOptionFlags & 1) && vdsNameMatches(attrText, current) && !isTouched(cell)) {
    vtiLogAppend("Dropping duplicate relship pRel=%s pSource=%s pTarget=%s attr=%s\n", nameOf(type), nameOf(source),
                 nameOf(target), attrText);
    return;
  }
  char* grown = MkStringAppend(current, attrText);
  if (!grown) {
    vtiLogAppend("Error: invalid rel attr pRel=%s attr=%s pSource=%s pTarget=%s relinst=%" PRIxPTR
                 " curval=%" PRIxPTR "/%.20s\n",
                 nameOf(type), attrText, nameOf(source), nameOf(target), uintptr_t(cell), uintptr_t(current),
                 orNull(current));
    grown = MkStringCopy(attrText);
  }
  vdsPairPut(pair, attr, avFromPtr(grown));
  load.touched.push_back(cell);
}

namespace {

bool definesEmpty() {
  const DefineTables& d = vdsLoader.defines;
  for (int i = 0; i < 256; ++i)
    if (d.relships[i] || d.attributes[i] || d.entityTypes[i]) return false;
  return true;
}

// The first line of the file that does something: its first two bytes, or
// NUL for a file without one.
std::pair<char, char> firstActiveLine(int fd) {
  char text[4096];
  ssize_t n = pread(fd, text, sizeof text, 0);
  for (ssize_t i = 0; i < n;) {
    char c = text[i];
    if (!std::strchr("\r\n#:NZ", c)) return {c, i + 1 < n ? text[i + 1] : '\0'};
    while (i < n && text[i] != '\n') ++i;
    ++i;
  }
  return {'\0', '\0'};
}

// After a project restore the schema's records are there but its letters
// are not (a project file does not hold them). A file that neither opens the
// schema section nor defines letters itself would then lose every record;
// it is refused before any line can change the repository.
bool lettersMissing(int fd) {
  if (!definesEmpty() || !vdsFirstCell(listAttr(vdsSchema.EntityType, vdsSchema.InSection))) return false;
  auto [c, next] = firstActiveLine(fd);
  return c != '\0' && !(c == '<' && next == '$') && !std::strchr("TARtar", c);
}

}  // namespace

void vdsLoadVdb(const char* path, bool resolveLater, int skipCount, char** skipPatterns, VdsProgressFn progress) {
  vdsLoader.refusal = nullptr;
  LineReader reader;
  reader.fd = open(path, O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (reader.fd >= 0 && (fstat(reader.fd, &st) != 0 || S_ISDIR(st.st_mode))) {
    close(reader.fd);
    reader.fd = -1;
  }
  load.generation = vdsRaiseGeneration(1);
  if (reader.fd < 0) {
    vtiLogAppend("#### Cannot load file %s, inaccessible ####\n", path);
    return;
  }
  vtiLogAppend("--- Loading VDB file %s ---\n", path);
  vdsLoader.resolveLater = resolveLater;
  // A load keeps lists in records, sections and its own tables all through
  // the file: a release after it could free none of its cells.
  EndListHeapMark();
  if (!vdsLoader.rootSection) startRoot();
  if (lettersMissing(reader.fd)) {
    vdsLoader.refusal = "the schema's letters are not defined: load the schema file first";
    vtiLogAppend("#### Cannot load file %s: %s ####\n", path, vdsLoader.refusal);
    close(reader.fd);
    return;
  }

  vdsCursor.previous = vdsCursor.container = vdsCursor.lastSection = vdsCursor.lastOpened = nullptr;
  vdsCursor.schemaMode = false;
  load.counter = load.generation - 1;
  load.highest = load.counter;
  load.depth = 0;
  load.frames[0] = {vdsLoader.rootSection, vdsLoader.rootSubSections, vdsLoader.rootCrossSections, nullptr,
                    load.counter};
  stamp(vdsLoader.rootSection);
  load.lineNumber = 0;
  load.skipCount = skipCount;
  load.skipPatterns = skipPatterns;
  load.touched.clear();
  load.touched.reserve(1000);
  load.schemaAgain = false;

  uint64_t total = 0;
  uint64_t nextProgress = kProgressStep;
  auto account = [&](size_t consumed) {
    total += consumed;
    if (progress && total >= nextProgress) {
      progress(int32_t(nextProgress));
      nextProgress += kProgressStep;
    }
  };
  auto nextLine = [&](char** line) {
    size_t length, consumed;
    if (!reader.next(line, &length, &consumed)) return false;
    ++load.lineNumber;
    account(consumed);
    return true;
  };

  char lineText[72];
  char* line;
  size_t length, consumed;
  NameLookAhead lookAhead;
  while (reader.next(&line, &length, &consumed)) {
    ++load.lineNumber;
    lookAhead.step(reader);
    // Carriage returns of CR LF line ends are not part of the line.
    size_t textLength = length;
    while (textLength > 0 && line[textLength - 1] == '\r') line[--textLength] = '\0';
    copyLineText(lineText, line, textLength);
    vdsCursor.lineMessage = nullptr;
    bool skip = false;
    if (std::memchr(line, '\0', textLength)) {
      vdsCursor.lineMessage = "NUL character in line";
    } else if (textLength > 0) {
      skip = processLine(line);
    }
    if (vdsCursor.lineMessage) logLineError(lineText);
    account(consumed);
    if (skip) skipBlock(nextLine);
  }

  close(reader.fd);
  load.touched.clear();
  load.touched.shrink_to_fit();
  vtiLogAppend("End of file processing, total lines: %d\n", load.lineNumber + 1);
  vdsVarFuncType = vdsFindByName("VarFunc", typesIn(vdsSchema.entityTypes));
  vdsHasTypeRelship = vdsFindByName("HasType", typesIn(vdsSchema.relshipTypes));
  retireStamps(load.highest);
}

void vdsResolveRelships() {
  if (!vdsLoader.delayed) return;
  EndListHeapMark();
  uint32_t G = vdsRaiseGeneration(1);
  if (vdsIsRecord(vdsLoader.rootSection)) entSetStamp(vdsLoader.rootSection, G);
  load.touched.clear();
  load.lineNumber = 0;

  DelayedRelship* d = vdsLoader.delayed;
  vdsLoader.delayed = nullptr;
  lastDelayedContext = nullptr;
  // The lookups of the relationships a few places down the queue are started
  // early (loader_lookahead.h); `ahead` is the next one to start.
  NamePrefetch stages;
  DelayedRelship* ahead = d;
  auto pushAhead = [&] {
    stages.push(delayedBucket(ahead, 0), delayedBucket(ahead, 1));
    ahead = ahead->next;
  };
  for (int n = 0; n < NamePrefetch::kDistance && ahead; ++n) pushAhead();
  while (d) {
    // The records newer than this one are done with.
    vdsDelayedReleaseNewerThan(d);
    DelayedRelship* next = d->next;
    if (ahead) pushAhead();
    const DelayedContext& c = *d->context;
    vtiLogAppend("Resolving relship record %" PRIxPTR " for rel %" PRIxPTR " from %" PRIxPTR " to %" PRIxPTR
                 " (dot=%" PRIxPTR ", ref=%" PRIxPTR ", ref2=%" PRIxPTR ")\n",
                 uintptr_t(d), uintptr_t(c.type), uintptr_t(d->source), uintptr_t(d->target), uintptr_t(c.section),
                 uintptr_t(c.container), uintptr_t(c.lastSection));
    if (vdsIsRecord(c.type) && vdsIsRecord(c.section)) {
      bool lastOk = vdsIsRecord(c.lastSection);
      if (lastOk) entSetStamp(c.lastSection, G + 2);
      entSetStamp(c.section, G + 1);
      if (vdsIsRecord(c.container)) vdsCursor.container = c.container;
      // The copies are writable: they live in the queue's own chunks.
      vdsLoadRelship(2, c.type, uintptr_t(d), vdsDelayedText(d, 2), const_cast<char*>(vdsDelayedText(d, 0)),
                     d->source, const_cast<char*>(vdsDelayedText(d, 1)), d->target, c.section, G, true);
      if (lastOk) entSetStamp(c.lastSection, 0);
      entSetStamp(c.section, 0);
    }
    d = next;
  }
  vdsDelayedReleaseNewerThan(nullptr);
  load.touched.clear();
  load.touched.shrink_to_fit();
  retireStamps(G + 2);
}

void vdsDeleteSectionContents(EntityRecord* section, int pass) {
  // Sub-sections first, then the section itself. Sub-section lists can form
  // cycles across loads, so each section is visited once per pass.
  struct Item {
    EntityRecord* section;
    bool expanded;
  };
  std::vector<Item> stack{{section, false}};
  std::unordered_set<EntityRecord*> visited{section};
  while (!stack.empty()) {
    Item& top = stack.back();
    EntityRecord* s = top.section;
    if (!top.expanded) {
      top.expanded = true;
      std::vector<EntityRecord*> subs;
      for (ElistNode* c = vdsFirstCell(listAttr(s, vdsSchema.SubSections)); c; c = c->next)
        if (vdsIsRecord(c->entity) && c->entity != s && visited.insert(c->entity).second) subs.push_back(c->entity);
      // Pushed in reverse so that they are handled in list order.
      for (auto it = subs.rbegin(); it != subs.rend(); ++it) stack.push_back({*it, false});
      continue;
    }
    stack.pop_back();
    Elist inSection = listAttr(s, vdsSchema.InSection);
    Elist subSections = listAttr(s, vdsSchema.SubSections);
    for (ElistNode** link = inSection; link && *link;) {
      EntityRecord* e = (*link)->entity;
      if (vdsIsRecord(e) && vdsTryDelEntity(e, pass == 1)) {
        vdsRemove(e, subSections);
        vdsRemoveNext(link);
      } else {
        link = &(*link)->next;
      }
    }
  }
}

void vdsDeleteSection(EntityRecord* section) {
  vdsDeleteSectionContents(section, 1);
  vdsDeleteSectionContents(section, 2);
}

void vdsLoaderInit() {
  trcControl(kTrcOffInit);
  vdsSetTokenClasses();
  static bool slotSaveReady = false;
  if (!slotSaveReady) {
    vdsMarkSlotSaveInit(&vdsTraversalSlot);
    slotSaveReady = true;
  }
}

void vdsLoaderReset() {
  vdsLoader.rootSection = nullptr;
  dropDelayedQueue();
}
