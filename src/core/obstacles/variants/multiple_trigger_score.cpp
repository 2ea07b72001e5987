/*
 * Turns entries into a row of trigger volumes into a single score hit once the row is passed from
 * end to end. Awake subscribes to each volume; an entry is remembered as the last volume and
 * handed to the base's Trigger, and Collision compares it with the index the row expects. Entries
 * that start or continue a row are published, but only a completing one reaches the plain target's
 * scoring.
 */
#include "core/obstacles/variants/multiple_trigger_score.h"

#include <algorithm>

#include "core/observers/observers.h"
#include "platform/core/log.h"
#include "platform/physics/streams.h"

namespace game::obstacles {

namespace physics = platform::physics;
namespace rx = platform::rx;

void MultipleTriggerScore::Awake() {
  // The plain base's set-up (solid contacts, completion watch) without the trigger base's own
  // volume: the row's volumes are the only trigger contacts.
  BaseCollisionObstacle::Awake();
  Score().SetValue(score);
  // A second run would subscribe to every volume again and handle each entry twice.
  if (triggersSetUp_) return;
  triggersSetUp_ = true;
  int position = 0;
  for (const auto& ref : triggers) {
    physics::Collider* volume = ref.get();
    if (volume == nullptr) {
      platform::core::Log::Error("MultipleTriggerScore '" + gameObject().name() + "': trigger " +
                                 std::to_string(position) + " is missing.");
    } else {
      platform::engine::Ref<physics::Collider> keep(volume);
      collisionDisposable.Add(physics::OnTriggerEnterAsObservable(*volume).Subscribe([this, keep](physics::Collider* other) {
        if (other != nullptr) Entered(keep.get(), *other);
      }));
    }
    ++position;
  }
}

void MultipleTriggerScore::Entered(physics::Collider* volume, physics::Collider& other) {
  if (volume == nullptr) return;
  lastTriggered = volume;
  // HasCollision returns this flag, so it is true only during the Trigger call. The volume is
  // stored beforehand because Collision reads it from there.
  inTriggerEntry_ = true;
  Trigger(other, CollisionType::TriggerEnter);
  inTriggerEntry_ = false;
}

int MultipleTriggerScore::IndexOf(const physics::Collider* volume) const {
  // A volume listed twice is found at its first place.
  for (std::size_t i = 0; i < triggers.size(); ++i)
    if (triggers[i].get() == volume) return static_cast<int>(i);
  return -1;
}

void MultipleTriggerScore::Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) {
  const int count = static_cast<int>(triggers.size());
  if (count == 0) return;
  if (triggeredIndex == NO_ROW) {
    const int index = IndexOf(lastTriggered.get());
    // With a single volume, index 0 is also the last one; this branch wins and the row completes
    // at once, as next becomes 1, the count.
    if (index == 0) {
      isUpIndex = true;
    } else if (index == count - 1) {
      isUpIndex = false;
    } else {
      return;  // a row starts only at one of its ends
    }
    triggeredIndex = index;
  }
  const int expected = triggeredIndex;
  const bool inOrder = expected >= 0 && expected < count && triggers[expected].get() == lastTriggered.get();
  // With three volumes entered as 2, 1, 0, next runs 1, 0, -1, and -1 completes the downward row.
  // A wrong volume gives NO_ROW, which matches neither end, so the row is dropped.
  const int next = inOrder ? (isUpIndex ? expected + 1 : expected - 1) : NO_ROW;
  const bool isComplete = isUpIndex ? next == count : next == -1;
  triggeredIndex = next;
  multipleCollision.OnNext(MultipleCollision(std::clamp(expected, 0, count - 1), isComplete));
  if (!isComplete) return;
  // Cleared before scoring, so the next entry can start a new row from either end.
  triggeredIndex = NO_ROW;
  ScoreObstacle::Collision(collisionData, currentCollisionType);
}

void MultipleTriggerScore::Init(const InitializedWrapper& wrapper) {
  auto* observer = GetComponent<observers::TextCollisionObserver>();
  if (observer == nullptr) {
    platform::core::Log::Error("MultipleTriggerScore '" + gameObject().name() +
                               "' has no TextCollisionObserver; its score text cannot face the camera.");
    return;
  }
  if (platform::render::Camera* camera = wrapper.Camera()) observer->SetLookTransform(&camera->transform());
}

rx::Disposable MultipleTriggerScore::Subscribe(std::shared_ptr<rx::IObserver<MultipleCollision>> observer) {
  return multipleCollision.AsObservable().Subscribe(std::move(observer));
}

}  // namespace game::obstacles
