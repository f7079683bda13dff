// Project files: the layout of a saved file, the relocation table, a round
// trip in one process, the edge cases of the format, saves that fail, and a
// seeded run of damaged files that must each restore or be refused cleanly.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "core.h"
#include "project.h"
#include "repo_fixture.h"

namespace {

// Saves small databases to project files and restores them, checking the bytes on disk as well as
// the records that come back. A file is a header, the hash buckets and a record for the
// all-entities list, followed by the images of the list, string and entity heaps, each made of
// blocks with a trailer. Blocks are stored with their old addresses, and a restore uses the
// relocation table to move pointers to the new ones. A refused file must leave a new database, and
// a failed save must leave the earlier file untouched. Several tests patch bytes at fixed offsets,
// so a change of layout has to be followed there.
constexpr size_t kHeaderBytes = 32 + 16 + 8 * size_t(kHashBuckets) + 24;

// Copies the bytes because the offset need not be aligned; the caller must keep offset + 8 within
// the string.
uint64_t wordAt(const std::string& bytes, size_t offset) {
  uint64_t w;
  std::memcpy(&w, bytes.data() + offset, sizeof w);
  return w;
}

// Overwrites eight existing bytes and does not lengthen the string.
void putWord(std::string& bytes, size_t offset, uint64_t w) { std::memcpy(&bytes[offset], &w, sizeof w); }

// Returns void because the ASSERT macros need it. A failed one leaves only this helper; the
// calling test carries on.
void writeFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
}

// A directory that cannot be opened gives an empty list. The names are sorted since readdir
// promises no order, and skipping a leading dot leaves out "." and "..".
std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

size_t blocksOf(const HeapDescriptor& h) {
  size_t n = 0;
  for (uint64_t* b = h.firstBlock; b; b = HeapBlockNext(b)) ++n;
  return n;
}

// A new database holds the built-in schema only.
bool isNewDatabase() {
  // Comparing the found $EntityType with vdsSchema.EntityType also shows that the schema pointers
  // lead into the present heaps. "a" is the first entity of buildDatabase, so finding it would
  // mean old contents survived.
  return vdsListLength(vdsAllList()) == 0 && vdsFindByName("$EntityType", kAnyType) == vdsSchema.EntityType &&
         vdsSchema.Contains != nullptr && vdsFindByName("a", kAnyType) == nullptr;
}

class ProjectFile : public Repository {
 protected:
  void SetUp() override {
    Repository::SetUp();
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/projecttestXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    path = dir + "/saved.prj";
  }
  void TearDown() override {
    // A test may have installed failingWrite; the real writer must be back before the next test
    // saves.
    vdsProjectWrite = std::fwrite;
    // rmdir removes only an empty directory, so the files go first.
    for (const std::string& f : filesIn(dir)) ::unlink((dir + "/" + f).c_str());
    ::rmdir(dir.c_str());
    Repository::TearDown();
  }

  // Entities a, b, c of type Thing: a contains b, a has a line number and a
  // full name, b an alias, c an odd-looking small-values word.
  void buildDatabase() {
    EntityRecord* a = make("a");
    EntityRecord* b = make("b");
    EntityRecord* c = make("c");
    vdsMkRelship(vdsSchema.Contains, a, b);
    vdsSetAttr(a, vdsSchema.LineNumber, avInt(42));
    vdsSetAttr(a, vdsSchema.FullName, avFromPtr(MkStringCopy("outer::a")));
    vdsMkEntityRecord(true, b, "bee");
    // A non-pointer word that looks like an address inside a saved block.
    entSetSmall(c, 0);
    // A restore that took this word for a pointer would shift it along with the entity block. The
    // round trip compares it with the value kept in smallValuesBefore.
    c->smallValues = reinterpret_cast<uintptr_t>(vdsEntityHeap.currentBlock) + 64;
    smallValuesBefore = c->smallValues;
  }

  std::string dir, path;
  uint64_t smallValuesBefore = 0;
};

