#pragma once
/// `PhysicMaterial`: how a surface rubs and bounces, and how two touching surfaces combine.

#include <string>

#include "platform/engine/field_traits.h"
#include "platform/engine/resources.h"

namespace platform::physics {

/// How the values of two touching materials are combined. When the two materials ask for
/// different modes, the one later in this list wins (so Maximum beats everything).
enum class PhysicMaterialCombine {
  Average = 0,   ///< (a + b) / 2
  Minimum = 1,   ///< min(a, b)
  Multiply = 2,  ///< a * b
  Maximum = 3,   ///< max(a, b)
};

/// The friction and bounce of one contact pair after combining the two materials.
struct CombinedMaterial {
  float staticFriction = 0;   ///< used while the surfaces do not slide over each other
  float dynamicFriction = 0;  ///< used while they slide
  float bounciness = 0;       ///< 0: no bounce, 1: no energy lost
};

/// Surface properties of a collider. A data asset (`{"type": "PhysicMaterial", "fields": {...}}`
/// under `Resources/`, loaded with `Resources::Load<PhysicMaterial>`) or made at run time; shared
/// between colliders, so a change reaches every collider using it from the next contact step on.
class PhysicMaterial : public platform::engine::DataAsset {
  TR_TYPE(PhysicMaterial, platform::engine::DataAsset)

 public:
  static const char* ResourceTypeName() { return "PhysicMaterial"; }

  PhysicMaterial() = default;
  /// A material made at run time; values are checked as by the setters.
  PhysicMaterial(float dynamicFriction, float staticFriction, float bounciness,
                 PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average,
                 PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average);

  /// Friction while sliding, 0 or more (0.6 by default).
  float dynamicFriction() const { return dynamicFriction_; }
  void SetDynamicFriction(float value);
  /// Friction while at rest against the other surface, 0 or more (0.6 by default).
  float staticFriction() const { return staticFriction_; }
  void SetStaticFriction(float value);
  /// Bounce from 0 (none) to 1 (elastic).
  float bounciness() const { return bounciness_; }
  void SetBounciness(float value);
  PhysicMaterialCombine frictionCombine() const { return frictionCombine_; }
  void SetFrictionCombine(PhysicMaterialCombine value) { frictionCombine_ = value; }
  PhysicMaterialCombine bounceCombine() const { return bounceCombine_; }
  void SetBounceCombine(PhysicMaterialCombine value) { bounceCombine_ = value; }

  /// The values of a contact between surfaces of `a` and `b`. Values read from a file that are
  /// out of range (negative friction, bounciness outside 0..1) are clamped here.
  static CombinedMaterial Combine(const PhysicMaterial& a, const PhysicMaterial& b);
  /// Combines two numbers with the mode that wins between `modeA` and `modeB`.
  static float CombineValues(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);

  /// The material of colliders that have none: friction 0.6, no bounce, averaging.
  static const PhysicMaterial& Default();

  static void Fields(platform::engine::FieldList<PhysicMaterial>& f) {
    f("dynamicFriction", &PhysicMaterial::dynamicFriction_);
    f("staticFriction", &PhysicMaterial::staticFriction_);
    f("bounciness", &PhysicMaterial::bounciness_);
    f("frictionCombine", &PhysicMaterial::frictionCombine_);
    f("bounceCombine", &PhysicMaterial::bounceCombine_);
  }

 private:
  float dynamicFriction_ = 0.6f;
  float staticFriction_ = 0.6f;
  float bounciness_ = 0.0f;
  PhysicMaterialCombine frictionCombine_ = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine_ = PhysicMaterialCombine::Average;
};

}  // namespace platform::physics
