// Include directives in process: #import and #using with a stand-in clrmeta
// library (generation, the rename_namespace record, the result codes), the
// library missing, and include guards recognised afresh in every
// compilation.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "clrmeta_api.h"
#include "directives.h"
#include "file_table.h"
#include "filedef.h"
#include "include_directives.h"
#include "input_support.h"
#include "option_words.h"
#include "pool.h"
#include "recording_writer.h"
#include "symtab.h"

namespace {

// Runs the directives at line starts to the end of the input, as the
// scanner does; returns the other lines.
std::string feed() {
  std::string out;
  for (;;) {
    int c = next_char();
    if (c == LX_EOI) break;
    lx_token.pos.line = LineNumber;
    c = skip_blanks(c);
    if (c == LX_EOI) break;
    if (c == '#') {
      do_directive();
      continue;
    }
    std::string line;
    while (c != LX_EOI && char_class(c) != CC_NEWLINE) {
      line.push_back(static_cast<char>(c));
      c = next_char();
    }
    if (!line.empty()) out += line + "\n";
    if (c != LX_EOI) lx_newline();
  }
  return out;
}

// The lines of the stand-in's declaration file after its comment line, as
// feed() gives them (leading blanks gone): a namespace with a class and a
// function.
std::string declarations_of(const std::string& ns) {
  return "namespace " + ns + " {\nclass Widget {\npublic:\nint size();\n};\nint make_widget(int count);\n}\n";
}

std::string first_line(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string fake_library() {
  const char* build = std::getenv("VELMOR_BUILD_DIR");
  return std::string(build ? build : "../../build/debug") + "/cxx-analyzer/base/clrmeta_fake.so";
}

class IncludeDirectiveTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    glbIncludes = lst_append(nullptr, pool_strdup("."));
    glbPriorityIncludes = nullptr;
    glbSysincludes = nullptr;
    glbImportRenames = nullptr;
    directives_init();
    gen_dir = dir.mkdir("gen");
    work_dir = dir.path();
    WorkingDir = work_dir.c_str();
    opt_geninc_dir = gen_dir.c_str();
  }
  void TearDown() override {
    clrmeta_use_library(nullptr);
    opt_geninc_dir = "";
    WorkingDir = nullptr;
    InputTest::TearDown();
  }
  std::string gen_dir, work_dir;
};

TEST_F(IncludeDirectiveTest, ImportGeneratesAndIncludesADeclarationFile) {
  clrmeta_use_library(fake_library().c_str());
  std::string t = dir.write("t.c",
                            "#import \"lib.tlb\" rename_namespace(\"R\") no_namespace\n"
                            "#using <asm.dll>\n"
                            "after\n");
  ASSERT_NE(open_main(t), nullptr);
  EXPECT_EQ(feed(), declarations_of("lib") + declarations_of("asm") + "after\n");
  EXPECT_EQ(first_line(gen_dir + "/lib.tlb.gen"), "// generated lib.tlb typelib 1");
  EXPECT_EQ(first_line(gen_dir + "/asm.dll.gen"), "// generated asm.dll assembly 1");
  EXPECT_EQ(messages(), t + ", 1: information - generated " + gen_dir + "/lib.tlb.gen for .net file\n" +
                            t + ", 2: information - generated " + gen_dir + "/asm.dll.gen for .net file\n");
  ASSERT_NE(glbImportRenames, nullptr);
  ASSERT_EQ(lst_count(glbImportRenames), 1);
  auto* r = glbImportRenames->first->value.as<ImportRename>();
  EXPECT_STREQ(r->rename, "R");
  EXPECT_EQ(r->file, st_find_file((gen_dir + "/lib.tlb.gen").c_str()));
  // The user list is as it was.
  EXPECT_EQ(lst_count(glbIncludes), 1);
}

// A declaration file found along the lists is included without the library.
TEST_F(IncludeDirectiveTest, ExistingDeclarationFileNeedsNoLibrary) {
  clrmeta_use_library("/nonexistent/clrmeta.so");
  dir.write("gen/old.tlh", "old tlh\n");
  dir.write("asm.dll.inc", "asm inc\n");
  push_text("#import <old.tlb>\n#using \"asm.dll\"\n");
  EXPECT_EQ(feed(), "old tlh\nasm inc\n");
  EXPECT_EQ(messages(), "");
}

struct CodeRow {
  char digit;
  const char* message;  // %G stands for the -geninc directory
};

TEST_F(IncludeDirectiveTest, ResultCodesOfTheLibrary) {
  clrmeta_use_library(fake_library().c_str());
  const CodeRow rows[] = {
      {'1', "cannot open output file %G"},
      {'2', "output file for %G exists but not .inc file"},
      {'3', "could not open code3.dll"},
      {'4', "code4.dll not .net clr file nor type library"},
      {'5', "cannot open output file %G"},
      {'6', "could not find code6.dll"},
      {'7', "unexpected error processing code7.dll as .net file"},
  };
  for (const CodeRow& row : rows) {
    std::string name = std::string("code") + row.digit + ".dll";
    push_text("#using \"" + name + "\"\n");
    feed();
    std::string expected = row.message;
    size_t at = expected.find("%G");
    if (at != std::string::npos) expected.replace(at, 2, gen_dir);
    EXPECT_EQ(messages(), "error - " + expected + "\nerror - #using could not locate " + name +
                              ".inc containing C++ definitions for assembly\n")
        << name;
  }
}

TEST_F(IncludeDirectiveTest, MissingLibraryIsReportedOnce) {
  clrmeta_use_library("/nonexistent/clrmeta.so");
  EXPECT_EQ(generate_inc("a.dll", ".", GEN_ASSEMBLY), nullptr);
  EXPECT_EQ(generate_inc("b.tlb", ".", GEN_TYPELIB), nullptr);
  EXPECT_EQ(messages(),
            "error - cannot load Velmor clrmeta.dll, limited #import and #using functionality\n");
}

// The guard marks belong to one compilation: the next one starts without
// them (its macros are new), finds the guard again and skips the second
// include again.
TEST_F(IncludeDirectiveTest, GuardsAreRecognisedAgainInEveryCompilation) {
  std::string g = dir.write("g.h", "#ifndef G_H\n#define G_H\ng\n#endif\n");
  std::string t = dir.write("t.c", "#include \"g.h\"\n#include \"g.h\"\n");
  for (int compilation = 0; compilation < 2; ++compilation) {
    input_reset();
    pool_release();
    st_init();
    init_keywords();
    glbIncludes = lst_append(nullptr, pool_strdup("."));
    directives_init();
    filedef* gf = st_find_file(g.c_str());
    if (gf) {
      EXPECT_EQ(gf->noreopen, 0);
      EXPECT_EQ(gf->include_once, nullptr);
      EXPECT_EQ(gf->stmtcnt, 0);
    }
    writer_calls_clear();
    ASSERT_NE(open_main(t), nullptr);
    EXPECT_EQ(feed(), "g\n");
    EXPECT_EQ(writer_calls_named("gen_include"),
              (std::vector<std::string>{"gen_include " + g + " 1 2", "gen_include " + g + " 0 3"}));
    gf = st_find_file(g.c_str());
    ASSERT_NE(gf, nullptr);
    EXPECT_EQ(gf->noreopen, 2);
    EXPECT_STREQ(gf->include_once, "G_H");
  }
}

}  // namespace
