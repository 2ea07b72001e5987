#pragma once
/// Mementos: small components on a spawnable target that remember part of its state and put it
/// back, so that a target comes out of its pool as it went in.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/ref.h"
#include "platform/math/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace game::obstacles {

/// Remembers part of its object's state (`Save`) and puts it back (`Apply`).
class BaseObstacleMemento : public platform::engine::Behaviour {
  TR_COMPONENT(BaseObstacleMemento, platform::engine::Behaviour)

 public:
  virtual void Save() = 0;
  virtual void Apply() = 0;
};

/// The enabled flags of its colliders. A collider keeps the flag it had when first saved.
class ColliderMemento : public BaseObstacleMemento {
  TR_COMPONENT(ColliderMemento, BaseObstacleMemento)

 public:
  void Save() override;
  void Apply() override;

  std::vector<platform::engine::Ref<platform::physics::Collider>> components;

  static void Fields(platform::engine::FieldList<ColliderMemento>& f) { f("components", &ColliderMemento::components); }

 private:
  struct Saved {
    platform::engine::Ref<platform::physics::Collider> collider;
    bool enabled = true;
  };
  std::vector<Saved> savedState;
};

/// Whether its own object is active by itself.
class SceneObjectMemento : public BaseObstacleMemento {
  TR_COMPONENT(SceneObjectMemento, BaseObstacleMemento)

 public:
  void Save() override;
  void Apply() override;

 private:
  bool isActive = false;
};

/// The sleep and kinematic flags and the in-plane velocity (x, y) of the body on its object.
class RigidbodyMemento : public BaseObstacleMemento {
  TR_COMPONENT(RigidbodyMemento, BaseObstacleMemento)

 public:
  void Awake() override;
  void Save() override;
  void Apply() override;

 private:
  platform::physics::Rigidbody* Body();

  platform::engine::Ref<platform::physics::Rigidbody> rigidbody;
  bool isSleep = false;
  bool isKinematic = false;
  platform::math::Vector2 velocity;
};

/// What a transform memento keeps beside the world position, which it always keeps.
enum class TransformParameters { Position = 0, Rotation = 1, Scale = 2 };

/// The world position, and with `saveParameters` Rotation the world rotation, or with Scale the
/// local scale. Applied before any save it puts the object at the origin with no rotation (and,
/// for Scale, a zero scale).
class TransformMemento : public BaseObstacleMemento {
  TR_COMPONENT(TransformMemento, BaseObstacleMemento)

 public:
  void Save() override;
  void Apply() override;

  TransformParameters saveParameters = TransformParameters::Position;

  static void Fields(platform::engine::FieldList<TransformMemento>& f) {
    f("saveParameters", &TransformMemento::saveParameters);
  }

 private:
  /// True when every bit of `value` is set in `saveParameters`.
  bool Has(TransformParameters value) const;

  platform::math::Vector3 position;
  platform::math::Quaternion rotation = platform::math::Quaternion::identity();
  platform::math::Vector3 scale;
};

/// Saves and applies several mementos, in order.
class MementoContainer : public BaseObstacleMemento {
  TR_COMPONENT(MementoContainer, BaseObstacleMemento)

 public:
  void Save() override;
  void Apply() override;

  std::vector<platform::engine::Ref<BaseObstacleMemento>> mementoes;

  static void Fields(platform::engine::FieldList<MementoContainer>& f) {
    f("mementoes", &MementoContainer::mementoes);
  }

 private:
  void Each(void (BaseObstacleMemento::*operation)());
  bool running_ = false;
};

}  // namespace game::obstacles