TEST_F(ProjectFile, LayoutIsHeaderBucketsGlobalRecordAndThreeHeapImages) {
  buildDatabase();
  std::vector<uintptr_t> blockAddresses;
  for (uint64_t* b = vdsListHeap.firstBlock; b; b = HeapBlockNext(b)) blockAddresses.push_back(uintptr_t(b));
  uint64_t listWordsLeft = vdsListHeap.wordsLeft;
  ASSERT_EQ(vdsSaveProject(path.c_str()), 0);
  std::string bytes = readFile(path);
  // The fixed part is kHeaderBytes written out: 32 + 16 + 8 * 500009 + 24 = 4000144. Each heap
  // then adds a 24-byte trailer, and each of its blocks a 24-byte record and its contents, so a
  // list heap of one block takes 1000048 bytes.
  size_t expected = 4000144;
  for (const HeapDescriptor* h : {&vdsListHeap, &vdsStringHeap, &vdsEntityHeap})
    expected += 24 + blocksOf(*h) * (24 + h->blockSize);
  ASSERT_EQ(bytes.size(), expected);
  EXPECT_EQ(wordAt(bytes, 0), 0xcc000001u);
  EXPECT_EQ(wordAt(bytes, 8), 0x20120312u);
  EXPECT_EQ(wordAt(bytes, 16), 3u);
  EXPECT_EQ(wordAt(bytes, 24), 0xcc0000ffu);
  EXPECT_EQ(wordAt(bytes, 32), 0xcc000002u);
  EXPECT_EQ(wordAt(bytes, 40), 500009u);
  EXPECT_EQ(wordAt(bytes, kHeaderBytes - 24), 0xcc0000b1u);
  EXPECT_EQ(wordAt(bytes, kHeaderBytes - 16), uintptr_t(vdsAllEntities));
  EXPECT_EQ(wordAt(bytes, kHeaderBytes), 0xcc000005u);
  EXPECT_EQ(wordAt(bytes, kHeaderBytes + 8), 1000000u);
  EXPECT_EQ(wordAt(bytes, kHeaderBytes + 16), blockAddresses[0]);
  // Skips the list heap's blocks, each with its record. The trailer takes three words, so offset
  // 24 from here is already the first block record of the string heap.
  size_t listTrailer = kHeaderBytes + blockAddresses.size() * (24 + 1000000);
  EXPECT_EQ(wordAt(bytes, listTrailer), 0xcc0000aau);
  EXPECT_EQ(wordAt(bytes, listTrailer + 8), listWordsLeft);
  EXPECT_EQ(wordAt(bytes, listTrailer + 16), 0xcc0000ffu);
  EXPECT_EQ(wordAt(bytes, listTrailer + 24), 0xcc000004u);
  EXPECT_EQ(wordAt(bytes, bytes.size() - 24), 0xcc0000aau);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the file must have mode 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
}

TEST_F(ProjectFile, RoundTripKeepsNamesAttributesContainmentAndOddWords) {
  buildDatabase();
  size_t all = vdsListLength(vdsAllList());
  ASSERT_EQ(vdsSaveProject(path.c_str()), 0);
  // Throws away the database just built, so that whatever the lookups find below came from the
  // file.
  ResetHeaps();
  vdsInitSchema(false);
  ASSERT_EQ(vdsRestoreProject(path.c_str()), 0);
  EXPECT_STREQ(HeapStats(), "{{ListSpace 0} {Entities 0} {StringSpace 0}}");
  EntityRecord* a = vdsFindByName("a", kAnyType);
  EntityRecord* b = vdsFindByName("b", kAnyType);
  EntityRecord* c = vdsFindByName("c", kAnyType);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(vdsListLength(vdsAllList()), all);
  EXPECT_EQ(namesOf(&a->contains), std::vector<std::string>{"b"});
  EXPECT_EQ(namesOf(&b->containedIn), std::vector<std::string>{"a"});
  EXPECT_EQ(vdsGetAttr(a, vdsSchema.LineNumber), avInt(42));
  EXPECT_STREQ(avString(vdsGetAttr(a, vdsSchema.FullName)), "outer::a");
  ASSERT_NE(vdsFirstAlias(b), nullptr);
  EXPECT_STREQ(vdsFirstAlias(b)->name, "bee");
  EXPECT_EQ(c->smallValues, smallValuesBefore);
  // The type pointer inside a must lead to the same record that the search by name finds, which
  // holds only if pointer and bucket were moved alike.
  EXPECT_EQ(a->type, vdsFindByName("Thing", kAnyType));
  // New allocations continue in the restored heaps.
  EntityRecord* d = make("d");
  EXPECT_EQ(vdsFindByName("d", kAnyType), d);
}

