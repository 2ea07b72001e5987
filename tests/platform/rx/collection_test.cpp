/*
 * Checks the change streams of the reactive list and dictionary. Most tests subscribe to the
 * streams, make a series of edits and compare what was published with an expected record. Where
 * several streams write to one shared log, the order between them is tested too: the change itself
 * comes first and the new count after it. Refused edits must publish nothing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rx/reactive_collection.h"
#include "platform/rx/reactive_dictionary.h"

namespace platform::rx {
namespace {

// The subscription handles are dropped on purpose; a subscription lasts until it is disposed, not
// until its handle goes away.
TEST(ReactiveCollection, PublishesEachChangeWithItsIndex) {
  ReactiveCollection<std::string> list;
  std::vector<std::string> log;
  list.ObserveAdd().Subscribe([&](const auto& e) { log.push_back("add " + std::to_string(e.Index) + " " + e.Value); });
  list.ObserveRemove().Subscribe(
      [&](const auto& e) { log.push_back("remove " + std::to_string(e.Index) + " " + e.Value); });
  list.ObserveReplace().Subscribe([&](const auto& e) {
    log.push_back("replace " + std::to_string(e.Index) + " " + e.OldValue + ">" + e.NewValue);
  });
  list.ObserveReset().Subscribe([&](Unit) { log.push_back("reset"); });
  list.ObserveCountChanged().Subscribe([&](std::size_t n) { log.push_back("count " + std::to_string(n)); });

  list.Add("a");
  list.Insert(0, "b");
  // Replacing an item leaves the count as it was, so this adds a single entry to the log.
  list.Set(1, "c");
  EXPECT_TRUE(list.Remove("b"));
  // A value that is not in the list gives false and publishes nothing.
  EXPECT_FALSE(list.Remove("zzz"));
  list.Clear();
  // Clearing an empty list still publishes a reset, but no count, because the count was already 0.
  list.Clear();

  EXPECT_EQ(log, (std::vector<std::string>{"add 0 a", "count 1", "add 0 b", "count 2", "replace 1 a>c",
                                           "remove 0 b", "count 1", "reset", "count 0", "reset"}));
}

TEST(ReactiveCollection, OutOfRangeIndicesAreRefusedWithoutChange) {
  ReactiveCollection<int> list(std::vector<int>{1, 2});
  int changes = 0;
  list.ObserveCountChanged().Subscribe([&](std::size_t) { ++changes; });
  // With two items, index 3 lies beyond even the position after the last one.
  EXPECT_THROW(list.Insert(3, 0), std::out_of_range);
  EXPECT_THROW(list.RemoveAt(2), std::out_of_range);
  EXPECT_THROW(list.Set(5, 0), std::out_of_range);
  EXPECT_THROW((void)list[2], std::out_of_range);
  // The old contents must survive all the refused calls, and no count may have been published.
  EXPECT_EQ(list.Count(), 2u);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(list[1], 2);
}

TEST(ReactiveDictionary, PublishesAddReplaceRemoveAndReset) {
  ReactiveDictionary<std::string, int> map;
  std::vector<std::string> log;
  map.ObserveAdd().Subscribe([&](const auto& e) { log.push_back("add " + e.Key + "=" + std::to_string(e.Value)); });
  map.ObserveReplace().Subscribe([&](const auto& e) {
    log.push_back("replace " + e.Key + " " + std::to_string(e.OldValue) + ">" + std::to_string(e.NewValue));
  });
  map.ObserveRemove().Subscribe([&](const auto& e) { log.push_back("remove " + e.Key); });
  map.ObserveCountChanged().Subscribe([&](std::size_t n) { log.push_back("count " + std::to_string(n)); });
  map.ObserveReset().Subscribe([&](Unit) { log.push_back("reset"); });

  map.Add("coins", 1);
  // Set publishes a replace for a key that exists and an add for one that does not, as with gems
  // on the next line.
  map.Set("coins", 5);
  map.Set("gems", 2);
  // Add never overwrites. The throw leaves no trace in the log, which goes straight from count 2
  // to the removal of coins.
  EXPECT_THROW(map.Add("gems", 3), std::invalid_argument);
  EXPECT_TRUE(map.Remove("coins"));
  EXPECT_FALSE(map.Remove("coins"));
  map.Clear();

  EXPECT_EQ(log, (std::vector<std::string>{"add coins=1", "count 1", "replace coins 1>5", "add gems=2", "count 2",
                                           "remove coins", "count 1", "reset", "count 0"}));
}

TEST(ReactiveDictionary, LooksUpKeys) {
  ReactiveDictionary<std::string, int> map;
  map.Add("a", 1);
  int value = 0;
  EXPECT_TRUE(map.TryGetValue("a", value));
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(map.TryGetValue("b", value));
  // Unlike std::map, indexing with a missing key throws and does not insert a default value.
  EXPECT_THROW((void)map["b"], std::out_of_range);
  EXPECT_EQ(map["a"], 1);
}

}  // namespace
}  // namespace platform::rx
