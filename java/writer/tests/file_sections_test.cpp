// velmor-java's file sections and database files at the writer's entry
// points: the records a record writer would write are written here through
// the shared line forms after the reopen step, as every record writer does.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "block_structure.h"
#include "decl_state.h"
#include "driver.h"
#include "seams.h"
#include "options.h"
#include "run_state.h"
#include "streams.h"
#include "vdb_records.h"
#include "writer.h"
#include "writer_state.h"
#include "yylex.h"

namespace {

using namespace jv;

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines without the directory-data records ("GD \"/#root...\"" or "GJ
// ..." and the "S" lines after them).
std::vector<std::string> without_dir_data(const std::string& text) {
  std::vector<std::string> out;
  bool in_dir_data = false;
  for (const std::string& line : lines_of(text)) {
    if (line.size() > 11 && line[0] == 'G' && line.compare(3, 8, "\"/#root/") == 0) {
      in_dir_data = true;
      continue;
    }
    if (in_dir_data && line[0] == 'S') continue;
    in_dir_data = false;
    out.push_back(line);
  }
  return out;
}

// A writer with fresh state, writing its single stream to a scratch file or
// its databases into a scratch directory.
class JavaFileSections : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/velmor-java-writer-XXXXXX";
    dir_ = mkdtemp(name);
    reset_options();
    gen = VdbWriterState{};
    glbOpenClass = nullptr;
    glbOpenDef = nullptr;
    out_path_ = dir_ + "/out.vdb";
    out_ = std::fopen(out_path_.c_str(), "w");
    glbOutFile = out_;
  }
  void TearDown() override {
    glbOutFile = stdout;
    if (out_) std::fclose(out_);
    std::string command = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  filedef* file(const std::string& name) {
    std::string path = dir_ + "/" + name;
    filedef* f = st_add_file(path.c_str());
    return f;
  }
  std::string output() {
    std::fflush(out_);
    return read_all(out_path_);
  }
  // A record of the current file, as a record writer writes it.
  static void record(const char* name) {
    if (gen_reopen()) vdb_entity('G', 'v', name);
  }
  std::string dir_;
  std::string out_path_;
  FILE* out_ = nullptr;
};

// Leaving a file for another and writing for the first again closes the
// other's section and opens the first's anew, at each change.
TEST_F(JavaFileSections, SectionsAlternate) {
  filedef* a = file("A.java");
  filedef* b = file("B.java");
  gen_init(0, nullptr, 1);
  gen_init(0, nullptr, 0);
  gen_file(a, 'J');
  record("./a1");
  gen_file(b, 'J');
  record("./b1");
  gen_file(a, ' ');
  record("./a2");
  gen_file(b, ' ');
  record("./b2");
  gen_final(a);
  std::string root = "{/#root" + dir_;
  std::vector<std::string> expected = {"{@",         "|",   "Gv ./a1", "}", "{@",       "|",  "Gv ./b1",
                                       "}",          root + "/A.java",   "|", "Gv ./a2", "}",
                                       root + "/B.java", "|", "Gv ./b2", "}"};
  EXPECT_EQ(without_dir_data(output()), expected);
  EXPECT_TRUE(vdb_blocks_balanced(output(), VdbStream::single));
}

// A file's end writes its counters, without "SL" for a line count of 0; the
// lines of a complete file count towards the run's total.
TEST_F(JavaFileSections, EndLines) {
  filedef* a = file("A.java");
  a->stmtcnt = 3;
  glbRunStats.lines_processed = 0;
  gen_init(0, nullptr, 0);
  gen_file(a, 'J');
  gen_javalang();
  gen_endfile(nullptr, 0, 1, 4, 1);
  gen_final(a);
  std::vector<std::string> expected = {"{@", "|", "Iz #java java", "Iz /#java/#java#lang lang", "E|",
                                       "SK 4", "SC 1", "ST 3", "}"};
  EXPECT_EQ(without_dir_data(output()), expected);
  gen_endfile(nullptr, 120, 1, 100, 20);
  gen_endfile(nullptr, 40, 0, 30, 10);  // an interrupted file does not count
  EXPECT_EQ(glbRunStats.lines_processed, 120);
}

// A file included inside a class body: the class's block is left with the
// includer's section and entered again when the includer's section opens.
TEST_F(JavaFileSections, IncludeInsideAClassBody) {
  filedef* a = file("I.java");
  filedef* h = file("part.jh");
  gen_init(0, nullptr, 0);
  gen_file(a, 'J');
  gen_reopen();
  vdb_entity2('G', 'c', "./#I", "I");
  vdb_block_open("@");
  gen_file(h, 'H');
  record("./#I::#k");
  gen_endfile(a, 1, 1, 1, 0);
  gen_include(h, 1, 2);
  vdb_select(".");
  vdb_block_close();
  gen_endfile(nullptr, 3, 1, 3, 0);
  gen_final(a);
  std::string text = output();
  EXPECT_TRUE(vdb_blocks_balanced(text, VdbStream::single)) << text;
  std::vector<std::string> expected = {"{@",   "|",   "Gc ./#I I", "{@",  "}",    "}",    "{@", "|",
                                       "Gv ./#I::#k", "E|", "SL 1",  "SK 1", "SC 0", "ST 0", "}",
                                       "{/#root" + dir_ + "/I.java", "|", "Gc ./#I I", "{@",
                                       "X/#root" + dir_ + "/part.jh", "LI | \"/#root" + dir_ + "/part.jh\" 1",
                                       "E.",  "}",   "E|", "SL 3", "SK 3", "SC 0", "ST 0", "}"};
  EXPECT_EQ(without_dir_data(text), expected);
}

// An include is written with the directive's line less one.
TEST_F(JavaFileSections, IncludeLine) {
  filedef* a = file("A.java");
  filedef* h = file("h.jh");
  gen_init(0, nullptr, 0);
  gen_file(a, 'J');
  gen_include(h, 1, 8);
  gen_final(a);
  std::vector<std::string> lines = without_dir_data(output());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], "X/#root" + dir_ + "/h.jh");
  EXPECT_EQ(lines[3], "LI | \"/#root" + dir_ + "/h.jh\" 7");
  EXPECT_EQ(h->state, kFileIncluded);
}

