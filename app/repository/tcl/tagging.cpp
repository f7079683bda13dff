// editProcProgElems: tags where program elements are declared and referred
// to in a text widget that shows one source file.
//
// Positions come from the repository: an entity's LineNumber (line in the
// low 20 bits, column above) for its declaration, and the LineNumberList
// texts ("line.column" or "line" items) that relationships carry for
// declaration occurrences and references. The tagger starts from three
// places (list 1 in mode 0, list 2 in mode 1, the file's FileRef targets in
// mode 2) and follows references of references down to a depth of 20, the
// relationship types to follow chosen by the entity's kind. Each occurrence
// found on its line gets a program-element tag "PEE<handle>_<n>" (the
// entity's handle number, so that a script can map the tag back, and a
// process-wide counter), its kind tag and, for members of list 3, "select".
//
// Source lines reach the widget through an optional line map (pairs "a b":
// from source line a on, widget line = source line + b).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "core.h"
#include "globals.h"
#include "tagging.h"
#include "trace.h"

namespace {

// ---- the line map ----

constexpr int kLineMapSize = 50000;
int32_t gLineMap[kLineMapSize];  // entry 0: the last offset
int gLineMapLength = 0;          // the widget's end line
bool gLineMapInUse = false;

uint32_t gElementCounter = 0;  // never reset

void editBuildLineMap(const EditWidget& w, const char* text) {
  std::vector<int32_t> numbers;
  for (const char* p = text; *p;) {
    if (*p == ' ' || *p == '{' || *p == '}' || *p == '\t' || *p == '\n') {
      ++p;
      continue;
    }
    numbers.push_back(editClampPosition(vtiTextToInt(p)));
    while (*p && *p != ' ' && *p != '{' && *p != '}' && *p != '\t' && *p != '\n') ++p;
  }
  // Without numbers the table keeps its old content from an earlier call; this flag is what stops
  // editMapLine from reading it.
  gLineMapInUse = !numbers.empty();
  if (!gLineMapInUse) return;
  gLineMapLength = editEndLine(w);
  int index = 1;
  int32_t offset = 0;
  for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
    for (; index < numbers[i] && index < kLineMapSize; ++index) gLineMap[index] = offset + index;
    offset = numbers[i + 1];
  }
  // Up to the widget's end, but never past the table: later lines map
  // through entry 0.
  for (; index <= gLineMapLength && index < kLineMapSize; ++index) gLineMap[index] = offset + index;
  gLineMap[0] = offset;
}

int editMapLine(int line) {
  if (!gLineMapInUse) return line;
  if (line >= 0 && line <= gLineMapLength && line < kLineMapSize) return gLineMap[line];
  // Lines beyond the table or the widget's end take the last offset. The sum is made in 64 bits
  // and clamped, so later arithmetic on the line stays within int.
  return editClampPosition(int64_t(gLineMap[0]) + line);
}

// ---- positions ----

struct LinePair {
  int line;
  int column;  // -1: search the whole line
};

// "12.4 30" gives {12, 4} and {30, -1}. Pairs are appended, so editTagEntity can gather the lists
// of several relationship types in one vector. A null text adds nothing.
void editParseLineList(const char* text, std::vector<LinePair>& pairs) {
  if (!text) return;
  for (const char* p = text; *p;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    LinePair pair{editClampPosition(vtiTextToInt(p)), -1};
    while (*p && *p != ' ' && *p != '.') ++p;
    if (*p == '.') pair.column = editClampPosition(vtiTextToInt(++p));
    while (*p && *p != ' ') ++p;
    pairs.push_back(pair);
  }
}

// editTagEntity numbers the occurrences on a line by comparing neighbours, so equal lines must be
// adjacent. A column of -1 sorts ahead of the real ones.
void editSortLinePairs(std::vector<LinePair>& pairs) {
  std::sort(pairs.begin(), pairs.end(),
            [](const LinePair& a, const LinePair& b) { return a.line != b.line ? a.line < b.line : a.column < b.column; });
}

// ---- one run of the command ----

struct TypeLists {
  Elist FileRef, NamespaceRef, ClassRef, StructRef, FuncRef, DataRef, MacroRef, FuncPtrRef, HasType;
  Elist Namespace, Class, Struct, Func, DataVar, FuncPtr, DataType, Macro;
};