TEST_F(ProjectFile, EmptyDatabaseFindsItsSchemaAgain) {
  ResetHeaps();
  vdsInitSchema(false);
  ASSERT_EQ(vdsSaveProject(path.c_str()), 0);
  // Restoring replaces the heaps, so the schema pointers have to be looked up again in the
  // restored records; isNewDatabase checks that.
  ASSERT_EQ(vdsRestoreProject(path.c_str()), 0);
  EXPECT_TRUE(isNewDatabase());
}

TEST_F(ProjectFile, EdgesOfTheFormat) {
  buildDatabase();
  ASSERT_EQ(vdsSaveProject(path.c_str()), 0);
  const std::string saved = readFile(path);
  struct Case {
    const char* what;
    std::string bytes;
    int result;
  };
  std::string wrongVersion = saved;
  putWord(wrongVersion, 16, 4);
  std::string wrongBuckets = saved;
  putWord(wrongBuckets, 40, 500008);
  // Reading has to stop at the third trailer. The extra bytes are tried both longer than a 24-byte
  // record and shorter than one word.
  std::string garbageAfter = saved + std::string(40, '\x55');
  std::string shortGarbageAfter = saved + "xyz";
  std::string wrongSize = saved;
  putWord(wrongSize, kHeaderBytes + 8, 999992);
  std::string oneTrailerShort = saved.substr(0, saved.size() - 24);
  std::string stopsInBlock = saved.substr(0, kHeaderBytes + 24 + 500000);
  std::string overlapping = saved;  // the string block claims the list block's old address
  // The offset passes the list block's record, its 1000000 bytes and the list trailer, then 16
  // bytes into the string block's record, where the old address stands. Eight bytes past the list
  // block's start makes the two ranges overlap. This counts on the list heap having a single
  // block.
  putWord(overlapping, kHeaderBytes + 24 + 1000000 + 24 + 16, wordAt(saved, kHeaderBytes + 16) + 8);
  Case cases[] = {
      {"as saved", saved, 0},
      {"third header word not 3", wrongVersion, 1},
      {"wrong bucket count", wrongBuckets, 1},
      {"bytes after the third trailer", garbageAfter, 0},
      {"a few bytes after the third trailer", shortGarbageAfter, 0},
      {"block size not its heap's", wrongSize, 1},
      {"ends before the third trailer", oneTrailerShort, 1},
      {"ends inside a block", stopsInBlock, 1},
      {"blocks overlap", overlapping, 1},
      {"empty file", "", 1},
  };
  for (const Case& c : cases) {
    std::string file = dir + "/case.prj";
    writeFile(file, c.bytes);
    testing::internal::CaptureStderr();
    EXPECT_EQ(vdsRestoreProject(file.c_str()), c.result) << c.what;
    std::string err = testing::internal::GetCapturedStderr();
    // Success must print nothing. A refusal must leave a new database and a message that names the
    // file and a byte position; the position itself is not compared.
    if (c.result == 0) {
      EXPECT_NE(vdsFindByName("a", kAnyType), nullptr) << c.what;
      EXPECT_EQ(err, "") << c.what;
    } else {
      EXPECT_TRUE(isNewDatabase()) << c.what;
      EXPECT_EQ(err.rfind("Error in project file " + file + " at byte ", 0), 0u) << c.what << ": " << err;
    }
  }
}

