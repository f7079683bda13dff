// The paged integer-list store: sizes and classes, the spelling of sets as
// element words, free lists, paging between eight frames and the files, the
// serious errors through the platform hooks, and a seeded random run against
// std::set.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "heaps.h"
#include "platform.h"
#include "vlist.h"

namespace {

std::vector<int32_t> wordsOf(VlHandle h) {
  if (h == 0) return {};
  VlListHeader* list = vlDeref(h, false);
  return std::vector<int32_t>(list->elements, list->elements + list->NumElements);
}

std::vector<int32_t> valuesOf(VlHandle h) {
  std::vector<int32_t> values;
  if (int32_t* expanded = vlExpand(h)) {
    values.assign(expanded + 1, expanded + 1 + expanded[0]);
    std::free(expanded);
  }
  return values;
}

// A list built by inserting the values one by one.
VlHandle listOf(std::initializer_list<int32_t> values) {
  VlHandle h = vlAlloc(static_cast<uint32_t>(values.size()) + 2, 0);
  for (int32_t v : values) h = vlInsertInPlace(v, h);
  return h;
}

// Counts of page transfers and the serious errors seen, through the hooks.
struct Recorder {
  static int reads, writes, failReads;
  static std::vector<std::string> errors;
  static SeriousChoice answer;
  static long read(int fd, void* buffer, size_t bytes) {
    ++reads;
    if (failReads > 0) {
      --failReads;
      errno = EIO;
      return -1;
    }
    return long(::read(fd, buffer, bytes));
  }
  static long write(int fd, const void* buffer, size_t bytes) {
    ++writes;
    return long(::write(fd, buffer, bytes));
  }
  static SeriousChoice serious(const char* text) {
    errors.push_back(text);
    return answer;
  }
};
int Recorder::reads, Recorder::writes, Recorder::failReads;
std::vector<std::string> Recorder::errors;
SeriousChoice Recorder::answer;

class VlStore : public ::testing::Test {
 protected:
  void SetUp() override {
    savedIo = vlIo;
    Recorder::reads = Recorder::writes = Recorder::failReads = 0;
    Recorder::errors.clear();
    Recorder::answer = SeriousChoice::Ignore;
    vlIo = {Recorder::read, Recorder::write};
    ASSERT_EQ(vlStoreReset("/tmp", 16), 1);
  }
  void TearDown() override {
    vtiSetSeriousChooser(nullptr);
    vlIo = savedIo;
  }
  // The platform's serious-error box answers through the recorder.
  void recordErrors() { vtiSetSeriousChooser(Recorder::serious); }
  VlIoHooks savedIo;
};

TEST(VlStoreSizes, ClassesAtTheBoundariesOfTheirFormula) {
  struct Case {
    uint32_t capacity, cls;
  } cases[] = {{0, 0},    {3, 0},     {4, 1},     {99, 10},    {100, 11},    {999, 28},
               {1000, 38}, {4999, 77}, {5000, 88}, {262141, 602}, {262142, 602}};
  for (const Case& c : cases) EXPECT_EQ(VlSizeClass(c.capacity), c.cls) << c.capacity;
}

TEST(VlStoreSizes, CapacityIsFourTimesHalfRoundedPlusTwo) {
  struct Case {
    uint32_t asked, capacity;
  } cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 6}, {6, 6}, {7, 10}, {100, 102}, {262141, 262142}, {262142, 262142}};
  for (const Case& c : cases) EXPECT_EQ(VlAllocElements(c.asked), c.capacity) << c.asked;
}

TEST_F(VlStore, FirstListAfterResetIsNotTheNullHandle) {
  VlHandle h = vlAlloc(1, 0);
  EXPECT_NE(h, 0u);
  EXPECT_TRUE(vlIsLive(h));
  EXPECT_FALSE(vlIsLive(0));
  EXPECT_EQ(vlDeref(h, false)->AllocElements, 2u);
  EXPECT_EQ(vlFrameCount(), 8u);
}

