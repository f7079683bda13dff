// The source-text tagging commands' shared pieces: the widget they talk to
// (tagging_widget.cpp) and the positions they read (tagging.cpp).
#pragma once

#include <tcl.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

// Numbers from the scripts and the repository that become text positions
// (blocks of 100 lines, line-map offsets, lines, column offsets) are held to
// 2^24 either way: more lines or columns than a text widget shows, and far
// enough from the ends of int that the sums and products made of them never
// overflow.
constexpr int64_t kEditPositionLimit = int64_t(1) << 24;
inline int editClampPosition(int64_t v) { return int(std::clamp(v, -kEditPositionLimit, kEditPositionLimit)); }

// The widget: its path word, evaluated in the calling interpreter.
struct EditWidget {
  Tcl_Interp* interp;
  Tcl_Obj* path;
};

// The widget's answer to its path followed by `words`; "" when it fails.
std::string editWidgetEval(const EditWidget& w, std::initializer_list<std::string> words);
std::string editIndex(int line, int column);
// The line number of "index end".
int editEndLine(const EditWidget& w);
// The text of one line, at most 9,999 bytes.
std::string editLineText(const EditWidget& w, int line);
void editTagAdd(const EditWidget& w, const std::string& tag, int line1, int col1, const std::string& end);

// Characters of a UTF-8 text: a sequence counts once, by its lead byte.
size_t editCharLength(unsigned char lead);
int editCharCount(const std::string& text, size_t from, size_t to);
// The byte offset of a column, npos when the column lies outside the text.
size_t editByteOfColumn(const std::string& text, int column);
