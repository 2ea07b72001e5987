// The win check of the first levels: each level is played headless by the autoplay helper on
// ten seeds for at most ten minutes of game time; a level passes when at least eight seeds win
// with the finish at exactly 0 and the completion raised once. A timer finish shows the ball's
// score instead of a remaining one: its level is won by the completion alone (the countdown ran
// out), raised once.
//   level_wins [--seeds N] [--first-seed S] [--minutes M] [LEVEL ...]
// Prints one line per run and a summary per level; exits 1 when a level fails the check.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/level/controller/level_behaviour.h"
#include "core/obstacles/finishes/timer_finish_obstacle.h"
#include "level_harness.h"

int main(int argc, char** argv) {
  int seeds = 10;
  int firstSeed = 1;
  double minutes = 10;
  std::vector<std::string> scenes;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seeds" && i + 1 < argc) {
      seeds = std::atoi(argv[++i]);
    } else if (a == "--first-seed" && i + 1 < argc) {
      firstSeed = std::atoi(argv[++i]);
    } else if (a == "--minutes" && i + 1 < argc) {
      minutes = std::atof(argv[++i]);
    } else {
      scenes.push_back(a);
    }
  }
  if (scenes.empty()) scenes = {"1-Intro", "2-Bumpers", "3-Gates"};
  const int needed = (seeds * 8 + 9) / 10;
  bool allPass = true;
  for (const std::string& scene : scenes) {
    int wins = 0;
    double total = 0;
    for (int seed = firstSeed; seed < firstSeed + seeds; ++seed) {
      levels_test::LevelRunOptions options;
      options.scene = scene;
      options.seed = static_cast<std::uint32_t>(seed);
      levels_test::LevelRun run(options);
      if (!run.Start()) {
        std::printf("%-10s seed %2d: did not start\n", scene.c_str(), seed);
        continue;
      }
      const levels_test::LevelRunResult r = run.Play(minutes * 60.0, 2.0);
      const bool timer = run.level() != nullptr &&
                         dynamic_cast<game::obstacles::TimerFinishObstacle*>(run.level()->Finish()) != nullptr;
      const bool won = r.completions == 1 && (timer || r.finishScore == 0) && r.wonAtSeconds >= 0;
      if (won) {
        ++wins;
        total += r.wonAtSeconds;
      }
      std::printf("%-10s seed %2d: %s at %6.1f s, finish %d of %d, completions %d, finish hits %d, presses %d, best ball score %d, highest %.1f\n",
                  scene.c_str(), seed, won ? "won " : "LOST", won ? r.wonAtSeconds : r.seconds, r.finishScore,
                  r.finishMaxScore, r.completions, r.finishHits, r.presses, r.bestBallScore, r.highestBall);
      std::fflush(stdout);
    }
    const bool pass = wins >= needed;
    allPass = allPass && pass;
    std::printf("%-10s %d of %d seeds won (mean %.1f s) -> %s\n", scene.c_str(), wins, seeds,
                wins > 0 ? total / wins : 0.0, pass ? "pass" : "FAIL");
  }
  return allPass ? 0 : 1;
}
