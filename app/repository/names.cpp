// Entity names and paths (see names.h).
//
// Name forms are told apart by their first character. Paths are walked one
// component at a time, each looked up inside the first entity found for the
// one before; in relative mode only the last two components are used at
// first, and the full parent path only when that leaves several candidates.
// Between namesakes, vdsResolveName prefers the entity loaded in the most
// recently opened or most deeply nested section (the highest section stamp
// at or above the caller's threshold). Texts are cut in place and restored.
#include "names.h"

#include <charconv>
#include <cinttypes>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "aliases.h"
#include "fatal.h"
#include "globals.h"

VdsCursor vdsCursor = {};
EntityRecord* vdsVarFuncType = nullptr;
EntityRecord* vdsHasTypeRelship = nullptr;

namespace {

// "ambiguous entity name: %.70s" needs a buffer that outlives the call.
char ambiguousMessage[128];

bool isEmpty(Elist list) { return !list || !*list; }

// Copies the members that pass into a new list.
template <typename Keep>
Elist keepMembers(Elist list, Keep keep) {
  Elist kept = vdsNewList();
  ElistNode** tail = kept;
  for (ElistNode* c = vdsFirstCell(list); c; c = c->next) {
    if (!c->entity || !keep(c->entity)) continue;
    ElistNode* cell = MkList();
    cell->next = nullptr;
    cell->entity = c->entity;
    *tail = cell;
    tail = &cell->next;
  }
  return kept;
}

bool hasGlobalMark(const EntityRecord* e) { return (entFlags(e) & kFlagGlobalMark) != 0; }

bool hasAliases(const EntityRecord* e) { return vdsFirstAlias(e) != nullptr; }

// Related in either direction: t is a kind of X, or X a kind of t.
bool typeRelated(const EntityRecord* t, const EntityRecord* X) {
  return vdsTypeIsKindOf(t, X) || vdsTypeIsKindOf(X, t);
}

bool typeRelatedToAny(const EntityRecord* t, Elist types) {
  for (ElistNode* c = vdsFirstCell(types); c; c = c->next)
    if (typeRelated(t, c->entity)) return true;
  return false;
}

// Step 7 of vdsGetEName: the type filter.
Elist filterByTypes(Elist result, Elist types) {
  if (isEmpty(types) || isEmpty(result)) return result;
  if (!(*result)->next) {
    if (typeRelatedToAny((*result)->entity->type, types)) return result;
    vdsDropList(result);
    return nullptr;
  }
  Elist kept = keepMembers(result, [types](EntityRecord* e) { return typeRelatedToAny(e->type, types); });
  vdsDropList(result);
  return kept;
}

// 1 when `next` (the component after a "/", cut at its own "/") names
// something inside `container`.
bool holdsNext(EntityRecord* container, char* next, bool loose) {
  char* slash = std::strchr(next, '/');
  if (slash) *slash = '\0';
  Elist found = vdsGetEName(next, nullptr, nullptr, container, loose && !slash, false);
  if (slash) *slash = '/';
  bool holds = !isEmpty(found);
  vdsDropList(found);
  return holds;
}

// The container a middle component leads to when it names several entities.
// A path's first components are directory names, and on this platform they
// are plain words ("root", "tmp", "home") that a variable or macro of the
// analysed code may share: only namesakes that hold the next component are
// candidates. When that leaves one, the path is not ambiguous; otherwise the
// first entity is taken and the line is told.
EntityRecord* chooseContainer(Elist found, char* next, bool loose) {
  EntityRecord* only = nullptr;
  for (ElistNode* c = *found; c; c = c->next) {
    if (!holdsNext(c->entity, next, loose)) continue;
    if (only) {
      only = nullptr;
      break;
    }
    only = c->entity;
  }
  if (only) return only;
  vdsCursor.lineMessage = "Ambiguous pathname";
  return (*found)->entity;
}

// A path of one component from the root ("/n", the container of "/n/x")
// names a scope of the analysed code, a namespace or a class; a directory
// or file is named by its full path. A directory that shares its name with
// a namespace ("foo/include/foo/e.h" declaring namespace foo) is therefore
// no candidate while something else answers to the name. (Longer paths
// through directories, "/a/b/f", go on in the namesake that holds the next
// component: chooseContainer.)
Elist withoutFileTreeEntries(Elist found) {
  if (isEmpty(found) || !(*found)->next) return found;
  auto scopeLike = [](EntityRecord* e) {
    return !vdsIsKindOf(e, vdsSchema.Directory) && !vdsIsKindOf(e, vdsSchema.File);
  };
  Elist kept = keepMembers(found, scopeLike);
  if (isEmpty(kept)) {
    vdsDropList(kept);
    return found;
  }
  vdsDropList(found);
  return kept;
}

// Walks a path ("a/b/c") component by component from `start`.
Elist walkPath(char* path, EntityRecord* start, bool loose) {
  EntityRecord* container = start;
  char* component = path;
  for (;;) {
    char* slash = std::strchr(component, '/');
    bool last = slash == nullptr;
    if (slash) *slash = '\0';
    Elist found = vdsGetEName(component, nullptr, nullptr, container, last && loose, false);
    if (!start && last && component == path && component[0] != '#') found = withoutFileTreeEntries(found);
    if (slash) *slash = '/';
    if (last) return found;
    if (isEmpty(found)) {
      container = nullptr;
    } else {
      container = (*found)->next ? chooseContainer(found, slash + 1, loose) : (*found)->entity;
    }
    vdsDropList(found);
    component = slash + 1;
  }
}

bool hasContainerIn(const EntityRecord* e, Elist parents) {
  for (ElistNode* c = e->containedIn; c; c = c->next)
    for (ElistNode* p = vdsFirstCell(parents); p; p = p->next)
      if (p->entity == c->entity) return true;
  return false;
}

// "/" path in relative mode: the last component's entities whose container
// bears the previous component's name, checked against the parent path only
// when that leaves more than one.
Elist relativePath(char* name, EntityRecord* section, EntityRecord* container, bool loose) {
  char* lastSlash = std::strrchr(name, '/');
  if (lastSlash == name) return vdsGet(name + 1, nullptr, nullptr, false, nullptr);

  char* prevSlash = lastSlash - 1;
  while (prevSlash > name && *prevSlash != '/') --prevSlash;
  char* parentName = prevSlash + 1;
  *lastSlash = '\0';
  Elist candidates = vdsGet(lastSlash + 1, nullptr, nullptr, false, parentName);
  if (candidates && *candidates && (*candidates)->next) {
    Elist parents = vdsGetEName(name, section, nullptr, container, loose, false);
    Elist kept = keepMembers(candidates, [parents](EntityRecord* e) { return hasContainerIn(e, parents); });
    vdsDropList(parents);
    vdsDropList(candidates);
    candidates = kept;
  }
  *lastSlash = '/';
  return candidates;
}

// "!T!N" and "!N" while a schema section is open.
Elist schemaName(char* name, EntityRecord* container, bool loose) {
  char* second = vdsFindChar(name + 1, '!');
  if (second && *second == '!') {
    *second = '\0';
    Elist types = vdsGet(name + 1, vdsSchema.entityTypes, nullptr, false, nullptr);
    *second = '!';
    // A type name that names no entity type finds nothing (rather than every
    // ordinary entity of that name).
    if (isEmpty(types)) return nullptr;
    Elist found = vdsGet(second + 1, types, container, loose, nullptr);
    vdsDropList(types);
    return found;
  }
  return vdsGet(name + 1, vdsSchema.entityTypes, container, loose, nullptr);
}

// The first member of a list that carries the global mark (and, with
// `noAliases`, has no alias).
EntityRecord* firstGlobal(Elist list, bool noAliases) {
  for (ElistNode* c = vdsFirstCell(list); c; c = c->next)
    if (c->entity && hasGlobalMark(c->entity) && !(noAliases && hasAliases(c->entity))) return c->entity;
  return nullptr;
}

// The stamp of the section an entity lies in. A C tag declared inside another
// tag's body ("struct outer { struct in { ... } *p; }") belongs to the file
// but lies in the outer tag's block, which is closed, and so unstamped, by the
// time a function names its members: such a closed block counts with the
// stamp of the nearest open section around it.
uint32_t sectionStampAround(const EntityRecord* a) {
  int depth = 0;
  for (const EntityRecord* s = a->section; s && depth < 64; s = s->section, ++depth) {
    uint32_t t = entStamp(s);
    if (t != 0) return t;
  }
  return 0;
}

// Step 4d of vdsResolveName: climb k levels and take the entity whose
// ancestor lies in the most recent section.
EntityRecord* byAncestorSection(Elist list, int levels, uint32_t threshold) {
  EntityRecord* best = nullptr;
  uint64_t bestStamp = uint64_t(threshold) == 0 ? 0 : uint64_t(threshold) - 1;
  for (ElistNode* c = vdsFirstCell(list); c; c = c->next) {
    EntityRecord* a = c->entity;
    for (int i = 0; i < levels && a; ++i) a = a->containedIn ? a->containedIn->entity : nullptr;
    if (!a || !a->section) continue;
    uint32_t t = sectionStampAround(a);
    if (t != 0 && t > bestStamp) {
      bestStamp = t;
      best = c->entity;
    }
  }
  return best;
}

int64_t parseLeadingInteger(const char*& p) {
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  uint64_t n = 0;
  while (*p >= '0' && *p <= '9') n = n * 10 + uint64_t(*p++ - '0');  // wraps, never overflows
  return negative ? int64_t(0 - n) : int64_t(n);
}

float parseFloat(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '+') ++p;
  float value = 0;
  std::from_chars(p, p + std::strlen(p), value);
  return value;
}

