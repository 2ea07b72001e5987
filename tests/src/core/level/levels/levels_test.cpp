// The game's levels, each played headless by the autoplay helper: the short version of the
// win check (a few seeds, a shorter time). bench/level's level_wins runs the full check.

#include <gtest/gtest.h>

#include <string>

#include "level_harness.h"

namespace levels_test {
namespace {

struct WinCase {
  const char* scene;
  std::uint32_t seed;
};

class LevelWinTest : public ::testing::TestWithParam<WinCase> {};

TEST_P(LevelWinTest, AutoplayWinsWithTheFinishAtExactlyZeroAndOneCompletion) {
  LevelRunOptions options;
  options.scene = GetParam().scene;
  options.seed = GetParam().seed;
  LevelRun run(options);
  ASSERT_TRUE(run.Start()) << "the level did not set itself up";
  const LevelRunResult r = run.Play(150.0, 2.0);
  EXPECT_EQ(r.completions, 1) << "won at " << r.wonAtSeconds << " s";
  EXPECT_EQ(r.finishScore, 0);
  EXPECT_GT(r.finishMaxScore, 0);
  EXPECT_GT(r.presses, 0);
  EXPECT_GE(r.finishHits, 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelWinTest,
                         ::testing::Values(WinCase{"1-Intro", 9}, WinCase{"2-Bumpers", 7}, WinCase{"3-Gates", 4},
                                           WinCase{"8-Lanes", 2}, WinCase{"9-Cannons", 9},
                                           WinCase{"12-Multiply", 3}),
                         [](const ::testing::TestParamInfo<WinCase>& param) {
                           std::string name = param.param.scene;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name + "_seed" + std::to_string(param.param.seed);
                         });

}  // namespace
}  // namespace levels_test