// A class file read inside a method body: the blocks open in the source's
// section are left and entered again after the class file's section, those
// of a method body only when the method has one (-locals); the stream stays
// balanced either way.
TEST_F(JavaFileSections, ClassFileSuspension) {
  for (bool method_block : {true, false}) {
    SCOPED_TRACE(method_block ? "with the method's block" : "without it");
    gen = VdbWriterState{};
    ASSERT_EQ(ftruncate(fileno(out_), 0), 0);
    std::rewind(out_);
    filedef* a = file(method_block ? "A.java" : "A2.java");
    filedef* c = file(method_block ? "C.class" : "C2.class");
    defn klass{};
    defn method{};
    method.text = DefText{DefText::Kind::text, 0, "#A::#nm(#A#E)"};
    gen_init(0, nullptr, 0);
    gen_file(a, 'J');
    gen_reopen();
    vdb_entity2('G', 'c', "./#A", "A");
    vdb_block_open("@");
    vdb_entity2('G', 'f', "./#A::#nm(#A#E)", "m");
    if (method_block) {
      vdb_container();
      vdb_block_open("^");
    }
    glbOpenClass = &klass;
    glbOpenDef = &method;
    ClassFileResume resume;
    EXPECT_EQ(gen_begin_classfile(&resume, c, 'V'), &resume);
    EXPECT_EQ(gen.curfile, c);
    record("/#x/#x#C");
    gen_end_classfile(resume);
    EXPECT_EQ(gen.curfile, a);
    record("./local");
    if (method_block) vdb_block_close();
    vdb_block_close();
    glbOpenClass = nullptr;
    glbOpenDef = nullptr;
    gen_endfile(nullptr, 3, 1, 3, 0);
    gen_final(a);
    std::string text = output();
    EXPECT_TRUE(vdb_blocks_balanced(text, VdbStream::single)) << text;
    std::vector<std::string> lines = without_dir_data(text);
    std::vector<std::string> expected = {"{@", "|", "Gc ./#A A", "{@", "Gf ./#A::#nm(#A#E) m"};
    if (method_block) expected.insert(expected.end(), {"^", "{^", "}"});
    expected.insert(expected.end(), {"}", "}", "{@", "|", "Gv /#x/#x#C", "E|", "SK 0", "SC 0", "ST 0", "}",
                                     "{/#root" + dir_ + (method_block ? "/A.java" : "/A2.java"), "|",
                                     "Gc ./#A A", "{@"});
    if (method_block) expected.insert(expected.end(), {"Gf ./#A::#nm(#A#E) m", "^", "{^"});
    expected.insert(expected.end(), {"Gv ./local"});
    if (method_block) expected.push_back("}");
    expected.insert(expected.end(), {"}", "E|", "SL 3", "SK 3", "SC 0", "ST 0", "}"});
    EXPECT_EQ(lines, expected);
  }
}