TEST_F(VlStore, InsertionsKeepRangesMaximal) {
  struct Case {
    std::vector<int32_t> inserted;
    std::vector<int32_t> words;
  } cases[] = {
      {{5, 7, 6}, {-5, -7}},
      {{1, 2, 3}, {-1, -3}},
      {{3, 1, 2}, {-1, -3}},
      {{10, 12, 11, 14, 13}, {-10, -14}},
      {{1, 3, 5, 4, 2}, {-1, -5}},
      {{20, 10, 15, 14, 16}, {10, -14, -16, 20}},
      {{4, 8, 6, 5}, {-4, -6, 8}},
      {{4, 8, 6, 7}, {4, -6, -8}},
      {{9, 9, 2147483647, 2147483646}, {9, -2147483646, -2147483647}},
  };
  for (const Case& c : cases) {
    VlHandle h = vlAlloc(2, 0);
    for (int32_t v : c.inserted) h = vlInsertInPlace(v, h);
    EXPECT_EQ(wordsOf(h), c.words);
  }
}

TEST_F(VlStore, CountNthAndMembership) {
  VlHandle h = listOf({10, 11, 12, 20});
  EXPECT_EQ(vlCount(h), 4u);
  EXPECT_EQ(vlGetNth(h, 0), 10);
  EXPECT_EQ(vlGetNth(h, 2), 12);
  EXPECT_EQ(vlGetNth(h, 3), 20);
  EXPECT_EQ(vlGetNth(h, 4), 0);
  EXPECT_EQ(vlGetNth(h, -1), 0);
  EXPECT_EQ(vlGetNth(0, 0), 0);
  EXPECT_EQ(vlCount(0), 0u);
  for (int64_t v : {int64_t(10), int64_t(11), int64_t(12), int64_t(20)}) EXPECT_EQ(vlHas(v, h), 1) << v;
  for (int64_t v : {int64_t(0), int64_t(-11), int64_t(9), int64_t(13), int64_t(19), int64_t(21), int64_t(4294967307LL)}) EXPECT_EQ(vlHas(v, h), 0) << v;
  EXPECT_EQ(vlHas(10, 0), 0);
  EXPECT_STREQ(vlDumpHeader(0), "0");
  char expected[80];
  std::snprintf(expected, sizeof expected, "%x: NumElements=3, AllocElements=6, [0]=-10, [1]=-12", h);
  EXPECT_STREQ(vlDumpHeader(h), expected);
}

TEST_F(VlStore, SetOperations) {
  VlHandle a = listOf({1, 2, 3, 7, 9, 10});
  VlHandle b = listOf({3, 4, 8, 10, 11});
  EXPECT_EQ(valuesOf(vlUnionOf(a, b)), (std::vector<int32_t>{1, 2, 3, 4, 7, 8, 9, 10, 11}));
  EXPECT_EQ(wordsOf(vlUnionOf(a, b)), (std::vector<int32_t>{-1, -4, -7, -11}));
  EXPECT_EQ(valuesOf(vlIntersectOf(a, b)), (std::vector<int32_t>{3, 10}));
  EXPECT_EQ(valuesOf(vlSubtractOf(a, b)), (std::vector<int32_t>{1, 2, 7, 9}));
  EXPECT_EQ(valuesOf(vlSubtractOf(b, a)), (std::vector<int32_t>{4, 8, 11}));
  EXPECT_EQ(valuesOf(vlMerge(a, 0)), valuesOf(a));
  EXPECT_EQ(valuesOf(vlMerge(0, b)), valuesOf(b));
  EXPECT_EQ(vlMerge(0, 0), 0u);
  EXPECT_EQ(vlIntersectOf(a, 0), 0u);
  EXPECT_EQ(vlSubtractOf(0, a), 0u);
  EXPECT_EQ(valuesOf(vlSubtractOf(a, 0)), valuesOf(a));
  EXPECT_EQ(vlSubtractOf(a, a), 0u);
  EXPECT_TRUE(vlSame(a, vlCopyList(a)));
  EXPECT_FALSE(vlSame(a, b));
  EXPECT_TRUE(vlSame(0, 0));
  EXPECT_TRUE(vlSame(0, vlAlloc(4, 0)));
  EXPECT_EQ(vlCopyList(0), 0u);
  // A range split by a subtraction.
  VlHandle range = vlAlloc(2, 0);
  for (int v = 1; v <= 10; ++v) range = vlInsertInPlace(v, range);
  EXPECT_EQ(wordsOf(vlSubtractOf(range, listOf({3, 5, 6}))), (std::vector<int32_t>{-1, -2, 4, -7, -10}));
}

