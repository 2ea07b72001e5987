/*
 * Steps a level scene frame by frame and gathers what happened into one result record. The
 * constructor prepares a temporary folder, the engine and the preferences and loads the scene;
 * Start then runs frames until the level is ready, and Play runs on until the win or the time
 * limit. The record is filled from two sides: subscriptions count completions and finish hits as
 * they are raised, while Play samples the ball after each frame. Play calls Start itself if that
 * has not succeeded yet. The destructor undoes the set-up in an order that matters, since the
 * streams live in the engine and the preferences in the folder.
 */
#include "level_harness.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <stdexcept>
#include <utility>

#include "core/level/ball/ball.h"
#include "core/level/flippers/flipper_autoplay.h"
#include "core/level/controller/camera_fitter.h"
#include "core/level/controller/level_behaviour.h"
#include "core/table/room_behaviour.h"
#include "core/table/spawn_target_behaviour.h"
#include "core/level/flippers/touch_behaviour.h"
#include "core/obstacles/finishes/finish_obstacle.h"
#include "meta/db.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/physics/physics.h"
#include "platform/sdk/plover.h"
#include "platform/storage/preferences.h"
#include "wrapper/uni_wrapper.h"

namespace levels_test {

namespace engine = platform::engine;

namespace {

// The process id keeps test processes that run side by side apart, and the counter does so for
// runs within one process, as in "tablerun-levels-4711-0-1-Intro-9". Process ids come round again,
// so a folder left under the same name is emptied first.
std::filesystem::path FreshFolder(const std::string& scene, std::uint32_t seed) {
  static std::atomic<int> counter{0};
  std::string name = "tablerun-levels-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + scene +
                     "-" + std::to_string(seed);
  std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

// The order counts: the new preferences become the default and the content of an earlier run is
// dropped before the wrapper starts, so this run does not begin with the state of the last one. A
// scene that does not load throws here instead of letting Start run through its frames in vain.
LevelRun::LevelRun(LevelRunOptions options) : options_(std::move(options)) {
  folder_ = FreshFolder(options_.scene, options_.seed);
  trace_ = std::getenv("TABLERUN_LEVEL_TRACE") != nullptr;
  engine::EngineOptions eo;  // the game's own assets, the phone's portrait screen
  eo.dataDirectory = folder_ / "data";
  eo.randomSeed = options_.seed;
  engine_ = std::make_unique<engine::Engine>(eo);
  platform::storage::Preferences::SetDefault(std::make_shared<platform::storage::Preferences>(folder_ / "prefs.json"));
  game::meta::Db::DestroyForTests();
  engine_->GetService<platform::sdk::PloverService>().settings.readinessFrames = 0;
  game::wrapper::UniWrapper::Initialize();
  if (engine_->scenes().LoadScene(options_.scene) == nullptr)
    throw std::runtime_error("the level scene '" + options_.scene + "' did not load");
}

// Subscriptions go first, as their callbacks write into this object. The engine follows, while its
// preferences and folder still exist. The folder is removed with an error code, so a failed
// removal cannot throw out of the destructor.
LevelRun::~LevelRun() {
  subscriptions_.Dispose();
  engine_.reset();
  game::meta::Db::DestroyForTests();
  platform::storage::Preferences::SetDefault(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

// Waiting for the worker threads first keeps a run from depending on how fast they happen to be.
void LevelRun::Frame() {
  engine_->scheduler().WaitForWorkers();
  engine_->Frame();
  ++result_.frames;
}

// Returns false if the level is not set up after `maxFrames`; `started` then stays false and a
// later Play tries again. The conditions are tested before each frame, so no frame is spent once
// they hold.
bool LevelRun::Start(int maxFrames) {
  bool gravitySet = false;
  for (int i = 0; i < maxFrames; ++i) {
    // What the root scene does once the content is there: the configuration's gravity.
    if (!gravitySet) {
      // The content may arrive some frames in, so it is asked for until it is there. Content
      // without a gravity entry also ends the asking, and the gravity in force then stays.
      if (const auto& content = game::meta::Db::Instance().Content().Value()) {
        if (const auto& g = content->Gravity()) platform::physics::Physics::SetGravity({g->X(), g->Y(), g->Z()});
        gravitySet = true;
      }
    }
    if (level_ == nullptr) level_ = engine::FindObjectOfType<game::level::LevelBehaviour>();
    if (level_ != nullptr && level_->IsInit().Value() && gravitySet) break;
    Frame();
  }
  if (level_ == nullptr || !level_->IsInit().Value()) return false;
  // Play has begun once the lone scene handed out its start data (the frame after set-up).
  Frame();
  // Subscribed once the level exists and before the autoplay is attached, so its play is counted
  // from the first press.
  Observe();
  if (options_.extraBalls > 0) {
    game::level::PlayerBehaviour* first = level_->Player();
    if (first != nullptr) {
      const platform::math::Vector3 at = first->transform().position();
      for (int i = 0; i < options_.extraBalls; ++i) {
        // A grid over the lower room, above the flippers.
        const float x = -4.5f + static_cast<float>(i % 10) * 1.0f;
        const float y = at.y - 6.0f + static_cast<float>(i / 10) * 1.1f;
        engine::Instantiate(first->gameObject(), platform::math::Vector3(x, y, at.z),
                            first->transform().rotation());
      }
    }
  }
  if (options_.autoplay) {
    engine::SceneObject* host = engine::SceneObject::Create("Autoplay");
    game::level::FlipperAutoplaySettings settings;
    settings.seed = options_.seed;
    autoplay_ = &game::level::FlipperAutoplay::Attach(*host, settings);
  }
  result_.started = true;
  return true;
}

// Each completion is counted, but only the first sets the time, as -1 marks "not won yet". A
// finish hit is a fall of the lock score, whatever its size: 30 to 27 counts as one hit, a rise as
// none.
void LevelRun::Observe() {
  subscriptions_.Add(level_->CompleteLevel().Subscribe([this](const platform::rx::Unit&) {
    ++result_.completions;
    if (result_.wonAtSeconds < 0) result_.wonAtSeconds = platform::engine::Time::time();
  }));
  subscriptions_.Add(level_->ChangeLockScore().Subscribe([this](const game::level::ScoreData& s) {
    if (s.Current < s.Previous) ++result_.finishHits;
  }));
}

// The time limit holds only until the win, after which `afterSeconds` alone decides. With 150 and
// 2, a win at 149 s plays on to 151 s. The clock starts after the set-up, so `seconds` leaves the
// set-up out.
LevelRunResult LevelRun::Play(double maxSeconds, double afterSeconds) {
  if (!result_.started && !Start()) return result_;
  const double start = platform::engine::Time::time();
  double wonAt = -1;
  while (true) {
    const double now = platform::engine::Time::time();
    if (result_.completions > 0 && wonAt < 0) wonAt = now;
    if (wonAt >= 0 && now - wonAt >= afterSeconds) break;
    if (wonAt < 0 && now - start >= maxSeconds) break;
    Frame();
    if (level_ != nullptr) {
      if (game::level::PlayerBehaviour* ball = level_->Player()) {
        result_.bestBallScore = std::max(result_.bestBallScore, ball->Score().Value());
        result_.highestBall = std::max(result_.highestBall, ball->transform().position().y);
        if (trace_ && result_.frames % 15 == 0) {
          const auto p = ball->transform().position();
          const auto v = ball->rigidbody->velocity();
          std::printf("t %6.2f ball (%5.2f %5.2f) v (%6.1f %6.1f) score %d finish %d\n", platform::engine::Time::time(),
                      -p.x, p.y, -v.x, v.y, ball->Score().Value(), level_->LockScore().Value());
        }
      }
    }
  }
  result_.seconds = platform::engine::Time::time() - start;
  // Read once at the end, so the score is the one after the extra seconds. Without a finish the
  // record keeps its -1.
  if (auto* finish = level_ != nullptr ? level_->Finish() : nullptr) {
    result_.finishScore = finish->Score().Value();
    result_.finishMaxScore = level_->FinishMaxScore();
  }
  if (autoplay_ != nullptr) result_.presses = autoplay_->Presses();
  return result_;
}

}  // namespace levels_test
