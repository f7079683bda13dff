// Entity lists: mark slots, membership, set operations, freeing and keeping.
#include <map>
#include <string>

#include "repo_fixture.h"

namespace {

// Checks entity lists through a fixture that sets up the base repository and then makes thirteen
// records, looked up by one-letter name. Tests build a list from a string of names, run an
// operation and compare the joined names, so the order of members is checked too. Much of the rest
// follows the shared mark slots: a list holding a slot has a bit set in its members' records, and
// membership reads that bit instead of walking the cells. Slots and rotation index are global, so
// the order of marking calls decides which slot a list gets.
class Lists : public Repository {
 protected:
  void SetUp() override {
    Repository::SetUp();
    for (const char* n : {"a", "b", "c", "d", "e", "f", "g", "h", "v", "w", "x", "y", "z"}) byName[n] = make(n);
  }

  // A list from names separated by blanks, in that order.
  Elist list(const std::string& names) {
    Elist l = vdsNewList();
    std::vector<std::string> words = split(names);
    // vdsInsert puts a record at the front, so the words are walked backwards: for "a b c" the
    // inserts are c, b, a. An unknown name makes at() throw rather than insert a null.
    for (auto it = words.rbegin(); it != words.rend(); ++it) vdsInsert(byName.at(*it), l);
    return l;
  }
  EntityRecord* operator[](const std::string& n) { return byName.at(n); }

  std::map<std::string, EntityRecord*> byName;
};

}  // namespace

TEST_F(Lists, LengthOfFreshNullAndFilledLists) {
  EXPECT_EQ(vdsListLength(vdsNewList()), 0u);
  EXPECT_EQ(vdsListLength(nullptr), 0u);
  EXPECT_EQ(vdsListLength(list("a b a")), 3u);
}

TEST_F(Lists, TheEighthMarkEvictsSlotZeroAndClearsItsBit) {
  std::vector<Elist> lists;
  for (const char* names : {"a b c", "b c d", "c d e", "d e f", "e f g", "f g h", "g h v", "x y z"})
    lists.push_back(list(names));
  for (int i = 0; i < 7; ++i) EXPECT_EQ(vdsMarkList(lists[size_t(i)]), i);
  EXPECT_TRUE(entHasMark((*this)["a"], 0));
  // Slots 0 to 6 are taken and the index has wrapped to 0, so the eighth list displaces lists[0].
  // The old members' bits must go too, or a would read as a member of lists[7].
  EXPECT_EQ(vdsMarkList(lists[7]), 0);
  EXPECT_FALSE(entHasMark((*this)["a"], 0));
  EXPECT_TRUE(entHasMark((*this)["x"], 0));
  EXPECT_EQ(vdsIsIn((*this)["a"], lists[7]), 0);
  EXPECT_EQ(vdsIsIn((*this)["a"], lists[0]), 1);  // scanned now
  EXPECT_EQ(vdsIsIn((*this)["z"], lists[7]), 1);
}

TEST_F(Lists, MarkingTheListAtTheRotationIndexProtectsIt) {
  std::vector<Elist> lists;
  for (int i = 0; i < 8; ++i) lists.push_back(list("a b c"));
  for (int i = 0; i < 7; ++i) vdsMarkList(lists[size_t(i)]);
  EXPECT_EQ(vdsMarks.rotation, 0);
  EXPECT_EQ(vdsMarkList(lists[0]), 0);  // already held: same slot, index moves past it
  EXPECT_EQ(vdsMarks.rotation, 1);
  EXPECT_EQ(vdsMarkList(lists[7]), 1);
  EXPECT_EQ(vdsMarks.slot[0], lists[0]);
}

TEST_F(Lists, InsertIntoAMarkedListSetsTheBitThatMembershipReads) {
  Elist l = list("a b c");
  int k = vdsMarkList(l);
  vdsInsert((*this)["d"], l);
  EXPECT_TRUE(entHasMark((*this)["d"], k));
  EXPECT_EQ(vdsIsIn((*this)["d"], l), 1);
  // With a slot held, membership is the bit, not a scan.
  entClearMark((*this)["d"], k);
  // d's cell is still linked in l; only the bit was cleared, and the answer changes. Code that
  // touches bits or cells directly must therefore keep the two in step while a list is marked.
  EXPECT_EQ(vdsIsIn((*this)["d"], l), 0);
  vdsFreeList(l);
  Elist unmarked = list("a b c d");
  EXPECT_EQ(vdsIsIn((*this)["d"], unmarked), 1);
  EXPECT_EQ(vdsIsIn((*this)["e"], unmarked), 0);
}

