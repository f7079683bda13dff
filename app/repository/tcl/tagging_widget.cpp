// The text widget as the tagging commands see it, and the comment tagger.
//
// The commands reach the widget only through its subcommands, evaluated in
// the calling interpreter as separate words (the widget's path, then the
// subcommand's words), so a path is never parsed as script text and any
// command that answers index, get, tag name and tag add will do. A failing
// subcommand answers nothing: the tagger goes on as if the text were empty.
//
// Text positions are Tk text indices: lines from 1, columns in characters,
// where a UTF-8 sequence counts as one character by its lead byte.
#include <string>
#include <vector>

#include "commands.h"
#include "tagging.h"

namespace {

constexpr size_t kMaxLineBytes = 9999;

}  // namespace

std::string editWidgetEval(const EditWidget& w, std::initializer_list<std::string> words) {
  std::vector<Tcl_Obj*> objv;
  objv.push_back(w.path);
  for (const std::string& word : words) objv.push_back(Tcl_NewStringObj(word.data(), int(word.size())));
  for (Tcl_Obj* o : objv) Tcl_IncrRefCount(o);
  int code = Tcl_EvalObjv(w.interp, int(objv.size()), objv.data(), TCL_EVAL_GLOBAL);
  std::string answer = code == TCL_OK ? Tcl_GetStringResult(w.interp) : "";
  for (Tcl_Obj* o : objv) Tcl_DecrRefCount(o);
  Tcl_ResetResult(w.interp);
  return answer;
}

std::string editIndex(int line, int column) { return std::to_string(line) + "." + std::to_string(column); }

int editEndLine(const EditWidget& w) { return vtiTextToInt(editWidgetEval(w, {"index", "end"}).c_str()); }

std::string editLineText(const EditWidget& w, int line) {
  std::string text = editWidgetEval(w, {"get", editIndex(line, 0), std::to_string(line) + ".end"});
  if (text.size() > kMaxLineBytes) text.resize(kMaxLineBytes);
  return text;
}

void editTagAdd(const EditWidget& w, const std::string& tag, int line1, int col1, const std::string& end) {
  editWidgetEval(w, {"tag", "add", tag, editIndex(line1, col1), end});
}

size_t editCharLength(unsigned char lead) {
  if (lead >= 0xC0 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xF8 && lead <= 0xFB) return 5;
  if (lead >= 0xFC && lead <= 0xFD) return 6;
  return 1;
}

int editCharCount(const std::string& text, size_t from, size_t to) {
  int count = 0;
  for (size_t i = from; i < to && i < text.size(); i += editCharLength(static_cast<unsigned char>(text[i]))) ++count;
  return count;
}

size_t editByteOfColumn(const std::string& text, int column) {
  size_t i = 0;
  for (int c = 0; c < column && i < text.size(); ++c) i += editCharLength(static_cast<unsigned char>(text[i]));
  return i < text.size() ? i : std::string::npos;
}

// ---- comments ----

namespace {

struct CommentScan {
  const EditWidget& w;
  int offset;
  bool nesting;
  bool continued = false;
  int depth = 0;
  int openLine = 0;
  int openColumn = 0;

  void tagToNextLine(int line, int column) {
    editTagAdd(w, "comments", line, column + offset, std::to_string(line + 1) + ".0");
  }

  void scanLine(int line, const std::string& text) {
    size_t pos = 0;
    int column = 0;
    for (;;) {
      if (depth == 0) {
        size_t block = text.find("/*", pos);
        size_t rest = text.find("//", pos);
        size_t at = std::min(block, rest);
        if (at == std::string::npos) return;
        column += editCharCount(text, pos, at);
        if (at == rest) {
          tagToNextLine(line, column);
          continued = text.back() == '\\';
          return;
        }
        openLine = line;
        openColumn = column;
        depth = 1;
        pos = at + 2;
        column += 2;
        continue;
      }
      size_t close = text.find("*/", pos);
      size_t open = nesting ? text.find("/*", pos) : std::string::npos;
      size_t at = std::min(close, open);
      if (at == std::string::npos) return;
      column += editCharCount(text, pos, at) + 2;
      pos = at + 2;
      if (at == open) {
        ++depth;
      } else if (depth > 1) {
        --depth;
      } else {
        editTagAdd(w, "comments", openLine, openColumn + offset, editIndex(line, column + offset));
        depth = 0;
      }
    }
  }
};

}  // namespace

VTI_OBJ_CMD(editProcCommentsCmd) {
  if (objc < 3) return vtiWrongParams(interp, "editProcComments");
  EditWidget w{interp, objv[2]};
  CommentScan scan{w, objc > 4 ? editClampPosition(int64_t(vtiTextToInt(Tcl_GetString(objv[4]))) * 11) : 0,
                   objc > 5 && vtiTextToInt(Tcl_GetString(objv[5])) != 0};
  int end = editEndLine(w);
  for (int line = 1; line <= end; ++line) {
    std::string text = editLineText(w, line);
    if (text.empty()) {
      scan.continued = false;
      continue;
    }
    if (scan.continued) {
      scan.tagToNextLine(line, 0);
      scan.continued = text.back() == '\\';
      continue;
    }
    scan.scanLine(line, text);
  }
  return vtiSetEmpty(interp);
}