// The header line of a database file shows the options; "java4" reads 8192
// whatever the language level.
TEST_F(JavaFileSections, HeaderLine) {
  struct Case {
    bool locals, keeplinks, unique, write_sys, write_vars;
    uint32_t import_mode;
    const char* expected;
  };
  const Case cases[] = {
      {false, false, false, true, true, 2,
       "# VDB File Version Velmor Java Win Oct  5 2016 - variables:1 locals:0 links:0 java4:8192 import:2 syshdrs:1 "
       "uids:0"},
      {true, true, true, true, true, 1,
       "# VDB File Version Velmor Java Win Oct  5 2016 - variables:1 locals:1 links:1 java4:8192 import:1 syshdrs:1 "
       "uids:1"},
      {false, false, false, false, false, 3,
       "# VDB File Version Velmor Java Win Oct  5 2016 - variables:0 locals:0 links:0 java4:8192 import:3 syshdrs:0 "
       "uids:0"},
  };
  glbOutFile = stdout;  // no -o: gen_term leaves standard output open
  int n = 0;
  for (const Case& c : cases) {
    glbOpt.write_locals = c.locals;
    glbOpt.keeplinks = c.keeplinks;
    glbOpt.unique = c.unique;
    glbOpt.write_sys = c.write_sys;
    glbOpt.write_vars = c.write_vars;
    ImportMode = c.import_mode;
    std::string db = dir_ + "/db" + std::to_string(n++);
    ASSERT_EQ(mkdir(db.c_str(), 0755), 0);
    filedef* a = file("H" + std::to_string(n) + ".java");
    gen = VdbWriterState{};
    gen_init(1, db.c_str(), 1);
    gen_init(1, db.c_str(), 0);
    gen_file(a, 'J');
    gen_endfile(nullptr, 1, 1, 1, 0);
    gen_final(a);
    gen_term();
    EXPECT_EQ(lines_of(read_all(db + "/H" + std::to_string(n) + ".vdb"))[0], c.expected);
  }
  ImportMode = 2;
  reset_options();
}

