// utlInformation and the syntax-error reporter (see messages.h).
//
// The parser reports an error when it meets it, but what error recovery then
// skips is known only later. So each report waits: the next report (or the
// driver's flush after the parse) prints it, as a syntax error with the line
// up to which input was ignored when tokens were skipped, else as a minor
// problem. yy_skipped_token moves the waiting report's end.
#include "messages.h"

#include <cstdio>
#include <cstring>

#include "diag.h"
#include "keywords.h"
#include "streams.h"
#include "trace_bits.h"
#include "writer.h"

namespace jv {

PendingSyntaxError glbPendingSyntax;

namespace {

const char* marker() { return glbMsgMarker ? "velmor: " : ""; }
const char* or_empty(const char* s) { return s != nullptr ? s : ""; }
const char* file_or_unknown(const SourcePos& pos) { return pos.file != nullptr ? lx_file_name(pos.file) : "???"; }

// The class name a literal is reported by.
struct LiteralName {
  int code;
  const char* name;
};
constexpr LiteralName kLiteralNames[] = {
    {INT_CONSTANT, "integer-literal"},
    {FLOAT_CONSTANT, "float-literal"},
    {STRING_LITERAL, "string-literal"},
    {CHAR_LITERAL, "char-literal"},
};

// The spelling of an operator the scanner delivers without a text.
constexpr LiteralName kOperatorNames[] = {
    {INC_OP, "++"},        {DEC_OP, "--"},        {LEFT_OP, "<<"},       {RIGHT_OP, ">>"},
    {LE_OP, "<="},         {GE_OP, ">="},         {EQ_OP, "=="},         {NE_OP, "!="},
    {AND_OP, "&&"},        {OR_OP, "||"},         {RSIGN_OP, ">>>"},     {MUL_ASSIGN, "*="},
    {DIV_ASSIGN, "/="},    {MOD_ASSIGN, "%="},    {ADD_ASSIGN, "+="},    {SUB_ASSIGN, "-="},
    {LEFT_ASSIGN, "<<="},  {RIGHT_ASSIGN, ">>="}, {AND_ASSIGN, "&="},    {XOR_ASSIGN, "^="},
    {OR_ASSIGN, "|="},     {RSIGN_ASSIGN, ">>>="}, {PTR_OP, "->"},       {BRACKETS, "[]"},
    {GENERIC_OPEN, "<"},   {ELIPSIS, "..."},      {LAMBDAOPEN, "("},
};

// The text a report names a token by when the token carries none: keywords
// and operators have no text of their own, and no token replayed from a
// delayed body keeps its text. A Java keyword is named as it is written, a
// marker token of the capture by its grammar name.
const char* spelling(int code) {
  for (const LiteralName& o : kOperatorNames)
    if (o.code == code) return o.name;
  for (int i = 0; i < kKeywordCount; i++)
    if (kKeywordTable[i].token == code && (kKeywordTable[i].language & 0x6000) != 0) return kKeywordTable[i].name;
  return java_token_name(code);
}

// A literal is named by its class, a token without a text by its spelling.
void name_token(TokenRecord& token) {
  for (const LiteralName& l : kLiteralNames)
    if (token.code == l.code) {
      std::snprintf(token.text, sizeof token.text, "%s", l.name);
      return;
    }
  if (token.text[0] != '\0' || token.code <= 256) return;
  if (const char* name = spelling(token.code)) std::snprintf(token.text, sizeof token.text, "%s", name);
}

// An error the parser met at the end of input: no token was skipped and
// nothing names a symbol, so it stands at end-of-file.
void report_end_of_input(const PendingSyntaxError& p) {
  TokenRecord current = lx_token;
  lx_token = p.token;
  msg_syntax("error", "syntax error", nullptr);
  lx_token = current;
}

void print_pending() {
  const PendingSyntaxError& p = glbPendingSyntax;
  if (p.file == nullptr) return;
  int code = p.token.code;
  if (code == 0) {
    // The flush leaves the end-of-input token pending after every parse;
    // only an error the parser itself met there is reported.
    if (p.by_parser) report_end_of_input(p);
    return;
  }
  char single[2] = {static_cast<char>(code), 0};
  const char* symbol = code < 256 ? single : p.token.text;
  if (p.start.line == p.end.line) {
    if (glbMsgLevel >= 2)
      std::fprintf(glbMsgFile, "%s%s, %d: warning - minor syntax problem at %s\n", marker(), p.file, p.end.line,
                   symbol);
    glbMessageCounts.warnings++;
  } else {
    std::fprintf(glbMsgFile, "%s%s, %d: syntax error at %s - input ignored up to line %d\n", marker(), p.file,
                 p.start.line, symbol, p.end.line);
    glbMessageCounts.errors++;
  }
  std::fflush(glbMsgFile);
}

void report(const char* message, bool by_parser) {
  name_token(lx_token);
  if (tr(TR_JAVA | TR_GENERAL))
    trace_line("syntax error: file=%s, line=%d, symbol=%s\n", file_or_unknown(lx_token.pos), lx_token.pos.line,
               lx_token.text);
  if (std::strcmp(message, "syntax error") != 0 && std::strcmp(message, "parse error") != 0) {
    // Reported where it happens; it is no position to wait at.
    msg_syntax("error", message, nullptr);
    return;
  }
  print_pending();
  PendingSyntaxError& p = glbPendingSyntax;
  p.file = lx_token.pos.file != nullptr ? lx_file_name(lx_token.pos.file) : nullptr;
  p.start = lx_token.pos;
  p.end = lx_token.pos;
  p.token = lx_token;
  p.by_parser = by_parser;
}

}  // namespace

void utlInformation(int level, const char* format, const char* a1, const char* a2) {
  if (tr(maint_general_bits))
    trace_line("utlInformation: level=%d fmt=%s arg1=%s, arg2=%s", level, format, or_empty(a1), or_empty(a2));
  std::fputs(marker(), glbMsgFile);
  // The format is the caller's own text with up to two "%s"; the arguments
  // are outside text and go through it as arguments only.
  const char* args[2] = {or_empty(a1), or_empty(a2)};
  int used = 0;
  for (const char* p = format; *p != '\0'; p++) {
    if (p[0] == '%' && p[1] == 's' && used < 2) {
      std::fputs(args[used++], glbMsgFile);
      p++;
    } else if (p[0] == '%' && p[1] == '%') {
      std::fputc('%', glbMsgFile);
      p++;
    } else {
      std::fputc(*p, glbMsgFile);
    }
  }
  std::fflush(glbMsgFile);
  switch (level) {
    case 1: glbMessageCounts.informations++; break;
    case 2: glbMessageCounts.warnings++; break;
    case 3: glbMessageCounts.errors++; break;
    default: break;
  }
}

void yyerror(const char* message) { report(message, true); }

void yyerror_flush() { report("syntax error", false); }

void yy_clear_pending() { glbPendingSyntax = PendingSyntaxError{}; }

void yy_skipped_token() {
  if (tr(TR_JAVA | TR_GENERAL))
    trace_line("skipped: file=%s, line=%d, symbol=%s\n", file_or_unknown(lx_token.pos), lx_token.pos.line,
               lx_token.text);
  PendingSyntaxError& p = glbPendingSyntax;
  p.end = lx_token.pos;
  qcm_info1("Skipped", p.start, lx_token.pos, nullptr);
  glbMessageCounts.symbols_skipped++;
}

}  // namespace jv