TEST_F(ProjectFile, AnUnopenableFileChangesNothing) {
  buildDatabase();
  // Starts as true so that the call has to clear it. The file never opened, so the current
  // database must still be there.
  bool replaced = true;
  testing::internal::CaptureStderr();
  EXPECT_EQ(vdsRestoreProject((dir + "/missing.prj").c_str(), &replaced), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error in project file " + dir + "/missing.prj at byte 0: No such file or directory\n");
  EXPECT_FALSE(replaced);
  EXPECT_NE(vdsFindByName("a", kAnyType), nullptr);
}

TEST_F(ProjectFile, MoreEntityTypesThanTheTablesHoldIsNoProject) {
  // With 101 types added to those already present, the limit of 100 is passed. Saving accepts
  // that; the restore is what refuses.
  for (int i = 0; i < 101; ++i) vdsMkEntity(vdsSchema.EntityType, ("Type" + std::to_string(i)).c_str());
  ASSERT_EQ(vdsSaveProject(path.c_str()), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(vdsRestoreProject(path.c_str()), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("more types than the type tables hold"), std::string::npos);
  EXPECT_TRUE(isNewDatabase());
}

TEST(ProjectReloc, TableStaysSortedGrowsAndMovesWordsInsideItsRanges) {
  RelocTable table;
  RelocInit(table);
  // 12,000 rows added out of order: the table grows past its first 10,000.
  for (uint64_t i = 0; i < 12000; ++i) {
    // 7919 and 12000 have no common factor, so each n from 0 to 11999 comes up once, in the order
    // 0, 7919, 3838 and so on.
    uint64_t n = (i * 7919) % 12000;
    // Rows are 0x800 long but start 0x1000 apart, which leaves a gap of 0x800 after each one for
    // the words that must not move.
    ASSERT_TRUE(RelocAdd(table, 0x100000000ull + n * 0x1000, 0x800, 0x900000000ull + n * 0x1000));
  }
  EXPECT_EQ(table.count, 12000u);
  EXPECT_GE(table.capacity, 12000u);
  for (size_t i = 1; i < table.count; ++i) ASSERT_LT(table.rows[i - 1].oldStart, table.rows[i].oldStart);
  EXPECT_FALSE(RelocAdd(table, 0x100000000ull + 0x400, 0x800, 1));  // overlaps a row
  // Offset 0x7fc is the last multiple of 4 inside the first row and moves; 0x800 is the first
  // address past it and stays. The last case lies just beyond the final row, number 11999.
  struct Case {
    uint64_t word, moved;
  } cases[] = {
      {0, 0},
      {0x100000000ull, 0x900000000ull},
      {0x100000000ull + 0x7fc, 0x900000000ull + 0x7fc},
      {0x100000000ull + 0x800, 0x100000000ull + 0x800},  // between two rows
      {0x100000000ull + 3 * 0x1000 + 0x10, 0x900000000ull + 3 * 0x1000 + 0x10},
      {0x100000000ull + 0x11, 0x100000000ull + 0x11},  // a tagged integer
      {0x100000000ull + 0x12, 0x100000000ull + 0x12},  // not a multiple of 4
      {0xfffffffcull, 0xfffffffcull},                  // below every row
      {0x100000000ull + 12000 * 0x1000, 0x100000000ull + 12000 * 0x1000},
  };
  for (const Case& c : cases) EXPECT_EQ(RelocWord(table, c.word), c.moved) << std::hex << c.word;
  RelocFree(table);
}

// ---- saves that fail ----

size_t gWriteBudget;
// Acts like a disk that fills up: with 10 bytes left, a write of 32 puts 10 in the file and
// returns 0. The budget is then 0, so later writes of any data fail as well.
size_t failingWrite(const void* data, size_t size, size_t count, FILE* f) {
  size_t bytes = size * count;
  if (bytes > gWriteBudget) {
    std::fwrite(data, 1, gWriteBudget, f);
    gWriteBudget = 0;
    return 0;
  }
  gWriteBudget -= bytes;
  return std::fwrite(data, size, count, f);
}

TEST_F(ProjectFile, FailedSavesLeaveTheEarlierFileAndNoTemporary) {
  writeFile(path, "earlier project");
  std::string file = dir + "/plain";
  // A plain file, used below as if it were a directory.
  writeFile(file, "x");
  struct Case {
    const char* what;
    std::string target;
    size_t budget;  // bytes written before a write fails; 0: never fails
  } cases[] = {
      {"directory missing", dir + "/missing/p.prj", 0},
      {"directory is a file", file + "/p.prj", 0},
      {"header fails", path, 10},
      {"buckets fail", path, 100000},
      {"a block fails", path, 4100000},
      {"the last trailer fails", path, 0xffffffff},
  };
  // The exact size of the file, for a write that fails at its last record.
  ASSERT_EQ(vdsSaveProject((dir + "/size.prj").c_str()), 0);
  size_t fullSize = readFile(dir + "/size.prj").size();
  ::unlink((dir + "/size.prj").c_str());
  for (Case& c : cases) {
    // The large value is a marker. Ten bytes less than the full size makes the write fail inside
    // the closing 24-byte trailer, after all else has been written.
    if (c.budget == 0xffffffff) c.budget = fullSize - 10;
    gWriteBudget = c.budget;
    // The other budgets fall in different parts: 10 in the 32-byte header, 100000 in the buckets,
    // and 4100000 past the 4000144 fixed bytes, in the first block. The two cases with budget 0
    // use the real fwrite and fail because of their path.
    vdsProjectWrite = c.budget ? failingWrite : std::fwrite;
    testing::internal::CaptureStderr();
    EXPECT_EQ(vdsSaveProject(c.target.c_str()), 1) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error writing " + c.target + "\n") << c.what;
    EXPECT_EQ(readFile(path), "earlier project") << c.what;
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"plain", "saved.prj"})) << c.what;
  }
}

