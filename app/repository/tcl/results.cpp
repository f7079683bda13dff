// Results and error messages of the repository's commands (see commands.h).
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "commands.h"

// Sets the interpreter's result and returns the matching Tcl completion code, so a command can end
// with a single return of one of these calls. The error helpers all go through vtiErrorf, which
// formats twice: once to measure, once to write. A failed or empty format leaves an empty message
// but still returns TCL_ERROR. The two text helpers at the end parse numbers without ever
// reporting an error.
int vtiErrorf(Tcl_Interp* interp, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  va_list again;
  // The measuring call uses up ap, so the writing call needs its own copy.
  va_copy(again, ap);
  int n = std::vsnprintf(nullptr, 0, format, ap);
  va_end(ap);
  std::string text(n > 0 ? size_t(n) : 0, '\0');
  if (n > 0) std::vsnprintf(&text[0], text.size() + 1, format, again);
  va_end(again);
  Tcl_SetObjResult(interp, Tcl_NewStringObj(text.data(), int(text.size())));
  return TCL_ERROR;
}

int vtiWrongParams(Tcl_Interp* interp, const char* name) { return vtiErrorf(interp, "wrong # params in %s", name); }

int vtiInvalidEntity(Tcl_Interp* interp, Tcl_Obj* word, const char* name) {
  return vtiErrorf(interp, "invalid entity %s in %s", Tcl_GetString(word), name);
}

int vtiInvalidMetatype(Tcl_Interp* interp, Tcl_Obj* word, const char* name) {
  return vtiErrorf(interp, "invalid name/entity metatype %s in %s", Tcl_GetString(word), name);
}

int vtiEmptyList(Tcl_Interp* interp, const char* name) { return vtiErrorf(interp, "empty entity list in %s", name); }

int vtiSetBool(Tcl_Interp* interp, bool value) {
  Tcl_SetObjResult(interp, Tcl_NewStringObj(value ? "1" : "0", 1));
  return TCL_OK;
}

int vtiSetInt(Tcl_Interp* interp, int64_t value) {
  Tcl_SetObjResult(interp, Tcl_NewWideIntObj(Tcl_WideInt(value)));
  return TCL_OK;
}

int vtiSetUnsigned(Tcl_Interp* interp, uint64_t value) {
  // Text rather than a wide integer, because Tcl's is signed and would show values from 2^63 up as
  // negative. The longest value has 20 digits.
  char text[24];
  int n = std::snprintf(text, sizeof text, "%" PRIu64, value);
  Tcl_SetObjResult(interp, Tcl_NewStringObj(text, n));
  return TCL_OK;
}

int vtiSetEntity(Tcl_Interp* interp, EntityRecord* e) {
  Tcl_SetObjResult(interp, vtiNewEntityObj(e));
  return TCL_OK;
}

int vtiSetList(Tcl_Interp* interp, Elist list) {
  Tcl_SetObjResult(interp, vtiNewListObj(list));
  return TCL_OK;
}

int vtiSetEmpty(Tcl_Interp* interp) {
  Tcl_ResetResult(interp);
  return TCL_OK;
}

// Reads up to the first non-digit, so "12.5" gives 12 and text without digits gives 0. Unsigned
// arithmetic makes long numbers wrap modulo 2^32.
int32_t vtiTextToInt(const char* text) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  uint32_t n = 0;
  for (; *p >= '0' && *p <= '9'; ++p) n = n * 10u + uint32_t(*p - '0');
  return int32_t(negative ? 0u - n : n);
}

uint32_t vtiOptionBit(const char* text) {
  int32_t n = vtiTextToInt(text);
  // The remainder keeps the sign of n, hence the second step: -1 gives bit 31 and 33 gives bit 1.
  return uint32_t(1) << (((n % 32) + 32) % 32);
}
