/*
 * Exercises the id collections and the owning object collector through their public calls, partly
 * on small fixed cases and partly against standard containers. In the random tests each step works
 * out the expected answer from the plain container first, then calls the real collection, and
 * changes the container only where the collection should have changed. Order counts throughout:
 * sets are compared as lists of texts in insertion order. The collector tests count live objects
 * through a counter declared outside the collector's block, so the last check runs after the
 * collector is gone.
 */
#include <orvex/IdSet.h>
#include <orvex/IdSetSet.h>
#include <orvex/ObjectCollector.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Orvex::IdSet;
using Orvex::IdSetSet;
using Orvex::UTF8String;

// Repeated ids are passed on to Add as they come, so a caller can use this to test how duplicates
// are handled.
IdSet SetOf(std::initializer_list<const char*> ids) {
  IdSet set;
  for (const char* id : ids)
    set.Add(id, true);
  return set;
}

TEST(IdSetTest, KeepsInsertionOrderAndIgnoresRepeats) {
  // The second "b" and the second "a" add nothing and move nothing, which leaves b, a, c at 0, 1,
  // 2.
  IdSet set = SetOf({"b", "a", "b", "c", "a"});
  ASSERT_EQ(set.Size(), 3u);
  EXPECT_EQ(set.At(0), UTF8String("b"));
  EXPECT_EQ(set.At(1), UTF8String("a"));
  EXPECT_EQ(set.At(2), UTF8String("c"));
}

TEST(IdSetTest, StaysOrderedAndDistinctWhenItGrowsPastTheInPlaceSearch) {
  IdSet set;
  // Rounds two and three add only ids already held, so the size must stay 40 and each id must keep
  // the index it got in round one.
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 40; ++i)
      set.Add(UTF8String(std::to_string(i)), true);
  ASSERT_EQ(set.Size(), 40u);
  for (std::uint32_t i = 0; i < 40; ++i) {
    EXPECT_EQ(set.At(i), UTF8String(std::to_string(i)));
    EXPECT_TRUE(set.Contains(UTF8String(std::to_string(i))));
  }
  EXPECT_FALSE(set.Contains("40"));
}

// Plain strings in set order let one comparison check content, order and size together, and print
// readably on failure.
std::vector<std::string> TextsOf(IdSet const& set) {
  std::vector<std::string> texts;
  for (UTF8String const& id : set.Ids())
    texts.push_back(id.Str());
  return texts;
}

TEST(IdSetTest, CopiesKeepTheirOwnIdsWhenEitherSideAddsMore) {
  for (int size : {2, 40}) { // searched in place, and indexed
    IdSet original;
    for (int i = 0; i < size; ++i)
      original.Add(UTF8String(std::to_string(i)), true);
    IdSet copy = original;
    EXPECT_TRUE(copy == original);
    // Both sides are changed after the copy, so storage shared in either direction would show up
    // as a foreign id.
    copy.Add("copy", true);
    original.Add("original", true);
    original.Add("0", true); // present: changes nothing
    std::vector<std::string> expected;
    for (int i = 0; i < size; ++i)
      expected.push_back(std::to_string(i));
    expected.push_back("original");
    EXPECT_EQ(TextsOf(original), expected);
    // The two lists differ only in their last entry: for size 2 they are 0, 1, original and 0, 1,
    // copy.
    expected.back() = "copy";
    EXPECT_EQ(TextsOf(copy), expected);
    EXPECT_FALSE(copy.Contains("original"));
    EXPECT_FALSE(original.Contains("copy"));
    EXPECT_FALSE(copy == original);
  }
}

// The collections against plain forms (a list searched from the front, a
// sorted map) under random operations on a small pool of ids, so that adds
// repeat, searches miss, and disposed ids come back.
TEST(CollectionsTest, AgreeWithPlainFormsUnderRandomOperations) {
  // The fixed seed makes a failure repeatable. Both halves of the test draw from this one engine,
  // so an extra draw anywhere changes all later steps.
  std::mt19937 random(11);
  auto randomId = [&](std::uint32_t pool) { return std::to_string(random() % pool); };

  IdSet set;
  std::vector<std::string> setReference;
  for (int step = 0; step < 20000; ++step) {
    std::string id = randomId(3000);
    bool isPresent = std::find(setReference.begin(), setReference.end(), id) != setReference.end();
    ASSERT_EQ(set.Contains(UTF8String(id)), isPresent) << id;
    // Odd steps only search. The 10000 adds draw from 3000 ids, so at least 7000 of them are
    // repeats.
    if (step % 2 == 0) {
      set.Add(UTF8String(id), true);
      if (!isPresent)
        setReference.push_back(id);
    }
  }
  EXPECT_EQ(TextsOf(set), setReference);

  IdSetSet sets;
  std::vector<std::vector<std::string>> setsReference;
  for (int step = 0; step < 20000; ++step) {
    IdSet candidate;
    std::vector<std::string> ids;
    // Draws one to three ids; the bound is drawn once, in the initialiser. Repeats collapse on
    // both sides, so 5, 5, 8 becomes the set 5, 8.
    for (std::uint32_t n = 1 + random() % 3; n > 0; --n) {
      std::string id = randomId(40);
      candidate.Add(UTF8String(id), true);
      if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
    }
    // Vector equality respects order, so 1, 2 and 2, 1 count as different sets here.
    auto found = std::find(setsReference.begin(), setsReference.end(), ids);
    // No real index can reach this value, as at most 10000 sets are added, so it shows whether a
    // failed Query left index untouched.
    std::uint32_t index = 7777777;
    ASSERT_EQ(sets.Query(candidate, index), found != setsReference.end());
    if (found != setsReference.end())
      ASSERT_EQ(index, static_cast<std::uint32_t>(found - setsReference.begin()));
    else
      ASSERT_EQ(index, 7777777u);
    if (step % 2 == 0) {
      sets.Add(candidate, true);
      if (found == setsReference.end())
        setsReference.push_back(ids);
    }
  }
  // This must stop the test on a mismatch, since the loop below indexes setsReference by the size
  // of sets.
  ASSERT_EQ(sets.Size(), setsReference.size());
  for (std::uint32_t i = 0; i < sets.Size(); ++i)
    ASSERT_EQ(TextsOf(sets.At(i)), setsReference[i]);
}

