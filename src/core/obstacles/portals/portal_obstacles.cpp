/*
 * Moves balls between two portals that Init has linked, as a chain of coroutines. A contact locks
 * the portal that was hit and starts Carry, which notes the ball's scale, runs CarryBody and
 * restores the balls if that did not reach its end. CarryBody goes through the phases: pull in,
 * wait inside, grow back at the other portal, wait before unlocking. The delayed portals reuse
 * this chain and override the hooks it calls. Portals and balls can vanish during a wait, so the
 * coroutines hold them by Ref and look them up again afterwards.
 */
#include "core/obstacles/portals/portal_obstacles.h"

#include <exception>
#include <string>
#include <utility>

#include "core/table/ball_interface.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/streams.h"
#include "platform/render/line_renderer.h"
#include "platform/tasks/cancellation.h"
#include "platform/tasks/waits.h"
#include "platform/tasks/when.h"
#include "platform/tween/transform_tweens.h"
#include "utils/helpers/rigidbody_extensions.h"

namespace game::obstacles {

namespace engine = platform::engine;
namespace math = platform::math;
namespace physics = platform::physics;
namespace rx = platform::rx;
namespace tasks = platform::tasks;
namespace tween = platform::tween;
using platform::core::Log;
using platform::tasks::Task;

namespace {

/// Clears every trail under the ball and hides (or shows again) the objects that carry them. A
/// trail on the ball's own object is only cleared: hiding it would hide the ball.
void ResetTrails(physics::Rigidbody& body, bool show) {
  engine::SceneObject& ball = body.gameObject();
  for (auto* trail : ball.GetComponentsInChildren<platform::render::TrailRenderer>(true)) {
    trail->Clear();
    if (&trail->gameObject() != &ball) trail->gameObject().SetActive(show);
  }
}

// Gives nullptr both for a ball that is gone and for one without a body; CarryBody then leaves
// that companion out of the move.
physics::Rigidbody* BodyOf(const engine::Ref<IBall>& ball) {
  IBall* live = ball.get();
  return live != nullptr ? live->Rigidbody() : nullptr;
}

}  // namespace

// ---- Linking ----------------------------------------------------------------------------------

void PortalCollisionObstacle::Init() {
  // A second run would find the first exit already linked, take another free one and overwrite
  // portalReference, leaving two exits that point at this entry.
  if (initialised_) return;
  initialised_ = true;
  levelBalls = engine::FindObjectOfType<ILevelBalls>();
  // An exit portal is linked by its entry.
  if (gameObject().CompareTag(PORTAL_EXIT_TAG)) return;
  for (PortalCollisionObstacle* candidate : engine::FindObjectsOfType<PortalCollisionObstacle>()) {
    if (candidate == this || !candidate->gameObject().CompareTag(PORTAL_EXIT_TAG)) continue;
    if (!IsExitPortal(*candidate)) continue;
    // Both ends are written, so either portal can carry to the other. The candidate's isLinked
    // also keeps the next entry's search from taking the same exit.
    portalReference = candidate;
    candidate->portalReference = this;
    isLinked = true;
    candidate->isLinked = true;
    return;
  }
  Log::Warning("Portal \"" + gameObject().name() + "\" has no free exit portal (tag \"" + PORTAL_EXIT_TAG +
               "\") after it under the same parent; it stays closed.");
}

// The scene is compared as well as the parent because portals at the root of two scenes both have
// a null parent. An entry at sibling index 2 accepts an exit at 3 or 5, but not one at 1.
bool PortalCollisionObstacle::IsExitPortal(const PortalCollisionObstacle& candidate) const {
  if (candidate.isLinked) return false;
  if (candidate.gameObject().scene() != gameObject().scene()) return false;
  if (candidate.transform().parent() != transform().parent()) return false;
  return candidate.transform().GetSiblingIndex() > transform().GetSiblingIndex();
}

// Looks at the partner's lock only; this portal's own lock is tested in Collision.
bool PortalCollisionObstacle::HasCollision() const {
  const PortalCollisionObstacle* other = portalReference.get();
  return other != nullptr && !other->isLock;
}

rx::Disposable PortalCollisionObstacle::Subscribe(std::shared_ptr<rx::IObserver<MultipleCollision>> observer) {
  return multipleCollision.AsObservable().Subscribe(std::move(observer));
}

// ---- Carrying a ball --------------------------------------------------------------------------

void PortalCollisionObstacle::Collision(const CollisionWrapper& collisionData, CollisionType) {
  const PortalCollisionObstacle* other = portalReference.get();
  // Only the portal that was hit gets locked, so both locks have to be read to see that the pair
  // is busy.
  if (other == nullptr || other->isLock || isLock) return;
  physics::Rigidbody* body = collisionData.Rigidbody();
  if (body == nullptr || body->GetComponent<IBall>() == nullptr) return;
  // Locked before anything can wait, so a second contact in this frame finds the pair busy.
  isLock = true;
  // Carry is static and gets Refs, so it can outlive this portal and still restore the ball.
  // Nobody awaits the task, which is why Carry itself handles the failures.
  Carry(engine::Ref<PortalCollisionObstacle>(this), engine::Ref<physics::Rigidbody>(body)).Forget();
}

Task<> PortalCollisionObstacle::Carry(engine::Ref<PortalCollisionObstacle> self, engine::Ref<physics::Rigidbody> body) {
  PortalCollisionObstacle* me = self.get();
  physics::Rigidbody* entering = body.get();
  if (me == nullptr) co_return;
  if (entering == nullptr) {
    // This early exit skips the unlock at the end of Carry, so the lock taken in Collision has to
    // be released here.
    me->isLock = false;
    co_return;
  }
  const math::Vector3 startPosition = entering->transform().position();
  const math::Vector3 startScale = entering->transform().localScale();

  std::vector<Companion> companions;
  ILevelBalls* level = me->levelBalls.get();
  if (me->takeAllPlayers && level != nullptr) {
    for (IBall* ball : level->AliveBalls()) {
      // The entering ball is carried separately, so it is recognised by its transform and left
      // out; otherwise two sets of tweens would work on it.
      if (&ball->AsBehaviour().transform() == &entering->transform() || ball->IsClone()) continue;
      companions.push_back(Companion{engine::Ref<IBall>(ball), ball->AsBehaviour().transform().localScale()});
    }
  }

  // CarryBody sets this as its last step. An early co_return or an exception leaves it false, and
  // that is what triggers the restoring below. Passing it and the companions by reference works
  // because this frame stays alive while it awaits CarryBody.
  bool finished = false;
  try {
    Task<> carrying = CarryBody(self, body, startPosition, startScale, companions, finished);
    co_await carrying;
  } catch (const tasks::OperationCanceledError&) {
    // The portal went while it was carrying.
  } catch (const std::exception& error) {
    Log::Warning(std::string("A portal stopped carrying a ball: ") + error.what());
  }
  if (!finished) {
    // Whatever is left of a carry that could not end gets back onto the table, full size.
    if (physics::Rigidbody* carried = body.get()) {
      // The tweens are killed first, as a shrink or growth still running would overwrite the
      // restored scale on its next step.
      tween::Kill(carried->transform());
      carried->transform().SetLocalScale(startScale);
      utils::RigidbodyExtensions::Freeze(*carried, false);
      ResetTrails(*carried, true);
    }
    for (const Companion& companion : companions) {
      IBall* ball = companion.ball.get();
      if (ball == nullptr) continue;
      tween::Kill(ball->AsBehaviour().transform());
      ball->AsBehaviour().transform().SetLocalScale(companion.scale);
      ball->Freeze(false);
      if (physics::Rigidbody* other = ball->Rigidbody()) ResetTrails(*other, true);
    }
  }
  if (PortalCollisionObstacle* still = self.get()) still->isLock = false;
}

// After a wait, `me` may point to a destroyed portal, so it is read again from `self` before its
// next use. Returning early is always allowed here: `finished` stays false and Carry cleans up.
Task<> PortalCollisionObstacle::CarryBody(engine::Ref<PortalCollisionObstacle> self,
                                          engine::Ref<physics::Rigidbody> body, math::Vector3 startPosition,
                                          math::Vector3 startScale, const std::vector<Companion>& companions,
                                          bool& finished) {
  PortalCollisionObstacle* me = self.get();
  if (me == nullptr || !body.alive()) co_return;
  utils::RigidbodyExtensions::Freeze(*body.get(), true);
  for (const Companion& companion : companions)
    if (IBall* ball = companion.ball.get()) ball->Freeze(true);
  me->multipleCollision.OnNext(MultipleCollision(0, false));

  // The entering ball goes in alone and the companions follow together, so with companions the
  // pull-in takes about 0.4 s instead of 0.2 s.
  Task<> pullIn = me->MoveInPlayer(body);
  co_await pullIn;
  me = self.get();
  if (me == nullptr || !body.alive()) co_return;
  std::vector<Task<>> pulls;
  for (const Companion& companion : companions)
    if (physics::Rigidbody* other = BodyOf(companion.ball)) pulls.push_back(me->MoveInPlayer(other));
  Task<> allIn = tasks::WhenAll(std::move(pulls));
  co_await allIn;

  me = self.get();
  if (me == nullptr) co_return;
  Task<> inside = me->OnExitPortal();
  co_await inside;
  me = self.get();
  if (me == nullptr || !body.alive()) co_return;

  // A linked portal that went while the ball was inside: the ball comes back out here.
  PortalCollisionObstacle* exit = me->portalReference.get();
  // The goal is the linked portal, whichever of the two was entered. With canMoveByZ only the
  // depth is kept: an exit at (3, 5, 2) and a ball that entered at z = 0.5 give (3, 5, 0.5).
  math::Vector3 aimPos = exit != nullptr ? exit->transform().position() : me->transform().position();
  if (me->canMoveByZ) aimPos.z = startPosition.z;

  Task<> out = me->MoveOutPlayer(body, aimPos, startScale);
  co_await out;
  me = self.get();
  if (me == nullptr) co_return;
  // Read again because the linked portal may have gone during the growth; without it there is no
  // stream to publish the exit record on.
  exit = me->portalReference.get();
  if (exit != nullptr) exit->multipleCollision.OnNext(MultipleCollision(1, true));

  std::vector<Task<>> moves;
  for (const Companion& companion : companions)
    if (physics::Rigidbody* other = BodyOf(companion.ball)) moves.push_back(me->MoveOutPlayer(other, aimPos, companion.scale));
  Task<> allOut = tasks::WhenAll(std::move(moves));
  co_await allOut;

  me = self.get();
  if (me == nullptr) co_return;
  // Only the entering ball is handed to this hook, so a push given by a delayed portal does not
  // reach the companions.
  Task<> waitExit = me->WaitExitPortal(engine::Ref<PortalCollisionObstacle>(me->portalReference.get()), body);
  co_await waitExit;

  // MoveOutPlayer has released the rigid bodies already. The companions were also frozen through
  // IBall::Freeze at the start, and this is where that call is undone.
  if (physics::Rigidbody* carried = body.get()) utils::RigidbodyExtensions::Freeze(*carried, false);
  for (const Companion& companion : companions)
    if (IBall* ball = companion.ball.get()) ball->Freeze(false);
  finished = true;
}

Task<> PortalCollisionObstacle::MoveInPlayer(engine::Ref<physics::Rigidbody> body) {
  physics::Rigidbody* live = body.get();
  if (live == nullptr) co_return;
  utils::RigidbodyExtensions::Freeze(*live, true);
  engine::Transform& moved = live->transform();
  // Both tweens are created before either is awaited, so moving and shrinking run side by side and
  // the two waits together last about 0.2 s.
  const tween::Tween move = tween::DOMove(moved, transform().position(), kMoveDuration);
  const tween::Tween shrink = tween::DOScale(moved, 0.0f, kMoveDuration);
  ResetTrails(*live, false);
  Task<> moving = move.AwaitCompletion();
  co_await moving;
  Task<> shrinking = shrink.AwaitCompletion();
  co_await shrinking;
}

Task<> PortalCollisionObstacle::MoveOutPlayer(engine::Ref<physics::Rigidbody> body, math::Vector3 aimPos,
                                              math::Vector3 startScale) {
  physics::Rigidbody* live = body.get();
  if (live == nullptr) co_return;
  // The ball jumps here while its scale is still 0. The trails stay hidden until the growth is
  // over, so they draw no streak from one portal to the other.
  live->transform().SetPosition(aimPos);
  const engine::Ref<PortalCollisionObstacle> self(this);
  // The tween calls this on later frames, when the portal or the ball may be gone, hence the Refs
  // instead of plain pointers.
  auto onStep = [self, body, aimPos] {
    PortalCollisionObstacle* me = self.get();
    physics::Rigidbody* grown = body.get();
    if (me != nullptr && grown != nullptr) me->OnUpdateScaleExit(grown, aimPos);
  };
  // With the default delayToExit the ball is back at full size after about 0.8 + 0.2 = 1.0 s, and
  // only then is it released.
  const tween::Tween grow = tween::DOScale(live->transform(), startScale, kMoveDuration).SetDelay(delayToExit).OnUpdate(onStep);
  Task<> growing = grow.AwaitCompletion();
  co_await growing;
  live = body.get();
  if (live == nullptr) co_return;
  utils::RigidbodyExtensions::Freeze(*live, false);
  ResetTrails(*live, true);
}

void PortalCollisionObstacle::OnUpdateScaleExit(physics::Rigidbody* body, const math::Vector3& aimPos) {
  body->transform().SetPosition(aimPos);
  body->SetVelocity(math::Vector3::zero());
}

Task<> PortalCollisionObstacle::OnExitPortal() { co_return; }

Task<> PortalCollisionObstacle::WaitExitPortal(engine::Ref<PortalCollisionObstacle> exitPortal,
                                               engine::Ref<physics::Rigidbody>) {
  PortalCollisionObstacle* exit = exitPortal.get();
  if (exit == nullptr) co_return;
  // The flag is shared between the trigger callback and the wait condition. Any collider leaving
  // the exit's volume sets it, not just the carried ball's.
  auto left = std::make_shared<bool>(false);
  auto onLeft = [left](physics::Collider*) { *left = true; };
  rx::Disposable leaving = physics::OnTriggerExitAsObservable(*exit).Subscribe(onLeft);
  // An exit portal that goes away cannot be left any more: it no longer holds the pair.
  auto hasLeft = [left, exitPortal] { return *left || !exitPortal.alive(); };
  const tasks::CancellationToken token = GetCancellationTokenOnDestroy();
  try {
    // Both conditions must hold, so the later one decides. With a delay of 1 s, a body leaving
    // after 0.3 s ends the wait at 1 s, and one leaving after 2.5 s ends it at 2.5 s.
    Task<> timer = tasks::Delay(delay, tasks::TimeKind::Scaled, token);
    Task<> leave = tasks::WaitUntil(hasLeft, token);
    Task<> both = tasks::WhenAll(std::move(timer), std::move(leave));
    co_await both;
  } catch (...) {
    // The subscription is on the exit portal, which can outlive this one, so it is dropped before
    // the cancellation travels on to Carry.
    leaving.Dispose();
    throw;
  }
  leaving.Dispose();
}

// ---- Delayed portals --------------------------------------------------------------------------

void DelayedWithImpulsePortalObstacle::OnEnable() {
  PortalCollisionObstacle::OnEnable();
  delayToExit = 0;
}

rx::Disposable DelayedWithImpulsePortalObstacle::Subscribe(std::shared_ptr<rx::IObserver<CollisionWrapper>> observer) {
  return ownCollisions.AsObservable().Subscribe(std::move(observer));
}

void DelayedWithImpulsePortalObstacle::Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) {
  if (isLock) return;
  // Published before the base method takes the lock and starts the carry, so observers hear of the
  // contact while the ball is still untouched.
  ownCollisions.OnNext(collisionData);
  PortalCollisionObstacle::Collision(collisionData, currentCollisionType);
}

