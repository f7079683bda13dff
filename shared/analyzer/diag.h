// Diagnostics of the analyzers: message lines, their counters, the syntax
// message and trace lines.
//
// Every message is one line on the message stream: an optional "velmor: "
// marker (-mrk), the file and line, a severity word and the text. The message
// level decides what is shown (errors at 1, warnings from 2, information from
// 3); errors, warnings and information messages are counted for the run
// statistics whether shown or not. A message format takes at most one
// argument, a number or a text chosen at the call site (MsgArg); callers that
// have none pass 0. The argument is formatted by its own sort, so a number is
// never read as a pointer whatever the format says.
//
// A message stands at the analyzer's current token: each program hands its
// file name, line, code and text over through msg_set_token_source. The Java
// analyzer has two message levels: 1 while its warnings are off, 2 under
// -warn.
#pragma once

#include <cstdint>
#include <type_traits>

// What a message reads of the program's current token. `file` is null when
// the token has no file.
struct MsgToken {
  const char* file;
  int32_t line;
  int32_t code;
  const char* text;
};
using MsgTokenSource = MsgToken (*)();
// Installs the program's source of the current token; null: no file, line 0.
void msg_set_token_source(MsgTokenSource source);
MsgToken msg_current_token();

// The message counters of the run, shown by both analyzers' statistics.
struct MessageCounts {
  int32_t errors;
  int32_t warnings;
  int32_t informations;     // counted, never printed
  int32_t symbols_skipped;
};
extern MessageCounts glbMessageCounts;

// The one argument of a message format.
struct MsgArg {
  enum class Kind : uint8_t { number, text };
  Kind kind;
  long long number;
  const char* text;

  template <class T, class = std::enable_if_t<std::is_integral_v<T>>>
  MsgArg(T n) : kind(Kind::number), number(static_cast<long long>(n)), text(nullptr) {}
  MsgArg(const char* t) : kind(Kind::text), number(0), text(t) {}
};

// The common writer: the position prefix (for a non-null `file`) and severity
// word, then the format with its argument, a line end, and a flush of the
// message stream.
void msg_write(const char* severity, const char* file, int line, const char* format, MsgArg arg);

void msg_error(const char* format, MsgArg arg);
void msg_warning(const char* format, MsgArg arg);
void msg_information(const char* format, MsgArg arg);
// Always shown, never counted; `text` is printed as it is.
void msg_notification(const char* text);
// Always shown; ends the process with exit status 1.
[[noreturn]] void msg_fatal(const char* format, MsgArg arg);

// A syntax message at the current token. `severity` is "warning" or "error"
// (any other word, such as "internal error", counts as an error). Without
// `symbol` the current token is named: " at end-of-file" at the end of input,
// else " near symbol " and its character or text.
void msg_syntax(const char* severity, const char* message, const char* symbol);

// Writes "TRACE:", the formatted text and a line end to the trace stream,
// then flushes it. Callers test their trace bits first.
void trace_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