struct ArrayElement {
  const char* array;
  const char* name;
  Elist TypeLists::*field;
};

// readTypeLists walks this table, so a new list needs both a field and a row here. FuncPtr occurs
// in both arrays: the vtgRT element holds relationship types and goes to FuncPtrRef, the vtgET
// element holds entity types.
const ArrayElement kArrayElements[] = {
    {"vtgRT", "FileRef", &TypeLists::FileRef},     {"vtgRT", "NamespaceRef", &TypeLists::NamespaceRef},
    {"vtgRT", "ClassRef", &TypeLists::ClassRef},   {"vtgRT", "StructRef", &TypeLists::StructRef},
    {"vtgRT", "FuncRef", &TypeLists::FuncRef},     {"vtgRT", "DataRef", &TypeLists::DataRef},
    {"vtgRT", "MacroRef", &TypeLists::MacroRef},   {"vtgRT", "FuncPtr", &TypeLists::FuncPtrRef},
    {"vtgRT", "HasType", &TypeLists::HasType},     {"vtgET", "Namespace", &TypeLists::Namespace},
    {"vtgET", "Class", &TypeLists::Class},         {"vtgET", "Struct", &TypeLists::Struct},
    {"vtgET", "Func", &TypeLists::Func},           {"vtgET", "DataVar", &TypeLists::DataVar},
    {"vtgET", "FuncPtr", &TypeLists::FuncPtr},     {"vtgET", "DataType", &TypeLists::DataType},
    {"vtgET", "Macro", &TypeLists::Macro},
};

struct TagRun {
  EditWidget w;
  TypeLists t;
  Elist selected;  // list 3
  EntityRecord* file;
  int firstLine;  // word 6 x 100
  int lastLine;   // (word 7 + 1) x 100
  bool qualifier;
  bool followLibFuncs;
  int refLevel;
  EntityRecord* Kind;
  EntityRecord* Scope;
  EntityRecord* EndLineNumber;
  EntityRecord* LineNumberList;
  EntityRecord* PredefinedType;
};

struct KindChoice {
  const char* tag;
  Elist follow;
};

bool typeIn(const EntityRecord* e, Elist types) { return e && types && vdsIsIn(e->type, types); }

// A missing attribute and a non-integer value both read as 0. A function without a Kind is
// therefore tagged "libfunc", and is skipped as a reference unless followLibFuncs is set.
int64_t intAttr(EntityRecord* e, EntityRecord* attr) {
  if (!attr) return 0;
  AttrValue v = vdsGetAttr(e, attr);
  return avIsInt(v) ? avToInt(v) : 0;
}

// The first matching list wins, so the order matters if a type is in several. An entity in none of
// them is still tagged, as "none", but has no relationship types to follow.
KindChoice editKindTag(const TagRun& run, EntityRecord* e) {
  const TypeLists& t = run.t;
  if (typeIn(e, t.Namespace)) return {"namespace", t.NamespaceRef};
  if (typeIn(e, t.Class)) return {"class", t.ClassRef};
  if (typeIn(e, t.Func)) return {intAttr(e, run.Kind) & 0x30 ? "function" : "libfunc", t.FuncRef};
  if (typeIn(e, t.DataVar)) return {intAttr(e, run.Scope) & (0x80 | 0x8 | 0x4) ? "localvar" : "variable", t.DataRef};
  if (typeIn(e, t.Struct)) return {"type", t.StructRef};
  if (typeIn(e, t.DataType)) return {"type", t.DataRef};
  if (typeIn(e, t.Macro)) return {"macro", t.MacroRef};
  return {"none", nullptr};
}

// The name shown: a name beginning with "#" stands for its first alias's.
std::string displayName(const EntityRecord* e) {
  const char* name = e->name ? e->name : "";
  if (name[0] == '#' && e->aliases && e->aliases->name) name = e->aliases->name;
  return name;
}

// The text belongs to the relationship from a to b, so the order must fit the direction of R;
// callers that pass an inverse swap the two entities.
const char* lineListOf(const TagRun& run, EntityRecord* R, EntityRecord* a, EntityRecord* b) {
  if (!R || !run.LineNumberList) return nullptr;
  return vtiValueText(vdsGetRelAttr(R, a, b, run.LineNumberList));
}

