// Message lines, counters, syntax messages and trace lines (see diag.h).
//
// A format is the analyzer's own text with at most one conversion. It is not
// handed to printf with an untyped argument: write_formatted walks it, copies
// the literal parts and prints the one conversion from the argument's own
// sort (a number through an integer conversion, a text through "%s"). A
// conversion that does not suit the argument prints the argument in its
// natural form; a second conversion, or one printf would take more from
// (a "*" width, "%n"), is copied as it stands.
#include "diag.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "streams.h"
#include "variant.h"

MessageCounts glbMessageCounts;

namespace {

MsgToken no_token() { return MsgToken{nullptr, 0, 0, ""}; }
MsgTokenSource token_source = no_token;

const char* marker() { return glbMsgMarker ? "velmor: " : ""; }

// The name of a position's file, or `none` when the position has no file.
const char* file_name(const char* file, const char* none) { return file != nullptr ? file : none; }

bool is_flag(char c) { return c != '\0' && std::strchr("-+ #0'", c) != nullptr; }
bool is_length(char c) { return c != '\0' && std::strchr("hlLqjzt", c) != nullptr; }

// Prints one conversion `spec` (flags, width, precision, without length
// modifiers) ending in `conversion`, taking its value from `arg`.
void write_conversion(FILE* out, std::string spec, char conversion, const MsgArg& arg) {
  char natural[32];
  const char* as_text = arg.text != nullptr ? arg.text : "(null)";
  if (arg.kind == MsgArg::Kind::number) {
    std::snprintf(natural, sizeof natural, "%lld", arg.number);
    as_text = natural;
  }

  switch (conversion) {
    case 'd':
    case 'i':
      if (arg.kind == MsgArg::Kind::number) {
        std::fprintf(out, (spec + "lld").c_str(), arg.number);
        return;
      }
      break;
    case 'u':
    case 'x':
    case 'X':
    case 'o':
      if (arg.kind == MsgArg::Kind::number) {
        // A value that fits in 32 bits prints in its 32-bit form, as the
        // message texts expect (-1 in hexadecimal is ffffffff); wider values
        // print in full.
        unsigned long long value = static_cast<unsigned long long>(arg.number);
        if (arg.number >= INT32_MIN && arg.number <= static_cast<long long>(UINT32_MAX))
          value = static_cast<uint32_t>(arg.number);
        std::fprintf(out, (spec + "ll" + conversion).c_str(), value);
        return;
      }
      break;
    case 'c':
      if (arg.kind == MsgArg::Kind::number) {
        std::fprintf(out, (spec + "c").c_str(), static_cast<int>(static_cast<unsigned char>(arg.number)));
        return;
      }
      break;
    case 's':
      break;
    default:
      return;  // not reached: the caller copies unknown conversions
  }
  // Text through a text conversion, or an argument of the other sort:
  // print its natural form with the spec's width and precision.
  std::string text_spec = "%";
  for (size_t i = 1; i < spec.size(); i++)
    if (spec[i] != '+' && spec[i] != ' ' && spec[i] != '#' && spec[i] != '0' && spec[i] != '\'')
      text_spec += spec[i];
  std::fprintf(out, (text_spec + "s").c_str(), as_text);
}

void write_formatted(FILE* out, const char* format, const MsgArg& arg) {
  bool argument_used = false;
  const char* p = format;
  while (*p != '\0') {
    if (*p != '%') {
      std::fputc(*p++, out);
      continue;
    }
    if (p[1] == '%') {
      std::fputc('%', out);
      p += 2;
      continue;
    }
    const char* start = p++;
    std::string spec = "%";
    while (is_flag(*p)) spec += *p++;
    while (*p >= '0' && *p <= '9') spec += *p++;
    if (*p == '.') {
      spec += *p++;
      while (*p >= '0' && *p <= '9') spec += *p++;
    }
    while (is_length(*p)) p++;
    char conversion = *p;
    if (conversion == '\0') {
      std::fputs(start, out);  // a lone "%" at the end
      return;
    }
    p++;
    if (argument_used || std::strchr("diuxXocs", conversion) == nullptr) {
      std::fwrite(start, 1, static_cast<size_t>(p - start), out);
      continue;
    }
    write_conversion(out, spec, conversion, arg);
    argument_used = true;
  }
}

void trace_message(const char* file_text, int line, const char* format, const MsgArg& arg) {
  const char* file = file_name(file_text, "./.");
  // The argument in hexadecimal, and as a text only when it is one.
  unsigned long long hex = arg.kind == MsgArg::Kind::text
                               ? static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(arg.text))
                               : static_cast<unsigned long long>(arg.number);
  const char* text = arg.kind == MsgArg::Kind::text && arg.text != nullptr ? arg.text : "";
  if constexpr (kSharedVariant == SharedVariant::Java)
    trace_line("error: file=%s, line=%d, arg=%llx, text=%s", file, line, hex, format);
  else
    trace_line("warning/error/no syntax: file=%s, line=%d, arg=%llx/%s, text=%s", file, line, hex, text,
               format);
}

}  // namespace

