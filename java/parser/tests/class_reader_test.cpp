// The class-file reader in process: class files from tests/fixtures/classes
// (javac's and hand-made ones, see make_classes.sh there) are read through
// ReadClassFile with the real writer writing its single stream into a
// scratch file; the tests compare the records, the symbol table and the
// messages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "capture.h"
#include "class_pool.h"
#include "class_reader.h"
#include "class_reading_state.h"
#include "classes.h"
#include "decl_state.h"
#include "options.h"
#include "pool.h"
#include "run_state.h"
#include "symtab.h"
#include "types.h"
#include "writer.h"
#include "writer_state.h"

namespace {

using namespace jv;
using Lines = std::vector<std::string>;

const std::string kFixtures = CLASS_FIXTURES;

class ClassReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_release();
    st_init_once();
    st_init();
    reset_options();
    glbMsgLevel = 2;
    out_ = std::tmpfile();
    glbOutFile = out_;
    fresh_class_reading(0, nullptr);
  }
  void TearDown() override {
    glbOutFile = stdout;
    std::fclose(out_);
    gen = VdbWriterState{};
    glbOpenClass = nullptr;
    glbOpenDef = nullptr;
    reset_options();
  }

  // Reads the fixture `rel` (a path under the fixtures) as a class file.
  defn* read(const std::string& rel) {
    std::string path = kFixtures + "/" + rel;
    int fd = ::open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0) << path;
    struct stat st {};
    ::fstat(fd, &st);
    defn* klass = ReadClassFile(path.c_str(), nullptr, fd, static_cast<uint32_t>(st.st_size), 0);
    ::close(fd);
    return klass;
  }

  // Everything written to the single stream so far.
  Lines lines() {
    std::fflush(out_);
    std::rewind(out_);
    Lines out;
    char buffer[8192];
    std::string text;
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out_)) > 0) text.append(buffer, n);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }


  // Whether `line` was written.
  static bool has_line(const Lines& written, const std::string& line) {
    for (const std::string& l : written)
      if (l == line) return true;
    return false;
  }
  // The lines `expected` stand in `written` in this order (others between).
  static void expect_in_order(const Lines& written, const Lines& expected) {
    size_t at = 0;
    for (const std::string& want : expected) {
      while (at < written.size() && written[at] != want) at++;
      EXPECT_LT(at, written.size()) << "missing or out of order: " << want;
      if (at == written.size()) return;
      at++;
    }
  }
  static int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) n++;
    return n;
  }
  static scope* members(const defn* d) { return d && d->typeof ? st_get_defof(d->typeof) : nullptr; }
  // The definition named `name` in `sc` itself.
  static defn* member(scope* sc, const char* name) {
    for (defn* d = sc ? sc->firstdefn : nullptr; d; d = d->scopenext)
      if (d->name && std::strcmp(d->name, name) == 0) return d;
    return nullptr;
  }
  // The class a rename record names.
  static defn* class_of(symrec* type) {
    return sem_kind(type) == DK_RENAME ? sem_as_defn(static_cast<typedecl*>(type)->typeof) : nullptr;
  }
  // Whether the import of the class of that full name ("a/b/C") waits for
  // the second phase.
  static bool requested(const std::string& request) {
    for (PoolNode* n = jav_search.pending_imports ? jav_search.pending_imports->first : nullptr; n; n = n->next) {
      std::string joined;
      PoolList* names = n->value.as<PoolList>();
      for (PoolNode* c = names ? names->first : nullptr; c; c = c->next)
        joined += (joined.empty() ? "" : "/") + std::string(c->value.as<const char>());
      if (joined == request) return true;
    }
    return false;
  }
  static std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The bytes as a raw deflate stream, as a jar holds them.
  static std::string raw_deflate(const std::string& plain) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(plain.size() + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
  }
  static std::string scratch_file(const std::string& data) {
    char name[] = "/tmp/velmor-class-reader-XXXXXX";
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    ::close(fd);
    return name;
  }

  FILE* out_ = nullptr;
  StreamCapture messages;
};

