// The option parser in the process: every letter of do_option, the marker
// encoding and its cut, restricted mode, #pragma cmdflag's refusals,
// macro_def's rules, the keyword table, the ini reader, the defaults of
// reset_options and the run statistics' two forms.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "capture.h"
#include "char_class.h"
#include "command_file.h"
#include "driver.h"
#include "ini_file.h"
#include "keywords.h"
#include "macro_def.h"
#include "options.h"
#include "run_state.h"
#include "seams.h"
#include "symtab.h"
#include "token_codes.h"

namespace {

using namespace jv;

std::vector<std::string> classpath_calls;
void record_classpath(const char* path) { classpath_calls.push_back(path); }

// Runs the parser in the test process, where its state is global. SetUp therefore rebuilds the
// symbol table, options and keyword lists, and TearDown puts the replaced seam back.
class Options : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_messages();
    // The pool is released before the symbol table is set up again, so the new table does not
    // point into storage that has gone.
    pool_release();
    st_init_once();
    st_init();
    reset_options();
    init_keywords();
    glbRestrictedOptions = 0;
    glbFirstOptionParse = 0;  // no ini file, no files opened
    // Saved before the next line replaces one entry, so that TearDown can restore the whole set
    // for other suites in the same process.
    saved_seams = java_seams;
    java_seams.javAddClasspath = record_classpath;
    classpath_calls.clear();
  }
  void TearDown() override {
    java_seams = saved_seams;
    glbRestrictedOptions = 0;
    reset_messages();
  }
  // The body text of a macro, or "<undefined>" / "<none>".
  static std::string body(const char* name) {
    // Macros share their chains with other kinds of record, such as keywords, so both kind and
    // name must match. The first match wins. A record whose body is null counts as undefined,
    // which is a different answer from having no record.
    for (defn* d = st_table.chains[st_hash(name)]; d != nullptr; d = d->next) {
      if (d->kind != DK_MACRO || std::strcmp(d->name, name) != 0) continue;
      return d->body != nullptr ? d->body->text : "<undefined>";
    }
    return "<none>";
  }
  // A null list gives an empty vector, the same as a list without nodes, so callers can compare
  // without a check of their own.
  static std::vector<std::string> texts(const PoolList* list) {
    std::vector<std::string> out;
    for (const PoolNode* n = list != nullptr ? list->first : nullptr; n != nullptr; n = n->next)
      out.push_back(n->value.as<const char>());
    return out;
  }
  // Takes the words by value because argv needs writable strings. They die on return, so whatever
  // a test reads afterwards must not point into them.
  static void parse(std::vector<std::string> words) {
    std::vector<char*> argv;
    // The program name goes in before any pointer is taken. Inserting later could move the strings
    // and leave argv pointing at their old places.
    words.insert(words.begin(), "velmor-java");
    for (std::string& w : words) argv.push_back(w.data());
    parse_options(static_cast<int>(argv.size()), argv.data());
  }
  JavaSeams saved_seams;
  StreamCapture out;
};

std::string cwd_now() {
  char buf[4096];
  return getcwd(buf, sizeof buf) != nullptr ? buf : "";
}