// Separate files: the sources' databases, a second source of the same base
// name under its path's name, the directory index, and the loading list:
// included files (standard, then delayed) and class files read first, then
// the source; class files named alone on a line of their own.
TEST_F(JavaFileSections, SeparateFilesAndLoadingList) {
  std::string db = dir_ + "/p/db";
  ASSERT_EQ(mkdir((dir_ + "/p").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(db.c_str(), 0755), 0);
  std::ofstream(dir_ + "/p/dir_map") << "";
  glbOutFile = stdout;
  filedef* a = file("a/Main.java");
  filedef* b = file("b/Main.java");
  filedef* inl = file("a/x.INL");
  filedef* h = file("a/h.jh");
  filedef* c = file("lib/C.class");
  filedef* d = file("lib/D.class");
  gen_init(1, db.c_str(), 1);
  gen_init(1, db.c_str(), 0);
  gen_file(a, 'J');
  gen_include(inl, 1, 2);
  gen_include(h, 1, 3);
  ClassFileResume resume;
  gen_begin_classfile(&resume, c, 'V');
  record("/#C");
  gen_end_classfile(resume);
  record("./x");
  gen_endfile(nullptr, 4, 1, 4, 0);
  gen_final(a);

  gen_init(1, db.c_str(), 0);
  gen_file(b, 'J');
  gen_endfile(nullptr, 1, 1, 1, 0);
  gen_final(b);

  gen_init(1, db.c_str(), 0);
  ClassFileResume alone;
  gen_begin_classfile(&alone, d, 'V');
  record("/#D");
  gen_end_classfile(alone);
  gen_final(nullptr);
  gen_init(1, db.c_str(), 0);
  gen_final(nullptr);  // a source that did not open: no line
  gen_term();

  // The directories are indexed in the order their files are named: the
  // class file's when it is read, the includes' at the source's end.
  EXPECT_EQ(std::string(a->db_name), db + "/Main.vdb");
  EXPECT_EQ(std::string(c->db_name), db + "/@1@C.class.vdh");
  EXPECT_EQ(std::string(b->db_name), db + "/@3@Main.java.vdb");
  EXPECT_EQ(std::string(d->db_name), db + "/D.vdb");
  EXPECT_EQ(read_all(dir_ + "/p/dir_map"), dir_ + "/lib\n" + dir_ + "/a\n" + dir_ + "/b\n");
  EXPECT_EQ(read_all(db + "/loading.log"),
            " {@2@h.jh.vdh} {@1@C.class.vdh} {@2@x.INL.vdh} {Main.vdb}\n {@3@Main.java.vdb}\n {D.vdb}\n");
  std::string main = read_all(db + "/Main.vdb");
  EXPECT_TRUE(vdb_blocks_balanced(main, VdbStream::own_file)) << main;
  EXPECT_NE(main.find("</#root" + dir_ + "/a/Main.java\n|\n"), std::string::npos);
  EXPECT_NE(main.find("Gv ./x\nE|\nSL 4\n"), std::string::npos);
}

// With -nosys, a file below a system directory is not written, whatever the
// case of either spelling.
TEST_F(JavaFileSections, SystemFilesWithoutRegardToCase) {
  std::string upper = dir_ + "/SYS/X.java";
  std::string lower_dir = dir_ + "/sys";
  glbOpt.write_sys = false;
  PoolList dirs{};
  lst_append(&dirs, lower_dir.c_str());
  glbSystemPaths = &dirs;
  filedef* x = st_add_file(upper.c_str());
  filedef* y = file("Y.java");
  EXPECT_EQ(gen_IsSysFile(x, x->name), 1);
  EXPECT_EQ(gen_IsSysFile(y, y->name), 0);
  gen_init(0, nullptr, 0);
  gen_file(x, 'J');
  EXPECT_EQ(gen.curfile, nullptr);
  record("./nothing");
  EXPECT_EQ(output(), "");
  glbSystemPaths = nullptr;
  reset_options();
}

// A file whose name holds a line feed or a quote is not written.
TEST_F(JavaFileSections, NamesThatWouldBreakRecordsAreRefused) {
  for (const char* name : {"bad\nname.java", "bad\"q.java"}) {
    filedef* f = file(name);
    gen = VdbWriterState{};
    gen_init(0, nullptr, 0);
    gen_file(f, 'J');
    EXPECT_EQ(gen.curfile, nullptr);
    EXPECT_EQ(output(), "");
  }
}

TEST_F(JavaFileSections, SmallHelpers) {
  EXPECT_EQ(gen_IsCName("Foo.c"), 1);
  EXPECT_EQ(gen_IsCName("Abc"), 1);
  EXPECT_EQ(gen_IsCName("Foo.java"), 0);
  EXPECT_EQ(gen_IsCName(""), 0);
  defn d{};
  d.name = "f";
  gen_setpath(&d, "#p#C", "f");
  EXPECT_STREQ(gen_defname(&d), "/#p#C/f");
  gen_setpath(&d, "./#C", "g");
  EXPECT_STREQ(gen_defname(&d), "./#C/g");
  gen_setpath(&d, "", "h");  // unchanged
  EXPECT_STREQ(gen_defname(&d), "./#C/g");
  filedef f{};
  EXPECT_EQ(gen_filedirindex(nullptr), 0);
  AddFile(&f, 1, "x.vdb", 7);
  EXPECT_EQ(f.state, 1);
  EXPECT_STREQ(f.db_name, "x.vdb");
  EXPECT_EQ(gen_filedirindex(&f), 7);
  f.state = kFileDone;
  EXPECT_EQ(gen_IsFileDone(&f), 1);
  EXPECT_EQ(gen_IsFileDone(nullptr), 0);
}

}  // namespace