// The records of a class read from a class-path directory, in order.
TEST_F(ClassReaderTest, UtilRecords) {
  defn* util = read("v8/q/Util.class");
  ASSERT_NE(util, nullptr);
  EXPECT_STREQ(util->name, "Util");
  Lines written = lines();
  EXPECT_TRUE(has_line(written, "GV \"/#root" + kFixtures + "/v8/q/Util.class\""));
  expect_in_order(written, {"Gc /#q/#q#Util Util", "Sl 0.0", "Ld #q#Util #java#lang#Object 0.0", "Cv ./name",
                            "Ss 16", "Mh #java#lang#String 0.0", "Gf ./#q#Util::#n@Util(#A#E) @Util",
                            "Lh ^ #q#Util", "Gf ./#q#Util::#ntwice(#Aint#E) twice", "Ss 18", "Lh ^ int"});
  EXPECT_EQ(messages.text(), "");
  // The class file's record and position.
  ASSERT_NE(jav_classfile_pos.file, nullptr);
  EXPECT_EQ(std::string(jav_classfile_pos.file->name), kFixtures + "/v8/q/Util.class");
  EXPECT_TRUE(jav_classfile_pos.file->flags & 0x40);
  EXPECT_FALSE(javReadingClassFile());
}

// Majors 52 and 53 read silently; 54 warns (under -warn) and is read.
TEST_F(ClassReaderTest, VersionRule) {
  struct Case {
    const char* file;
    const char* warning;
  };
  const Case cases[] = {
      {"v8/q/Util.class", nullptr},
      {"v9/q/Util.class", nullptr},
      {"v10/q/Util.class", "has unsupported version 54.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_NE(read(c.file), nullptr);
    std::string text = messages.text();
    if (c.warning) {
      EXPECT_EQ(count_of(text, ".class file " + kFixtures + "/" + c.file + " " + c.warning), 1) << text;
    } else {
      EXPECT_EQ(text, "");
    }
  }
}

// Packages and enclosing classes of a nested class; the class C is made
// known and requested, D lives in C's scope.
TEST_F(ClassReaderTest, NestedClass) {
  defn* d = read("v8/a/b/C$D.class");
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->name, "D");
  defn* a = member(st_get_global_scope(), "a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(sem_kind(a->typeof), DK_NAMESPACE);
  defn* b = member(members(a), "b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(sem_kind(b->typeof), DK_NAMESPACE);
  defn* c = member(members(b), "C");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(sem_kind(c->typeof), DK_CLASS);
  EXPECT_EQ(member(members(c), "D"), d);
  EXPECT_TRUE(requested("a/b/C"));
  // The synthetic this$0 field (flag 0x1000) stays.
  defn* outer = member(members(d), "this$0");
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->kind, DK_STRUCTMEMB);
  EXPECT_EQ(class_of(outer->typeof), c);
  expect_in_order(lines(), {"Ic /#a#b/#a#b#C C", "Gc /#a#b#C/#a#b#C#D D", "Cv ./this$0", "Mh #a#b#C 0.0",
                            "Gf ./#a#b#C#D::#n@D(#AC#E) @D"});
}

// The class with its constructor, a method of three parameters and a
// lambda body (flag 0x1000, dropped).
TEST_F(ClassReaderTest, ConstructorAndParameters) {
  defn* c = read("v8/a/b/C.class");
  ASSERT_NE(c, nullptr);
  defn* ctor = member(members(c), "@C");
  ASSERT_NE(ctor, nullptr);
  EXPECT_EQ(ctor->kind, DK_FUNCTION);
  ASSERT_EQ(sem_kind(ctor->typeof), DK_FUNCTYPE);
  EXPECT_EQ(class_of(static_cast<typedecl*>(ctor->typeof)->typeof), c);

  defn* take = member(members(c), "take");
  ASSERT_NE(take, nullptr);
  auto* type = static_cast<typedecl*>(take->typeof);
  ASSERT_EQ(sem_kind(type), DK_FUNCTYPE);
  EXPECT_EQ(type->typeof, sem_types.void_type);
  std::vector<defn*> params;
  for (defn* p = type->params ? type->params->firstdefn : nullptr; p; p = p->scopenext) params.push_back(p);
  ASSERT_EQ(params.size(), 3u);
  for (defn* p : params) {
    EXPECT_EQ(p->kind, DK_PARAMETER);
    EXPECT_STREQ(p->name, "");
  }
  EXPECT_EQ(params[0]->typeof, sem_types.int_type);
  EXPECT_EQ(class_of(params[1]->typeof), jav_builtins.string_class);
  ASSERT_EQ(sem_kind(params[2]->typeof), DK_ARRAY);
  EXPECT_EQ(static_cast<typedecl*>(params[2]->typeof)->typeof, sem_types.long_type);

  for (defn* m = members(c)->firstdefn; m; m = m->scopenext)
    EXPECT_EQ(std::string(m->name).find("lambda$"), std::string::npos) << m->name;
  expect_in_order(lines(), {"Gf ./#a#b#C::#ntake(#Aint,String,long[]#E) take", "Lh ^ void"});
}

// Interface and class kinds, the one class modifier, the mapping of the
// members' flags, the bridge method dropped.
TEST_F(ClassReaderTest, KindsAndModifiers) {
  defn* shape = read("v8/k/Shape.class");
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(sem_kind(shape->typeof), DK_TEMPLTYPE);
  EXPECT_EQ(shape->modifiers, MOD_PUBLIC);
  EXPECT_EQ(member(members(shape), "sides")->modifiers, MOD_PUBLIC | MOD_ABSTRACT);

  defn* fixed = read("v8/k/Fixed.class");
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(sem_kind(fixed->typeof), DK_CLASS);
  EXPECT_EQ(fixed->modifiers, MOD_PUBLIC);
  EXPECT_EQ(member(members(fixed), "LIMIT")->modifiers, MOD_PROTECTED | MOD_STATIC | MOD_FINAL);
  EXPECT_EQ(member(members(fixed), "count")->modifiers, MOD_PRIVATE | MOD_VOLATILE);
  EXPECT_EQ(member(members(fixed), "poke")->modifiers, MOD_STATIC | MOD_SYNCHRONIZED | MOD_NATIVE);
  int compare_to = 0;
  for (defn* m = members(fixed)->firstdefn; m; m = m->scopenext) compare_to += std::string(m->name) == "compareTo";
  EXPECT_EQ(compare_to, 1);
  EXPECT_TRUE(requested("java/lang/Comparable"));
}

// The Synthetic attribute drops a field or a method; the flag 0x1000 keeps
// a field and drops a method; an unknown class attribute warns, its name
// cut to what the message holds.
TEST_F(ClassReaderTest, SyntheticMembers) {
  defn* s = read("syn/S.class");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(member(members(s), "gone"), nullptr);
  EXPECT_NE(member(members(s), "kept"), nullptr);
  EXPECT_EQ(member(members(s), "gone1"), nullptr);
  EXPECT_EQ(member(members(s), "gone2"), nullptr);
  EXPECT_NE(member(members(s), "stays"), nullptr);
  std::string text = messages.text();
  EXPECT_EQ(count_of(text, "unexpected class attribute StrangeStrange"), 1);
  EXPECT_LT(text.size(), 1100u);
}

// Regressions: a pool of 30,000 constants, the tags of dynamic constants,
// modules and packages, a descriptor of 1,000 dimensions.
TEST_F(ClassReaderTest, PoolAndDescriptorLimits) {
  defn* big = read("big/Big.class");
  ASSERT_NE(big, nullptr);
  ASSERT_NE(member(members(big), "last"), nullptr);
  EXPECT_EQ(member(members(big), "last")->typeof, sem_types.int_type);

  defn* t17 = read("tags/T17.class");
  ASSERT_NE(t17, nullptr);
  ASSERT_NE(member(members(t17), "after"), nullptr);
  EXPECT_EQ(member(members(t17), "after")->typeof, sem_types.long_type);
  EXPECT_EQ(messages.text(), "");

  defn* deep = read("deep/Deep.class");
  ASSERT_NE(deep, nullptr);
  defn* too_deep = member(members(deep), "deep");
  ASSERT_NE(too_deep, nullptr);
  EXPECT_EQ(too_deep->typeof, nullptr);
  EXPECT_EQ(count_of(messages.text(), "unexpected JVM type in signature"), 1);
  symrec* edge = member(members(deep), "edge")->typeof;
  int dimensions = 0;
  for (; sem_kind(edge) == DK_ARRAY; edge = static_cast<typedecl*>(edge)->typeof) dimensions++;
  EXPECT_EQ(dimensions, 255);
  EXPECT_EQ(edge, sem_types.int_type);
}

// Broken class files: one message naming the file (or none for a module
// description), no class and no records of it.
TEST_F(ClassReaderTest, BrokenClassFiles) {
  struct Case {
    const char* file;
    std::string message;  // empty: nothing is reported
  };
  const std::string broken = kFixtures + "/broken/";
  const Case cases[] = {
      {"Cut40.class", "reading beyond end of .class file " + broken + "Cut40.class"},
      {"CutPool.class", "reading beyond end of .class file " + broken + "CutPool.class"},
      {"NotClass.class", ".class file " + broken + "NotClass.class incorrect magic number\n"},
      {"Zero.class", ".class file " + broken + "Zero.class has a bad constant pool count"},
      {"Tag2.class", ".class file " + broken + "Tag2.class unexpected constant pool tag 2 in entry 1"},
      {"Quote.class", "file not written to the database, its name holds a quote or control character: broken/Qu\"ote"},
      {"module-info.class", ""},
      {"module-info-made.class", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(read(std::string("broken/") + c.file), nullptr);
    std::string text = messages.text();
    if (c.message.empty()) {
      EXPECT_EQ(text, "");
    } else {
      EXPECT_EQ(count_of(text, c.message), 1) << text;
      EXPECT_EQ(count_of(text, "\n"), 1) << text;
    }
  }
  for (const std::string& line : lines()) {
    EXPECT_NE(line.compare(0, 2, "GV"), 0) << line;
    EXPECT_NE(line.compare(0, 2, "Gc"), 0) << line;
  }
  // The error-once mark belongs to one file: the next reads.
  EXPECT_NE(read("v8/q/Util.class"), nullptr);
}

// A jar entry: raw deflate data inflated into the reader; the file record
// is the jar's absolute path and the entry. Deflate data that ends early
// gives zlib's warning and then the class file's own end.
TEST_F(ClassReaderTest, CompressedEntry) {
  std::string plain = file_bytes(kFixtures + "/v8/q/Util.class");
  std::string packed = raw_deflate(plain);
  struct Case {
    std::string data;
    bool read;
  };
  const Case cases[] = {{packed, true}, {packed.substr(0, packed.size() / 2), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    std::string jar = scratch_file(c.data);
    int fd = ::open(jar.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    defn* util = ReadClassFile(jar.c_str(), "q/Util.class", fd, static_cast<uint32_t>(plain.size()),
                               static_cast<uint32_t>(c.data.size()));
    ::close(fd);
    std::string text = messages.text();
    if (c.read) {
      ASSERT_NE(util, nullptr);
      EXPECT_EQ(std::string(jav_classfile_pos.file->name), jar + "/q/Util.class");
      EXPECT_EQ(text, "");
    } else {
      EXPECT_EQ(util, nullptr);
      EXPECT_EQ(count_of(text, "compressed .class file warning -5 for q/Util.class\n"), 1) << text;
      EXPECT_EQ(count_of(text, "reading beyond end of .class file " + jar), 1) << text;
    }
    std::remove(jar.c_str());
  }
}

// An internal name: packages and enclosing classes made known on the way,
// the text put back, the class requested.
TEST_F(ClassReaderTest, ClassFromFullname) {
  char text[] = "java/util/Map$Entry";
  defn* entry = ClassFromFullname(text);
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(text, "java/util/Map$Entry");
  EXPECT_STREQ(entry->name, "Entry");
  defn* util = member(members(member(st_get_global_scope(), "java")), "util");
  ASSERT_NE(util, nullptr);
  defn* map = member(members(util), "Map");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(member(members(map), "Entry"), entry);
  EXPECT_TRUE(requested("java/util/Map/Entry"));
  EXPECT_FALSE(map->flags & DF_IMPORT_PENDING);
  EXPECT_FALSE(entry->flags & DF_IMPORT_PENDING);
}

// Where an internal name is split: a '$' at either end of the last
// component or beside another '$' belongs to the name; an empty package
// component makes no class.
TEST_F(ClassReaderTest, InternalNameParts) {
  struct Case {
    const char* text;
    std::vector<const char*> path;  // the names from the global scope; empty: no class
  };
  const Case cases[] = {
      {"p/Main$", {"p", "Main$"}},
      {"p/A$$B", {"p", "A$$B"}},
      {"p/$Q", {"p", "$Q"}},
      {"p/A$B$", {"p", "A", "B$"}},
      {"$", {"$"}},
      {"p//Q", {}},
      {"/Q", {}},
      {"Q/", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    defn* found = ClassFromFullname(text.data());
    EXPECT_EQ(text, c.text);
    if (c.path.empty()) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    defn* d = nullptr;
    for (const char* name : c.path) {
      d = member(d ? members(d) : st_get_global_scope(), name);
      ASSERT_NE(d, nullptr) << name;
    }
    EXPECT_EQ(found, d);
  }
  // The reader splits class names the same way.
  defn* main = read("dollar/Main$.class");
  ASSERT_NE(main, nullptr);
  EXPECT_STREQ(main->name, "Main$");
  EXPECT_EQ(read("broken/EmptyPackage.class"), nullptr);
  EXPECT_EQ(messages.text(), "");
}

// A class file read while a source of package p is parsed: its classes of
// no package are the global scope's, and the parser's scope and package
// come back.
TEST_F(ClassReaderTest, NoPackageInsideSource) {
  defn* p = ClassFromFullname(nullptr);
  EXPECT_EQ(p, nullptr);
  p = semBuildQualId(nullptr, kZeroPos, nullptr, "p", kZeroPos, 0);
  ASSERT_NE(p, nullptr);
  glbPackageScope = members(p);
  st_reopen_scope(members(p));
  glbClassPath = "#p#Src";
  defn* no_pkg = read("nopkg/NoPkg.class");
  ASSERT_NE(no_pkg, nullptr);
  EXPECT_EQ(member(st_get_global_scope(), "NoPkg"), no_pkg);
  EXPECT_NE(member(st_get_global_scope(), "Other"), nullptr);
  EXPECT_EQ(member(members(p), "Other"), nullptr);
  EXPECT_EQ(member(members(p), "NoPkg"), nullptr);
  EXPECT_EQ(glbPackageScope, members(p));
  EXPECT_EQ(st_get_current_scope(), members(p));
  EXPECT_STREQ(glbClassPath, "#p#Src");
  glbPackageScope = nullptr;
}

// The warning's text is cut to its 1,024-byte buffer.
TEST_F(ClassReaderTest, WarningIsBounded) {
  std::string name(70000, 'n');
  javClassFileWarning("unexpected class attribute %s in .class file %s", name.c_str(), "X.class");
  std::string text = messages.text();
  EXPECT_EQ(count_of(text, "unexpected class attribute nnn"), 1);
  EXPECT_EQ(text.find("X.class"), std::string::npos);
  EXPECT_LT(text.size(), 1200u);
}

}  // namespace