// Targets under one relationship type, or the union over several.
Elist editCollectTargets(EntityRecord* e, Elist rtypes) {
  ElistNode* first = vdsFirstCell(rtypes);
  if (!first) return nullptr;
  Elist own = avList(vdsGetAttr(e, first->entity));
  // With one relationship type the attribute's list is returned without a copy, so callers must
  // only read it. With several, the copy below keeps the additions out of the entity's own list.
  if (!first->next) return own;
  Elist result = vdsCopyList(own ? own : vdsNewList());
  for (ElistNode* r = first->next; r; r = r->next)
    for (ElistNode* c = vdsFirstCell(avList(vdsGetAttr(e, r->entity))); c; c = c->next) vdsAddUnique(c->entity, result);
  return result;
}

// '~' counts as part of a word, so a search for "Foo" does not stop inside "~Foo".
bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '~';
}

constexpr const char* kNameChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_~$. ";

// Followed, after blanks, by "::" or by a "<...>" group, blanks and "::".
bool qualifiedAt(const std::string& text, size_t i) {
  while (i < text.size() && text[i] == ' ') ++i;
  // In "Foo<Bar<int>> ::x" the depth goes 1, 2, 1, 0 and the scan stops at the last '>', after
  // which "::" is found. A group left open at the end of the line counts as not qualified.
  if (i < text.size() && text[i] == '<') {
    int depth = 0;
    for (; i < text.size(); ++i) {
      if (text[i] == '<') ++depth;
      if (text[i] == '>' && --depth == 0) break;
    }
    if (i >= text.size()) return false;
    ++i;
    while (i < text.size() && text[i] == ' ') ++i;
  }
  return text.compare(i, 2, "::") == 0;
}

struct Occurrence {
  int line;
  int hint;
  EntityRecord* e;
  int mode;
  const char* kind;
  // Which acceptable match on the line to take, counted from 0.
  int number;
};

// Each call takes a new counter value, so two ranges of one occurrence get different PEE tags
// while sharing the kind tag.
void tagRange(const TagRun& run, EntityRecord* e, const char* kind, int line, int from, int to) {
  std::string entityTag = vtiFmtEntityName(e).substr(1);
  std::string end = editIndex(line, to);
  editTagAdd(run.w, "PEE" + entityTag + "_" + std::to_string(++gElementCounter), line, from, end);
  editTagAdd(run.w, kind, line, from, end);
  if (vdsIsIn(e, run.selected)) editTagAdd(run.w, "select", line, from, end);
}