// do_option gets the option without its dash, the word that follows and the restricted flag. With
// restricted set, letters such as S, H and R define a marker macro where they would otherwise add
// a directory.
TEST_F(Options, LetterOptions) {
  struct Case {
    const char* text;
    const char* next;
    int restricted;
    // 1 when the option took the following word as its text, 0 when the caller must still handle
    // that word. "D" takes "E=2" but leaves "-x", which starts another option.
    int used;
    const char* macro;     // a macro the option defines, or null
    const char* body;      // its body text
    const char* messages;  // what the message stream shows (with -warn off)
  };
  const std::string long_text(300, 'y');
  // The option text is "x" and 300 letters, 301 characters in all. The cut at 255 keeps the "x"
  // and 254 letters, and the closing underscores are added after the cut. In the table below, a
  // character that cannot stand in a name becomes "$" and its decimal code: "x=1" gives "x$611"
  // because '=' is 61, and "maint-2" gives "maint$452" because '-' is 45.
  const std::string long_macro = "__VLMR_x" + std::string(254, 'y') + "__";
  const Case cases[] = {
      {"DA=1", "", 0, 0, "A", "1", ""},
      {"DB", "", 0, 0, "B", "1", ""},
      {"DC=", "", 0, 0, "C", "", ""},
      {"D", "E=2", 0, 1, "E", "2", ""},
      {"D", "-x", 0, 0, nullptr, nullptr, "error - identifier missing in -D\n"},
      {"D9", "", 0, 0, nullptr, nullptr, "error - identifier missing in -D9\n"},
      {"DA+", "", 0, 0, nullptr, nullptr, "error - malformed option -DA+\n"},
      {"D$x_9=a b", "", 0, 0, "$x_9", "a b", ""},
      {"xfoo", "", 0, 0, "__VLMR_xfoo__", "1", ""},
      {"x", "foo", 0, 1, "__VLMR_xfoo__", "1", ""},
      {"x", "-y", 0, 0, "__VLMR_x__", "1", ""},
      {"x=1", "", 0, 0, "__VLMR_x$611__", "1", ""},
      {"maint-2", "", 0, 0, "__VLMR_maint$452__", "1", ""},
      {"java4", "a.java", 1, 0, "__VLMR_java4__", "1", ""},
      {"Sdir", "", 1, 0, "__VLMR_Sdir__", "1", ""},
      {"H", "dir", 1, 1, "__VLMR_Hdir__", "1", ""},
      {"Rdir", "", 1, 0, "__VLMR_Rdir__", "1", ""},
      {"Ccc", "next", 0, 0, nullptr, nullptr, ""},
      {"c", "next", 0, 0, nullptr, nullptr, ""},
      {"Pxyz", "", 0, 0, nullptr, nullptr, ""},
      {"-long", "", 0, 0, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + c.next);
    EXPECT_EQ(do_option(c.text, c.next, c.restricted), c.used);
    if (c.macro != nullptr) {
      EXPECT_EQ(body(c.macro), c.body);
    }
    // text() hands back just what was written since the last call: the case after "DA+" expects
    // nothing although "DA+" printed an error. It must therefore be read once per case, even where
    // no message is expected.
    EXPECT_EQ(out.text(), c.messages);
  }
  // The encoded part is cut at 255 characters.
  do_option(("x" + long_text).c_str(), "", 0);
  EXPECT_EQ(body(long_macro.c_str()), "1");
  // Ignored letters define nothing.
  EXPECT_EQ(body("__VLMR_Ccc__"), "<none>");
  EXPECT_EQ(body("__VLMR_Pxyz__"), "<none>");
}

TEST_F(Options, UndefineClearsTheBody) {
  do_option("DA=1", "", 0);
  EXPECT_EQ(do_option("U", "A", 0), 1);
  EXPECT_EQ(body("A"), "<undefined>");
  do_option("UNotKnown", "", 0);
  EXPECT_EQ(body("NotKnown"), "<none>");
  // A later definition gives the macro a new body.
  do_option("DA=2", "", 0);
  EXPECT_EQ(body("A"), "2");
}

// -I and -S both extend glbIncludes, which starts with ".", while -H and -R extend glbSysincludes.
// -S and -R also enter glbSystemPaths, where a relative name is made absolute. Backslashes become
// slashes.
TEST_F(Options, DirectoryLists) {
  std::string here = cwd_now();
  do_option("Iinc", "", 0);
  do_option("S", "sys\\dir", 0);
  do_option("Hhigh", "", 0);
  do_option("R/abs/r", "", 0);
  do_option("I", "", 0);  // nothing
  EXPECT_EQ(texts(glbIncludes), (std::vector<std::string>{".", "inc", "sys/dir"}));
  EXPECT_EQ(texts(glbSysincludes), (std::vector<std::string>{"high", "/abs/r"}));
  // The -R directory stands first although -S was given before it, so this list does not follow
  // the order of the options.
  EXPECT_EQ(texts(glbSystemPaths), (std::vector<std::string>{"/abs/r", here + "/sys/dir"}));
  // init_keywords starts the lists afresh.
  init_keywords();
  EXPECT_EQ(texts(glbIncludes), (std::vector<std::string>{"."}));
  EXPECT_TRUE(texts(glbSysincludes).empty());
  EXPECT_TRUE(texts(glbSystemPaths).empty());
}

