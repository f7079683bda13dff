// The analyzer's text streams and the switches that steer what reaches them.
//
// Three streams: output (-o), messages (-msg) and trace (the output file or
// the trace file of -maint). All three are standard output until the first
// option pass redirects them. The message level and the marker switch decide
// how diagnostics look; the trace mask MaintMask decides which trace lines
// are written. Option parsing sets these words; everything else only reads
// them.
#pragma once

#include <cstdint>
#include <cstdio>

extern FILE* glbOutFile;
extern FILE* glbMsgFile;
extern FILE* glbTraceFile;

// 1 by default (errors only), 2 after -warn (warnings too), 3 after -warn3
// (information messages too).
extern int glbMsgLevel;
// -mrk: every message line starts with "velmor: ".
extern bool glbMsgMarker;

// Trace bits set by -maint N (bit N mod 32); never reset during a run.
extern uint32_t MaintMask;

// The general trace bits 0 to 18: several lines are written when any is set.
constexpr uint32_t maint_general_bits = 0x7FFFF;

// Whether trace bit `bit` (0 to 31) is set.
inline bool maint_bit(int bit) { return (MaintMask >> (bit & 31)) & 1u; }
// Whether any of the bits in `bits` is set.
inline bool maint_any(uint32_t bits) { return (MaintMask & bits) != 0; }
