// Include directives through nolk-ppfeed's directive mode: guards and
// #pragma once, the search order of quoted and bracketed names,
// #include_next, the fallback name of a bad include line, #import and
// #using without the clrmeta library, #pragma cmdflag and the -pdefine
// listing.
#include <string>
#include <vector>

#include "feed_support.h"

namespace {

class IncludeFeed : public ::testing::Test {
 protected:
  ScratchDir dir;
};

// A header is skipped on its second include (the include is reported as
// not complete, 0) when its whole text stood inside its guard (a comment
// before the #ifndef is fine; a declaration or another directive before
// it, a second outer conditional or a line after the #endif spoil it), or
// when it said #pragma once. Other headers are read again, their guarded
// part skipped by the conditional itself.
TEST_F(IncludeFeed, GuardsAndPragmaOnce) {
  FeedResult r = run_feed(dir,
                          {{"t.c",
                            "#include \"guard.h\"\n"
                            "#include \"guard.h\"\n"
                            "#include \"once.h\"\n"
                            "#include \"once.h\"\n"
                            "#include \"decl.h\"\n"
                            "#include \"decl.h\"\n"
                            "#include \"two.h\"\n"
                            "#include \"two.h\"\n"
                            "#include \"tail.h\"\n"
                            "#include \"tail.h\"\n"
                            "#include \"pragma_first.h\"\n"
                            "#include \"pragma_first.h\"\n"
                            "end\n"},
                           {"guard.h", "/* a comment first */\n#ifndef GUARD_H\n#define GUARD_H\nin guard\n#endif\n"},
                           {"once.h", "#pragma once\nin once\n"},
                           {"decl.h", "int decl;\n#ifndef DECL_H\n#define DECL_H\n#endif\n"},
                           {"two.h", "#ifndef TWO_H\n#define TWO_H\ntwo\n#endif\n#ifdef X\n#endif\n"},
                           {"tail.h", "#ifndef TAIL_H\n#define TAIL_H\n#endif\ntail\n"},
                           {"pragma_first.h", "#pragma something\n#ifndef PF_H\n#define PF_H\npf\n#endif\n"}},
                          {}, "t.c");
  EXPECT_EQ(without_writer_calls(r.out, {"gen_include"}),
            "guard.h:4: in guard\n"
            "once.h:2: in once\n"
            "decl.h:1: int decl;\n"
            "decl.h:1: int decl;\n"
            "two.h:3: two\n"
            "tail.h:4: tail\n"
            "tail.h:4: tail\n"
            "pragma_first.h:4: pf\n"
            "t.c:13: end\n"
            "writer: gen_include guard.h 1 2\n"
            "writer: gen_include guard.h 0 3\n"
            "writer: gen_include once.h 1 4\n"
            "writer: gen_include once.h 0 5\n"
            "writer: gen_include decl.h 1 6\n"
            "writer: gen_include decl.h 1 7\n"
            "writer: gen_include two.h 1 8\n"
            "writer: gen_include two.h 1 9\n"
            "writer: gen_include tail.h 1 10\n"
            "writer: gen_include tail.h 1 11\n"
            "writer: gen_include pragma_first.h 1 12\n"
            "writer: gen_include pragma_first.h 1 13\n");
}

// A quoted name is found in the includer's directory before the -I
// directories; a bracketed one is not looked for there, and with
// -sysincfirst the -S directories come before the -I ones.
TEST_F(IncludeFeed, SearchOrder) {
  std::vector<std::pair<std::string, std::string>> files = {
      {"src/t.c", "#include \"h.h\"\n#include <h.h>\n#include <s.h>\n"},
      {"src/h.h", "h beside t.c\n"},
      {"inc/h.h", "h in inc\n"},
      {"inc/s.h", "s in inc\n"},
      {"sys/s.h", "s in sys\n"}};
  FeedResult plain = run_feed(dir, files, {"-Iinc", "-Ssys"}, "src/t.c");
  EXPECT_EQ(without_writer_calls(plain.out), "h.h:1: h beside t.c\nh.h:1: h in inc\ns.h:1: s in inc\n");
  FeedResult sysfirst = run_feed(dir, files, {"-Iinc", "-Ssys", "-sysincfirst"}, "src/t.c");
  EXPECT_EQ(without_writer_calls(sysfirst.out),
            "h.h:1: h beside t.c\nh.h:1: h in inc\ns.h:1: s in sys\n");
}

// #include_next of a name from the file found in the second of three
// directories continues with the third; the chain runs through all three.
TEST_F(IncludeFeed, IncludeNextContinuesAfterTheIncludersDirectory) {
  FeedResult r = run_feed(dir,
                          {{"t.c", "#include <n.h>\n#include <m.h>\nend\n"},
                           {"d1/n.h", "n in d1\n#include_next <n.h>\n"},
                           {"d2/n.h", "n in d2\n#include_next <n.h>\n"},
                           {"d3/n.h", "n in d3\n"},
                           {"d2/m.h", "m in d2\n#include_next <m.h>\n"},
                           {"d3/m.h", "m in d3\n"}},
                          {"-Id1", "-Id2", "-Id3"}, "t.c");
  EXPECT_EQ(without_writer_calls(r.out),
            "n.h:1: n in d1\n"
            "n.h:1: n in d2\n"
            "n.h:1: n in d3\n"
            "m.h:1: m in d2\n"
            "m.h:1: m in d3\n"
            "t.c:3: end\n");
}

// A line that holds neither a string nor a file specifier is read as the
// name; trailing blanks of a name are dropped with a warning; a missing
// file is reported by the opener.
TEST_F(IncludeFeed, BadIncludeSyntaxAndNames) {
  FeedResult r = run_feed(dir,
                          {{"t.c",
                            "#include bare.h\n"
                            "#include \"spaced.h  \"\n"
                            "#include \"a\" \"b.h\"\n"
                            "#include \"missing.h\"\n"
                            "#include\n"
                            "end\n"},
                           {"bare.h", "bare\n"},
                           {"spaced.h", "spaced\n"},
                           {"ab.h", "ab\n"}},
                          {"-warn"}, "t.c");
  EXPECT_EQ(without_writer_calls(r.out),
            "t.c, 1: warning - bad include syntax at bare\n"
            "bare.h:1: bare\n"
            "t.c, 2: warning - trailing space in #include filename eliminated\n"
            "spaced.h:1: spaced\n"
            "ab.h:1: ab\n"
            "t.c, 4: error - cannot find file \"missing.h\"\n"
            "t.c, 5: warning - bad include syntax at\n"
            "t.c:6: end\n");
}

// Without the clrmeta library: one load message, then each #import and
// #using that has no declaration file is reported and skipped; a
// declaration file that exists is included without the library.
TEST_F(IncludeFeed, ImportAndUsingWithoutTheLibrary) {
  FeedResult r = run_feed(dir,
                          {{"t.c",
                            "#import \"lib.tlb\" rename_namespace(\"R\")\n"
                            "#import <other.olb>\n"
                            "#using \"asm.dll\"\n"
                            "#import \"have.tlb\"\n"
                            "#using <have.dll>\n"
                            "#import\n"
                            "#import name\n"
                            "end\n"},
                           {"have.tlh", "have tlh\n"},
                           {"have.dll.inc", "have inc\n"}},
                          {"-warn"}, "t.c");
  EXPECT_EQ(without_writer_calls(r.out),
            "t.c, 1: error - cannot load Velmor clrmeta.dll, limited #import and #using functionality\n"
            "t.c, 1: error - #import could not locate lib.tlh containing C++ definitions for type library\n"
            "t.c, 2: error - #import could not locate other.tlh containing C++ definitions for type library\n"
            "t.c, 3: error - #using could not locate asm.dll.inc containing C++ definitions for assembly\n"
            "have.tlh:1: have tlh\n"
            "have.dll.inc:1: have inc\n"
            "t.c, 6: error - bad #import syntax\n"
            "t.c, 7: warning - expected string or file specifier, continuing with identifier name\n"
            "t.c, 7: error - #import could not locate name containing C++ definitions for type library\n"
            "t.c:8: end\n");
}

// #pragma cmdflag runs the option parser on the rest of its line: a -D
// defines exactly its value, -I adds a directory, words that would change
// the process are refused.
TEST_F(IncludeFeed, PragmaCmdflag) {
  FeedResult r = run_feed(dir,
                          {{"t.c",
                            "#pragma cmdflag -DCF=3 -Iextra -o/tmp/x.out\n"
                            "#ifdef CF\n"
                            "cf\n"
                            "#endif\n"
                            "#include \"e.h\"\n"
                            "end\n"},
                           {"extra/e.h", "in extra\n"}},
                          {"-warn", "-pdefine"}, "t.c");
  EXPECT_EQ(without_writer_calls(r.out),
            "        #define CF 3\n"
            "t.c, 1: warning - option -o/tmp/x.out ignored in #pragma cmdflag\n"
            "t.c:3: cf\n"
            "e.h:1: in extra\n"
            "t.c:6: end\n");
}

// The -pdefine listing of the #define lines of a fixture: the text (at most
// 60 bytes) with formal references as a backquote and two digits and other
// control bytes as blanks; #undef lines too.
TEST_F(IncludeFeed, PdefineListing) {
  FeedResult r = run_feed(dir,
                          {{"t.c",
                            "#define EMPTY\n"
                            "#define ONE 1\n"
                            "#define F(a,b) a+b\n"
                            "#define G() g\n"
                            "#define CONT x \\\n"
                            "  y\n"
                            "#define LONG 0123456789012345678901234567890123456789012345678901234567890123456789\n"
                            "#define V(...) f(__VA_ARGS__)\n"
                            "#undef ONE\n"}},
                          {"-pdefine"}, "t.c");
  EXPECT_EQ(without_writer_calls(r.out),
            "        #define EMPTY \n"
            "        #define ONE 1\n"
            "        #define F(~2~) `01+`02\n"
            "        #define G g\n"
            "        #define CONT x    y\n"
            "        #define LONG 012345678901234567890123456789012345678901234567890123456789\n"
            "        #define V(~1~) f(`01)\n"
            "        #undef ONE\n");
}

}  // namespace