TEST_F(VlStore, InsertCopyLeavesTheOriginal) {
  VlHandle a = listOf({1, 3});
  VlHandle b = vlInsertCopy(2, a);
  EXPECT_EQ(wordsOf(a), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(wordsOf(b), (std::vector<int32_t>{-1, -3}));
  EXPECT_EQ(valuesOf(vlInsertCopy(5, 0)), (std::vector<int32_t>{5}));
}

TEST_F(VlStore, InPlaceInsertMovesAFullListToTwiceTheRoom) {
  VlHandle h = vlAlloc(2, 0);
  h = vlInsertInPlace(1, h);
  h = vlInsertInPlace(3, h);
  VlHandle full = h;
  EXPECT_EQ(vlAddInPlace(3, h), full);
  EXPECT_EQ(vlInsertInPlace(2, h), full);  // joins into a range: still two words
  h = vlAppendInPlace(h, 5);
  EXPECT_NE(h, full);
  EXPECT_FALSE(vlIsLive(full));
  EXPECT_EQ(vlDeref(h, false)->AllocElements, 6u);
  EXPECT_EQ(wordsOf(h), (std::vector<int32_t>{-1, -3, 5}));
}

TEST_F(VlStore, DisjointIntersectionGivesItsListBack) {
  VlHandle a = listOf({1});
  VlHandle b = listOf({3});
  VlHandle before = vlAlloc(1, 0);
  EXPECT_EQ(vlIntersectOf(a, b), 0u);
  // The list the intersection made was the next one carved; it is reused first.
  EXPECT_EQ(vlAlloc(1, 0), before + 1);
  EXPECT_EQ(vlAlloc(1, 0), before + 2);
}

TEST_F(VlStore, FreeListsAreSearchedFromTheClassAbove) {
  VlHandle ten = vlAlloc(10, 0);  // capacity 10, class 2
  vlFree(ten);
  EXPECT_NE(vlAlloc(10, 0), ten);  // searched from class 3
  VlHandle reused = vlAlloc(5, 3);  // class 1: searched from class 2
  EXPECT_EQ(reused, ten);
  EXPECT_EQ(vlDeref(reused, false)->NumElements, 3u);
  EXPECT_EQ(vlDeref(reused, false)->AllocElements, 10u);
  vlFree(reused);
  vlFree(reused);  // a second free of the same handle is ignored
  EXPECT_EQ(vlAlloc(5, 0), ten);
  EXPECT_NE(vlAlloc(5, 0), ten);
}

TEST_F(VlStore, AFreedPageSizedListGoesOnTheLastFreeList) {
  VlHandle big = vlAlloc(kVlMaxElements, 0);
  EXPECT_EQ(VlSizeClass(vlDeref(big, false)->AllocElements), 602u);
  vlFree(big);
  EXPECT_EQ(vlAlloc(200000, 0), big);
}

TEST_F(VlStore, TooLargeARequestIsASeriousErrorAndGetsAPage) {
  recordErrors();
  VlHandle h = vlAlloc(kVlMaxElements + 1, 0);
  ASSERT_EQ(Recorder::errors, std::vector<std::string>{"Creating vlList that is too large (262143)"});
  EXPECT_EQ(vlDeref(h, false)->AllocElements, kVlMaxElements);
}

TEST_F(VlStore, AResultLargerThanAPageIsRefusedAndTheOperandsStay) {
  recordErrors();
  VlHandle a = vlAlloc(kVlMaxElements, kVlMaxElements);
  for (uint32_t i = 0; i < kVlMaxElements; ++i) vlDeref(a, true)->elements[i] = int32_t(2 * i + 1);
  VlHandle b = listOf({600000, 600002});
  std::vector<int32_t> before = wordsOf(a);
  EXPECT_EQ(vlUnionOf(a, b), 0u);
  EXPECT_EQ(vlLastStatus(), VlStatus::TooLarge);
  EXPECT_EQ(vlInsertInPlace(700000, a), 0u);
  EXPECT_EQ(vlLastStatus(), VlStatus::TooLarge);
  EXPECT_EQ(vlInsertCopy(700000, a), 0u);
  EXPECT_EQ(vlLastStatus(), VlStatus::TooLarge);
  EXPECT_EQ(wordsOf(a), before);
  EXPECT_TRUE(vlIsLive(a));
  EXPECT_TRUE(Recorder::errors.empty());
  // A value that joins two singles into a range still fits.
  EXPECT_EQ(vlInsertInPlace(2, a), a);
  EXPECT_EQ(vlDeref(a, false)->NumElements, kVlMaxElements);
  // A million values in two words: too many for one array.
  VlHandle range = vlAlloc(2, 2);
  vlDeref(range, true)->elements[0] = -1;
  vlDeref(range, true)->elements[1] = -1000000;
  EXPECT_EQ(vlCount(range), 1000000u);
  EXPECT_EQ(vlExpand(range), nullptr);
}

TEST(VlStoreUnreset, ListsBeforeAnyResetAreRefused) {
  // A store in a fresh process: a child checks it before its first reset.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // A reset that cannot make its directory leaves the store as it was.
        int ok = vlStoreReset("/nonexistent/dir", 16);
        VlHandle h = vlAlloc(1, 0);
        std::exit(ok == 0 && h == 0 && vlLastStatus() == VlStatus::NotReset ? 7 : 1);
      },
      ::testing::ExitedWithCode(7), "");
}