// Turns the entity's name into a search text, finds it on the line and tags it. False means that
// nothing was tagged. A column that is missing or outside the line makes the search start at byte
// 0.
bool editTagLine(const TagRun& run, const Occurrence& o) {
  std::string text = editLineText(run.w, o.line);
  size_t hint = o.hint < 0 ? std::string::npos : editByteOfColumn(text, o.hint);
  if (hint == std::string::npos) hint = 0;

  std::string name = displayName(o.e);
  // "unsigned-int" becomes "unsigned int", and other prefixes are dropped, so "a-b" becomes "b".
  // Starting at 1 and requiring text after the dash keeps the operators "-", "--" and "->" whole.
  size_t dash = name.find('-', 1);
  if (dash != std::string::npos && dash + 1 < name.size()) {
    if (name.rfind("unsigned-", 0) == 0 || name.rfind("long-", 0) == 0)
      std::replace(name.begin(), name.end(), '-', ' ');
    else
      name = name.substr(name.find('-') + 1);
  }
  // Splits the name at the first character outside kNameChars. "Foo" has no suffix and is searched
  // as a word; "+=" has nothing before the split and is searched whole as an operator; "Foo(int)"
  // has both parts and is given up.
  size_t cut = name.find_first_not_of(kNameChars);
  std::string searched = name.substr(0, cut);
  std::string suffix = cut == std::string::npos ? "" : name.substr(cut);
  bool operatorMode = false;
  std::string tildeSuffix;
  if (searched.empty()) {
    searched = name;
    operatorMode = true;
  } else if (searched == "~") {
    operatorMode = true;
    // Drops each '(' with the character after it, then appends one "()" per '(' at the end: the
    // suffix "()[]" becomes "[]()".
    for (size_t i = 0; i < suffix.size(); ++i) {
      if (suffix[i] == '(') {
        ++i;
        continue;
      }
      tildeSuffix += suffix[i];
    }
    for (char c : suffix)
      if (c == '(') tildeSuffix += "()";
  } else if (!suffix.empty()) {
    return false;
  }
  if (searched.empty()) return false;

  bool isClass = typeIn(o.e, run.t.Class);
  bool searchFunc = typeIn(o.e, run.t.Func) && (intAttr(o.e, run.Kind) & 0x1);
  size_t match = std::string::npos;
  // A name standing exactly at the hint is taken at once, without the word, qualifier and count
  // tests below. Functions with Kind bit 0x1 always go through the search. For a name starting
  // with '[' the bracket alone is enough, so "[ ]" with a blank inside matches too.
  if ((text.compare(hint, searched.size(), searched) == 0 && !searchFunc) ||
      (searched[0] == '[' && hint < text.size() && text[hint] == '[')) {
    match = hint;
  } else {
    // Falls back to the whole line when the name does not occur at or after the hint. The count
    // starts wherever the search does.
    size_t from = text.find(searched, hint) != std::string::npos ? hint : 0;
    int count = 0;
    for (size_t at = text.find(searched, from); at != std::string::npos; at = text.find(searched, at + 1)) {
      size_t after = at + searched.size();
      if (!operatorMode && ((at > 0 && isWordChar(text[at - 1])) || (after < text.size() && isWordChar(text[after]))))
        continue;
      if (run.qualifier && !isClass && qualifiedAt(text, after)) continue;
      // In mode 0 a name that already carries a program-element tag ends the attempt; later
      // matches on the line are not tried.
      if (o.mode == 0) {
        std::string tags = editWidgetEval(run.w, {"tag", "name", editIndex(o.line, editCharCount(text, 0, at))});
        if (tags.find("PE") != std::string::npos) return false;
      }
      if (count++ == o.number) {
        match = at;
        break;
      }
    }
  }
  if (match == std::string::npos) return false;

  int start = editCharCount(text, 0, match);
  // The end counts the name's characters, as Tk's columns do.
  int end = start + editCharCount(searched, 0, searched.size());
  if (operatorMode) {
    // Ten bytes leave room for "operator" and two more before the symbol. In "operator +=" the
    // match is at 9 and the tag starts at 0, covering the keyword as well.
    size_t back = match >= 10 ? match - 10 : 0;
    size_t op = text.find("operator", back);
    if (op != std::string::npos && op < match) start = editCharCount(text, 0, op);
  }
  tagRange(run, o.e, o.kind, o.line, start, end);
  // Each character of the suffix is looked for in order to the right of the match and tagged as a
  // range of its own, so text between them stays untagged.
  size_t k = 0;
  for (size_t i = match + searched.size(); k < tildeSuffix.size() && i < text.size();
       i += editCharLength(static_cast<unsigned char>(text[i]))) {
    if (text[i] != tildeSuffix[k]) continue;
    int column = editCharCount(text, 0, i);
    tagRange(run, o.e, o.kind, o.line, column, column + 1);
    ++k;
  }
  return true;
}

void editTagEntity(const TagRun& run, EntityRecord* e, int mode, EntityRecord* parent, int parentLine, Elist rtypes,
                   int depth);