TEST_F(Lists, RemovingTheLastOccurrenceClearsTheMarkBit) {
  Elist l = list("a b c a");
  int k = vdsMarkList(l);
  // One a remains at the end after this removal, so the bit has to stay set; the second call takes
  // away the last occurrence.
  vdsRemove((*this)["a"], l);
  EXPECT_EQ(joined(l), "b c a");
  EXPECT_EQ(vdsIsIn((*this)["a"], l), 1);
  vdsRemove((*this)["a"], l);
  EXPECT_EQ(joined(l), "b c");
  EXPECT_FALSE(entHasMark((*this)["a"], k));
  EXPECT_EQ(vdsIsIn((*this)["a"], l), 0);
  // The stale bit would otherwise follow "a" into the next list to take the slot.
  vdsRemove((*this)["z"], l);
  EXPECT_EQ(joined(l), "b c");
}

TEST_F(Lists, MembershipOfShortListsAndOfTheAllEntitiesList) {
  EXPECT_EQ(vdsIsIn((*this)["a"], nullptr), 0);
  EXPECT_EQ(vdsIsIn((*this)["a"], vdsNewList()), 0);
  EXPECT_EQ(vdsIsIn((*this)["a"], list("a")), 1);
  EXPECT_EQ(vdsIsIn((*this)["b"], list("a b")), 1);
  EXPECT_EQ(vdsIsIn((*this)["c"], list("a b")), 0);
  EXPECT_EQ(vdsIsIn((*this)["a"], vdsAllList()), 1);
  EXPECT_EQ(vdsIsIn(thing, vdsAllList()), 0);  // a type record is meta
  EXPECT_EQ(vdsIsIn(nullptr, vdsAllList()), 1);
  EXPECT_EQ(vdsMarkList(vdsAllList()), -1);
}