void msg_set_token_source(MsgTokenSource source) { token_source = source != nullptr ? source : no_token; }

MsgToken msg_current_token() { return token_source(); }

void msg_write(const char* severity, const char* file, int line, const char* format, MsgArg arg) {
  if (maint_any(maint_general_bits)) trace_message(file, line, format, arg);
  FILE* out = glbMsgFile;
  if (file != nullptr)
    std::fprintf(out, "%s%s, %d: %s", marker(), file, line, severity);
  else
    std::fprintf(out, "%s%s", marker(), severity);
  write_formatted(out, format, arg);
  std::fputc('\n', out);
  std::fflush(out);
}

namespace {
void write_at_token(const char* severity, const char* format, MsgArg arg) {
  MsgToken token = msg_current_token();
  msg_write(severity, token.file, token.line, format, arg);
}
}  // namespace

void msg_error(const char* format, MsgArg arg) {
  if (glbMsgLevel > 0) write_at_token("error - ", format, arg);
  glbMessageCounts.errors++;
}

void msg_warning(const char* format, MsgArg arg) {
  if (glbMsgLevel > 1) write_at_token("warning - ", format, arg);
  glbMessageCounts.warnings++;
}

void msg_information(const char* format, MsgArg arg) {
  if (glbMsgLevel > 2) write_at_token("information - ", format, arg);
  glbMessageCounts.informations++;
}

void msg_notification(const char* text) {
  std::fprintf(glbMsgFile, "%snotification - %s\n", marker(), text != nullptr ? text : "");
  std::fflush(glbMsgFile);
}

void msg_fatal(const char* format, MsgArg arg) {
  write_at_token("fatal error -- ", format, arg);
  std::exit(1);
}

void msg_syntax(const char* severity, const char* message, const char* symbol) {
  bool warning = std::strcmp(severity, "warning") == 0;
  bool shown = warning ? glbMsgLevel >= 2 : glbMsgLevel >= 1;
  if (shown) {
    MsgToken token = msg_current_token();
    const char* separator = "";
    char single[2] = {0, 0};
    if (symbol != nullptr) {
      if (*symbol != '\0') separator = " ";
    } else if (token.code == 0) {
      separator = " ";
      symbol = "at end-of-file";
    } else if (token.code > 0 && token.code < 256) {
      // A one-character token is its own code. (Code 256 is no character
      // and is named by its text like the other tokens.)
      separator = " near symbol ";
      single[0] = static_cast<char>(token.code);
      symbol = single;
    } else if (token.text != nullptr && token.text[0] != '\0') {
      separator = " near symbol ";
      symbol = token.text;
    } else {
      symbol = "";
    }
    const char* file = file_name(token.file, "???");
    if (maint_any(maint_general_bits))
      trace_line("warning/error/syntax: %s, %d: %s near %s", file, token.line, message, symbol);
    std::fprintf(glbMsgFile, "%s%s, %d: %s - %s%s%s\n", marker(), file, token.line, severity, message,
                 separator, symbol);
  }
  if (warning)
    glbMessageCounts.warnings++;
  else
    glbMessageCounts.errors++;
}

void trace_line(const char* format, ...) {
  std::fputs("TRACE:", glbTraceFile);
  va_list args;
  va_start(args, format);
  std::vfprintf(glbTraceFile, format, args);
  va_end(args);
  std::fputc('\n', glbTraceFile);
  std::fflush(glbTraceFile);
}
