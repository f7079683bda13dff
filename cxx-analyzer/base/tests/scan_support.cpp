/*
 * Runs source text through the preprocessor for a test and turns the tokens into one comparable
 * line. `scan` writes the file, starts a compilation, opens the file and lets `scan_open` collect
 * tokens until code 0. Tests that need their own set-up call `start_compilation` and
 * `lx_open_source` themselves, in that order, and then `scan_open`.
 */
#include "scan_support.h"

#include "directives.h"
#include "macro_expand.h"
#include "option_words.h"
#include "options.h"
#include "pool.h"
#include "recording_writer.h"
#include "scanner.h"
#include "streams.h"
#include "symtab.h"
#include "token_codes.h"
#include "token_queue.h"

void ScanTest::SetUp() {
  InputTest::SetUp();
  reset_options();
  start_compilation();
}

void ScanTest::start_compilation(uint32_t flags) {
  input_reset();
  pool_release();
  st_init();
  reset_options();
  LanguageFlags = flags;
  init_predefined_macros();
  glbMsgLevel = 3;
  lx_token = TokenRecord{};
  // Cleared last, so the log holds nothing from the set-up above.
  writer_calls_clear();
}

std::vector<ScanToken> ScanTest::scan(const std::string& source, uint32_t flags,
                                      const std::string& name) {
  std::string path = dir.write(name, source);
  start_compilation(flags);
  // A failed open gives the same empty result as a file without tokens.
  if (!lx_open_source(path.c_str(), 0)) return {};
  return scan_open();
}

std::vector<ScanToken> ScanTest::scan_open() {
  std::vector<ScanToken> out;
  for (int guard = 0; guard < 10000000; ++guard) {
    int code = preprocess(1, nullptr);
    if (code == 0) break;
    const TokenRecord& t = lx_token;
    defn* macro = expansion_macro(t.expansion);
    out.push_back(ScanToken{t.code, t.text, t.pos.line, t.pos.column, t.has_value != 0, t.value,
                            macro ? macro->name : ""});
  }
  return out;
}

std::string render(const ScanToken& t) {
  switch (t.code) {
    case tok::INT_CONSTANT:
      return "N" + std::to_string(t.value);
    case tok::FLOAT_CONSTANT:
      return t.has_value ? "F" + std::to_string(t.value) : "F";
    case tok::STRING_LITERAL:
      return t.text + "S" + std::string(1, static_cast<char>(t.value));
    case tok::CHAR_LITERAL:
      return t.text + "C" + std::string(1, static_cast<char>(t.value));
    default:
      break;
  }
  // The token's own text wins, then its grammar name, then the printable character; what is left
  // shows its code, so a line end reads "<10>".
  if (!t.text.empty()) return t.text;
  if (const char* name = tok_name(t.code)) return name;
  if (t.code > 32 && t.code < 127) return std::string(1, static_cast<char>(t.code));
  return "<" + std::to_string(t.code) + ">";
}

std::string render(const std::vector<ScanToken>& tokens) {
  std::string out;
  for (const ScanToken& t : tokens) {
    if (!out.empty()) out += ' ';
    out += render(t);
  }
  return out;
}