TEST_F(Lists, SetOperations) {
  struct Case {
    const char* op;
    const char* a;
    const char* b;
    const char* result;
  };
  // Expected orders reflect insertion at the front. Union of x y z with w y v keeps x y z, puts w
  // before it, skips y, then puts v first: v w x y z. Intersect and subtract come out in the
  // reverse order of the first list. Union adds a repeated member once, whereas copy keeps
  // duplicates.
  const Case cases[] = {
      {"union", "x y z", "w y v", "v w x y z"},
      {"union", "", "a b a", "b a"},
      {"union", "a b", "", "a b"},
      {"intersect", "x y z", "z x", "z x"},
      {"intersect", "a b c d", "d c b", "d c b"},
      {"intersect", "a", "", ""},
      {"intersect", "", "a", ""},
      {"subtract", "x y z", "y", "z x"},
      {"subtract", "a b c d", "a c e", "d b"},
      {"subtract", "", "a", ""},
      {"diff", "a b c", "b c d", "a d"},
      {"diff", "a b", "c d e", "e d c a b"},
      {"dunion", "a b", "b c", "c a b"},
      {"dunion", "a b c", "d e d a", "e d a b c"},
      {"copy", "c a b a", "", "c a b a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " {" + c.a + "} {" + c.b + "}");
    Elist a = list(c.a), b = list(c.b);
    Elist r = nullptr;
    std::string op = c.op;
    if (op == "union") r = vdsUnion(a, b);
    if (op == "intersect") r = vdsIntersect(a, b);
    if (op == "subtract") r = vdsSubtract(a, b);
    if (op == "diff") r = vdsDiff(a, b);
    if (op == "dunion") r = vdsDUnion(a, b, true);
    if (op == "copy") r = vdsCopyList(a);
    EXPECT_EQ(joined(r), c.result);
    if (op != "dunion") {
      EXPECT_NE(r, a);
      EXPECT_NE(r, b);
    }
  }
}

TEST_F(Lists, SubtractAndDUnionReturnTheirOperandsInTheSpecialCases) {
  Elist a = list("a b");
  Elist b = list("b c");
  EXPECT_EQ(vdsSubtract(a, nullptr), a);
  EXPECT_EQ(vdsSubtract(a, vdsNewList()), a);
  Elist fromNothing = vdsSubtract(nullptr, b);
  ASSERT_NE(fromNothing, nullptr);
  EXPECT_NE(fromNothing, b);
  EXPECT_EQ(vdsListLength(fromNothing), 0u);

  EXPECT_EQ(vdsDUnion(nullptr, b, false), b);
  EXPECT_EQ(vdsDUnion(a, nullptr, false), a);
  size_t all = vdsListLength(vdsAllList());
  EXPECT_EQ(vdsDUnion(vdsAllList(), b, true), vdsAllList());
  EXPECT_EQ(vdsListLength(vdsAllList()), all);
  EXPECT_EQ(joined(b), "b c");
}

TEST_F(Lists, DUnionFreesItsSecondListUnlessKept) {
  Elist a = list("a");
  Elist b = list("b c");
  // The address is saved before the call, because b's header cell is itself returned to the list
  // heap. Frees push at the head, so finding it there shows that it went after the member cells.
  ElistNode* header = reinterpret_cast<ElistNode*>(b);
  EXPECT_EQ(joined(vdsDUnion(a, b, false)), "c b a");
  EXPECT_EQ(vdsListHeap.freeList, static_cast<void*>(header));  // header returned last
  // The same list twice is not freed under its own result.
  Elist l = list("a b c");
  EXPECT_EQ(vdsDUnion(l, l, false), l);
  EXPECT_EQ(joined(l), "a b c");
}

TEST_F(Lists, RestrictKeepsMembersOfTheListedTypes) {
  EntityRecord* other = vdsMkEntity(vdsSchema.EntityType, "Other");
  EntityRecord* o1 = vdsMkEntity(other, "o1");
  Elist l = list("a b");
  vdsInsert(o1, l);
  Elist onlyOther = vdsNewList();
  vdsInsert(other, onlyOther);
  EXPECT_EQ(joined(vdsRestrict(l, onlyOther)), "o1");
  // A null or empty type list means no restriction. The result is still a new list built by front
  // insertion, so o1 a b comes out as b a o1.
  EXPECT_EQ(joined(vdsRestrict(l, nullptr)), "b a o1");
  EXPECT_EQ(joined(vdsRestrict(l, vdsNewList())), "b a o1");
  Elist empty = vdsNewList();
  EXPECT_EQ(vdsRestrict(empty, onlyOther), empty);
  EXPECT_EQ(vdsRestrict(nullptr, onlyOther), nullptr);
}

TEST_F(Lists, AddUniqueUsesSlotSeven) {
  Elist l = list("a b");
  vdsAddUnique((*this)["a"], l);
  vdsAddUnique((*this)["c"], l);
  vdsAddUnique((*this)["c"], l);
  EXPECT_EQ(joined(l), "c a b");
  EXPECT_EQ(vdsMarks.slot[kAddUniqueSlot], l);
  Elist other = list("c");
  // Taking over the slot clears the bits left by l. Otherwise a's old bit would make the later add
  // of a to other look like a duplicate, and it would be skipped.
  vdsAddUnique((*this)["c"], other);  // takes slot 7 over
  EXPECT_EQ(joined(other), "c");
  EXPECT_FALSE(entHasMark((*this)["a"], kAddUniqueSlot));
  vdsAddUnique((*this)["a"], other);
  EXPECT_EQ(joined(other), "a c");
}

TEST_F(Lists, AppendListSharesCellsKeepsMarksAndRefusesCycles) {
  Elist a = list("a b c");
  Elist b = list("d e");
  int k = vdsMarkList(a);
  // The cells of b are linked behind a's last cell, not copied, and d and e must receive a's bit
  // so that membership by bit stays right.
  vdsAppendList(a, b);
  EXPECT_EQ(joined(a), "a b c d e");
  EXPECT_TRUE(entHasMark((*this)["e"], k));
  EXPECT_EQ(vdsIsIn((*this)["e"], a), 1);

  vdsAppendList(a, a);  // would loop forever
  EXPECT_EQ(joined(a), "a b c d e");
  vdsAppendList(b, a);  // b's cells already lead into a's last cell
  EXPECT_EQ(joined(b), "d e");

  Elist empty = vdsNewList();
  vdsAppendList(empty, b);
  EXPECT_EQ(joined(empty), "d e");
}

TEST_F(Lists, RemoveNextUnlinksTheFollowingCell) {
  Elist l = list("a b c");
  // The argument is the address of a link, and the cell that link points to is removed. Passing
  // the next field of a's cell drops b; passing l itself, the head link, drops the first cell.
  vdsRemoveNext(&(*l)->next);
  EXPECT_EQ(joined(l), "a c");
  vdsRemoveNext(l);
  EXPECT_EQ(joined(l), "c");
}

TEST_F(Lists, FreeListUnmarksAndReturnsEveryCell) {
  Elist keep = list("x");
  Elist l = list("a b c");
  int k = vdsMarkList(l);
  vdsMarkList(list("d e f"));
  uint64_t used = vdsListHeap.amountUsed;
  vdsFreeList(l);
  EXPECT_FALSE(entHasMark((*this)["a"], k));
  EXPECT_EQ(vdsMarks.slot[k], nullptr);
  EXPECT_EQ(vdsMarks.rotation, k);  // the freed slot is reused first
  for (int i = 0; i < 4; ++i) MkList();  // header and three cells come back
  // Cells taken from the free list are not counted again, so an unchanged figure shows that all
  // four came from l.
  EXPECT_EQ(vdsListHeap.amountUsed, used);
  EXPECT_EQ(joined(keep), "x");
}

TEST_F(Lists, FreeListLeavesRecordFieldsAndTheAllEntitiesListAlone) {
  EntityRecord* box = (*this)["a"];
  vdsInsert((*this)["b"], &box->contains);
  size_t all = vdsListLength(vdsAllList());
  // The head of this list is a field inside the record, not a cell of the list heap, so freeing it
  // would put record memory on the free list.
  vdsFreeList(&box->contains);
  vdsFreeList(vdsAllList());
  EXPECT_EQ(joined(&box->contains), "b");
  EXPECT_EQ(vdsListLength(vdsAllList()), all);
  EXPECT_EQ(vdsListHeap.freeList, nullptr);
}

TEST_F(Lists, KeepListSurvivesTheReleaseInOrder) {
  MarkListHeap();
  uint64_t usedAtMark = vdsListHeap.amountUsed;
  Elist l = list("c a b");
  vdsMarkList(l);
  list("d e f g");
  Elist kept = vdsKeepList(l);
  EXPECT_EQ(joined(kept), "c a b");
  // A cell takes two words, so four cells make 8. The discarded d e f g list and the original l no
  // longer count.
  EXPECT_EQ(vdsListHeap.amountUsed, usedAtMark + 8);  // header and three cells of the new list
  for (int i = 0; i < kMarkSlots; ++i) EXPECT_EQ(vdsMarks.slot[i], nullptr);
  EXPECT_FALSE(entHasMark((*this)["c"], 0));
}

TEST_F(Lists, ReleasingTheListHeapClearsTheMarkSlots) {
  MarkListHeap();
  Elist l = list("a b c");
  int k = vdsMarkList(l);
  vdsAddUnique((*this)["d"], l);
  ReleaseListHeap();
  // The lists were built above the heap mark while the records outlive the release, so both the
  // slots and the bits in the records have to be cleared.
  for (int i = 0; i < kMarkSlots; ++i) EXPECT_EQ(vdsMarks.slot[i], nullptr);
  EXPECT_FALSE(entHasMark((*this)["a"], k));
  EXPECT_FALSE(entHasMark((*this)["d"], kAddUniqueSlot));
  EXPECT_EQ(vdsMarks.rotation, 0);
}

TEST_F(Lists, ABorrowedSlotIsTakenAtTheRotationIndexAndGivenBack) {
  Elist l = list("a b c");
  EXPECT_EQ(vdsMarkList(l), 0);
  // Rewinding the index makes the slot still held by l the next to be borrowed, so the save has to
  // evict l first.
  vdsMarks.rotation = 0;
  MarkSlotSave save;
  vdsMarkSlotSaveInit(&save);
  vdsSaveMarkSlot(&save);
  EXPECT_EQ(save.slot, 0);
  EXPECT_EQ(vdsMarks.slot[0], nullptr);
  EXPECT_FALSE(entHasMark((*this)["a"], 0));
  EXPECT_EQ(vdsMarks.rotation, 1);
  for (int i = 0; i < 150; ++i) vdsMarkSlotVisit(&save, i % 2 ? (*this)["x"] : (*this)["y"]);
  EXPECT_EQ(save.count, 150u);
  EXPECT_EQ(save.capacity, 200u);
  EXPECT_TRUE(entHasMark((*this)["x"], 0));
  vdsRestoreMarkSlot(&save);
  EXPECT_FALSE(entHasMark((*this)["x"], 0));
  EXPECT_FALSE(entHasMark((*this)["y"], 0));
  EXPECT_EQ(save.count, 0u);
  EXPECT_EQ(vdsMarks.rotation, 0);
  MemFree(save.marked);
}

TEST_F(Lists, PairInsertPutsANewCellFirst) {
  uintptr_t word = 0;
  EXPECT_EQ(vdsPairInsert((*this)["a"], avInt(1), &word), &word);
  vdsPairInsert((*this)["b"], avInt(2), &word);
  PairNode* first = pairListFirst(word);
  EXPECT_EQ(first->entity, (*this)["b"]);
  EXPECT_EQ(first->value, avInt(2));
  EXPECT_EQ(pairNext(first)->entity, (*this)["a"]);
  EXPECT_EQ(pairNext(pairNext(first)), nullptr);
}

TEST_F(Lists, ResettingTheHeapsForgetsTheSlotsWithoutWalkingThem) {
  vdsMarkList(list("a b c"));
  vdsAddUnique((*this)["d"], list("e f"));
  ResetHeaps();
  for (int i = 0; i < kMarkSlots; ++i) EXPECT_EQ(vdsMarks.slot[i], nullptr);
  EXPECT_EQ(vdsMarks.lastUnmarked, nullptr);
  vdsClearMarks();  // nothing left to walk
  // The reset took the schema records as well, so the schema must be built again before the
  // all-entities list can be used; it starts with no members.
  ASSERT_EQ(vdsInitSchema(false), 0);
  EXPECT_EQ(vdsListLength(vdsAllList()), 0u);
}