TEST(IdSetSetTest, FindsEqualSetsOnlyWithTheSameIdsInTheSameOrder) {
  IdSetSet sets;
  EXPECT_TRUE(sets.IsEmpty());
  sets.Add(SetOf({"1"}), true);
  sets.Add(SetOf({"2", "3"}), true);
  sets.Add(SetOf({"1"}), true); // already present
  EXPECT_EQ(sets.Size(), 2u);

  std::uint32_t index = 99;
  EXPECT_TRUE(sets.Query(SetOf({"2", "3"}), index));
  EXPECT_EQ(index, 1u);
  index = 99;
  EXPECT_FALSE(sets.Query(SetOf({"3", "2"}), index));
  // Joining the ids without a separator would make this set look the same as 2, 3.
  EXPECT_FALSE(sets.Query(SetOf({"23"}), index));
  EXPECT_EQ(index, 99u);
}

// Counts live instances so the tests can see every object destroyed once.
struct Probe : Orvex::IObject {
  Probe(const char* objectId, int& liveCount) : id(objectId), live(liveCount) { ++live; }
  ~Probe() override { --live; }
  UTF8String Id() const override { return id; }
  Orvex::UTF16String Name() const override { return {}; }
  UTF8String id;
  // A reference to the test's own counter, which must therefore outlive every Probe, including
  // those the collector frees in its destructor.
  int& live;
};

TEST(ObjectCollectorTest, OwnsObjectsUntilDisposedOrDestroyed) {
  int live = 0;
  {
    Orvex::ObjectCollector collector;
    Probe* a = new Probe("a", live);
    EXPECT_TRUE(collector.AddObject(a));
    EXPECT_TRUE(collector.AddObject(new Probe("b", live)));
    EXPECT_TRUE(collector.HasObject("a"));
    EXPECT_EQ(collector.QueryObject("a"), a);
    EXPECT_EQ(collector.QueryObject("missing"), nullptr);

    // Dispose deletes the object, so the pointer a must not be used from here on.
    EXPECT_TRUE(collector.Dispose("a"));
    EXPECT_FALSE(collector.Dispose("a"));
    EXPECT_FALSE(collector.HasObject("a"));
    EXPECT_EQ(live, 1);
  }
  EXPECT_EQ(live, 0);
}

TEST(ObjectCollectorTest, ASecondObjectUnderAHeldIdStaysAliveUnreachableAndIsFreedOnce) {
  int live = 0;
  {
    Orvex::ObjectCollector collector;
    Probe* first = new Probe("same", live);
    Probe* second = new Probe("same", live);
    EXPECT_TRUE(collector.AddObject(first));
    // A false result still hands over ownership: the caller must not delete second, which the
    // collector frees when it is destroyed.
    EXPECT_FALSE(collector.AddObject(second));
    // The first keeps the id; the caller's pointer to the second stays valid.
    EXPECT_EQ(collector.QueryObject("same"), first);
    EXPECT_EQ(second->Id(), UTF8String("same"));
    EXPECT_EQ(live, 2);
    EXPECT_TRUE(collector.Dispose("same"));
    EXPECT_EQ(live, 1);
    // The second object does not take over the id once the first is disposed.
    EXPECT_FALSE(collector.HasObject("same"));
  }
  EXPECT_EQ(live, 0);
}

TEST(ObjectCollectorTest, AgreesWithASortedMapUnderRandomAddsAndDisposes) {
  std::mt19937 random(5);
  int live = 0;
  {
    Orvex::ObjectCollector collector;
    std::map<std::string, Orvex::IObject*> reference;
    std::vector<std::string> names;
    // The factor spreads the ids out while keeping them distinct; the largest product, 4999 * 7919
    // = 39587081, fits an int.
    for (int i = 0; i < 5000; ++i)
      names.push_back(std::to_string(i * 7919));
    for (int step = 0; step < 60000; ++step) {
      std::string const& id = names[random() % names.size()];
      // Looked up before the collector is called, so held describes the state that the call's
      // result must reflect.
      auto held = reference.find(id);
      switch (random() % 3) {
      case 0: {
        // A second object under a held id stays owned but unreachable.
        auto* probe = new Probe(id.c_str(), live);
        ASSERT_EQ(collector.AddObject(probe), held == reference.end()) << id;
        if (held == reference.end())
          reference.emplace(id, probe);
        break;
      }
      case 1:
        ASSERT_EQ(collector.Dispose(UTF8String(id)), held != reference.end()) << id;
        if (held != reference.end())
          reference.erase(held);
        break;
      default:
        ASSERT_EQ(collector.QueryObject(UTF8String(id)),
                  held == reference.end() ? nullptr : held->second)
            << id;
        ASSERT_EQ(collector.HasObject(UTF8String(id)), held != reference.end()) << id;
      }
    }
    // Only reachable objects are counted; the refused duplicates are still alive at this point but
    // are not included.
    EXPECT_EQ(collector.ObjectCount(), reference.size());
    for (auto const& [id, object] : reference)
      ASSERT_EQ(collector.QueryObject(UTF8String(id)), object) << id;
  }
  EXPECT_EQ(live, 0);
}

} // namespace