Task<> DelayedWithImpulsePortalObstacle::OnExitPortal() {
  // The ball stays frozen at scale 0 meanwhile. If this portal is destroyed, the cancelled wait
  // throws and Carry brings the ball back.
  Task<> hidden = tasks::Delay(delay, tasks::TimeKind::Scaled, GetCancellationTokenOnDestroy());
  co_await hidden;
}

// Empty on purpose of the hook: unlike the base portal, a delayed one neither pins the ball nor
// zeroes its velocity while it grows.
void DelayedWithImpulsePortalObstacle::OnUpdateScaleExit(physics::Rigidbody*, const math::Vector3&) {}

Task<> DelayedWithImpulsePortalObstacle::WaitExitPortal(engine::Ref<PortalCollisionObstacle>,
                                                        engine::Ref<physics::Rigidbody> body) {
  // The push comes after MoveOutPlayer has unfrozen the body. Unlike in the base portal, the pair
  // then waits a fixed time, whether or not the ball has left the exit.
  if (physics::Rigidbody* pushed = body.get()) pushed->AddForce(GetPortalDirection(), forceMode);
  Task<> settle = tasks::Delay(delayAfterExit, tasks::TimeKind::Scaled, GetCancellationTokenOnDestroy());
  co_await settle;
}

math::Vector3 DelayedWithImpulsePortalObstacle::AxisDirection() const {
  return utils::AxisExtension::GetDirection(axis, transform());
}

