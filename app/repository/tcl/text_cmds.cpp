// Text utilities: the longest line of a text, and deval, which evaluates a
// scrambled script.
//
// deval's rolling shift works on the 95 printable ASCII characters (blank to
// "~") and leaves every other byte alone (line breaks, tabs and the bytes of
// multi-byte UTF-8 characters), so a scrambled script is still one line of
// printable text per line. The j-th printable character of the text, counted
// from 0, is moved forward by 1 + (j mod 94) places when scrambling, wrapping
// from "~" to blank; unscrambling moves it back by the same amount. No shift
// is a multiple of 95, so no printable character keeps its place.
#include <string>

#include "commands.h"

namespace {

constexpr int kFirstPrintable = 0x20;
constexpr int kPrintables = 95;

int shiftAt(int j) { return 1 + j % (kPrintables - 1); }

}  // namespace

void vtiUnscramble(char* text) {
  int j = 0;
  for (char* p = text; *p; ++p) {
    int c = static_cast<unsigned char>(*p);
    if (c < kFirstPrintable || c >= kFirstPrintable + kPrintables) continue;
    int plain = (c - kFirstPrintable - shiftAt(j++) + kPrintables) % kPrintables;
    *p = char(kFirstPrintable + plain);
  }
}

VTI_OBJ_CMD(StringMaxLineLenCmd) {
  if (objc != 2) return vtiWrongParams(interp, "vtiStringMaxLineLen");
  int length = 0;
  const char* text = Tcl_GetStringFromObj(objv[1], &length);
  int longest = 0, current = 0;
  for (int i = 0; i < length; ++i) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == '\n') {
      current = 0;
      continue;
    }
    // Continuation bytes of a UTF-8 character do not count.
    if ((b & 0xc0) != 0x80 && ++current > longest) longest = current;
  }
  Tcl_SetObjResult(interp, Tcl_NewIntObj(longest));
  return TCL_OK;
}

VTI_STR_CMD(devalCmd) {
  if (argc < 2) return vtiWrongParams(interp, "deval");
  // The script's own text is never changed; the shift works on a copy.
  std::string script = argv[1];
  vtiUnscramble(&script[0]);
  return Tcl_EvalEx(interp, script.c_str(), int(script.size()), 0);
}