TEST(VlStoreFrames, SizeFollowsTheMegabytesOfTheFirstReset) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        vlStoreReset("/tmp", 100);
        vlStoreReset("/tmp", 16);
        std::exit(int(vlFrameCount()));
      },
      ::testing::ExitedWithCode(25), "");
  EXPECT_EXIT(
      {
        vlStoreReset("/tmp", 31);
        std::exit(int(vlFrameCount()));
      },
      ::testing::ExitedWithCode(8), "");
}

TEST_F(VlStore, PagingFilesLiveInAPrivateDirectory) {
  std::string dir = vlPagingDirectory();
  ASSERT_EQ(dir.rfind("/tmp/vlist", 0), 0u) << dir;
  struct stat st;
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((dir + "/vllist0").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A reset on a file or a missing directory fails and keeps the lists.
  VlHandle h = listOf({4, 5});
  EXPECT_EQ(vlStoreReset((dir + "/vllist0").c_str(), 16), 0);
  EXPECT_EQ(vlStoreReset("/nonexistent/dir", 16), 0);
  EXPECT_EQ(vlPagingDirectory(), dir);
  EXPECT_EQ(wordsOf(h), (std::vector<int32_t>{-4, -5}));
  // A later reset removes the old directory and forgets every handle.
  ASSERT_EQ(vlStoreReset("/tmp", 16), 1);
  EXPECT_NE(::stat(dir.c_str(), &st), 0);
  EXPECT_FALSE(vlIsLive(h));
}

// One page-sized list on each of the pages 1.. (page 0 holds the null list).
std::vector<VlHandle> pageLists(int pages) {
  std::vector<VlHandle> lists;
  for (int i = 0; i < pages; ++i) {
    VlHandle h = vlAlloc(kVlMaxElements, 1);
    vlDeref(h, true)->elements[0] = i + 1;
    lists.push_back(h);
  }
  return lists;
}

TEST_F(VlStore, EightFramesPreferCleanOnesWithinTheBudget) {
  std::vector<VlHandle> lists = pageLists(8);  // pages 1..8: with page 0, nine pages for eight frames
  EXPECT_EQ(Recorder::writes, 1);              // page 0 made room for page 8
  vlDeref(0, false);                           // every frame is dirty: page 1 is written for it
  EXPECT_EQ(Recorder::writes, 2);
  EXPECT_EQ(Recorder::reads, 1);
  // Page 0's frame is clean; touching the other seven makes it the oldest.
  for (int i = 1; i < 8; ++i) vlDeref(lists[i], false);
  vlDeref(lists[0], false);  // page 1 comes back into page 0's frame: nothing written
  EXPECT_EQ(Recorder::writes, 2);
  EXPECT_EQ(Recorder::reads, 2);
  EXPECT_EQ(vlDeref(lists[0], false)->elements[0], 1);
}

TEST_F(VlStore, WithTheBudgetSpentTheOldestDirtyFrameIsWritten) {
  std::vector<VlHandle> lists = pageLists(8);  // pages 1..8; page 0 written out
  int writes = Recorder::writes;
  vlDeref(0, false);  // page 0 read back clean, most recently used
  EXPECT_EQ(Recorder::writes, writes + 1);
  writes = Recorder::writes;
  // The one clean frame is the newest: seven dirty frames spend the budget.
  vlDeref(lists[0], false);
  EXPECT_EQ(Recorder::writes, writes + 1);
  EXPECT_EQ(vlDeref(lists[0], false)->elements[0], 1);
  for (size_t i = 0; i < lists.size(); ++i) EXPECT_EQ(vlDeref(lists[i], false)->elements[0], int(i) + 1);
}

TEST_F(VlStore, AFailedReadIsRetriedOrReadsAsZeros) {
  recordErrors();
  std::vector<VlHandle> lists = pageLists(9);  // pages 0 and 1 on disk
  Recorder::failReads = 1;
  Recorder::answer = SeriousChoice::Retry;
  EXPECT_EQ(vlDeref(lists[0], false)->elements[0], 1);
  ASSERT_EQ(Recorder::errors.size(), 1u);
  EXPECT_EQ(Recorder::errors[0], "Analysis file read failure (vpage=1, len=0)");
  Recorder::failReads = 1;
  Recorder::answer = SeriousChoice::Ignore;
  EXPECT_EQ(vlDeref(lists[1], false)->NumElements, 0u);
  EXPECT_EQ(vlCount(lists[1]), 0u);
  EXPECT_EQ(Recorder::errors.size(), 2u);
}

// Abort takes the platform's fatal-error path: the box's line, the crash
// files and exit 1. The child's standard error says where the files went.
TEST_F(VlStore, AbortOnAFailedReadEndsTheRunWithTheCrashFiles) {
  std::vector<VlHandle> lists = pageLists(9);
  Recorder::failReads = 1;
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!std::freopen("/dev/null", "r", stdin)) _exit(3);
    ::dup2(pipeFds[1], STDERR_FILENO);
    ::close(pipeFds[0]);
    vlDeref(lists[0], false);
    _exit(2);
  }
  ::close(pipeFds[1]);
  std::string err;
  char buffer[512];
  ssize_t got;
  while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) err.append(buffer, size_t(got));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(err.find("Velmor: Serious Error: Analysis file read failure (vpage=1, len=0)\n"), std::string::npos)
      << err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(err, m, std::regex("Fatal Error 0: Please submit (\\S+) to Velmor\n"))) << err;
  std::string path = m[1];
  struct stat st;
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(::stat((path + ".txt").c_str(), &st), 0);
  std::remove(path.c_str());
  std::remove((path + ".txt").c_str());
}

