#pragma once
// Plays one level scene headless, the way `tablerun --scene NAME --headless` does: a fresh
// engine over the game's assets with its own preference folder, the SDK wrapper started, the
// level scene loaded as the only scene (so it starts itself), the configuration's gravity, and
// the autoplay helper pressing the flippers. Used by the level tests, the level benchmark and
// the win check over many seeds.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/rx/disposable.h"

namespace game::level {
class LevelBehaviour;
class FlipperAutoplay;
}  // namespace game::level

namespace levels_test {

/// How one level is played.
struct LevelRunOptions {
  std::string scene = "1-Intro";
  std::uint32_t seed = 1;     ///< the autoplay's reaction jitter and the engine's random source
  bool autoplay = true;       ///< press the flippers (off: only the ball and the table run)
  int extraBalls = 0;         ///< copies of the scene's ball spread over the first room
};

/// What one run saw.
struct LevelRunResult {
  bool started = false;       ///< set-up finished and play began
  int completions = 0;        ///< times the level raised its completion
  int finishScore = -1;       ///< the finish's remaining score at the end (-1: no finish)
  int finishMaxScore = 0;
  double wonAtSeconds = -1;   ///< game time of the (first) completion, -1 when not won
  double seconds = 0;         ///< game time played
  long long frames = 0;
  int presses = 0;            ///< flipper presses the autoplay made
  int finishHits = 0;         ///< damaging finish hits (changes of its remaining score)
  int bestBallScore = 0;      ///< the highest score the first ball carried
  float highestBall = 0;      ///< the highest the first ball got up the table (screen y)
};

/// One level being played. Only one may exist at a time (the engine and the game's process-wide
/// state are shared).
class LevelRun {
 public:
  explicit LevelRun(LevelRunOptions options);
  ~LevelRun();
  LevelRun(const LevelRun&) = delete;
  LevelRun& operator=(const LevelRun&) = delete;

  /// Runs frames until the level has set itself up and play has begun (or `maxFrames` ran out).
  bool Start(int maxFrames = 600);
  /// Plays until the level is won or `maxSeconds` of game time have passed, then `afterSeconds`
  /// more (to see that nothing completes twice).
  LevelRunResult Play(double maxSeconds, double afterSeconds = 2.0);

  /// One frame.
  void Frame();
  platform::engine::Engine& engine() { return *engine_; }
  game::level::LevelBehaviour* level() const { return level_; }
  game::level::FlipperAutoplay* autoplay() const { return autoplay_; }
  const LevelRunResult& result() const { return result_; }

 private:
  void Observe();

  LevelRunOptions options_;
  std::filesystem::path folder_;
  std::unique_ptr<platform::engine::Engine> engine_;
  game::level::LevelBehaviour* level_ = nullptr;
  game::level::FlipperAutoplay* autoplay_ = nullptr;
  platform::rx::CompositeDisposable subscriptions_;
  LevelRunResult result_;
  bool trace_ = false;  ///< $TABLERUN_LEVEL_TRACE: print the ball's course (screen coordinates)
};

}  // namespace levels_test
