/*
 * Checks the collection helpers on plain standard containers: loops, random picks, searches,
 * filling, lookup with insertion, and index arithmetic. The helpers differ in how they treat bad
 * input. A random pick from an empty collection throws, a failed search gives -1, and InsertAt and
 * NextIndexInCircle log an error and return a harmless result, which the tests read through
 * LogCapture.
 */
#include "corlune/extensions/collection_extensions.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/math/random.h"

namespace {

namespace CE = corlune::extensions::CollectionExtensions;
using platform::core::LogCapture;
using platform::core::LogLevel;

TEST(CollectionFor, ReadsTheCountAgainAtEveryStep) {
  std::vector<int> list{1, 2};
  std::vector<int> seen;
  CE::For(list, [&](int& value) {
    seen.push_back(value);
    // push_back may move the list's storage and leave value dangling, so value is not read after
    // this line.
    if (value == 1) list.push_back(3);  // appended during the loop: still visited
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(CollectionForEach, DropsResultsAndPassesPositionsWhenAsked) {
  const std::vector<std::string> words{"a", "b", "c"};
  std::string joined;
  CE::ForEach(words, [&](const std::string& w) { joined += w; return joined.size(); });
  EXPECT_EQ(joined, "abc");
  std::vector<int> positions;
  // A callback with two parameters also gets the element's position.
  CE::ForEach(words, [&](const std::string&, int index) { positions.push_back(index); });
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2}));
}

TEST(CollectionGetRandom, EmptyCollectionsAreAClearError) {
  std::vector<int> empty;
  EXPECT_THROW(CE::GetRandom(empty), std::out_of_range);
  EXPECT_THROW(CE::GetRandom(std::list<int>{}), std::out_of_range);
}

TEST(CollectionGetRandom, ReachesEveryElementOfListsAndOtherSequences) {
  // A fixed seed makes the draws repeatable. With 200 draws from three elements, a missing one
  // points to a wrong range and not to bad luck.
  platform::math::Random::InitState(7);
  std::vector<int> list{10, 20, 30};
  const std::list<int> linked{1, 2, 3};
  std::set<int> fromList, fromLinked;
  for (int i = 0; i < 200; ++i) {
    fromList.insert(CE::GetRandom(list));
    fromLinked.insert(CE::GetRandom(linked));
  }
  EXPECT_EQ(fromList, (std::set<int>{10, 20, 30}));
  EXPECT_EQ(fromLinked, (std::set<int>{1, 2, 3}));
}

TEST(CollectionIsNullOrEmpty, MissingAndEmptyTextsAndCollections) {
  const std::string empty, space = " ";
  const std::string* missing = nullptr;
  const std::vector<int>* noList = nullptr;
  const std::vector<int> someList{1};
  EXPECT_TRUE(CE::IsNullOrEmpty(missing));
  EXPECT_TRUE(CE::IsNullOrEmpty(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(CE::IsNullOrEmpty(empty));
  EXPECT_TRUE(CE::IsNullOrEmpty(std::optional<std::string>{}));
  EXPECT_FALSE(CE::IsNullOrEmpty(space));
  // A pointer to text is judged by the text it points to, and a single space counts as content.
  EXPECT_FALSE(CE::IsNullOrEmpty(&space));
  EXPECT_FALSE(CE::IsNullOrEmpty(" "));
  EXPECT_TRUE(CE::IsNullOrEmpty(noList));
  EXPECT_FALSE(CE::IsNullOrEmpty(someList));
}

TEST(CollectionSearch, FirstAndLastIndex) {
  const std::vector<int> values{4, 7, 4, 9};
  auto isFour = [](int v) { return v == 4; };
  auto isFive = [](int v) { return v == 5; };
  EXPECT_EQ(CE::FirstIndex(values, isFour), 0);
  EXPECT_EQ(CE::LastIndex(values, isFour), 2);
  EXPECT_EQ(CE::FirstIndex(values, isFive), -1);
  EXPECT_EQ(CE::LastIndex(values, isFive), -1);
  EXPECT_EQ(CE::LastIndex(std::vector<int>{}, isFour), -1);
}

TEST(CollectionFillBy, SetsEveryElementFromItsIndex) {
  std::vector<int> list(4);
  // The addresses are compared to show that the list itself is filled and returned, not a copy.
  EXPECT_EQ(&CE::FillBy(list, [](int i) { return i * i; }), &list);
  EXPECT_EQ(list, (std::vector<int>{0, 1, 4, 9}));
}

TEST(CollectionGetOrAdd, StoresOnlyWhenTheKeyIsAbsent) {
  std::map<std::string, int> counts{{"kept", 5}};
  int calls = 0;
  auto factory = [&](const std::string& key) {
    // Counts the runs, to prove that the factory is left alone when the key exists.
    ++calls;
    return static_cast<int>(key.size());
  };
  EXPECT_EQ(CE::GetOrAdd(counts, "kept", factory), 5);
  EXPECT_EQ(CE::GetOrAdd(counts, "four", factory), 4);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(CE::GetOrAdd(counts, "kept", 99), 5);
  EXPECT_EQ(CE::GetOrAdd(counts, "new", 99), 99);
  // The extra argument is passed on to the factory: 4 letters + 10 = 14.
  EXPECT_EQ(CE::GetOrAdd(counts, "pair", [](const std::string& k, const int& extra) { return int(k.size()) + extra; }, 10),
            14);
  EXPECT_EQ(counts.size(), 4u);
}

struct InsertCase {
  int index;
  std::vector<int> expected;
  // A null pointer means that the index is valid and no error may be logged.
  const char* error;  // logged error, or nullptr
};

TEST(CollectionInsertAt, InsertsAnEmptyElementOrRefusesBadIndices) {
  const std::vector<int> array{1, 2, 3};
  // Valid indices run from 0 to the length itself, so 3 appends. The source is const and the
  // result is a new vector, with 0 as the empty int.
  const InsertCase cases[] = {
      {0, {0, 1, 2, 3}, nullptr},
      {2, {1, 2, 0, 3}, nullptr},
      {3, {1, 2, 3, 0}, nullptr},
      {-1, {1, 2, 3}, "Index is less than zero. Array is not modified"},
      {4, {1, 2, 3}, "Index exceeds array length. Array is not modified"},
  };
  for (const auto& c : cases) {
    // A new capture for each case, so an error from an earlier index cannot count here.
    LogCapture log;
    EXPECT_EQ(CE::InsertAt(array, c.index), c.expected) << "index " << c.index;
    if (c.error) {
      EXPECT_TRUE(log.Contains(c.error)) << "index " << c.index;
    } else {
      EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "index " << c.index;
    }
  }
}

TEST(CollectionNextIndexInCircle, WrapsBothWays) {
  struct Case {
    std::size_t size;
    int desired;
    int expected;
  };
  // 12 in a circle of 5 gives 12 - 10 = 2. For -6 the C++ remainder is -1, which has to be moved
  // up by 5 to reach 4.
  const Case cases[] = {{5, -1, 4}, {5, 12, 2}, {5, 0, 0}, {5, 5, 0}, {5, -6, 4}, {1, 7, 0}, {1, -3, 0}};
  for (const auto& c : cases) {
    const std::vector<int> array(c.size);
    EXPECT_EQ(CE::NextIndexInCircle(array, c.desired), c.expected) << c.size << " elements, " << c.desired;
  }
}

TEST(CollectionNextIndexInCircle, EmptyOrMissingArraysLogAndGiveMinusOne) {
  LogCapture log;
  const std::vector<int> empty;
  const std::vector<int>* missing = nullptr;
  EXPECT_EQ(CE::NextIndexInCircle(empty, 3), -1);
  EXPECT_EQ(CE::NextIndexInCircle(missing, 3), -1);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains("NextIndexInCircle Caused: source array is null or empty"));
}

}  // namespace
