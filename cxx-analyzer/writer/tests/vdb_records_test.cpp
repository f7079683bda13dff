// The VDB line forms: each form's spelling, quoting of names with blanks, and
// refusal of names that would break a line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "filedef.h"
#include "reread_filter.h"
#include "vdb_records.h"
#include "writer_state.h"

namespace {

// What `write` puts into the current stream.
std::string written(const std::function<void()>& write) {
  char* buffer = nullptr;
  size_t size = 0;
  gen.vdb = open_memstream(&buffer, &size);
  write();
  std::fclose(gen.vdb);
  gen.vdb = nullptr;
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

struct FormCase {
  const char* what;
  std::function<void()> write;
  const char* expected;
};

TEST(VdbRecords, EachFormIsSpelledAsTheFormatSays) {
  VdbPos at{12, 4};
  VdbPos line_only{7, -1};
  const long long dims[] = {10, 0, 3};
  const FormCase cases[] = {
      {"global entity", [] { vdb_entity('G', 'f', "main"); }, "Gf main\n"},
      {"contained entity", [] { vdb_entity('C', 'p', "./argc"); }, "Cp ./argc\n"},
      {"instance with a type name quoted", [] { vdb_entity('I', 't', "int", VdbQuote::always); }, "It \"int\"\n"},
      {"name with a blank is quoted", [] { vdb_entity('I', 't', "unsigned int"); }, "It \"unsigned int\"\n"},
      {"select", [] { vdb_select("^"); }, "E^\n"},
      {"select the last section", [] { vdb_select("|"); }, "E|\n"},
      {"container", [] { vdb_container(); }, "^\n"},
      {"block", [] { vdb_block_open("^"); vdb_block_close(); }, "{^\n}\n"},
      {"file block, absolute path", [] { vdb_file_block("/src/a.c"); }, "{/#root/src/a.c\n|\n"},
      {"file block, relative path", [] { vdb_file_block("src/a.c"); }, "{/#root/src/a.c\n|\n"},
      // Section and cross-reference names are the rest of their line: never quoted.
      {"file block with a blank", [] { vdb_file_block("/my src/a.c"); }, "{/#root/my src/a.c\n|\n"},
      {"file section with a blank", [] { vdb_file_section("/my src/a.c"); }, "</#root/my src/a.c\n|\n"},
      {"cross-reference with a blank", [] { vdb_xref_file("/my inc/h.h"); }, "X/#root/my inc/h.h\n"},
      {"include link with a blank", [] { vdb_include_link("/my inc/h.h", 2); }, "LI | \"/#root/my inc/h.h\" 2\n"},
      {"file section", [] { vdb_file_section("/src/a.c"); }, "</#root/src/a.c\n|\n"},
      {"cross-reference", [] { vdb_xref_file("/inc/h.h"); }, "X/#root/inc/h.h\n"},
      {"include link", [] { vdb_include_link("/inc/h.h", 4); }, "LI | \"/#root/inc/h.h\" 4\n"},
      {"forced include link", [] { vdb_include_link("/inc/f.h", -1); }, "LI | \"/#root/inc/f.h\" -1\n"},
      {"error close", [] { vdb_error_close(); }, "# error close next\n}\n"},
      {"number attribute", [] { vdb_attr('L', 42); }, "SL 42\n"},
      {"number list attribute", [&] { vdb_attr_list('S', dims, 3); }, "SS 10 0 3\n"},
      {"position attribute", [&] { vdb_attr_pos('l', at); }, "Sl 12.4\n"},
      {"line attribute", [&] { vdb_attr_pos('l', line_only); }, "Sl 7\n"},
      {"text attribute", [] { vdb_attr_text('G', "(int, char *)"); }, "SG (int, char *)\n"},
      {"link with position", [&] { vdb_link('c', "main", VdbQuote::as_needed, "f", VdbQuote::as_needed, &at); },
       "Lc main f 12.4\n"},
      {"link without position", [] { vdb_link('o', "B::f", VdbQuote::as_needed, "A::f", VdbQuote::as_needed); },
       "Lo B::f A::f\n"},
      {"has-type link, both quoted",
       [&] { vdb_link('h', "x", VdbQuote::always, "int *", VdbQuote::always, &at); }, "Lh \"x\" \"int *\" 12.4\n"},
      {"link from the last section", [] { vdb_link('C', "|", VdbQuote::as_needed, "@", VdbQuote::as_needed); },
       "LC | @\n"},
      {"previous-entity link", [&] { vdb_mlink('i', ".", VdbQuote::as_needed, &at); }, "Mi . 12.4\n"},
      {"previous-entity link, no position", [] { vdb_mlink('i', "ns", VdbQuote::as_needed); }, "Mi ns\n"},
  };
  for (const FormCase& c : cases) EXPECT_EQ(written(c.write), c.expected) << c.what;
}

TEST(VdbRecords, NamesThatWouldBreakALineAreNeverWritten) {
  const char* bad[] = {"a\"b", "a\nb", "a\rb", "tab\there", "bell\a", "", "del\x7f"};
  for (const char* name : bad) {
    bool results[6];
    std::string text = written([&] {
      results[0] = vdb_entity('G', 'f', name);
      results[1] = vdb_select(name);
      results[2] = vdb_file_block(name);
      results[3] = vdb_xref_file(name);
      results[4] = vdb_include_link(name, 3);
      results[5] = vdb_link('c', "main", VdbQuote::as_needed, name, VdbQuote::as_needed);
    });
    EXPECT_EQ(text, "") << "name " << testing::PrintToString(std::string(name));
    for (bool result : results) EXPECT_FALSE(result);
  }
  EXPECT_FALSE(vdb_name_ok(nullptr));
  EXPECT_EQ(written([] { EXPECT_FALSE(vdb_attr_text('G', "f(int)\nGf injected")); }), "");
}

// The check reads eight bytes at a time (sixteen in a record's operand):
// every byte that breaks a line is found at every place in a word and in
// the tail, and every other byte (blanks, the printable range, the bytes of
// UTF-8) passes, also beside a byte whose test borrows from its neighbour.
// The name check alone and a record's operand answer alike.
TEST(VdbRecords, NameCheckFindsABadByteAtEveryPlace) {
  const unsigned char bad[] = {'"', 0x01, 0x09, 0x0a, 0x0d, 0x1f, 0x7f};
  const unsigned char good[] = {0x20, 0x21, 0x23, 0x7e, 0x80, 0x9f, 0xa0, 0xc3, 0xff};
  for (size_t length = 1; length <= 40; ++length) {
    for (size_t at = 0; at < length; ++at) {
      for (unsigned char b : bad) {
        std::string name(length, 'a');
        name[at] = static_cast<char>(b);
        EXPECT_FALSE(vdb_name_ok(name.c_str())) << "byte " << int{b} << " at " << at << " of " << length;
        EXPECT_EQ(written([&] { EXPECT_FALSE(vdb_entity('G', 'v', name.c_str())); }), "")
            << "byte " << int{b} << " at " << at << " of " << length;
      }
      for (unsigned char g : good) {
        std::string name(length, static_cast<char>(0x80));
        name[at] = static_cast<char>(g);
        EXPECT_TRUE(vdb_name_ok(name.c_str())) << "byte " << int{g} << " at " << at << " of " << length;
        const std::string operand = g == ' ' ? "\"" + name + "\"" : name;
        EXPECT_EQ(written([&] { EXPECT_TRUE(vdb_entity('G', 'v', name.c_str())); }), "Gv " + operand + "\n")
            << "byte " << int{g} << " at " << at << " of " << length;
      }
    }
  }
}

// A record's names are copied into its line as they are checked, in pieces
// of eight or sixteen bytes, the last piece overlapping the one before:
// names of every length with no two bytes alike come out whole and in
// order, quoted or not, at either end of a link; a link whose second name
// is refused writes nothing, and the record after it is whole.
TEST(VdbRecords, NamesOfEveryLengthAreCopiedWhole) {
  for (size_t length = 1; length <= 70; ++length) {
    std::string name;
    for (size_t i = 0; i < length; ++i) name += static_cast<char>('#' + i);
    ASSERT_TRUE(vdb_name_ok(name.c_str())) << name;
    EXPECT_EQ(written([&] { vdb_link('c', name.c_str(), VdbQuote::as_needed, name.c_str(), VdbQuote::always); }),
              "Lc " + name + " \"" + name + "\"\n")
        << length;
    std::string blank = name;
    blank[length / 2] = ' ';
    EXPECT_EQ(written([&] { vdb_mlink('t', blank.c_str(), VdbQuote::as_needed); }), "Mt \"" + blank + "\"\n")
        << length;
    std::string refused = name;
    refused[length - 1] = '\n';
    EXPECT_EQ(written([&] {
                EXPECT_FALSE(vdb_link('c', name.c_str(), VdbQuote::always, refused.c_str(), VdbQuote::as_needed));
                vdb_entity('G', 'f', "main");
              }),
              "Gf main\n")
        << length;
  }
}

// The same pass finds the blank that makes a name quoted: at every place in
// a word and in the last word read (which may overlap the one before), and
// a bad byte anywhere still refuses a name that also holds a blank.
TEST(VdbRecords, ABlankAtEveryPlaceQuotesTheName) {
  for (size_t length = 1; length <= 40; ++length) {
    for (size_t at = 0; at < length; ++at) {
      std::string name(length, 'a');
      name[at] = ' ';
      EXPECT_EQ(written([&] { vdb_entity('G', 'v', name.c_str()); }), "Gv \"" + name + "\"\n")
          << "blank at " << at << " of " << length;
      for (size_t bad = 0; bad < length; ++bad) {
        if (bad == at) continue;
        std::string refused = name;
        refused[bad] = '\t';
        EXPECT_EQ(written([&] { EXPECT_FALSE(vdb_entity('G', 'v', refused.c_str())); }), "")
            << "blank at " << at << ", tab at " << bad << " of " << length;
      }
    }
    std::string plain(length, '!');
    EXPECT_EQ(written([&] { vdb_entity('G', 'v', plain.c_str()); }), "Gv " + plain + "\n") << length;
  }
}

// Numbers are written two digits a step: every width, both signs, the ends
// of the range.
TEST(VdbRecords, NumbersOfEveryWidth) {
  const struct {
    long long value;
    const char* expected;
  } cases[] = {
      {0, "SL 0\n"},
      {7, "SL 7\n"},
      {10, "SL 10\n"},
      {99, "SL 99\n"},
      {100, "SL 100\n"},
      {105, "SL 105\n"},
      {999, "SL 999\n"},
      {1000, "SL 1000\n"},
      {10203, "SL 10203\n"},
      {1797374502, "SL 1797374502\n"},
      {-1, "SL -1\n"},
      {-10, "SL -10\n"},
      {-100, "SL -100\n"},
      {-1234567, "SL -1234567\n"},
      {9223372036854775807LL, "SL 9223372036854775807\n"},
      {-9223372036854775807LL - 1, "SL -9223372036854775808\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(written([&] { vdb_attr('L', c.value); }), c.expected) << c.value;
  VdbPos pos{1000, 9};
  EXPECT_EQ(written([&] { vdb_attr_pos('l', pos); }), "Sl 1000.9\n");
}

// A file read again writes only the lines its first reading did not write.
// The filter knows a line by a hash taken a word at a time, the end apart:
// a line that differs from one written before in a single byte, at any
// place and any length, is new; the lines written before are not.
TEST(VdbRecords, ReadingAgainWritesEveryLineThatDiffersInOneByte) {
  filedef file{};
  gen.curfile = &file;
  gen.replay_files.clear();
  vdb_filter_reset();
  std::string first_lines, changed_lines;
  for (size_t length = 1; length <= 20; ++length) {
    first_lines += std::string(length, 'a') + "\n";
    for (size_t at = 0; at < length; ++at) {
      std::string line(length, 'a');
      line[at] = 'b';
      changed_lines += line + "\n";
    }
  }
  const auto emit_each = [](const std::string& lines) {
    for (size_t start = 0, end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1)
      vdb_emit(VdbLine::plain, std::string_view(lines).substr(start, end - start + 1));
  };
  EXPECT_EQ(written([&] { emit_each(first_lines); }), first_lines);
  gen.replay_files.push_back(&file);
  vdb_filter_switch();
  ASSERT_TRUE(gen.replay);
  EXPECT_EQ(written([&] { emit_each(changed_lines); }), changed_lines);
  EXPECT_EQ(written([&] { emit_each(first_lines); }), "");
  gen.replay_files.clear();
  gen.curfile = nullptr;
  vdb_filter_reset();
}

// A re-reading that adds a member to a structure written before: the new
// member's record comes after the lines it needs, which were left out as
// they came (the structure's record with the line that makes it the
// container, its block), and the block closes after it. The known member's
// other attribute, a block none of whose lines is new and an entity record
// replaced by the next one leave nothing.
TEST(VdbRecords, ReadingAgainWritesANewLineAfterTheLinesItNeeds) {
  filedef file{};
  gen.curfile = &file;
  gen.replay_files.clear();
  vdb_filter_reset();
  const auto reading = [](bool again) {
    vdb_entity('G', 's', "./#s");
    vdb_container();
    vdb_block_open("^");
    vdb_entity('G', 'v', "./#s/a");
    vdb_attr('l', again ? 9 : 3);
    if (again) {
      vdb_entity('G', 'u', "./#u");
      vdb_container();
      vdb_block_open("^");
      vdb_entity('G', 'v', "./#u/a");
      vdb_attr('l', 5);
      vdb_block_close();
      vdb_entity('G', 'v', "./#s/a");
      vdb_entity('G', 'v', "./#s/b");
      vdb_attr('l', 4);
    }
    vdb_block_close();
  };
  EXPECT_EQ(written([&] { reading(false); }), "Gs ./#s\n^\n{^\nGv ./#s/a\nSl 3\n}\n");
  gen.replay_files.push_back(&file);
  vdb_filter_switch();
  ASSERT_TRUE(gen.replay);
  EXPECT_EQ(written([&] { reading(true); }),
            "Gs ./#s\n^\n{^\nGu ./#u\n^\n{^\nGv ./#u/a\nSl 5\n}\nGv ./#s/b\nSl 4\n}\n");
  // What the re-reading wrote counts as written once the input leaves it.
  vdb_filter_switch();
  gen.replay_files.push_back(&file);
  vdb_filter_switch();
  EXPECT_EQ(written([&] { reading(true); }), "");
  gen.replay_files.clear();
  gen.curfile = nullptr;
  vdb_filter_reset();
}

// An entity is known by its name whatever record names it: the name ends at
// its closing quote, else at the blank before the shown name or at the line
// feed, and the "./" and "|/" of a name written in its file go.
TEST(VdbRecords, AnEntityIsKnownByItsNameWhateverRecordNamesIt) {
  struct KeyCase {
    const char* first;
    const char* second;
    bool same;
  };
  const KeyCase cases[] = {
      {"Gv ./count\n", "Iv count\n", true},
      {"Gf ./open open\n", "If open\n", true},
      {"Cf |/open open\n", "If open\n", true},
      {"Gt \"a b\" shown\n", "It \"a b\"\n", true},
      {"Gt \"a b\"\n", "It \"a\"\n", false},
      {"Gv count\n", "Gf count\n", false},
      {"Gv count\n", "Gv counter\n", false},
      {"Gv count", "Gv count\n", true},
      {"Gv ./a/b c\n", "Iv a/b\n", true},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(vdb_entity_name_key(c.first, 0) == vdb_entity_name_key(c.second, 0), c.same)
        << c.first << " / " << c.second;
  // Within another owner the same name is another entity.
  EXPECT_NE(vdb_entity_name_key("Gv ./count\n", 0), vdb_entity_name_key("Gv ./count\n", 12345));
}

TEST(VdbRecords, NothingIsWrittenWithoutAStream) {
  gen.vdb = nullptr;
  EXPECT_FALSE(vdb_entity('G', 'f', "main"));
  EXPECT_FALSE(vdb_file_block("/a.c"));
  vdb_block_close();
  vdb_attr('L', 1);
  vdb_error_close();
}

TEST(VdbRecords, RootNames) {
  EXPECT_EQ(vdb_root_name("/usr/include/stdio.h"), "/#root/usr/include/stdio.h");
  EXPECT_EQ(vdb_root_name("rel/a.c"), "/#root/rel/a.c");
}

}  // namespace