// Random sets: sparse values with dense runs, so that ranges form and split.
std::set<int32_t> randomSet(std::mt19937& rng) {
  std::set<int32_t> s;
  int n = std::uniform_int_distribution<int>(0, 30000)(rng);
  for (int i = 0; i < n; ++i) {
    int32_t v = std::uniform_int_distribution<int32_t>(1, 2000000)(rng);
    int run = std::uniform_int_distribution<int>(0, 15)(rng) == 0 ? std::uniform_int_distribution<int>(1, 12)(rng) : 1;
    for (int k = 0; k < run; ++k) s.insert(v + k);
  }
  return s;
}

VlHandle listFromSet(const std::set<int32_t>& s) {
  VlHandle h = vlAlloc(2, 0);
  for (int32_t v : s) h = vlAppendInPlace(h, v);
  return h;
}

// The values of a list of any length, from its element words.
std::vector<int32_t> walk(VlHandle h) {
  std::vector<int32_t> values, words = wordsOf(h);
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] > 0) {
      values.push_back(words[i]);
      continue;
    }
    for (int32_t v = -words[i]; v <= -words[i + 1]; ++v) values.push_back(v);
    ++i;
  }
  return values;
}

bool agrees(VlHandle h, const std::set<int32_t>& s) {
  std::vector<int32_t> values = walk(h);
  if (values.size() <= kVlMaxElements && valuesOf(h) != values) return false;
  if (s.empty()) return values.empty() && (h == 0 || vlCount(h) == 0);
  return values == std::vector<int32_t>(s.begin(), s.end());
}

