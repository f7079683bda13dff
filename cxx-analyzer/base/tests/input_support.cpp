/*
 * Builds the per-test world of the input tests and feeds it to the reader. The reader's state is
 * global, so SetUp puts it back to fixed values before each test and TearDown detaches it from the
 * test's own message file. A test then opens a file from its ScratchDir with open_main or stacks a
 * text with push_text, and drains both with read_all_chars. Messages gather in a temporary file
 * that messages() hands over and replaces.
 */
#include "input_support.h"

#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include "option_words.h"
#include "pool.h"
#include "pp_lex.h"
#include "recording_writer.h"
#include "stats.h"
#include "streams.h"
#include "symtab.h"
#include "token.h"

ScratchDir::ScratchDir() {
  char tmpl[] = "/tmp/velmor-input-XXXXXX";
  char* made = mkdtemp(tmpl);
  path_ = made ? made : "/tmp";
}

ScratchDir::~ScratchDir() {
  // FTW_DEPTH visits a directory after its contents, because remove() fails on a directory that
  // still holds entries. FTW_PHYS removes a symbolic link itself and does not walk into its
  // target.
  nftw(
      path_.c_str(),
      [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

std::string ScratchDir::write(const std::string& rel, const std::string& content) {
  std::string full = join(rel);
  // The search starts behind the scratch path and its slash, so only directories named in `rel`
  // are made: "sub/x.h" makes "sub". A directory left by an earlier call makes mkdir fail, which
  // is ignored.
  for (size_t i = path_.size() + 1; (i = full.find('/', i)) != std::string::npos; ++i)
    ::mkdir(full.substr(0, i).c_str(), 0700);
  FILE* f = fopen(full.c_str(), "wb");
  fwrite(content.data(), 1, content.size(), f);
  fclose(f);
  return full;
}

std::string ScratchDir::mkdir(const std::string& rel) {
  std::string full = join(rel);
  for (size_t i = path_.size() + 1; (i = full.find('/', i)) != std::string::npos; ++i)
    ::mkdir(full.substr(0, i).c_str(), 0700);
  ::mkdir(full.c_str(), 0700);
  return full;
}

void InputTest::SetUp() {
  input_reset();
  forget_absolute_candidates();
  pool_release();
  st_init();
  init_keywords();
  msg = tmpfile();
  glbMsgFile = msg;
  glbMsgLevel = 3;
  glbMsgMarker = false;
  MaintMask = 0;
  lx_token = TokenRecord{};
  NextTokenCount = -1;
  LookAheadCount = -1;
  lx_mainfile = nullptr;
  nestcount = -1;
  nestlevel = -1;
  skip_depth = 0;
  lx_linemode = 0;
  lx_skipping = 0;
  line_has_code = line_has_comment = line_has_directive = 0;
  LineNumber = 0;
  LanguageFlags = 0;
  opt_lc = opt_nestcom = opt_pinclude = opt_pconfig = opt_keeplinks = 0;
  set_mb_table(CodePage::utf8);
  pp_reset_token();
  writer_calls_clear();
  writer_skip_marklines = true;
}

void InputTest::TearDown() {
  input_reset();
  // The global must let go of `msg` before it is closed, or a later message would go to a closed
  // stream.
  glbMsgFile = stdout;
  if (msg) fclose(msg);
}

std::string InputTest::messages() {
  fflush(msg);
  std::string out;
  rewind(msg);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, msg)) > 0) out.append(buf, n);
  // Start afresh for the next call.
  fclose(msg);
  msg = tmpfile();
  glbMsgFile = msg;
  return out;
}

filedef* InputTest::open_main(const std::string& path) {
  nestcount = -1;
  lx_mainfile = nullptr;
  filedef* f = open_include(path.c_str(), nullptr, nullptr, nullptr, 0, 0);
  lx_mainfile = f;
  return f;
}

std::vector<ReadChar> read_all_chars() {
  std::vector<ReadChar> out;
  for (int guard = 0; guard < 10000000; ++guard) {
    // The line is taken before next_char, which may itself change LineNumber when a pushed text
    // ends. An LF carries the number of the line it ends, since lx_newline runs only afterwards.
    int line = LineNumber;
    int c = next_char();
    if (c == LX_EOI) break;
    out.push_back({c, line});
    if (c == '\n') lx_newline();
  }
  return out;
}

std::string read_all_text() {
  std::string s;
  for (const ReadChar& rc : read_all_chars()) s.push_back(static_cast<char>(rc.c));
  return s;
}

void push_text(const std::string& text) {
  char* copy = static_cast<char*>(pool_memdup(text.data(), text.size(), text.size() + 1));
  InsertText(copy, static_cast<int>(text.size()));
}
