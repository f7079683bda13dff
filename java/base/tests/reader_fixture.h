// The in-process fixture of the reader and directive tests: a fresh symbol
// table and options, a scratch directory, and a source opened from a text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "capture.h"
#include "file_track.h"
#include "input.h"
#include "java_runner.h"
#include "keywords.h"
#include "macro_def.h"
#include "macro_expand.h"
#include "options.h"
#include "yylex.h"
#include "recording_writer.h"
#include "run_state.h"
#include "seams.h"
#include "symtab.h"

namespace jv_test {

using namespace jv;

class ReaderFixture : public ::testing::Test {
 protected:
  Scratch scratch;
  void SetUp() override {
    reset_messages();
    pool_release();
    st_init_once();
    st_init();
    create_builtin_macros();
    reset_options();
    init_keywords();
    glbMsgLevel = 2;
    java_writer_calls_clear();
  }
  void TearDown() override {
    input_reset();
    // The stacked macros live in the pool that the next test releases.
    reset_expansions();
    reset_messages();
  }
  // Opens `text` as the main source.
  filedef* open(const std::string& text, const std::string& name = "t.java") {
    write_file(scratch.path(name), text);
    return lx_open_source(scratch.path(name).c_str(), 3, 'J');
  }
  // Every character up to the end of the input; line ends counted as the
  // scanner counts them.
  static std::string read_all() {
    std::string out;
    for (int c; (c = lx_getc()) != kEndOfInput;) {
      out += static_cast<char>(c);
      if (c == '\n') lx_newline();
    }
    return out;
  }
};

class DirectivesFixture : public ReaderFixture {
 protected:
  // Runs the directives of `text`; answers the messages.
  std::string run(const std::string& text) {
    StreamCapture capture;
    EXPECT_NE(open(text), nullptr);
    while (yylex() > 0) {
    }
    return capture.text();
  }
  static const MacroBody* body(const char* name) {
    defn* d = st_get_macro(name);
    return d != nullptr ? d->body : nullptr;
  }
};

}  // namespace jv_test

// The suites' fixtures: one per suite for every test file of the suite.
using Input = jv_test::ReaderFixture;
using Directives = jv_test::DirectivesFixture;