// One position of an entity: the line filter of the mode, the occurrence,
// then the references it leads to.
void editTagDeclaration(const TagRun& run, const Occurrence& o, int passMode, Elist follow, int parentLine,
                        int depth) {
  // The depth drops by one per reference followed, which ends the recursion even when references
  // form a cycle.
  if (depth < 1) return;
  int line = o.line;
  switch (o.mode) {
    case 0:
      if (run.EndLineNumber && vdsGetAttr(o.e, run.EndLineNumber)) {
        int endLine = editMapLine(int(intAttr(o.e, run.EndLineNumber)));
        if (line > run.lastLine || endLine < run.firstLine) return;
      } else if (line < run.firstLine || line > run.lastLine) {
        return;
      }
      break;
    case 1:
      if (line < run.firstLine || line > run.lastLine) return;
      break;
    case 3:
      if (line != parentLine) return;
      break;
    case 4:
      if (line < parentLine || line > parentLine + 2) return;
      break;
    default:
      break;
  }
  // A type not found on its parent's line is tried once more on the line above, without a column.
  // The references below are followed whether or not a tag was set.
  if (!editTagLine(run, o) && o.mode == 2 && std::strcmp(o.kind, "type") == 0 && line == parentLine)
    editTagLine(run, Occurrence{line - 1, -1, o.e, o.mode, o.kind, o.number});

  int F = typeIn(o.e, run.t.Func) || typeIn(o.e, run.t.Macro) ? 1 : 0;
  int M = passMode;
  // The next mode comes from (F + 1) * M + 2: M = 0 gives 2, M = 1 gives 3, or 4 for functions and
  // macros, and M = 2 gives 4 or 6. Mode 6 collects no positions in editTagEntity, so that branch
  // ends there. With refLevel 0 only M = 0, and M = 1 for other kinds, go on.
  if (M < run.refLevel + 1 || F + M < 2)
    for (ElistNode* c = vdsFirstCell(editCollectTargets(o.e, follow)); c; c = c->next)
      editTagEntity(run, c->entity, (F + 1) * M + 2, o.e, line, follow, depth - 1);
  if (o.mode == 2 && typeIn(o.e, run.t.FuncPtr))
    for (ElistNode* c = vdsFirstCell(editCollectTargets(o.e, run.t.FuncPtrRef)); c; c = c->next)
      editTagEntity(run, c->entity, 5, o.e, line, run.t.FuncPtrRef, depth - 1);
}

// Collects the entity's positions as the mode demands, sorts and numbers them, and passes each to
// editTagDeclaration, which calls back here for the references. An entity without positions is
// neither tagged nor followed further.
void editTagEntity(const TagRun& run, EntityRecord* e, int mode, EntityRecord* parent, int parentLine, Elist rtypes,
                   int depth) {
  if (!vtiIsLiveRecord(e) || (run.PredefinedType && e->type == run.PredefinedType)) return;
  KindChoice kind = editKindTag(run, e);
  Elist follow = kind.follow;
  int passMode = mode == 0 ? 0 : mode == 1 ? 1 : 2;
  bool sameNameAsParent = false;
  std::vector<LinePair> pairs;
  if (mode == 0) {
    AttrValue v = vdsGetAttr(e, vdsSchema.LineNumber);
    if (avIsInt(v)) {
      int64_t n = avToInt(v);
      int column = int(n >> 20);
      pairs.push_back({int(n & 0xFFFFF), column ? column : -1});
    }
  } else if (mode == 1) {
    const char* text = lineListOf(run, vdsSchema.DeclaresInverse, e, run.file);
    if (!text) return;
    editParseLineList(text, pairs);
    // From a declaration in the file only the entity's type is followed, in place of the
    // references its kind would give.
    follow = run.t.HasType;
  } else if (mode >= 2 && mode <= 5) {
    if (!run.followLibFuncs && typeIn(e, run.t.Func) && intAttr(e, run.Kind) == 0) return;
    for (ElistNode* r = vdsFirstCell(rtypes); r; r = r->next) {
      EntityRecord* R = r->entity;
      const char* text;
      if (R == vdsSchema.Declares) {
        text = lineListOf(run, vdsSchema.DeclaresInverse, e, parent);
        if (text) {
          follow = run.t.HasType;
          passMode = 1;
        }
      } else {
        // The line list is stored on one direction of the relationship. The row shows whether R
        // itself carries it; if not, it is read from the inverse, with the entities swapped.
        const RelshipInfoRow* row = vdsRelshipRow(R);
        if (row && avEntity(row->hasAttr) == run.LineNumberList)
          text = lineListOf(run, R, parent, e);
        else
          text = lineListOf(run, row ? row->inverse : nullptr, e, parent);
      }
      editParseLineList(text, pairs);
    }
    sameNameAsParent = parent && displayName(e) == displayName(parent);
  }
  editSortLinePairs(pairs);
  int previousLine = -1;
  int previousColumn = -2;
  int number = 0;
  for (const LinePair& p : pairs) {
    int line = editMapLine(p.line);
    // Numbering restarts on each line: three positions on one line get 0, 1 and 2. On the line of
    // a parent with the same name it starts at 1, leaving match 0 to the parent.
    if (line != previousLine)
      number = mode == 2 && line == parentLine && sameNameAsParent ? 1 : 0;
    else
      ++number;
    // Identical positions are tolerated as long as the number is below 11; from there on a repeat
    // is skipped.
    bool repeated = p.column == previousColumn && line == previousLine && number >= 11;
    previousLine = line;
    previousColumn = p.column;
    if (repeated) continue;
    editTagDeclaration(run, Occurrence{line, p.column, e, mode, kind.tag, number}, passMode, follow, parentLine,
                       depth);
  }
}