// The length is checked for the name as given and again once the current directory is put in
// front. A failure at either check leaves the three lists untouched, so a directory is not half
// entered.
TEST_F(Options, ASystemDirectoryTooLongIsNotApplied) {
  std::string name = "S" + std::string(1100, 'd');
  std::string relative = "R" + std::string(1020, 'd');  // fits, but not once made absolute
  do_option(name.c_str(), "", 0);
  do_option(relative.c_str(), "", 0);
  // The second message shows the relative name as typed, not the absolute path that was too long.
  // substr(1) takes off the option letter.
  EXPECT_EQ(out.text(), "error - name too long: " + name.substr(1) + "\nerror - name too long: " +
                            relative.substr(1) + "\n");
  EXPECT_EQ(texts(glbIncludes), (std::vector<std::string>{"."}));
  EXPECT_TRUE(texts(glbSysincludes).empty());
  EXPECT_TRUE(texts(glbSystemPaths).empty());
}

// One command line covers the table. Words that lack their argument are mixed in to show that they
// pass silently: the bare "-inc", the lone "-" and the "-classpath" at the end.
TEST_F(Options, TheOptionTable) {
  parse({"-java4", "-genvdbdb", "-genflow", "-genqcf\"q dir\"", "-incF.java", "-inc", "-warn", "-nodfi", "-mrk",
         "-nosys", "-mangle", "-nosysbodies", "-novars", "-locals", "-nound", "-lc", "-lci", "-nestcom", "-sfx",
         "-keeplinks", "-unique", "-vuid", "-1prog", "-impjc", "-impmin", "-impwopkg", "-pimport", "-cp", "lib\\a.jar",
         "a.java", "-", "-classpath"});
  EXPECT_EQ(JavaLevel, 0x2000u);
  EXPECT_TRUE(glbOpt.genvdb);
  EXPECT_STREQ(glbOpt.vdb_dir, "db");
  EXPECT_TRUE(glbOpt.genflow);
  // -genflow came without a directory, so the switch is on while the directory stays null. For
  // -genqcf the quotes are stripped from the name.
  EXPECT_EQ(glbOpt.flow_dir, nullptr);
  EXPECT_STREQ(glbOpt.qcf_dir, "q dir");
  EXPECT_EQ(texts(glbOpt.forced_includes), (std::vector<std::string>{"F.java"}));
  EXPECT_EQ(glbMsgLevel, 2);
  EXPECT_TRUE(glbMsgMarker);
  EXPECT_FALSE(glbOpt.dfi);
  EXPECT_FALSE(glbOpt.write_sys);
  EXPECT_TRUE(glbOpt.mangle);
  EXPECT_FALSE(glbOpt.sys_bodies);
  EXPECT_FALSE(glbOpt.write_vars);
  EXPECT_TRUE(glbOpt.write_locals);
  EXPECT_FALSE(glbOpt.write_underscore);
  EXPECT_TRUE(glbOpt.lc && glbOpt.lci && glbOpt.nestcom && glbOpt.sfx && glbOpt.keeplinks && glbOpt.unique &&
              glbOpt.vuid && glbOpt.one_prog && glbOpt.pimport);
  // -impjc puts 4 in place of the default 2, and the two options after it add 8 and 16, giving 28.
  // The -impco below then swaps the 4 for 1 and keeps the rest, giving 25.
  EXPECT_EQ(ImportMode, 4u | 8u | 16u);
  // One call is recorded: "-cp" took the next word and its backslash became a slash, while the
  // final "-classpath" had no word to pass on.
  EXPECT_EQ(classpath_calls, (std::vector<std::string>{"lib/a.jar"}));
  EXPECT_EQ(out.text(), "");
  // -impco etc. keep only the bits 8 and 16.
  parse({"-impco"});
  EXPECT_EQ(ImportMode, 1u | 8u | 16u);

  // reset_options: the defaults, the three directories kept.
  reset_options();
  EXPECT_EQ(JavaLevel, 0x4000u);
  EXPECT_EQ(ImportMode, 2u);
  EXPECT_EQ(glbMsgLevel, 1);
  EXPECT_FALSE(glbMsgMarker);
  // The switch is cleared but its directory stays, so a set directory does not mean that the
  // output was asked for.
  EXPECT_FALSE(glbOpt.genvdb);
  EXPECT_STREQ(glbOpt.vdb_dir, "db");
  EXPECT_STREQ(glbOpt.qcf_dir, "q dir");
  EXPECT_TRUE(glbOpt.dfi && glbOpt.write_sys && glbOpt.sys_bodies && glbOpt.write_vars && glbOpt.write_underscore);
  EXPECT_FALSE(glbOpt.write_locals || glbOpt.keeplinks || glbOpt.pimport);
  EXPECT_EQ(glbOpt.forced_includes, nullptr);
  EXPECT_EQ(glbFirstProcessing, 1);
}