// ---- damaged files ----

TEST_F(ProjectFile, DamagedFilesRestoreOrAreRefusedCleanly) {
  buildDatabase();
  for (int i = 0; i < 200; ++i) {
    EntityRecord* e = make(("e" + std::to_string(i)).c_str());
    vdsMkRelship(vdsSchema.Contains, vdsFindByName("a", kAnyType), e);
    vdsSetAttr(e, vdsSchema.LineNumber, avInt(i));
  }
  // The offsets below hold only if each heap has exactly one block.
  ASSERT_EQ(blocksOf(vdsListHeap) + blocksOf(vdsStringHeap) + blocksOf(vdsEntityHeap), 3u);
  ASSERT_EQ(vdsSaveProject(path.c_str()), 0);
  const std::string saved = readFile(path);
  const size_t listBlock = kHeaderBytes + 24;
  const size_t stringRecord = listBlock + 1000000;
  // Two steps of 24 bytes: the list heap's trailer, then the string block's own record. The entity
  // block is found the same way after 2000000 bytes of strings.
  const size_t stringBlock = stringRecord + 24 + 24;  // after the list trailer
  const size_t entityBlock = stringBlock + 2000000 + 24 + 24;
  // Regions to damage: header, buckets, block records, each heap's bytes, trailers.
  struct Region {
    size_t from, to;
  } regions[] = {
      {0, 48},
      {48, kHeaderBytes},
      {kHeaderBytes, listBlock},
      {listBlock + 999000, listBlock + 1000000},  // where the list heap's cells lie
      {stringRecord, stringRecord + 48},
      {stringBlock + 1990000, stringBlock + 2000000},
      {entityBlock - 24, entityBlock},
      {entityBlock + 130000, entityBlock + 160000},
      {saved.size() - 24, saved.size()},
  };
  // The fixed seed repeats the same damage on each run, so a failing round number can be looked
  // into.
  std::mt19937 rng(4242);
  std::string file = dir + "/damaged.prj";
  int refused = 0;
  for (int round = 0; round < 240; ++round) {
    std::string bytes = saved;
    // Rounds 5, 11, 17 and so on, 40 of the 240, cut the file short; the other 200 flip bits.
    if (round % 6 == 5) {
      // The remainder is below the full size, so at least one byte is lost, and the length may
      // even be 0.
      bytes.resize(rng() % saved.size());
    } else {
      const Region& r = regions[rng() % (sizeof regions / sizeof regions[0])];
      int flips = 1 + int(rng() % 8);
      for (int k = 0; k < flips; ++k) {
        size_t at = r.from + rng() % (r.to - r.from);
        // Flips a single bit. Two of the up to eight flips may hit the same bit and cancel out, so
        // a round can leave the file intact.
        bytes[at] = char(bytes[at] ^ char(1 << (rng() % 8)));
      }
    }
    writeFile(file, bytes);
    testing::internal::CaptureStderr();
    int result = vdsRestoreProject(file.c_str());
    testing::internal::GetCapturedStderr();
    // Either result is accepted, since a flipped bit may land in unused space or in plain data
    // that still restores.
    ASSERT_TRUE(result == 0 || result == 1);
    if (result == 1) {
      ++refused;
      ASSERT_TRUE(isNewDatabase()) << "round " << round;
    }
    // Whatever was restored answers the queries that walk it.
    for (ElistNode* c = vdsFirstCell(vdsAllList()); c; c = c->next)
      if (c->entity) vdsGetAttr(c->entity, vdsSchema.LineNumber);
  }
  // Shows that the damage really reaches the checks; a restore that accepted nearly everything
  // would fail here.
  EXPECT_GT(refused, 20);
}

}  // namespace
