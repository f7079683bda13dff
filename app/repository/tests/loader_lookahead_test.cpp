// The loader's look-ahead: which bucket a name is looked up in, and that
// scanning ahead over lines of every shape leaves the lines the reader hands
// out as they were.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "loader_input.h"
#include "loader_lookahead.h"
#include "repo_fixture.h"

TEST(NamePrefetch, BucketOfTheLastPathComponent) {
  struct Case {
    std::string text;
    const char* looked;  // NULL: nothing to look up
  };
  const Case cases[] = {
      {"fn_000682_07", "fn_000682_07"},
      {"./fn_000016_00", "fn_000016_00"},
      {"/#root/bench/d016/f000016.c", "f000016.c"},
      {"^/member", "member"},
      {"x", "x"},
      {"^", nullptr},
      {"|", nullptr},
      {".", nullptr},
      {"@", nullptr},
      {"", nullptr},
      {"dir/", nullptr},
      {std::string("a\0b", 3), nullptr},  // compared below by its bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int bucket = NamePrefetch::bucketOf(c.text.data(), c.text.size());
    if (c.looked) {
      EXPECT_EQ(bucket, vdsHashName(c.looked));
    } else if (c.text.size() == 3) {
      EXPECT_EQ(bucket, vdsHashNameBytes(c.text.data(), 3));
    } else {
      EXPECT_EQ(bucket, -1);
    }
  }
}

using LookAhead = Repository;

TEST_F(LookAhead, ScanningAheadLeavesEveryLineAsItWas) {
  vdsSetTokenClasses();
  // Names of records that exist (the schema's), so that every stage reads a
  // record; lines cut short, unterminated quotes, CR LF, empty lines, a line
  // longer than one read of the buffer, and a last line without a line feed.
  const std::string longName(100000, 'n');
  const std::vector<std::string> lines = {
      "Lc ^ Contains 1.5",
      "L",
      "Lc",
      "Lc \"Contains",
      "Lc \"a b\" \"Contains\" 2.1\r",
      "",
      "M",
      "Mc Contains",
      "Gf ./Contains",
      "G",
      "Lc " + longName + " /x/" + longName,
      "C  \"\"",
      "I f ^",
      "# Lc a b",
      "Lc ^ Contains",
  };
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  text.pop_back();

  char path[] = "/tmp/velmor-lookahead-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
  ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);

  LineReader reader;
  reader.fd = fd;
  NameLookAhead lookAhead;
  std::vector<std::string> read;
  char* line;
  size_t length, consumed;
  while (reader.next(&line, &length, &consumed)) {
    lookAhead.step(reader);
    read.emplace_back(line, length);
  }
  close(fd);
  std::remove(path);
  EXPECT_EQ(read, lines);
}
