// The advertisement-break flag: one process-wide reactive value, false until a break starts.

#include <gtest/gtest.h>

#include <vector>

#include "screens/ad_break_layout.h"

namespace {

using game::screens::AdBreakLayout;

TEST(AdBreakLayout, FlagIsOneProcessWideValueThatStartsFalseAndPublishesItsChanges) {
  auto& flag = AdBreakLayout::IsEnable();
  // Addresses are compared because two separate flags could hold equal values.
  EXPECT_EQ(&flag, &AdBreakLayout::IsEnable());
  EXPECT_FALSE(flag.Value());
  std::vector<bool> seen;
  auto subscription = flag.Subscribe([&](const bool& value) { seen.push_back(value); });
  flag.SetValue(true);
  flag.SetValue(true);
  flag.SetValue(false);
  // Subscribing delivers the current false at once, and the repeated true is not published, so one
  // subscription and three writes give three entries.
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(AdBreakLayout::IsEnable().Value());
  subscription.Dispose();
}

}  // namespace