const char* shownOrDots(const EntityRecord* e) { return vdsIsRecord(e) ? vdsShownName(e) : "./."; }

int32_t scopeOf(EntityRecord* e) { return int32_t(avToInt(vdsGetAttr(e, vdsSchema.Scope))); }
bool isMember(EntityRecord* e) { return (scopeOf(e) & 112) != 0; }
bool isFileLevel(EntityRecord* e) { return scopeOf(e) < 4; }

bool containsOrDeclares(EntityRecord* owner, EntityRecord* e) {
  return vdsAttrIsIn(vdsSchema.Contains, owner, e) || vdsAttrIsIn(vdsSchema.Declares, owner, e);
}

// What vdsResolveName's choice reads of the name it looked up.
struct LookedUpName {
  const char* text;
  bool explicitPath;   // begins with "/" or "./" (also "^/" and "|/")
  bool rootPath;       // begins with "/"
  bool hashName;       // begins with "#"
  int furtherSlashes;  // "/" after the first character of a root path
  char lastInitial;    // first character of the last component
};

// Steps 3 and 4 of vdsResolveName: the one entity among those a name means.
EntityRecord* chooseAmong(Elist found, const LookedUpName& n, bool create, uint32_t threshold, bool global) {
  if (!(*found)->next) {
    EntityRecord* e = (*found)->entity;
    if (n.explicitPath) return e;
    if (global && hasGlobalMark(e)) return e;
    if (e->section && entStamp(e->section) >= threshold) return e;
    if (hasGlobalMark(e) && e->section && e->section->section && entStamp(e->section->section) >= threshold)
      return e;
    if (create) return nullptr;
    vdsCursor.resolverMessage = "single entity not in nested sections";
    return e;
  }

  if (n.rootPath && n.furtherSlashes == 0 && global) {
    if (EntityRecord* g = firstGlobal(found, false)) return g;
  }

  // The winner and the stand-in each keep the highest stamp of their own
  // kind.
  int64_t highest = int64_t(threshold) - 1;
  int64_t highestStandIn = highest;
  EntityRecord* winner = nullptr;
  EntityRecord* candidate = nullptr;
  for (ElistNode* c = *found; c; c = c->next) {
    EntityRecord* e = c->entity;
    if (!e || !e->section) continue;
    int64_t t = entStamp(e->section);
    if (t == 0) continue;
    // An entity that answers to the name as the plain name beside its
    // written one (a macro "m@3" shown as "m", a tag "#config" shown as
    // "config") only stands in when nothing else is found, so it never makes
    // a winner ambiguous, nor does its stamp outbid one: otherwise a variable
    // and a macro of one name would be ambiguous or not depending on which of
    // the two was loaded first, and a static variable whose file also
    // defines a tag of its name would lose to the namesake variable of a file
    // loaded before.
    bool standIn = hasAliases(e) && vdsShownName(e)[0] == n.lastInitial;
    if (standIn) {
      if (!(candidate && t <= highestStandIn)) candidate = e;
      if (t > highestStandIn) highestStandIn = t;
      continue;
    }
    if (winner && t <= highest) {
      if (t == highest) {
        std::snprintf(ambiguousMessage, sizeof ambiguousMessage, "ambiguous entity name: %.70s", n.text);
        vdsCursor.lineMessage = ambiguousMessage;
      }
    } else {
      winner = e;
    }
    if (t > highest) highest = t;
  }
  if (winner) return winner;
  if (global) {
    if (EntityRecord* g = firstGlobal(found, !n.hashName)) return g;
  }
  if (candidate) return candidate;

  if (n.rootPath && n.furtherSlashes > 0) {
    if (EntityRecord* e = byAncestorSection(found, n.furtherSlashes, threshold)) return e;
    vdsCursor.resolverMessage = "multiple entities but no containers in sections";
    return nullptr;
  }
  vdsCursor.resolverMessage =
      n.rootPath ? "multiple entities but no containers in sections" : "multiple entities but none in sections or possible";
  return nullptr;
}

}  // namespace

