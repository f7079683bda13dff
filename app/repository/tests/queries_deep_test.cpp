// Walks as deep as the data: a million-entity chain is walked on a thread
// whose stack could not hold a million recursive calls, so these checks pass
// only when every walk keeps its pending levels off the machine stack.
#include <pthread.h>

#include "queries.h"
#include "queries_fixture.h"

namespace {

constexpr int kChain = 1000000;
constexpr size_t kThreadStack = 512 * 1024;

struct DeepResults {
  uint32_t closure = 0, inverseClosure = 0;
  size_t closureList = 0, extended = 0, domain = 0;
  std::string climbedAndDescended;
};

struct DeepGraph {
  EntityRecord* first;
  EntityRecord* last;
  EntityRecord* root;
  EntityRecord* Calls;
  EntityRecord* Uses;
  EntityRecord* File;
  DeepResults out;
};

void* runDeepQueries(void* arg) {
  DeepGraph& g = *static_cast<DeepGraph*>(arg);
  Elist calls = listOf({g.Calls});
  Elist inverse = listOf({vdsSchema.CallsInverse});
  Elist first = listOf({g.first});
  Elist last = listOf({g.last});

  g.out.closure = vdsTransitiveCount(first, calls, nullptr, nullptr, false);
  g.out.closureList = vdsListLength(vdsTransitive(first, calls, nullptr, nullptr, true));
  g.out.inverseClosure = vdsTransitiveCount(last, inverse, nullptr, nullptr, false);
  g.out.extended =
      vdsListLength(vdsExtTransitive(first, calls, nullptr, nullptr, nullptr, nullptr, nullptr, false, false));
  g.out.domain = vdsListLength(vdsDomainTransitive(first, calls, nullptr, true));

  // One use at the bottom of the containment chain: the descent goes all the
  // way down, and the lift of its target climbs all the way up to the file.
  Elist drvUses = listOf({avEntity(vdsGetAttr(g.Uses, vdsSchema.Derived))});
  Elist files = listOf({g.File});
  Elist lifted = vdsRelships(g.first, drvUses, nullptr, files, nullptr, false);
  for (ElistNode* c = vdsFirstCell(lifted); c; c = c->next) g.out.climbedAndDescended += c->entity->name;
  return nullptr;
}

TEST_F(QueryGraph, MillionLongChainsUseNoMachineStack) {
  // e0 calls e1 calls e2 ...; root contains e0 contains e1 ...; the last
  // entity uses the one before it.
  EntityRecord* root = make(File, "root");
  EntityRecord* previous = root;
  EntityRecord* first = nullptr;
  EntityRecord* beforeLast = nullptr;
  char name[32];
  for (int i = 0; i < kChain; ++i) {
    snprintf(name, sizeof name, "e%d", i);
    EntityRecord* e = func(name);
    if (i == 0) {
      first = e;
    } else {
      vdsMkRelship(Calls, previous, e);
    }
    vdsMkRelship(vdsSchema.Contains, previous, e);
    beforeLast = previous;
    previous = e;
  }
  vdsMkRelship(Uses, previous, beforeLast);

  DeepGraph g{first, previous, root, Calls, Uses, File, {}};
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, kThreadStack), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, runDeepQueries, &g), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attr);

  EXPECT_EQ(g.out.closure, uint32_t(kChain - 1));
  EXPECT_EQ(g.out.closureList, size_t(kChain));
  EXPECT_EQ(g.out.inverseClosure, uint32_t(kChain - 1));
  EXPECT_EQ(g.out.extended, size_t(kChain - 1));
  EXPECT_EQ(g.out.domain, size_t(kChain - 1));
  EXPECT_EQ(g.out.climbedAndDescended, "root");
}

}  // namespace