// In restricted mode an ordinary option turns into a marker macro and has no effect of its own:
// after "-warn" the message level is still 1, and after "-maint10" the mask is still 0. A word
// starting with '=' loses that sign in the macro's name.
TEST_F(Options, RestrictedModeLeavesOnlyTheClassPath) {
  glbRestrictedOptions = 1;
  parse({"-java4", "-cp", "lib", "-warn", "-maint10", "=java4", "=y"});
  EXPECT_EQ(classpath_calls, (std::vector<std::string>{"lib"}));
  EXPECT_EQ(body("__VLMR_java4__"), "1");
  EXPECT_EQ(body("__VLMR_warn__"), "1");
  EXPECT_EQ(body("__VLMR_maint10__"), "1");
  EXPECT_EQ(body("__VLMR_y__"), "1");
  EXPECT_EQ(MaintMask, 0u);
  EXPECT_EQ(glbMsgLevel, 1);
  // The '=' word itself is compared with the option table.
  EXPECT_EQ(JavaLevel, 0x2000u);
}

TEST_F(Options, CmdflagRefusesProcessWords) {
  std::string before = cwd_now();
  do_cmdflag("-DZ=5 -Iinc -java4 -warn");
  EXPECT_EQ(body("Z"), "5");
  EXPECT_EQ(texts(glbIncludes), (std::vector<std::string>{".", "inc"}));
  EXPECT_EQ(JavaLevel, 0x2000u);
  // Throws away anything the accepted options printed, so that the first refused word is compared
  // with its own output alone.
  out.text();
  const char* refused[] = {"-h", "-cwd..", "-maint2", "-genvdbx", "-genvdb", "-genflowf", "-genqcf",
                           "-o/tmp/x.vdb", "-msg/tmp/x.msg", "=x"};
  for (const char* word : refused) {
    SCOPED_TRACE(word);
    do_cmdflag(word);
    EXPECT_EQ(out.text(), std::string("warning - option ") + word + " ignored in #pragma cmdflag\n");
  }
  EXPECT_EQ(cwd_now(), before);
  EXPECT_EQ(MaintMask, 0u);
  EXPECT_FALSE(glbOpt.genvdb || glbOpt.genflow || glbOpt.genqcf);
  EXPECT_EQ(glbRestrictedOptions, 0);
  EXPECT_EQ(glbOutFile, stdout);
  EXPECT_EQ(body("__VLMR_x__"), "<none>");
}

// The arguments after the text are the formals count, the text's length, the flags and the nosubst
// mask. The steps build on one another, since they reuse the record of "A" and its body.
TEST_F(Options, MacroDefinitions) {
  char one[] = "1";
  char same[] = " \t1 ";
  char two[] = "2";
  char skip[] = "./.x";
  defn* a = macro_def("A", one, -1, 1, 0, 0);
  ASSERT_NE(a, nullptr);
  MacroBody* first = a->body;
  // An equal text apart from blanks at the ends changes nothing.
  EXPECT_EQ(macro_def("A", same, 2, 4, 0, 0), a);
  EXPECT_EQ(a->body, first);
  EXPECT_STREQ(a->body->text, "1");
  EXPECT_EQ(a->body->nformals, -1);
  // Any other text overwrites the body in place.
  EXPECT_EQ(macro_def("A", two, 1, 1, 0x10, 3), a);
  EXPECT_EQ(a->body, first);
  EXPECT_STREQ(a->body->text, "2");
  EXPECT_EQ(a->body->nformals, 1);
  EXPECT_EQ(a->body->nosubst, 3u);
  // An immutable body keeps its text; a non-variadic one takes the formals.
  a->body->flags = MB_IMMUTABLE;
  // A null result does not mean that nothing changed: the text is kept, yet the formals count goes
  // from 1 to 4. With the variadic flag added below, the 5 is not taken over either.
  EXPECT_EQ(macro_def("A", one, 4, 1, 0, 0), nullptr);
  EXPECT_STREQ(a->body->text, "2");
  EXPECT_EQ(a->body->nformals, 4);
  a->body->flags = MB_IMMUTABLE | MB_VARIADIC;
  EXPECT_EQ(macro_def("A", one, 5, 1, 0, 0), nullptr);
  EXPECT_EQ(a->body->nformals, 4);
  // An undefined macro gets a new body; "./." adds its flag.
  a->body = nullptr;
  EXPECT_EQ(macro_def("A", skip, -1, 4, 0, 0), a);
  ASSERT_NE(a->body, nullptr);
  EXPECT_NE(a->body, first);
  EXPECT_EQ(a->body->flags, MB_EAT_NEXT);
  EXPECT_EQ(a->body->expansion, 0);
  // The trace under bit 0x400 (or 4).
  out.text();
  MaintMask = 0x400;
  macro_def("B", two, -1, 1, 0, 0);
  EXPECT_EQ(out.text(), "TRACE:macro_def: B, nformals=-1, flags=0, nosubst=0, text=#2#\n");
  // do_option traces before it calls macro_def, hence the order of the two lines. It splits the
  // word into letter and text, and the marker name joins them again.
  do_option("Xy", "", 0);
  EXPECT_EQ(out.text(), "TRACE:do_option: flag=X text=y\nTRACE:macro_def: __VLMR_Xy__, nformals=-1, flags=0, "
                        "nosubst=0, text=#1#\n");
}