void vdsDropList(Elist list) {
  if (!list || list == vdsAllList()) return;
  vdsFreeCells(list);
  // The list word is the header cell's first word (see vdsNewList).
  static_assert(offsetof(ElistNode, next) == 0, "a list word is its header cell");
  FreeList(reinterpret_cast<ElistNode*>(list));
}

bool vdsTypeIsKindOf(const EntityRecord* t, const EntityRecord* X) {
  if (!t || !X) return false;
  if (t == X) return true;
  if (!vdsIsRecord(t) || !vdsIsRecord(X)) return false;
  if (t->type != vdsSchema.EntityType || X->type != vdsSchema.EntityType) return false;
  uint32_t a = entStamp(t), b = entStamp(X);
  if (a >= uint32_t(vdsEntityTypeCount) || b >= uint32_t(vdsEntityTypeCount)) return false;
  return SubtypeMatrix[a][b] != 0;
}

char* vdsFindChar(char* s, int c) {
  if (!s) return nullptr;
  if (*s == char(c)) return c ? s : nullptr;
  for (char* p = s; *p; ++p) {
    if (*p == '\\') {
      if (!p[1]) return nullptr;
      ++p;
      continue;
    }
    if (*p == char(c) || *p == ' ') return p;
  }
  return nullptr;
}