// The sum is not normalised, so `impulse` changes the strength as well as the direction: axis (0,
// 1, 0), impulse (0.5, 0, 0) and force 10 give (5, 10, 0).
math::Vector3 DelayedWithImpulsePortalObstacle::GetPortalDirection() const { return (AxisDirection() + impulse) * force; }

// A new draw on each call, so two calls give different pushes. With axis (0, 1, 0), impulses (-1,
// 0, 0) and (1, 0, 0) and force 10, x lies between -10 and 10 while y stays 10.
math::Vector3 DelayedWithSectorPortalObstacle::GetPortalDirection() const {
  const float x = math::Random::Range(impulse.x, secondImpulse.x);
  const float y = math::Random::Range(impulse.y, secondImpulse.y);
  const float z = math::Random::Range(impulse.z, secondImpulse.z);
  const math::Vector3 drawn(x, y, z);
  return (AxisDirection() + drawn) * force;
}

math::Vector3 DelayedWithSectorPortalObstacle::GetStartDirection() const { return (AxisDirection() + impulse) * force; }

math::Vector3 DelayedWithSectorPortalObstacle::GetEndDirection() const {
  return (AxisDirection() + secondImpulse) * force;
}

void DrawPortalGizmos::OnEnable() { portal_ = GetComponent<DelayedWithImpulsePortalObstacle>(); }

}  // namespace game::obstacles
