#pragma once
/// `FlipperAutoplay`: a headless player for tests and benchmarks. It watches the level's balls
/// and, when one comes near a flipper, presses that flipper's half of the screen and lets go a
/// moment later, through injected touches (`platform::input::Input::FeedPointer`), so the
/// presses travel the same road as a real player's: input, `LevelTouchBehaviour`, flippers.
///
/// Use:
///   auto& autoplay = game::level::FlipperAutoplay::Attach(*host, {.seed = 7});
///   engine.RunFrames(60 * 60);  // it acts in its own Update every frame
/// With no flippers or balls given, it looks them up in the loaded scenes every frame: every
/// `FlipperBehaviour`, and every `Rigidbody` on an object of the "Player" layer (so balls made
/// later, such as clones, are played too). The level's touch dispatcher must be initialised
/// (the level runtime does it) for the presses to reach the flippers.
///
/// Deterministic: the same seed and the same level give the same presses. Each press waits a
/// reaction delay drawn uniformly from [0, reactionJitterSeconds] (scaled game time) from its own
/// seeded generator, which nothing else draws from.

#include <cstdint>
#include <random>
#include <vector>

#include "core/level/flippers/flipper_behaviour.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/math/math.h"
#include "platform/physics/rigidbody.h"

namespace game::level {

/// Tuning of the autoplay helper. Distances in world units, times in scaled seconds.
struct FlipperAutoplaySettings {
  std::uint32_t seed = 1;               ///< seeds the reaction jitter
  float reachDistance = 1.0f;           ///< a ball this close to a flipper's collider box is near
  float lookAheadSeconds = 0.06f;       ///< the ball's position is predicted this far ahead
  float maxLeavingSpeed = 6.0f;         ///< a ball moving away from the flipper faster than this is left alone
  float reactionJitterSeconds = 0.05f;  ///< each press waits a uniform delay in [0, this]
  float holdSeconds = 0.25f;            ///< how long a press is held
  float cooldownSeconds = 0.12f;        ///< after a release, the same side waits this long
  int leftFingerId = 11;                ///< finger used for the left half of the screen
  int rightFingerId = 12;               ///< finger used for the right half
};

/// The helper itself: a behaviour on any object of a loaded scene (it stops with that object).
class FlipperAutoplay final : public platform::engine::Behaviour {
  TR_COMPONENT(FlipperAutoplay, platform::engine::Behaviour)

 public:
  /// Adds the helper to `host` with `settings`.
  static FlipperAutoplay& Attach(platform::engine::SceneObject& host, const FlipperAutoplaySettings& settings = {});

  /// Restarts with new settings (reseeds the jitter, releases held presses).
  void Configure(const FlipperAutoplaySettings& settings);
  /// Plays only these flippers; empty: every flipper of the loaded scenes, each frame.
  void SetFlippers(const std::vector<FlipperBehaviour*>& flippers);
  /// Watches only these balls; empty: every body on the "Player" layer, each frame.
  void SetBalls(const std::vector<platform::physics::Rigidbody*>& balls);

  /// Lets go of every held press now (fed for the next frame) and forgets pending ones.
  void ReleaseAll();

  /// Presses fed so far, per side and in all.
  int LeftPresses() const { return sides_[0].presses; }
  int RightPresses() const { return sides_[1].presses; }
  int Presses() const { return sides_[0].presses + sides_[1].presses; }
  /// A press of that side is held now.
  bool IsHeld(bool right) const { return sides_[right ? 1 : 0].state == State::Held; }

  /// Where the helper touches the screen for a side: the middle of that half, low on the screen.
  static platform::math::Vector2 PressPoint(bool right);
  /// Whether a ball at `position` moving with `velocity` is near `flipper` for these settings.
  static bool IsNear(const FlipperBehaviour& flipper, const platform::math::Vector3& position,
                     const platform::math::Vector3& velocity, const FlipperAutoplaySettings& settings);

  void Update() override;
  void OnDisable() override;

 private:
  enum class State { Idle, Pending, Held, Cooldown };
  struct Side {
    State state = State::Idle;
    float at = 0;  // when the pending press, the release or the end of the cool-down is due
    int presses = 0;
  };

  /// The flippers and balls set, or else those found in the loaded scenes; the search runs
  /// again every `RESCAN_FRAMES` frames (a scene walk each frame would cost more than the rest
  /// of the helper), so a ball made during play is seen within that many frames.
  std::vector<FlipperBehaviour*> Flippers();
  std::vector<platform::physics::Rigidbody*> Balls();
  static constexpr int RESCAN_FRAMES = 30;
  bool BallNear(bool right, const std::vector<FlipperBehaviour*>& flippers,
                const std::vector<platform::physics::Rigidbody*>& balls) const;
  void Feed(bool right, bool down) const;

  FlipperAutoplaySettings settings_;
  std::mt19937 random_{1};
  std::vector<platform::engine::Ref<FlipperBehaviour>> flippers_;
  std::vector<platform::engine::Ref<platform::physics::Rigidbody>> balls_;
  std::vector<platform::engine::Ref<FlipperBehaviour>> foundFlippers_;
  std::vector<platform::engine::Ref<platform::physics::Rigidbody>> foundBalls_;
  int framesToRescan_ = 0;
  Side sides_[2];
};

}  // namespace game::level