Elist vdsGetEName(char* name, EntityRecord* section, Elist types, EntityRecord* container, bool loose,
                  bool relative) {
  if (!name) return nullptr;
  Elist result;
  if (name[0] == '!' && vdsCursor.schemaMode) return schemaName(name, container, loose);
  if (name[0] == '*' && name[1] == '\0' && !isEmpty(types)) {
    result = vdsCopyList(vdsAllList());
  } else if (name[0] == '.' && name[1] == '\0') {
    if (!section) return nullptr;
    result = vdsInsert(section, vdsNewList());
  } else if (name[0] == '.' && name[1] == '/') {
    result = walkPath(name + 2, section, loose);
  } else if (name[0] == '/' && relative) {
    result = relativePath(name, section, container, loose);
  } else if (name[0] == '/') {
    result = walkPath(name + 1, container, loose);
  } else {
    result = vdsGet(name, nullptr, container, loose, nullptr);
  }
  return filterByTypes(result, types);
}

EntityRecord* vdsResolveName(char* name, Elist types, EntityRecord* container, bool create, bool relative,
                             EntityRecord* section, uint32_t threshold, bool global) {
  if (!name || !*name) {
    vdsCursor.resolverMessage = "no entity for name";
    return nullptr;
  }
  if (name[1] == '\0') {
    switch (name[0]) {
      case '.': return section;
      case '@': return vdsCursor.previous;
      case '^': return vdsCursor.container;
      case '|': return vdsCursor.lastSection;
      default: break;
    }
  }

  // "^/path" and "|/path" are "./path" from "^" or "|". The first character
  // is swapped for "." while the path is looked up.
  char first = name[0];
  EntityRecord* base = section;
  if ((first == '^' || first == '|') && name[1] == '/' && name[2]) {
    base = first == '^' ? vdsCursor.container : vdsCursor.lastSection;
    relative = false;
    name[0] = '.';
  }
  Elist found = vdsGetEName(name, base, types, container, create, relative);
  LookedUpName looked{name, name[0] == '/' || (name[0] == '.' && name[1] == '/'), first == '/', name[0] == '#', 0,
                      0};
  const char* slash = std::strrchr(name, '/');
  looked.lastInitial = slash ? slash[1] : name[0];
  if (looked.rootPath)
    for (const char* p = name + 1; *p; ++p) looked.furtherSlashes += *p == '/';
  name[0] = first;

  if (isEmpty(found)) {
    vdsCursor.resolverMessage = "no entity for name";
    vdsDropList(found);
    return nullptr;
  }
  EntityRecord* result = chooseAmong(found, looked, create, threshold, global);
  vdsDropList(found);
  return result;
}

