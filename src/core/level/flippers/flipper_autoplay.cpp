/*
 * Plays the flippers by feeding pointer presses into the input system whenever a ball comes near.
 * Update drives a small state machine for each side: Idle, Pending for a random reaction delay,
 * Held, Cooldown, then Idle again. Flippers and balls come from lists set by the caller or, where
 * a list is empty, from a periodic scene search. Both sides share one seeded random generator.
 */
#include "core/level/flippers/flipper_autoplay.h"

#include <algorithm>

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/layers.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"

namespace game::level {

using platform::engine::Ref;
using platform::math::Vector2;
using platform::math::Vector3;
using platform::physics::Rigidbody;

FlipperAutoplay& FlipperAutoplay::Attach(platform::engine::SceneObject& host, const FlipperAutoplaySettings& settings) {
  auto* autoplay = host.AddComponent<FlipperAutoplay>();
  autoplay->Configure(settings);
  return *autoplay;
}

void FlipperAutoplay::Configure(const FlipperAutoplaySettings& settings) {
  // Must come before the settings are replaced: a held pointer has to be lifted with the same
  // finger id it was pressed with.
  ReleaseAll();
  settings_ = settings;
  // Reseeding restarts the sequence of reaction delays, so equal seeds draw the same numbers in
  // the same order.
  random_.seed(settings.seed);
  for (Side& side : sides_) side.presses = 0;
}

// Null entries are dropped. An empty result switches back to the scene search, and the zeroed
// counter makes the next Update run it at once.
void FlipperAutoplay::SetFlippers(const std::vector<FlipperBehaviour*>& flippers) {
  flippers_.clear();
  for (FlipperBehaviour* flipper : flippers)
    if (flipper != nullptr) flippers_.emplace_back(flipper);
  framesToRescan_ = 0;
}

void FlipperAutoplay::SetBalls(const std::vector<Rigidbody*>& balls) {
  balls_.clear();
  for (Rigidbody* ball : balls)
    if (ball != nullptr) balls_.emplace_back(ball);
  framesToRescan_ = 0;
}

void FlipperAutoplay::ReleaseAll() {
  // Index 0 is the left side and 1 the right. Only a Held side has its pointer down, so only that
  // one needs an Up; a second call in a row feeds nothing.
  for (int i = 0; i < 2; ++i) {
    if (sides_[i].state == State::Held) Feed(i == 1, false);
    sides_[i].state = State::Idle;
  }
}

// A point in the middle of the chosen half, at a quarter of the height: on a 1000 by 2000 screen,
// (250, 500) for left and (750, 500) for right.
Vector2 FlipperAutoplay::PressPoint(bool right) {
  const auto width = static_cast<float>(platform::engine::Screen::width());
  const auto height = static_cast<float>(platform::engine::Screen::height());
  return {width * (right ? 0.75f : 0.25f), height * 0.25f};
}

// Judges the ball both where it is and where it will be after lookAheadSeconds at constant
// velocity. A ball 1.5 above the box, falling at 10 with a look-ahead of 0.1, will be 0.5 away, so
// a reach of 0.6 counts it as near.
bool FlipperAutoplay::IsNear(const FlipperBehaviour& flipper, const Vector3& position, const Vector3& velocity,
                             const FlipperAutoplaySettings& settings) {
  if (!flipper.gameObject().activeInHierarchy()) return false;
  const auto* collider = flipper.GetComponent<platform::physics::Collider>();
  const platform::math::Bounds box =
      collider != nullptr ? collider->bounds() : platform::math::Bounds(flipper.transform().position(), Vector3::zero());
  const Vector3 closest = box.ClosestPoint(position);
  // Already on its way off the flipper (just hit, say): nothing to do.
  const Vector3 away = (position - closest).normalized();
  if (Vector3::Dot(velocity, away) > settings.maxLeavingSpeed) return false;
  const Vector3 ahead = position + velocity * settings.lookAheadSeconds;
  const float now = Vector3::Distance(closest, position);
  const float soon = Vector3::Distance(box.ClosestPoint(ahead), ahead);
  return std::min(now, soon) <= settings.reachDistance;
}

namespace {
// Drops objects destroyed since the list was filled, so callers get pointers they can use within
// the current frame.
template <class T>
std::vector<T*> Live(const std::vector<Ref<T>>& refs) {
  std::vector<T*> out;
  out.reserve(refs.size());
  for (const Ref<T>& ref : refs)
    if (T* item = ref.get()) out.push_back(item);
  return out;
}
}  // namespace

std::vector<FlipperBehaviour*> FlipperAutoplay::Flippers() {
  return Live(flippers_.empty() ? foundFlippers_ : flippers_);
}

std::vector<Rigidbody*> FlipperAutoplay::Balls() { return Live(balls_.empty() ? foundBalls_ : balls_); }

bool FlipperAutoplay::BallNear(bool right, const std::vector<FlipperBehaviour*>& flippers,
                               const std::vector<Rigidbody*>& balls) const {
  for (const FlipperBehaviour* flipper : flippers) {
    if (flipper->IsRight() != right) continue;
    for (const Rigidbody* ball : balls) {
      if (!ball->gameObject().activeInHierarchy()) continue;
      if (IsNear(*flipper, ball->position(), ball->velocity(), settings_)) return true;
    }
  }
  return false;
}

void FlipperAutoplay::Feed(bool right, bool down) const {
  platform::input::Input::FeedPointer(right ? settings_.rightFingerId : settings_.leftFingerId,
                                      down ? platform::input::PointerPhase::Down : platform::input::PointerPhase::Up,
                                      PressPoint(right));
}

void FlipperAutoplay::Update() {
  const float now = platform::engine::Time::time();
  // Scene searches are spaced RESCAN_FRAMES updates apart, so a newly created ball or flipper may
  // go unnoticed until the next one.
  if (--framesToRescan_ <= 0) {
    framesToRescan_ = RESCAN_FRAMES;
    if (flippers_.empty()) {
      foundFlippers_.clear();
      for (FlipperBehaviour* f : platform::engine::FindObjectsOfType<FlipperBehaviour>()) foundFlippers_.emplace_back(f);
    }
    if (balls_.empty()) {
      foundBalls_.clear();
      const int playerLayer = platform::engine::LayerMask::NameToLayer("Player");
      for (Rigidbody* body : platform::engine::FindObjectsOfType<Rigidbody>())
        if (body->gameObject().layer() == playerLayer) foundBalls_.emplace_back(body);
    }
  }
  const std::vector<FlipperBehaviour*> flippers = Flippers();
  const std::vector<Rigidbody*> balls = Balls();
  for (int i = 0; i < 2; ++i) {
    const bool right = i == 1;
    Side& side = sides_[i];
    if (side.state == State::Cooldown && now >= side.at) side.state = State::Idle;
    if (side.state == State::Idle && BallNear(right, flippers, balls)) {
      // Scales the draw to 0..1: half the range with a jitter of 0.1 s gives a delay of 0.05 s. A
      // negative jitter counts as zero, and the press then follows in this same update.
      const float unit = static_cast<float>(random_()) / static_cast<float>(std::mt19937::max());
      side.state = State::Pending;
      side.at = now + unit * std::max(0.0f, settings_.reactionJitterSeconds);
    }
    // A pending press goes ahead even if the ball has moved off meanwhile. The else below keeps
    // press and release in separate updates, even with a hold time of zero.
    if (side.state == State::Pending && now >= side.at) {
      Feed(right, true);
      ++side.presses;
      side.state = State::Held;
      side.at = now + settings_.holdSeconds;
    } else if (side.state == State::Held && now >= side.at) {
      Feed(right, false);
      side.state = State::Cooldown;
      side.at = now + settings_.cooldownSeconds;
    }
  }
}

// Update no longer runs once the component is disabled, so a held pointer would otherwise stay
// down.
void FlipperAutoplay::OnDisable() { ReleaseAll(); }

}  // namespace game::level