// Every step makes a list and checks it; some of the lists it replaces are
// freed, the others stay in the store, so that it spreads over many pages
// while eight frames hold a few of them.
TEST_F(VlStore, SeededRandomOperationsAgreeWithStdSet) {
  std::mt19937 rng(20261215);
  struct Pair {
    VlHandle h;
    std::set<int32_t> s;
  };
  std::vector<Pair> lists, kept;
  for (int i = 0; i < 12; ++i) {
    std::set<int32_t> s = randomSet(rng);
    lists.push_back({listFromSet(s), s});
  }
  for (int step = 0; step < 400; ++step) {
    Pair& a = lists[rng() % lists.size()];
    Pair& b = lists[rng() % lists.size()];
    Pair made;
    switch (rng() % 7) {
      case 0: {
        int32_t v = std::uniform_int_distribution<int32_t>(1, 2000000)(rng);
        a.h = vlInsertInPlace(v, a.h);
        a.s.insert(v);
        ASSERT_TRUE(agrees(a.h, a.s)) << "step " << step;
        continue;
      }
      case 1: {
        int32_t v = std::uniform_int_distribution<int32_t>(1, 2000000)(rng);
        made = {vlInsertCopy(v, a.h), a.s};
        made.s.insert(v);
        break;
      }
      case 2:
        made = {vlCopyList(a.h), a.s};
        break;
      case 3:
        if (a.s.size() + b.s.size() > 120000) continue;  // keeps the sets, and the run, small
        made = {vlUnionOf(a.h, b.h), a.s};
        made.s.insert(b.s.begin(), b.s.end());
        break;
      case 4:
        made.h = vlIntersectOf(a.h, b.h);
        for (int32_t v : a.s)
          if (b.s.count(v)) made.s.insert(v);
        break;
      case 5:
        made.h = vlSubtractOf(a.h, b.h);
        for (int32_t v : a.s)
          if (!b.s.count(v)) made.s.insert(v);
        break;
      default:
        made.s = randomSet(rng);
        made.h = listFromSet(made.s);
        break;
    }
    ASSERT_EQ(vlLastStatus(), VlStatus::Ok);
    ASSERT_TRUE(agrees(made.h, made.s)) << "step " << step;
    Pair& victim = lists[rng() % lists.size()];
    if (rng() % 3 == 0) {
      vlFree(victim.h);
    } else if (rng() % 3 == 0) {
      kept.push_back(std::move(victim));
    }
    victim = std::move(made);
  }
  for (const Pair& p : lists) EXPECT_TRUE(agrees(p.h, p.s));
  for (const Pair& p : kept) EXPECT_TRUE(agrees(p.h, p.s));
  EXPECT_GT(vlPagesInUse(), 20u);
  EXPECT_GT(Recorder::reads, 0);
  EXPECT_GT(Recorder::writes, 0);
}

}  // namespace
