// What both analyzers' macro expanders do alike: the position markers that
// argument collection writes into its texts, the limit of macro calls nested
// inside the arguments of calls, and the refusal of a directive that would
// change a macro the expander is still reading.
//
// Markers. A call read by the scanner gets a position marker in front of
// each argument, "`COL&LINE@" (each number in full, at least two digits):
// the character after the marker stands at LINE and the 0-based column COL,
// so that the tokens of the argument keep the line and column where the user
// wrote them, whatever the size of the file. (A scanner that counts a
// column for every character read sets its count to COL + 1 with that
// character in hand.) Only the expanders write
// markers, and only into the texts they push: a scanner honours a backquote
// only while it reads such a text, so a source can never forge one.
#pragma once

#include <cstddef>
#include <cstdint>

// Flags of a macro body with the same meaning in both analyzers.
enum : uint8_t {
  MX_EXPANDING = 0x02,   // its expansion text is being read
  MX_USED_UP = 0x04,     // that text has been read to its end
  MX_COLLECTING = 0x40,  // the arguments of a call are being collected
};

// Whether a body with `flags` is in use by the expander: replacing or
// detaching it (#undef, -U, a redefinition) is refused.
inline bool macro_flags_in_use(uint8_t flags) {
  return (flags & (MX_EXPANDING | MX_USED_UP | MX_COLLECTING)) != 0;
}
// The warning of such a refusal: "macro %s in use, directive ignored".
void macro_in_use_refused(const char* name);

// `value` as text in `radix` with the digits "0123456789ABCDEF": a positive
// radix reads the value as signed (a leading '-' for a negative value), a
// negative one as unsigned in -radix; a radix outside 2..16 is taken as 10.
// The text lives in a static buffer that the next call overwrites.
const char* int_to_text(int32_t value, int radix);

// ---- position markers ----

// Room for the longest marker and its NUL.
constexpr int kPositionMarkerSize = 32;
// Writes "`COL&LINE@" (negative numbers as 0) into `out`; answers its length.
int write_position_marker(char* out, int32_t column, int32_t line);
// The end of a marker's numbers in a text: `p` points after the backquote;
// digits, '&' and ',' are passed.
const char* skip_marker_numbers(const char* p);
// Reads the decimal digits from `c` on through `read` into *value (which
// stops growing at INT32_MAX); answers the first character after them.
template <class Read>
int read_marker_number(int c, int32_t* value, Read read) {
  int64_t v = 0;
  while (c >= '0' && c <= '9') {
    if (v < INT32_MAX) v = v * 10 + (c - '0');
    c = read();
  }
  *value = v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
  return c;
}

// ---- calls nested inside arguments ----

// replace -> getactuals -> replace ... recurses once per call nested in the
// arguments of another; crafted input could nest without bound.
constexpr int kMaxMacroCallNesting = 200;

struct MacroCallNesting {
  int32_t depth = 0;
  bool reported = false;  // the refusal has been reported in this nest
  bool refused = false;   // the last enter was refused

  // Before the arguments of a call of `name` are collected: false at the
  // limit, with the error "macro calls nested too deeply, %s not expanded"
  // reported once for the whole nest; the call is then not expanded.
  bool enter(const char* name);
  // After its arguments were collected.
  void leave();
  void reset() { *this = MacroCallNesting{}; }
};

// ---- calls left open at the end of the input ----

// Whether a call whose arguments met the end of the input (`met_end`)
// expands to nothing instead of from what it collected. A call left open
// there is expanded from its arguments, as they are all that is left of it,
// and its expansion is read after the end. Not so a call whose collection
// began after the end had been met (the expansion of another open call):
// its closing parenthesis can no longer come, and it would collect the
// rest again, its own copies included, without end. Nor a call left open
// inside the arguments of another (`nesting`, after its own leave): the
// enclosing call meets the same end and collects what this one expands to,
// so each level of open calls multiplied the rest of the input by the uses
// of its parameter (ten levels, four uses: a million copies).
bool open_call_expands_to_nothing(bool began_after_end, bool met_end, const MacroCallNesting& nesting);

// ---- the expansion size limit ----

// The expansion text that one macro call of the source text may make: its
// own text, the calls nested in its arguments and every rescan, all pushed
// while it is read. The language lets that grow without bound (a macro
// that uses its argument twice, called nested thirty deep, asks for 2^30
// copies), and every later stage pays for each byte. Real code stays far
// below: the largest single call in the kernel's mm/, kernel/ and lib/
// makes 60 KB, in libstdc++'s headers 3 KB; a macro doubling its argument
// twenty-one levels deep (two million copies, 64 MB with the position
// markers) still expands whole.
constexpr size_t kMaxCallExpansionBytes = size_t{128} << 20;

// At the start of each replacement of `name`. `outermost`: the name stands
// in the source text itself (not in an expansion) and no call's arguments
// are being collected, so its expansion starts a count of its own.
void start_macro_call(const char* name, bool outermost);
// `n` bytes of expansion text pushed by the expander.
void count_expansion_text(size_t n);
// Whether the current call has made more than the limit: from then on
// until the next outermost call, macros are left unexpanded and a call whose
// arguments were read meanwhile expands to nothing. The first answer of true
// reports the error "macro expansion too large, %s not expanded further"
// (the outermost macro's name). Fuzzing builds also keep a smaller budget
// per compilation (below).
bool over_expansion_budget();
// For an expander building one text of the current call: whether `n` bytes
// of it would pass the limit. When they would, they are counted and the
// error is reported as if the text had been pushed; the expander then gives
// the text up and the call expands to nothing, so that no single text grows
// far past the limit (one more use of a large argument could double it).
bool expansion_text_passes_limit(size_t n);

// ---- the fuzzing budget ----

// Fuzzing builds only: the compilation's whole expansion text and pool
// growth count too, against limits that fit an input of a few kilobytes.
// The budget counts afresh from here (a fuzz target whose pool outlives one
// input calls it per input; a pool release does it too).
void restart_expansion_budget();