void vdsSplitPrefix(char* name, char** prefix, char** rest) {
  bool hasPrefixForm = name[0] == '/' || ((name[0] == '.' || name[0] == '^' || name[0] == '|') && name[1]);
  if (!hasPrefixForm) {
    *prefix = nullptr;
    *rest = name;
    return;
  }
  char* slash = std::strrchr(name + 1, '/');
  // A part ending in "#n/" belongs to a function's written name: the split
  // goes at the "/" before it.
  if (slash && slash - name >= 2 && slash[-2] == '#' && slash[-1] == 'n') {
    char* p = slash - 1;
    while (p > name && *p != '/') --p;
    slash = p > name ? p : nullptr;
  }
  if (slash) {
    *slash = '\0';
    *prefix = name;
    *rest = slash + 1;
  } else {
    *prefix = nullptr;
    *rest = name + 1;
  }
}

EntityRecord* vdsMkEntityIn(EntityRecord* type, const char* name, char** names, int last) {
  if (last < 0) return vdsMkEntity(type, name);
  const char* own = names[last];
  if (own[0] == '@') ++own;
  EntityRecord* e = vdsMkEntity(type, own);
  vdsAddAlias(e, name);
  for (int i = last - 1; i >= 0; --i) vdsAddAlias(e, names[i]);
  return e;
}

void vdsAddNameAliases(EntityRecord* e, char** names, int count) {
  if (hasAliases(e)) return;
  for (int i = count - 1; i >= 0; --i)
    if (std::strcmp(names[i], vdsShownName(e)) != 0) vdsAddAlias(e, names[i]);
}

int vdsNameMatches(const char* word, const char* list) {
  if (!list || !*list || !word) return 0;
  size_t n = std::strlen(word);
  if (std::strcmp(list, word) == 0) return 1;
  if (std::strncmp(list, word, n) == 0 && list[n] == ' ') return 1;
  for (const char* p = std::strchr(list, ' '); p; p = std::strchr(p + 1, ' ')) {
    if (std::strncmp(p + 1, word, n) == 0 && (p[1 + n] == ' ' || p[1 + n] == '\0')) return 1;
  }
  return 0;
}

AttrValue vdsParseAttrValue(EntityRecord* attr, char* text, EntityRecord* section) {
  int64_t kind = vdsIsRecord(attr) ? avToInt(vdsGetAttr(attr, vdsSchema.AttributeType)) : 2;
  switch (kind) {
    case 0: {
      Elist found = vdsGetEName(text, section, nullptr, nullptr, false, false);
      AttrValue v = !isEmpty(found) && !(*found)->next ? avFromPtr((*found)->entity) : 0;
      vdsDropList(found);
      return v;
    }
    case 1:
      return avFloat(parseFloat(text));
    case 2: {
      // Integers are 32-bit in the stored form: the text is read as 64 bits,
      // then 2n+1 is formed modulo 2^32 and sign-extended.
      const char* p = text;
      uint32_t n = uint32_t(parseLeadingInteger(p));
      if (attr == vdsSchema.LineNumber) {
        if (const char* dot = std::strchr(text, '.')) {
          const char* q = dot + 1;
          n += uint32_t(parseLeadingInteger(q)) << 20;
        }
      }
      uint32_t tagged = n * 2u + 1u;
      return AttrValue(int64_t(int32_t(tagged)));
    }
    case 3:
      return avFromPtr(MkStringCopy(text));
    default:
      return 0;
  }
}

