/*
 * Turns a press into a swing of the hinge and, for the aiming controls, into a push on the ball
 * touching the flipper. Collision subscriptions made at construction remember that ball and
 * publish each ball contact on one stream shared by all flippers, which the press haptic listens
 * to. The aiming controls share `CustomAnglesFlipperType::Touch` and differ in `GetImpulseVector`,
 * which it calls for the remembered ball. A control that cannot work out a push returns zero, and
 * the touch then leaves the ball's motion alone.
 */
#include "core/level/flippers/flipper_types.h"

#include <algorithm>
#include <cmath>

#include "core/level/flippers/flipper_behaviour.h"
#include "meta/haptic_wrapper.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/streams.h"
#include "utils/helpers/reactive_extensions.h"

namespace game::level {

namespace {

using platform::core::Log;
using platform::engine::Ref;
using platform::engine::Transform;
namespace Mathf = platform::math::Mathf;
using platform::math::Quaternion;
using platform::math::Vector3;
using platform::physics::Collision;
using game::utils::DisposableTypes;
using game::utils::ReactiveExtensions::AddTo;

// Holds the replacement haptic player for the whole process. It starts empty, which `PlayHaptic`
// takes to mean the game's own entry point.
TouchFlipperType::HapticPlayer& HapticPlayerSlot() {
  static TouchFlipperType::HapticPlayer player;
  return player;
}

bool AllFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The scenes are searched once, when a control is built, so an aim point created later is not seen
// by it. The references let a point destroyed in the meantime be skipped.
std::vector<Ref<FlipperAimPointBehaviour>> CollectAimPoints() {
  std::vector<Ref<FlipperAimPointBehaviour>> out;
  for (FlipperAimPointBehaviour* point : platform::engine::FindObjectsOfType<FlipperAimPointBehaviour>())
    out.emplace_back(point);
  return out;
}

std::string FlipperName(const Ref<FlipperBehaviour>& flipper) {
  return flipper.alive() ? "\"" + flipper->gameObject().name() + "\"" : std::string("(destroyed)");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TouchFlipperType

TouchFlipperType::TouchFlipperType(const TouchFlipperArgs& args)
    : flipperBehaviour(args.FlipperBehaviour()),
      joint(args.Joint()),
      settings(args.Settings()),
      upSpring{SPRING, DAMPER, args.SpringUpPosition()},
      downSpring{SPRING, DAMPER, 0},
      hapticType(args.HapticType()) {
  if (joint.alive()) {
    const Vector3& axis = joint->axis();
    // The side is read once, so turning the axis later does not change it. An axis of (0, 1, 0)
    // makes a right flipper, (0, -1, 0) or (0, 0, 1) a left one. Without a hinge the flipper
    // counts as left.
    isRight_ = axis.x > 0 || axis.y > 0;
  } else {
    Log::Error("Flipper " + FlipperName(flipperBehaviour) + " has no hinge joint: it cannot swing");
  }
  if (FlipperBehaviour* flipper = flipperBehaviour.get()) {
    // The handler captures a reference to the flipper and not this control, so it can check that
    // the flipper is still alive before publishing it.
    const Ref<FlipperBehaviour> self = flipperBehaviour;
    const platform::rx::Disposable contacts =
        platform::physics::OnCollisionEnterAsObservable(*flipper).Subscribe([self](const Collision& collision) {
          if (HasPlayer(collision) && self.alive()) collisionEnter().OnNext(self.get());
        });
    Own(contacts);
  }
}

void TouchFlipperType::Own(const platform::rx::Disposable& subscription) {
  owned_.Add(subscription);
  if (FlipperBehaviour* flipper = flipperBehaviour.get()) {
    AddTo(subscription, &flipper->gameObject(), DisposableTypes::Destroy);
  } else {
    // With the flipper gone there is no object to tie the subscription to, so it ends at once.
    subscription.Dispose();
  }
}

// Without a hinge the swing is skipped, but the haptic is still armed or disarmed.
void TouchFlipperType::Touch(bool isDown) {
  if (platform::physics::HingeJoint* hinge = joint.get()) hinge->SetSpring(isDown ? upSpring : downSpring);
  if (isDown) {
    FlipperBehaviour* flipper = flipperBehaviour.get();
    if (flipper == nullptr) return;
    const Ref<FlipperBehaviour> self = flipperBehaviour;
    const platform::haptics::HapticTypes type = hapticType;
    // The first contact of any flipper after this press. An earlier press's subscription is
    // left running: it ends with its own first contact or with the flipper object.
    collisionEnterDisposable = collisionEnter().AsObservable().Take(1).Subscribe([self, type](FlipperBehaviour* const& contacted) {
      // `Take(1)` lets a contact on the pressed flipper itself use up the haptic. After a press of
      // A, a ball that touches A and then B plays nothing; a ball that touches B first plays it.
      if (contacted != self.get()) PlayHaptic(type);
    });
    AddTo(collisionEnterDisposable, &flipper->gameObject(), DisposableTypes::Destroy);
  } else {
    collisionEnterDisposable.Dispose();
  }
}

platform::rx::Observable<FlipperBehaviour*> TouchFlipperType::ConnectFlipper() {
  return collisionEnter().AsObservable();
}

bool TouchFlipperType::HasPlayer(const Collision& collision) {
  const platform::engine::SceneObject* other = collision.gameObject();
  return other != nullptr && other->CompareTag("Player");
}

void TouchFlipperType::SetHapticPlayer(HapticPlayer player) { HapticPlayerSlot() = std::move(player); }

platform::rx::Subject<FlipperBehaviour*>& TouchFlipperType::collisionEnter() {
  // Shared by every flipper of the process and never completed; kept until exit on purpose.
  static auto* subject = new platform::rx::Subject<FlipperBehaviour*>();
  return *subject;
}

void TouchFlipperType::PlayHaptic(platform::haptics::HapticTypes type) {
  if (const HapticPlayer& player = HapticPlayerSlot()) {
    player(type);
  } else {
    game::meta::HapticWrapper::Haptic(type);
  }
}

// ---------------------------------------------------------------------------------------------
// CustomAnglesFlipperType

CustomAnglesFlipperType::CustomAnglesFlipperType(const TouchFlipperArgs& args)
    : TouchFlipperType(args), collider(dynamic_cast<platform::physics::BoxCollider*>(args.Collider())) {
  const int playerLayer = platform::engine::LayerMask::NameToLayer("Player");
  if (playerLayer >= 0) playerMask = platform::engine::LayerMask::Layer(playerLayer);
  FlipperBehaviour* flipper = flipperBehaviour.get();
  if (flipper == nullptr) return;
  // The handlers capture a copy of the mask, so changing `playerMask` after construction would not
  // alter which objects they accept.
  const platform::engine::LayerMask mask = playerMask;
  // These end with the flipper object or with this control, whichever goes first.
  const platform::rx::Disposable enter =
      platform::physics::OnCollisionEnterAsObservable(*flipper).Subscribe([this, mask](const Collision& collision) {
        platform::engine::SceneObject* other = collision.gameObject();
        // The latest ball to touch replaces the one remembered before.
        if (other != nullptr && mask.Contains(other->layer())) playerReference = &other->transform();
      });
  Own(enter);
  const platform::rx::Disposable exit =
      platform::physics::OnCollisionExitAsObservable(*flipper).Subscribe([this, mask](const Collision& collision) {
        platform::engine::SceneObject* other = collision.gameObject();
        if (other == nullptr || !mask.Contains(other->layer())) return;
        // Only the remembered ball clears the reference. If ball A touches and then ball B, A
        // leaving keeps B remembered.
        if (Transform* ball = playerReference.get(); ball != nullptr && &ball->gameObject() == other)
          playerReference = Ref<Transform>();
      });
  Own(exit);
}

void CustomAnglesFlipperType::Touch(bool isDown) {
  TouchFlipperType::Touch(isDown);
  if (!isDown) return;
  Transform* ball = playerReference.get();
  if (ball == nullptr) return;
  const Vector3 push = GetImpulseVector(ball->position(), false);
  // Checked before the velocity is touched: a zero, infinite or NaN push must not stop the ball
  // dead or reach the physics body.
  if (!AllFinite(push) || push.magnitude() == 0) return;
  platform::physics::Rigidbody* body = ball->gameObject().GetComponent<platform::physics::Rigidbody>();
  if (body == nullptr) return;
  // Clearing the old velocity makes the launch depend on the push alone and not on how fast the
  // ball was rolling or falling.
  body->SetVelocity(Vector3::zero());
  body->AddForce(push, platform::physics::ForceMode::Force);
}

Vector3 CustomAnglesFlipperType::GetImpulseVector(const Vector3& playerPos, bool /*hasEditor*/) {
  FlipperBehaviour* flipper = flipperBehaviour.get();
  if (flipper == nullptr) return Vector3::zero();
  platform::physics::BoxCollider* box = collider.get();
  if (box == nullptr) {
    ReportCannotPush("the custom-angles control needs a box collider on the flipper");
    return Vector3::zero();
  }
  const float width = box->size().x;
  // Written as a negated comparison so that a NaN width is refused as well as zero and negative
  // ones; the width is a divisor below.
  if (!(width > 0) || !std::isfinite(width)) {
    ReportCannotPush("the custom-angles control needs a box collider wider than 0");
    return Vector3::zero();
  }
  const Transform& f = flipper->transform();
  const Vector3 r = f.right().normalized();
  const float side = IsRight() ? -1.0f : 1.0f;
  // The side flips the whole vector, but y and z are made non-negative in the result, so only the
  // x part still depends on the side.
  const Vector3 d = Vector3::Cross(f.forward(), r * side);
  const float c = std::fabs(box->transform().position().x);
  // Distances from the world's x = 0 are compared, so flippers on both halves use one formula. t
  // is 0 at the collider's centre and reaches 1 at 80% of the half width. With width 2, centre 3
  // and the ball at x = 2.6, t is 0.4 / 0.8 = 0.5.
  const float t = Mathf::Clamp01(std::fabs((c - std::fabs(playerPos.x)) / (width * 0.5f * 0.8f)));
  const float strength = Strength(IsRight() ? 0.4f : 0.6f);
  // The sideways part runs from d.x at t = 0 through zero at t = 0.5 to -d.x at t = 1, while y and
  // z keep their size.
  return Vector3(d.x * (1 - 2 * t), std::fabs(d.y), std::fabs(d.z)) * strength;
}

void CustomAnglesFlipperType::ReportCannotPush(const std::string& why) {
  // One flag covers every reason, so after the first message a different cause on the same control
  // is not logged.
  if (reported_) return;
  reported_ = true;
  Log::Error("Flipper " + FlipperName(flipperBehaviour) + ": " + why + "; its presses push nothing");
}

float CustomAnglesFlipperType::Strength(float t) const {
  return Mathf::Lerp(settings.MinImpulseFlipper(), settings.MaxImpulseFlipper(), t);
}

// ---------------------------------------------------------------------------------------------
// DeterministicFlipperType

DeterministicFlipperType::DeterministicFlipperType(const TouchFlipperArgs& args)
    : CustomAnglesFlipperType(args),
      points(CollectAimPoints()),
      meshCollider(dynamic_cast<platform::physics::MeshCollider*>(args.Collider())) {}

Vector3 DeterministicFlipperType::GetImpulseVector(const Vector3& playerPos, bool hasEditor) {
  FlipperBehaviour* flipper = flipperBehaviour.get();
  if (flipper == nullptr) return Vector3::zero();
  platform::physics::MeshCollider* mesh = meshCollider.get();
  if (mesh == nullptr) {
    ReportCannotPush("the deterministic control needs a mesh collider on the flipper");
    return Vector3::zero();
  }
  const platform::math::Bounds bounds = mesh->bounds();
  const float width = bounds.size().x;
  if (!(width > 0) || !std::isfinite(width)) {
    ReportCannotPush("the deterministic control needs a mesh collider wider than 0");
    return Vector3::zero();
  }
  const Transform& f = flipper->transform();
  const Vector3 r = f.right().normalized();
  // For an unrotated flipper this is up crossed with minus right, which is its forward direction
  // (0, 0, 1).
  const Vector3 d = Vector3::Cross(f.up(), r * -1.0f);
  const float c = std::fabs(bounds.center.x);
  // Signed place along the flipper: positive when the ball is nearer the world's x = 0 than the
  // collider's centre. With centre 3, width 2 and the ball at x = 2.5, k is 0.5.
  const float k = (c - std::fabs(playerPos.x)) / (width * 0.5f);
  // The turn reverses at the centre and is mirrored between left and right flippers. At k = 0 the
  // sign does not matter, because u is 0 and b has no weight.
  const float sigma = IsRight() ? (k > 0 ? -1.0f : 1.0f) : (k > 0 ? 1.0f : -1.0f);
  const Vector3 a(d.x, std::fabs(d.y), std::fabs(d.z));
  const Vector3 b = Quaternion::AngleAxis(sigma * settings.MaxAngleFlipper(), Vector3::up()) * a;
  const float u = Mathf::Clamp01(std::fabs(k));
  // A straight blend, not a rotation: at u = 0.5 the result lies halfway between a and b and can
  // be shorter than either. Clamping u keeps a ball beyond the collider's end from turning the
  // push past `MaxAngleFlipper`.
  const Vector3 v = a + (b - a) * u;
  return ApplyAimPoints(playerPos, v * Strength(0.5f), hasEditor);
}

Vector3 DeterministicFlipperType::ApplyAimPoints(const Vector3& playerPos, const Vector3& impulse,
                                                 bool hasEditor) const {
  bool any = false;
  for (const Ref<FlipperAimPointBehaviour>& ref : points) {
    FlipperAimPointBehaviour* point = ref.get();
    if (point == nullptr) continue;
    any = true;
    const Vector3 toPoint = point->transform().position() - playerPos;
    // The first match in collection order wins, even if a later point lies closer to the push
    // direction.
    if (Vector3::Angle(toPoint, impulse) <= settings.AngleFindPoint()) {
      if (hasEditor) Log::Info("<color=blue>find point " + point->gameObject().name() + "</color>");
      // The vector is not normalised and the strength of `impulse` is dropped, so a farther point
      // gives a harder push: 4 units away with a factor of 50 gives 200.
      return toPoint * settings.ImpulseToPoint();
    }
  }
  if (hasEditor && any) Log::Info("<color=red>don't find point</color>");
  return impulse;
}

// ---------------------------------------------------------------------------------------------
// SectorsFlipperType

SectorsFlipperType::SectorsFlipperType(const TouchFlipperArgs& args, Transform* mainPointValue,
                                       const std::vector<Transform*>& sectorsPointsValue)
    : CustomAnglesFlipperType(args),
      mainPoint(mainPointValue),
      meshCollider(dynamic_cast<platform::physics::MeshCollider*>(args.Collider())),
      aimPoints(CollectAimPoints()) {
  std::vector<Transform*> sorted;
  for (Transform* point : sectorsPointsValue)
    if (point != nullptr) sorted.push_back(point);
  // With the main point's right along +x, largest x first puts the boundaries in order of growing
  // angle from it, which the a1 < a < a2 test relies on. The order is fixed here and does not
  // follow points that move later.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Transform* a, const Transform* b) { return a->position().x > b->position().x; });
  for (Transform* point : sorted) sectorsPoints.emplace_back(point);
}

std::vector<Transform*> SectorsFlipperType::SectorsPoints() const {
  std::vector<Transform*> out;
  for (const Ref<Transform>& point : sectorsPoints)
    if (Transform* t = point.get()) out.push_back(t);
  return out;
}

Vector3 SectorsFlipperType::GetImpulseVector(const Vector3& playerPos, bool hasEditor) {
  Transform* main = mainPoint.get();
  if (main == nullptr) {
    ReportCannotPush("the sectors control needs the flipper's main point");
    return Vector3::zero();
  }
  platform::physics::MeshCollider* mesh = meshCollider.get();
  if (mesh == nullptr) {
    ReportCannotPush("the sectors control needs a mesh collider on the flipper");
    return Vector3::zero();
  }
  const float width = mesh->bounds().size().x;
  if (!(width > 0) || !std::isfinite(width)) {
    ReportCannotPush("the sectors control needs a mesh collider wider than 0");
    return Vector3::zero();
  }

  const Vector3 m = main->position();
  const Vector3 e = playerPos - m;
  const Vector3 right = main->right();
  // Ball, boundaries and aim points are all compared by their unsigned angle from the main point's
  // right, so which side of that axis they lie on is not told apart.
  const float a = Vector3::Angle(e, right);
  const std::vector<Transform*> boundaries = SectorsPoints();
  const FlipperAimPointBehaviour* chosen = nullptr;
  // Neighbouring boundaries form the sectors; fewer than two give none, and i + 1 avoids wrapping
  // below zero on an empty list. A destroyed inner boundary merges the sectors beside it.
  for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
    const float a1 = Vector3::Angle((boundaries[i]->position() - m).normalized(), right);
    const float a2 = Vector3::Angle((boundaries[i + 1]->position() - m).normalized(), right);
    // With boundaries at 30, 80 and 130 degrees, a ball at 100 is in sector 1. Both ends are
    // excluded, so a ball at exactly 80 is in no sector.
    if (!(a1 < a && a < a2)) continue;
    if (hasEditor) {
      Log::Info("sector " + std::to_string(i) + " of flipper " + FlipperName(flipperBehaviour) + ": rays " +
                "from the main point towards its boundaries, 100 units long");
    }
    for (const Ref<FlipperAimPointBehaviour>& ref : aimPoints) {
      const FlipperAimPointBehaviour* point = ref.get();
      if (point == nullptr) continue;
      const float angle = Vector3::Angle(point->transform().position() - m, right);
      if (a1 < angle && angle < a2) {
        chosen = point;
        break;
      }
    }
    // The search ends at the ball's sector even when no aim point lies in it; the push then points
    // away from the main point.
    break;
  }

  const float x = mesh->transform().InverseTransformPoint(playerPos).x;
  // Strength grows with the ball's distance from the mesh's local origin: x = 0.5 and width 2 give
  // t = 0.25, which is 125 between limits of 100 and 200.
  const float strength = Strength(std::fabs(std::fabs(x) / width));
  const Vector3 direction = chosen != nullptr ? chosen->transform().position() - playerPos : e;
  // The direction keeps its length, so distance scales the push too: an aim point 4 units from the
  // ball at strength 125 gives 500.
  return direction * strength;
}

}  // namespace game::level
