// vtiParseXML: turns XML text into nested Tcl lists.
//
// An element becomes a list that starts with its name, followed by a
// two-element list {name value} for each quoted attribute and, in document
// order, the lists of its child elements and {data text} for each piece of
// text. With the flag set, text that directly follows the name and runs up to
// an end tag is appended bare, so that <c>hi</c> gives {c hi} instead of
// {c {data hi}}. Processing instructions and comments are skipped.
//
// A cursor moves through the text and never passes its end; unterminated
// constructs end at the end of the text. Nesting deeper than 1000 elements is
// refused rather than followed down the stack.
#include <cstring>

#include "commands.h"

namespace {

constexpr int kMaxNesting = 1000;

// Frees an object that nothing holds yet.
void discard(Tcl_Obj* obj) {
  Tcl_IncrRefCount(obj);
  Tcl_DecrRefCount(obj);
}

struct XmlParser {
  const char* p;
  const char* end;
  bool bareText;
  Tcl_Obj* dataWord;
  bool tooDeep = false;

  bool atEnd() const { return p >= end; }
  bool at(const char* s) const {
    size_t n = std::strlen(s);
    return size_t(end - p) >= n && std::memcmp(p, s, n) == 0;
  }
  static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  static bool endsName(char c) { return isSpace(c) || c == '<' || c == '>' || c == '=' || c == '/'; }

  void skipSpace() {
    while (!atEnd() && isSpace(*p)) ++p;
  }
  // Moves just past the next occurrence of s, or to the end.
  void skipPast(const char* s) {
    size_t n = std::strlen(s);
    while (!atEnd() && !at(s)) ++p;
    p = atEnd() ? end : p + n;
  }
  void skipTo(char c) {
    while (!atEnd() && *p != c) ++p;
  }
  const char* scanName() {
    const char* start = p;
    while (!atEnd() && !endsName(*p)) ++p;
    return start;
  }

  // An element at the cursor, or NULL for none (an end tag, no "<", the end
  // of the text). The result has a reference count of 0.
  Tcl_Obj* element(int depth) {
    for (;;) {
      skipSpace();
      if (atEnd() || *p != '<') return nullptr;
      if (at("<?")) {
        skipPast("?>");
      } else if (at("<!--")) {
        skipPast("-->");
      } else {
        break;
      }
      skipTo('<');
    }
    if (at("</")) {
      skipPast(">");
      return nullptr;
    }
    if (depth >= kMaxNesting) {
      tooDeep = true;
      return nullptr;
    }
    ++p;
    const char* name = scanName();
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(name, int(p - name)));
    if (!attributes(list)) return list;
    content(list, depth);
    return list;
  }

  // The attributes of a start tag; false when "/>" closed the element.
  bool attributes(Tcl_Obj* list) {
    for (;;) {
      skipSpace();
      if (atEnd()) return true;
      if (*p == '>') {
        ++p;
        return true;
      }
      if (at("/>")) {
        p += 2;
        return false;
      }
      const char* name = scanName();
      if (p == name) return true;
      size_t nameLength = size_t(p - name);
      if (!at("=\"")) continue;
      p += 2;
      const char* value = p;
      skipTo('"');
      Tcl_Obj* pair[2] = {Tcl_NewStringObj(name, int(nameLength)), Tcl_NewStringObj(value, int(p - value))};
      Tcl_ListObjAppendElement(nullptr, list, Tcl_NewListObj(2, pair));
      if (!atEnd()) ++p;
    }
  }

  void content(Tcl_Obj* list, int depth) {
    for (;;) {
      skipSpace();
      if (atEnd()) return;
      if (*p == '<') {
        Tcl_Obj* child = element(depth + 1);
        if (!child || tooDeep) {
          if (child) discard(child);
          return;
        }
        Tcl_ListObjAppendElement(nullptr, list, child);
        if (atEnd()) return;
        continue;
      }
      const char* text = p;
      while (!atEnd() && *p != '<' && *p != '>') ++p;
      Tcl_Obj* textObj = Tcl_NewStringObj(text, int(p - text));
      int items = 0;
      Tcl_ListObjLength(nullptr, list, &items);
      bool bare = bareText && items == 1 && (at("</") || (!atEnd() && *p == '>'));
      if (bare) {
        Tcl_ListObjAppendElement(nullptr, list, textObj);
      } else {
        Tcl_Obj* item[2] = {dataWord, textObj};
        Tcl_ListObjAppendElement(nullptr, list, Tcl_NewListObj(2, item));
      }
      if (!atEnd() && *p == '>') {
        ++p;
        return;
      }
    }
  }
};

// The word "data", made once and shared by every result.
Tcl_Obj* dataWord() {
  static Tcl_Obj* word = nullptr;
  if (!word) {
    word = Tcl_NewStringObj("data", 4);
    Tcl_IncrRefCount(word);
  }
  return word;
}

}  // namespace

VTI_OBJ_CMD(vtiParseXMLCmd) {
  if (objc < 2) return vtiWrongParams(interp, "vtiParseXML");
  int length = 0;
  const char* text = Tcl_GetStringFromObj(objv[1], &length);
  const char* end = text + length;
  const char* start = static_cast<const char*>(std::memchr(text, '<', size_t(length)));
  bool flag = objc > 2 && vtiTextToInt(Tcl_GetString(objv[2])) != 0;
  XmlParser parser{start ? start : end, end, flag, dataWord()};
  Tcl_Obj* top = parser.element(0);
  if (parser.tooDeep) {
    if (top) discard(top);
    return vtiErrorf(interp, "XML nesting deeper than 1000 in vtiParseXML");
  }
  if (!top) return vtiSetEmpty(interp);
  Tcl_SetObjResult(interp, top);
  return TCL_OK;
}
