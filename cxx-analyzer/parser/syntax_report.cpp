// Syntax-error reports. The parser detects an error at a token; what
// recovery then skips is known only later, so each report waits until the
// next error is detected or the driver flushes it after the last parse of
// the file, and then tells how far the input was ignored.
#include <cstdio>
#include <cstring>

#include "diag.h"
#include "parser.h"
#include "stats.h"
#include "streams.h"
#include "token_codes.h"
#include "writer.h"

SyntaxErrorRecord yy_error_record;

namespace {

const char* file_or_unknown(const filedef* file) { return file ? lx_file_name(file) : "???"; }

bool tracing() { return (MaintMask & 0x7ffffu) != 0; }  // any of trace bits 0-18

// The spelling of an operator token in a report; null for the others.
const char* operator_text(int code) {
  switch (code) {
    case tok::END_OF_INPUT: return "<EOF>";
    case tok::INT_CONSTANT: return "integer-literal";
    case tok::FLOAT_CONSTANT: return "float-literal";
    case tok::STRING_LITERAL: return "string-literal";
    case tok::CHAR_LITERAL: return "char-literal";
    case tok::PTR_OP: return "->";
    case tok::INC_OP: return "++";
    case tok::DEC_OP: return "--";
    case tok::LEFT_OP: return "<<";
    case tok::RIGHT_OP: return ">>";
    case tok::LE_OP: return "<=";
    case tok::GE_OP: return ">=";
    case tok::EQ_OP: return "==";
    case tok::NE_OP: return "!=";
    case tok::AND_OP: return "&&";
    case tok::OR_OP: return "||";
    case tok::MUL_ASSIGN: return "*=";
    case tok::DIV_ASSIGN: return "/=";
    case tok::MOD_ASSIGN: return "%=";
    case tok::ADD_ASSIGN: return "+=";
    case tok::SUB_ASSIGN: return "-=";
    case tok::LEFT_ASSIGN: return "<<=";
    case tok::RIGHT_ASSIGN: return ">>=";
    case tok::AND_ASSIGN: return "&=";
    case tok::XOR_ASSIGN: return "^=";
    case tok::OR_ASSIGN: return "|=";
    case tok::SCOPE_OP: return "::";
    case tok::INITPAREN: return "(";
    case tok::SPECIAL_TOKEN: return "<Function Start>";
    case tok::INITBRACE: return "{";
    default: return nullptr;
  }
}

// Step 1: the current token gets a text a reader recognises.
void name_current_token() {
  TokenRecord& t = lx_token;
  const char* text = operator_text(t.code);
  if (!text && t.text[0] == '\0') {
    if (t.code > 0 && t.code < 256) {
      t.text[0] = static_cast<char>(t.code);
      t.text[1] = '\0';
      return;
    }
    text = yy_token_symbol_name(t.code);
  }
  if (text) std::snprintf(t.text, sizeof t.text, "%s", text);
}

// Step 4: the pending error, now that its extent is known.
void report_pending() {
  SyntaxErrorRecord& e = yy_error_record;
  const char* marker = glbMsgMarker ? "velmor: " : "";
  if (e.token.code == tok::END_OF_INPUT) {
    // An error at the end of input: nothing can have been skipped after it.
    // It is shown at the token where it was found.
    TokenRecord current = lx_token;
    lx_token = e.token;
    msg_syntax("error", "syntax error", nullptr);
    lx_token = current;
    return;
  }
  if (e.end.file != e.start.file || e.end.line != e.start.line) {
    if (e.end.file != e.start.file)
      std::fprintf(glbMsgFile, "%s%s, %d: syntax error at %s - input ignored up to line %d in %s\n", marker,
                   e.start_name, e.start.line, e.token.text, e.end.line, file_or_unknown(e.end.file));
    else
      std::fprintf(glbMsgFile, "%s%s, %d: syntax error at %s - input ignored up to line %d\n", marker,
                   e.start_name, e.start.line, e.token.text, e.end.line);
    std::fflush(glbMsgFile);
    glbMessageCounts.errors++;
    return;
  }
  if (glbMsgLevel > 1) {
    std::fprintf(glbMsgFile, "%s%s, %d: warning - minor syntax problem at %s\n", marker, e.start_name,
                 e.start.line, e.token.text);
    std::fflush(glbMsgFile);
  }
  glbMessageCounts.warnings++;
}

}  // namespace

void yyerror(const char* message) {
  name_current_token();
  if (tracing())
    trace_line("syntax error: file=%s, line=%d, symbol=%d (%s)", file_or_unknown(lx_pos.file), lx_pos.line,
               lx_token.code, lx_token.text);
  if (std::strcmp(message, "syntax error") != 0 && std::strcmp(message, "parse error") != 0)
    msg_syntax("error", message, nullptr);
  if (yy_error_record.start_name) report_pending();

  SyntaxErrorRecord& e = yy_error_record;
  e.start_name = lx_pos.file ? lx_file_name(lx_pos.file) : nullptr;
  e.start = lx_pos;
  e.end = lx_pos;
  e.token = lx_token;
}

void yy_skipped_token() {
  if (tracing())
    trace_line("skipped: file=%s, line=%d, symbol=%d (%s)", file_or_unknown(lx_pos.file), lx_pos.line,
               lx_token.code, lx_token.text);
  SyntaxErrorRecord& e = yy_error_record;
  e.end = lx_pos;
  qcm_info1("Skipped", e.start, e.end, nullptr);
  glbMessageCounts.symbols_skipped++;
}