int vdsIsEnclosedIn(EntityRecord* e, EntityRecord* c, int depth) {
  if (!c || depth < 1 || !vdsIsRecord(e)) return 0;
  for (ElistNode* x = e->containedIn; x; x = x->next)
    if (x->entity == c || vdsIsEnclosedIn(x->entity, c, depth - 1)) return 1;
  Elist declarers = avList(vdsGetAttr(e, vdsSchema.DeclaresInverse));
  for (ElistNode* x = vdsFirstCell(declarers); x; x = x->next)
    if (x->entity == c || vdsIsEnclosedIn(x->entity, c, depth - 1)) return 1;
  return 0;
}

EntityRecord* vdsGetDFIEntity(const char* path, EntityRecord* function, EntityRecord* file, const char* object) {
  if (!object) object = "";
  std::string text = path ? path : "";
  const char* start = text.c_str();
  if (*start == '/') ++start;

  // 1. Candidates, narrowed by each component to those contained in one of
  // the previous component's candidates.
  std::vector<EntityRecord*> candidates, previous;
  candidates.reserve(10);
  std::string component;
  for (const char* p = start;;) {
    const char* slash = std::strchr(p, '/');
    component.assign(p, slash ? size_t(slash - p) : std::strlen(p));
    previous.swap(candidates);
    candidates.clear();
    for (EntityRecord* e = vdsFindByName(component.c_str(), kNonMetaType); e;
         e = vdsNextNamesake(component.c_str(), kNonMetaType, e)) {
      bool keep = previous.empty();
      for (size_t i = 0; !keep && i < previous.size(); ++i)
        keep = vdsAttrIsIn(vdsSchema.ContainsInverse, e, previous[i]) != 0;
      if (keep) candidates.push_back(e);
    }
    if (!slash) break;
    p = slash + 1;
  }

  // 2.
  if (candidates.empty()) {
    vtiLogAppend("vdsGetDFIEntity - object not found %s - function %s - file %s\n", path ? path : "",
                 shownOrDots(function), shownOrDots(file));
    return nullptr;
  }
  if (candidates.size() == 1) return candidates[0];

  // 3.
  std::vector<EntityRecord*> varFuncs;
  EntityRecord* counted = nullptr;
  int count = 0;
  for (EntityRecord* e : candidates) {
    if (!vdsIsKindOf(e, vdsVarFuncType)) continue;
    varFuncs.push_back(e);
    if (!*object || isMember(e)) {
      ++count;
      counted = e;
    }
  }
  if (count == 1) return counted;

  // 4.
  if (function) {
    for (EntityRecord* e : candidates)
      vtiLogAppend("vdsGetDFIEntity - pName=%s candcnt=%d pFunc=%" PRIxPTR " ent=%" PRIxPTR, path ? path : "",
                   count, uintptr_t(function), uintptr_t(e));
    for (EntityRecord* e : varFuncs)
      if (vdsAttrIsIn(vdsSchema.Contains, function, e)) return e;
  }

  // 5. and 6.: direct containment or declaration first, then enclosure.
  for (int pass = 0; pass < 2; ++pass) {
    auto encloses = [pass](EntityRecord* owner, EntityRecord* e) {
      return pass == 0 ? containsOrDeclares(owner, e) : vdsIsEnclosedIn(e, owner, 10) != 0;
    };
    EntityRecord* best = nullptr;
    for (EntityRecord* e : varFuncs) {
      if (function && encloses(function, e)) {
        best = e;
        if (!*object && !isMember(e)) return e;
      } else if (file && encloses(file, e)) {
        if (!(best && !isFileLevel(e))) best = e;
      }
    }
    if (!best && !*object) {
      for (EntityRecord* e : varFuncs)
        if (isFileLevel(e)) {
          best = e;
          break;
        }
    }
    if (best) return best;
  }

  // 7.
  if (*object) {
    const char* objectName = object;
    if (*objectName == '*' || *objectName == '&') ++objectName;
    EntityRecord* o = vdsFindByName(objectName, kNonMetaType);
    if (o && vdsHasTypeRelship) {
      Elist types = avList(vdsGetAttr(o, vdsHasTypeRelship));
      for (ElistNode* t = vdsFirstCell(types); t; t = t->next)
        for (EntityRecord* e : candidates)
          if (vdsAttrIsIn(vdsSchema.Contains, t->entity, e)) return e;
    }
  }

  // 8.
  vtiLogAppend("vdsGetDFIEntity - ambiguous object %s - function %s - file %s\n", path ? path : "",
               shownOrDots(function), shownOrDots(file));
  return candidates[0];
}
