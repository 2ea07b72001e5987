/*
 * Checks the shuffle helpers by properties that hold whatever the random source gives: the same
 * elements remain, unselected ones keep their places, and equal seeds give equal orders. Exact
 * results are compared only where chance has no say. IsShuffled is tested on its own with fixed
 * pairs, since it judges a result without shuffling anything.
 */
#include "corlune/extensions/shuffle_list_extensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <numeric>
#include <vector>

namespace {

namespace SLE = corlune::extensions::ShuffleListExtensions;
using corlune::extensions::InvalidEnterParameters;

std::vector<int> Iota(int n) {
  std::vector<int> v(static_cast<std::size_t>(n));
  std::iota(v.begin(), v.end(), 0);
  return v;
}

// Takes both lists by value, so sorting them leaves the caller's order untouched. Duplicates
// count, because the sorted lists must match element by element.
bool IsPermutationOf(std::vector<int> a, std::vector<int> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

TEST(Shuffle, SameSeedSamePermutation) {
  std::vector<int> a = Iota(20), b = Iota(20), c = Iota(20);
  SLE::Shuffle(a, 42);
  SLE::Shuffle(b, 42);
  SLE::Shuffle(c, 43);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_TRUE(IsPermutationOf(a, Iota(20)));
  EXPECT_NE(a, Iota(20));
}

TEST(Shuffle, WorksInPlaceAndOnCopiesOfOtherSequences) {
  std::vector<int> list = Iota(5);
  // The call without a seed gives an unknown order, so only the identity of the returned list is
  // checked.
  EXPECT_EQ(&SLE::Shuffle(list), &list);
  std::vector<int> fromLinked = SLE::GetList(std::list<int>{3, 1, 2});
  EXPECT_EQ(fromLinked, (std::vector<int>{3, 1, 2}));
  SLE::Shuffle(fromLinked);
  EXPECT_TRUE(IsPermutationOf(fromLinked, {1, 2, 3}));
}

TEST(SelectiveShuffle, UnselectedElementsStayWhereTheyAre) {
  auto isEven = [](const int& v) { return v % 2 == 0; };
  for (int round = 0; round < 20; ++round) {
    std::vector<int> list = Iota(9);
    SLE::Shuffle(list, isEven);
    // Iota puts value i at index i, so the odd values sit at the odd indices and must still be
    // there.
    for (int i = 1; i < 9; i += 2) EXPECT_EQ(list[static_cast<std::size_t>(i)], i) << "round " << round;
    EXPECT_TRUE(IsPermutationOf(list, Iota(9)));
  }
}

struct SelectiveCase {
  const char* name;
  std::vector<int> list;
  int selectedValue;  // elements equal to it are selected; -1 selects all
  std::vector<int> expected;
};

// Cases whose result the random source cannot change: at most one candidate at every step.
TEST(SelectiveShuffle, FixedOutcomes) {
  // An element is swapped only with a selected one of a different value, so equal elements leave
  // nothing to do. In the last case the single 3 moves from index 2 to index 1, so the result also
  // depends on the order in which the method walks the list.
  const SelectiveCase cases[] = {
      {"no element selected", {1, 2, 3}, 7, {1, 2, 3}},
      {"one element selected", {1, 2, 3}, 2, {1, 2, 3}},
      {"selected elements all equal: nothing to swap with", {5, 5, 3}, 5, {5, 5, 3}},
      {"two equal elements, both selected", {2, 2}, -1, {2, 2}},
      {"one odd value among equal ones", {1, 1, 3, 1}, -1, {1, 3, 1, 1}},
  };
  for (const auto& c : cases) {
    std::vector<int> list = c.list;
    SLE::Shuffle(list, [&](const int& v) { return c.selectedValue < 0 || v == c.selectedValue; });
    EXPECT_EQ(list, c.expected) << c.name;
  }
}

TEST(IsShuffled, CountsUnchangedPositions) {
  struct Case {
    std::vector<int> shuffled, original;
    bool expected;
  };
  // An unchanged position is one where both lists hold the same value. With one element the single
  // allowed match covers it, so {7} against itself passes, and so do two empty lists.
  const Case cases[] = {
      {{1, 2, 3}, {1, 3, 2}, true},         // odd count: one unchanged position is allowed
      {{1, 2, 3}, {1, 2, 3}, false},
      {{1, 2, 4, 3}, {1, 2, 3, 4}, false},  // even count: none may stay
      {{2, 1, 4, 3}, {1, 2, 3, 4}, true},
      {{2, 1}, {1, 2}, true},
      {{7}, {7}, true},
      {{}, {}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(SLE::IsShuffled(c.shuffled, c.original), c.expected);
}

TEST(IsShuffled, DifferentLengthsAreRefused) {
  EXPECT_THROW(SLE::IsShuffled(std::vector<int>{1, 2}, std::vector<int>{1, 2, 3}), InvalidEnterParameters);
}

TEST(ShuffleUnsafe, ShortListsAreHandledWithoutRounds) {
  // Selects nothing, so a change in the list cannot come from the selection.
  auto none = [](const int&) { return false; };
  std::vector<int> one{4};
  EXPECT_EQ(SLE::ShuffleUnsafe(one, none), (std::vector<int>{4}));
  std::vector<int> two{1, 2};
  // Two elements are swapped whatever is selected.
  EXPECT_EQ(SLE::ShuffleUnsafe(two, none), (std::vector<int>{2, 1}));
  // The caller's list is changed too, not just the returned one.
  EXPECT_EQ(two, (std::vector<int>{2, 1}));
}

TEST(ShuffleUnsafe, ReturnsACopyOfTheListShuffledInPlace) {
  std::vector<int> list = Iota(6);
  auto all = [](const int&) { return true; };
  const std::vector<int> result = SLE::ShuffleUnsafe(list, all);
  // The order is random, so the result is compared with the list after the call and not with a
  // fixed answer.
  EXPECT_EQ(result, list);
  EXPECT_TRUE(IsPermutationOf(result, Iota(6)));
}

}  // namespace
