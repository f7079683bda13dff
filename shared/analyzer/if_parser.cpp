// The tables of the #if parser (if_parser.h): token classes, operator
// levels and token names.
#include "if_parser.h"

// Classes index the parser's expect_ counters and are bit positions in its set masks, so
// renumbering one means changing the header's masks and CLS_ constants too.
int if_token_class(int code) {
  switch (code) {
    case PP_EOL: return 0;
    case '(': return 14;
    case ')': return 15;
    case '?': return 16;
    case ':': return 17;
    case ',': return 18;
    case '-': return 19;
    case '!': return 20;
    case '~': return 21;
    case '*': return 22;
    case '/': return 23;
    case '%': return 24;
    case '+': return 25;
    case '<': return 26;
    case '>': return 27;
    case '&': return 28;
    case '^': return 29;
    case '|': return 30;
    // The named codes are consecutive: PP_INTEGER gives 260 - 257 + 1 = 4, which is CLS_INTEGER.
    default: return code >= PP_IDENT && code <= PP_ERRONEOUS ? code - PP_IDENT + 1 : -1;
  }
}

// binary() parses a right operand with the operator's rank minus one, so equal ranks group
// leftwards: 8-4-2 is (8-4)-2.
int op_rank(int op) {
  switch (op) {
    case '(': return 1;
    case '!': return 2;
    case '*': case '/': case '%': return 3;
    case '+': case '-': return 4;
    case PP_SHL: case PP_SHR: return 5;
    case '<': case '>': case PP_LE: case PP_GE: return 6;
    case PP_EQ: case PP_NE: return 7;
    case '&': return 8;
    case '^': return 9;
    case '|': return 10;
    case PP_ANDAND: return 11;
    case PP_OROR: return 12;
    case '?': case ':': return 13;
    case ',': return 15;
    default: return 0;
  }
}

int digit_value(int c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  // In ASCII 'A' (65) gives 58 and 'a' (97) gives 90; the low four bits of both are 10.
  if (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return (c - 7) & 15;
  return -1;
}

const char* pp_token_name(int code) {
  // Indexed by code - PP_IDENT, so the order must follow the PP_ codes.
  static const char* const kNames[] = {"identifier", "string", "filespecifier", "integer",
                                       "!=",         "&&",     "<<",            "<=",
                                       "==",         ">=",     ">>",            "||",
                                       "erroneous"};
  // One buffer per character, so names returned for different characters do not overwrite each
  // other.
  static char singles[128][2];
  if (code >= PP_IDENT && code <= PP_ERRONEOUS) return kNames[code - PP_IDENT];
  if ((code >= 32 && code <= 126) || (code >= 9 && code <= 13)) {
    singles[code][0] = static_cast<char>(code);
    singles[code][1] = 0;
    return singles[code];
  }
  return "bad token";
}