TEST_F(Options, TheKeywordTable) {
  ASSERT_EQ(kKeywordCount, 144);
  int java_keywords = 0;
  // An entry counts as Java when it has either bit of 0x6000. "else" with 0x6003 counts and so
  // does "enum" with 0x4003, but "define" with 0x3 does not.
  for (int i = 0; i < kKeywordCount; ++i)
    if (kKeywordTable[i].language & 0x6000) java_keywords++;
  EXPECT_EQ(java_keywords, 51);
  // The newest record of a name is found first: "byte" is the Java keyword.
  defn* byte = lookup("byte", DK_KEYWORD, st_get_global_scope(), 0);
  ASSERT_NE(byte, nullptr);
  EXPECT_EQ(byte->text.token, BYTE);
  struct Word {
    const char* name;
    int token;
    uint32_t language;
  };
  // "enum" lacks 0x2000, the value that -java4 gives JavaLevel. Entries with TK_NONE are still in
  // the table and must be found, just without a token of their own.
  const Word words[] = {{"define", TK_DEFINE, 0x3}, {"else", ELSE, 0x6003},     {"enum", ENUM, 0x4003},
                        {"import", IMPORT, 0x6000}, {"goto", TK_NONE, 0x3},     {"using", TK_USING, 0x2},
                        {"inline", TK_NONE, 0x52},  {"__cdecl", TK_VANISH, 0x2}, {"_asm", TK_ASM, 0x2},
                        {"interrupt", TK_NONE, 0x2}, {"null", tkNULL, 0x6000}, {"$$END$DELETE$", TK_END_DELETE, 0x3}};
  for (const Word& w : words) {
    SCOPED_TRACE(w.name);
    defn* d = lookup(w.name, DK_KEYWORD, st_get_global_scope(), 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->text.token, w.token);
    EXPECT_EQ(d->language, w.language);
  }
  // The end marker has to lie outside -128 to -1, because char_class treats that whole range as
  // name characters.
  EXPECT_EQ(char_class(kEndOfInput), CC_END);
  EXPECT_EQ(char_class(-3), CC_IDENT);  // the byte 0xFD of a source, a name byte
}

TEST_F(Options, CharacterClasses) {
  struct Case {
    const char* chars;
    uint8_t cls;
  };
  const Case cases[] = {{"\t \x1a", CC_BLANK},   {"\n\v\f\r", CC_NEWLINE}, {"#;@[]\\`\x7f\x01", CC_OTHER},
                        {"%()*+,-/:?^{}~", CC_OPERATOR}, {"!&.<=>|", CC_COMBINING}, {"$AZ_az", CC_IDENT},
                        {"'", CC_QUOTE}, {"\"", CC_DQUOTE}, {"0123456789", CC_DIGIT}};
  // The inner loop stops at the terminating null, so that character cannot be tested from these
  // strings. The cast prints the failing character as a number, as several are not printable.
  for (const Case& c : cases)
    for (const char* p = c.chars; *p != '\0'; ++p) EXPECT_EQ(char_class(*p), c.cls) << static_cast<int>(*p);
  // The bytes from 0x80, read as signed values: name bytes of UTF-8 text.
  for (int c = -128; c < 0; ++c) EXPECT_EQ(char_class(c), CC_IDENT) << c;
}

