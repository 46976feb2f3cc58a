#include <orvex/IdSet.h>
#include <orvex/IdSetSet.h>
#include <orvex/ObjectCollector.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using Orvex::IdSet;
using Orvex::IdSetSet;
using Orvex::UTF8String;

IdSet SetOf(std::initializer_list<const char*> ids) {
  IdSet set;
  for (const char* id : ids)
    set.Add(id, true);
  return set;
}

TEST(IdSetTest, KeepsInsertionOrderAndIgnoresRepeats) {
  IdSet set = SetOf({"b", "a", "b", "c", "a"});
  ASSERT_EQ(set.Size(), 3u);
  EXPECT_EQ(set.At(0), UTF8String("b"));
  EXPECT_EQ(set.At(1), UTF8String("a"));
  EXPECT_EQ(set.At(2), UTF8String("c"));
}

TEST(IdSetTest, StaysOrderedAndDistinctWhenItGrowsPastTheInPlaceSearch) {
  IdSet set;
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
    EXPECT_FALSE(collector.AddObject(second));
    // The first keeps the id; the caller's pointer to the second stays valid.
    EXPECT_EQ(collector.QueryObject("same"), first);
    EXPECT_EQ(second->Id(), UTF8String("same"));
    EXPECT_EQ(live, 2);
    EXPECT_TRUE(collector.Dispose("same"));
    EXPECT_EQ(live, 1);
    EXPECT_FALSE(collector.HasObject("same"));
  }
  EXPECT_EQ(live, 0);
}

} // namespace