// Reads the scripts' lookup arrays; an element missing or naming no list is
// an error that names it.
int readTypeLists(Tcl_Interp* interp, TypeLists& t) {
  for (const ArrayElement& a : kArrayElements) {
    Tcl_Obj* value = Tcl_GetVar2Ex(interp, a.array, a.name, TCL_GLOBAL_ONLY);
    Elist list = value ? vtiObjToList(value) : nullptr;
    if (!list) return vtiErrorf(interp, "%s(%s) not set in editProcProgElems", a.array, a.name);
    t.*a.field = list;
  }
  return TCL_OK;
}

// The result may be null when the schema lacks the name; intAttr and lineListOf test for that, and
// a direct use must do so too.
EntityRecord* attributeNamed(const char* name) { return vdsFindByName(name, typesIn(vdsSchema.attributes)); }

int intWord(Tcl_Obj* word) { return vtiTextToInt(Tcl_GetString(word)); }

// A list word; one that names no list is an empty list.
Elist listWord(Tcl_Obj* word) { return vtiObjToList(word); }

void tagList(const TagRun& run, Elist list, int mode) {
  for (ElistNode* c = vdsFirstCell(list); c; c = c->next) editTagEntity(run, c->entity, mode, nullptr, 0, nullptr, 20);
}

}  // namespace

VTI_OBJ_CMD(editProcProgElemsCmd) {
  if (objc != 15) return vtiWrongParams(interp, "editProcProgElems");
  TagRun run{};
  // Comes before any contact with the widget, so a missing list leaves the text untagged.
  if (readTypeLists(interp, run.t) != TCL_OK) return TCL_ERROR;
  run.w = EditWidget{interp, objv[14]};
  run.selected = listWord(objv[3]);
  run.file = vtiObjToEntity(objv[5]);
  // Words 6 and 7 count blocks of 100 lines: 2 and 3 give the window 200 to 400, both ends
  // included. The products are made in 64 bits and then clamped.
  run.firstLine = editClampPosition(int64_t(intWord(objv[6])) * 100);
  run.lastLine = editClampPosition((int64_t(intWord(objv[7])) + 1) * 100);
  run.qualifier = intWord(objv[9]) != 0;
  run.followLibFuncs = intWord(objv[10]) != 0;
  run.refLevel = editClampPosition(intWord(objv[12]));
  run.Kind = attributeNamed("Kind");
  run.Scope = attributeNamed("Scope");
  run.EndLineNumber = attributeNamed("EndLineNumber");
  run.LineNumberList = attributeNamed("LineNumberList");
  run.PredefinedType = vdsFindByName("Predefined_Type", typesIn(vdsSchema.entityTypes));

  // Tracing is switched on only if it was off, so the matching switch-off below never ends a trace
  // that was already running.
  bool traceForCall = intWord(objv[13]) != 0 && trcFlags == 0;
  if (traceForCall) trcControl(0x869);
  // Must precede the tagging, since each position goes through editMapLine.
  editBuildLineMap(run.w, Tcl_GetString(objv[8]));
  // Mode 0 runs first because it gives up on names that are already tagged; after the other passes
  // it would lose the names they had reached.
  tagList(run, listWord(objv[1]), 0);
  tagList(run, listWord(objv[2]), 1);
  if (run.file)
    for (ElistNode* c = vdsFirstCell(editCollectTargets(run.file, run.t.FileRef)); c; c = c->next)
      editTagEntity(run, c->entity, 2, run.file, 0, run.t.FileRef, 20);
  if (traceForCall) trcControl(kTrcOffCommand);
  return vtiSetEmpty(interp);
}