// Section and key match in any letter case, blanks around them are dropped and quotes are taken
// off the value. The default "0" comes back when the key is missing, has no '=' or stands outside
// the section, whereas "Trace=" is an entry with an empty value.
TEST(OptionsIni, TheReader) {
  char name[] = "/tmp/velmor-ini-XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  // Only the unique name is needed; the loop reopens the file by name, and mode "w" empties it for
  // the next case.
  close(fd);
  struct Case {
    const char* text;
    const char* value;
  };
  const std::string long_value(300, 'v');
  const Case cases[] = {
      {"[NOLK]\nTrace=yes\n", "yes"},
      {"[nolk]\r\n  trace  =  1  \r\n", "1"},
      {"[ NOLK ]\nTRACE=\"y x\"\n", "y x"},
      {"; comment\n[Other]\nTrace=1\n[NOLK]\nother=2\n", "0"},
      {"[NOLK]\n;Trace=1\nTrace\n", "0"},
      {"Trace=1\n", "0"},
      {"[NOLK]\nTrace=", ""},
      {"", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FILE* f = std::fopen(name, "w");
    std::fputs(c.text, f);
    std::fclose(f);
    char value[256];
    ini_get_string_from(name, "NOLK", "Trace", "0", value, sizeof value);
    EXPECT_STREQ(value, c.value);
  }
  FILE* f = std::fopen(name, "w");
  std::fprintf(f, "[NOLK]\nTrace=%s\n", long_value.c_str());
  std::fclose(f);
  char value[256];
  ini_get_string_from(name, "NOLK", "Trace", "0", value, sizeof value);
  // The 256-byte buffer holds 255 characters and the terminator, so a longer value is cut, not
  // refused.
  EXPECT_EQ(std::string(value), long_value.substr(0, 255));
  unlink(name);
  ini_get_string_from("/nonexistent/velmor.ini", "NOLK", "Trace", "0", value, sizeof value);
  EXPECT_STREQ(value, "0");
}

// With the marker on, the larger counts are rounded to the nearest thousand: 1499 gives 1K, 2500
// gives 3K and 7 gives 0K. Source files, message counts and seconds stay exact in both forms.
TEST(OptionsStatistics, BothForms) {
  StreamCapture out;
  reset_messages();
  glbRunStats = RunStatistics{};
  glbRunStats.source_files = 3;
  glbRunStats.imports = 1499;
  glbRunStats.lines_processed = 100000;
  glbRunStats.file_searches = 7;
  glbRunStats.total_symbols = 2500;
  glbRunStats.symbol_searches = 3000000000LL;  // beyond 32 bits
  // Zero seconds must not be used as a divisor; 100000 lines then give 100 K per second, as one
  // second would. With no slowest file set, its name prints as "-".
  glbRunStats.total_seconds = 0;
  glbMessageCounts.errors = 2;
  glbMessageCounts.warnings = 1;
  glbMessageCounts.symbols_skipped = 4;
  print_run_statistics(glbMsgFile);
  EXPECT_EQ(out.text(),
            "\nAnalysis Statistics:\n    3 source files, 1499 imports, 100000 lines processed, 7 file searches\n"
            "    2500 total symbols, 3000000000 symbol searches\n    2 errors, 1 warnings, 4 symbols skipped\n"
            "    0 seconds total time, 0 seconds max time for -, 100 K lines per second\n");
  glbRunStats.lines_processed = 100001;
  // 100001 lines over 4 seconds are about 25000 a second, printed as 25 K.
  glbRunStats.total_seconds = 4;
  glbRunStats.max_seconds = 3;
  glbRunStats.max_seconds_file = "big.java";
  glbMsgMarker = true;
  print_run_statistics(glbMsgFile);
  EXPECT_EQ(out.text(),
            "velmor: \nAnalysis Statistics:\n    3 source files, 1K imports, 100K lines processed, 0K file searches\n"
            "    3K total symbols, 3000000K symbol searches\n    2 errors, 1 warnings, 4 symbols skipped\n"
            "    4 seconds total time, 3 seconds max time for big.java, 25 K lines per second\n");
  reset_messages();
}

}  // namespace
