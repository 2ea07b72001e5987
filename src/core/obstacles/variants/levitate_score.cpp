/*
 * Moves bubbles by writing the body's velocity from a stored direction at each physics step, while
 * solid contacts only turn that direction. Scoring is left to the once-only base, and the disposal
 * that ends its contacts also halts the drift. The two special bubbles extend the hit: one starts
 * a delayed interstitial after it, the other publishes its booster before it.
 */
#include "core/obstacles/variants/levitate_score.h"

#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/engine/streams.h"
#include "platform/math/random.h"
#include "platform/physics/streams.h"
#include "platform/tasks/waits.h"
#include "wrapper/ads_manager.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper/uni_wrapper_app.h"

namespace game::obstacles {

namespace math = platform::math;
namespace physics = platform::physics;
namespace rx = platform::rx;

namespace {

/// Shows the bubble's interstitial a while after its hit, whatever became of the bubble.
platform::tasks::Task<> ShowBubbleInterstitial() {
  // The task takes nothing from the bubble, so it does not depend on the bubble still existing
  // when the delay ends.
  platform::tasks::Task<> wait = platform::tasks::Delay(MegaScore::AD_DELAY, platform::tasks::TimeKind::Scaled);
  co_await wait;
  if (wrapper::IAdsManager* ads = wrapper::UniWrapper::AdsManager())
    ads->ShowInterstitial(wrapper::UniWrapperApp::AD_INTERSTITIAL_PLAY_MEGA_SCORE);
}

}  // namespace

// ---- LevitateScore ---------------------------------------------------------------------------

math::Vector3 LevitateScore::RandomDirection() {
  // Two separate statements fix the order of the draws, which C++ leaves open between the
  // arguments of one call.
  const float a = math::Random::value();
  const float b = math::Random::value();
  return math::Vector3(a, b, 0);
}

physics::Rigidbody* LevitateScore::Body() {
  if (!rigidbody) rigidbody = GetComponent<physics::Rigidbody>();
  physics::Rigidbody* body = rigidbody.get();
  // FixedUpdate asks for the body at every step, so the flag keeps a missing one from filling the
  // log; the lookup itself is retried each time.
  if (body == nullptr && !bodyReported_) {
    bodyReported_ = true;
    platform::core::Log::Error("LevitateScore '" + gameObject().name() + "' has no body (rigidbody); it does not drift.");
  }
  return body;
}

void LevitateScore::Start() {
  // A bubble has no combo and no floating-score view of its own: the plain target's first
  // frame is not run.
  direction = RandomDirection();
  platform::engine::AddTo(physics::OnCollisionEnterAsObservable(*this).Subscribe([this](const physics::Collision& contact) {
    // Without a contact point there is no normal to reflect about, so the direction stays.
    if (contact.contactCount() == 0) return;
    // A direction of (0.6, 0.8, 0) against a wall with normal (-1, 0, 0) becomes (-0.6, 0.8, 0);
    // clearing z afterwards keeps the drift in the table's plane.
    math::Vector3 turned = math::Vector3::Reflect(direction, contact.GetContact(0).normal).normalized();
    turned.z = 0;
    direction = turned;
  }),
                          *this);
}

void LevitateScore::FixedUpdate() {
  physics::Rigidbody* body = Body();
  if (body == nullptr) return;
  // The disposed contacts mark a taken bubble; zero is written at every step so that it stays
  // still until it is removed.
  if (collisionDisposable.IsDisposed()) {
    body->SetVelocity(math::Vector3(0, 0, 0));
    return;
  }
  // A sleeping body has come to rest, so it gets a new direction before the velocity is set.
  if (body->IsSleeping()) direction = RandomDirection();
  body->SetVelocity(direction * speed);
}

// ---- MegaScore -------------------------------------------------------------------------------

void MegaScore::Init(const InitializedWrapper& wrapper) {
  // A finish score of 1234 gives about 246.8, which the cast cuts to 246.
  const double part = static_cast<double>(wrapper.FinishScore()) * static_cast<double>(FINISH_SCORE_PART);
  Score().SetValue(static_cast<int>(part));
}

rx::Disposable MegaScore::Subscribe(std::shared_ptr<rx::IObserver<ScoreWrapper>> observer) {
  if (!observer) return rx::Disposable::Empty();
  // The lambda shares ownership of the observer, so the observer lives at least as long as the
  // subscription holds the lambda.
  return Score().Subscribe([observer](const int& value) { observer->OnNext(ScoreWrapper(value, value)); });
}

void MegaScore::Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) {
  LevitateScore::Collision(collisionData, currentCollisionType);
  ShowBubbleInterstitial().Forget();
}

// ---- LevitateBoosterObstacle -----------------------------------------------------------------

namespace {

/// The taken bubble's record: the booster, and the icon where the record carries one.
template <class Wrapper>
Wrapper MakeTaken(std::shared_ptr<level::BaseBooster> booster, std::shared_ptr<platform::render::Sprite> icon) {
  Wrapper wrapper{};
  wrapper.Booster = std::move(booster);
  if constexpr (requires(Wrapper& w, std::shared_ptr<platform::render::Sprite> i) { w.Icon = i; }) wrapper.Icon = std::move(icon);
  return wrapper;
}

}  // namespace

void LevitateBoosterObstacle::Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) {
  // A bubble is taken once, even when several contacts reach it in the same step.
  if (!isTaken_) {
    // Set before publishing, so a contact arriving while subscribers run cannot offer the booster
    // twice.
    isTaken_ = true;
    taken.OnNext(MakeTaken<LevitateBoosterWrapper>(booster_, icon));
  }
  LevitateScore::Collision(collisionData, currentCollisionType);
}

}  // namespace game::obstacles