namespace {

using namespace jv;

// The class-file reader's part, as a test double: the class file's record,
// its section between gen_begin_classfile and gen_end_classfile, one class.
std::string class_dir;
void write_class_file(const std::string& name) {
  filedef* f = st_add_file((class_dir + "/" + name).c_str());
  f->flags |= 0x40;
  ClassFileResume resume;
  gen_begin_classfile(&resume, f, 'V');
  if (gen_reopen()) vdb_entity2('G', 'c', ("/#x/#x#" + name.substr(0, name.find('.'))).c_str(), "C");
  gen_end_classfile(resume);
}
defn* class_file_double(const char* path, int) {
  write_class_file(std::strrchr(path, '/') + 1);
  return nullptr;
}
void jar_double(const char*) {
  write_class_file("J1.class");
  write_class_file("J2.class");
}
// A parse that reads a class file while the source is written.
int parse_reading_a_class() {
  write_class_file("D.class");
  return 0;
}

// Class files and jars named on the command line, and a class file read
// while a source is written, through the driver: each database is listed.
TEST_F(JavaFileSections, ClassFilesThroughTheDriver) {
  class_dir = dir_;
  std::string db = dir_ + "/db";
  ASSERT_EQ(mkdir(db.c_str(), 0755), 0);
  std::ofstream(dir_ + "/A.java") << "class A {\n}\n";
  glbOutFile = stdout;
  JavaSeams saved = java_seams;
  java_seams.sem_parse_init = [] {};
  java_seams.javInitBuiltins = [] {};
  java_seams.yyparse = parse_reading_a_class;
  java_seams.javFindClassList = [](defn*, nameSeq*, SourcePos, PoolList**) { return 0; };
  java_seams.javDetermineJavaImports = []() -> PoolList* { return nullptr; };
  java_seams.javDetermineStaticImports = [] {};
  java_seams.javClearIgnoreImports = [] {};
  java_seams.lx_switch_to_delayed = [] { return 0; };
  java_seams.javAnalyzeClassFile = class_file_double;
  java_seams.javAnalyzeJarFile = jar_double;
  std::vector<std::string> words = {"velmor-java", "-genvdb" + db, dir_ + "/C.class", dir_ + "/lib.jar",
                                    dir_ + "/A.java"};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  analyze_invocation(static_cast<int>(argv.size()), argv.data());
  gen_term();
  java_seams = saved;
  std::vector<std::string> lines = lines_of(read_all(db + "/loading.log"));
  ASSERT_EQ(lines.size(), 3u) << read_all(db + "/loading.log");
  EXPECT_EQ(lines[0], " {C.vdb}");
  EXPECT_EQ(lines[1].rfind(" {J1.vdb} {", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find("J2.class.vdh}"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("D.class.vdh} {A.vdb}"), std::string::npos) << lines[2];
  for (const std::string& line : lines)
    for (size_t at = line.find('{'); at != std::string::npos; at = line.find('{', at + 1)) {
      std::string name = line.substr(at + 1, line.find('}', at) - at - 1);
      EXPECT_EQ(access((db + "/" + name).c_str(), F_OK), 0) << name;
    }
  std::string a = read_all(db + "/A.vdb");
  EXPECT_TRUE(vdb_blocks_balanced(a, VdbStream::own_file)) << a;
}

}  // namespace
