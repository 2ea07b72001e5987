#pragma once
/// Cables between a rechargeable and its children: `ICableFactory` draws them when a level is
/// authored and answers their world paths during play; `SplineCableFactory` draws each one as a
/// ribbon spline and keeps one `ShapeWrapper` per cable.

#include <memory>
#include <vector>

#include "platform/engine/field_traits.h"
#include "platform/engine/ref.h"
#include "platform/engine/strategy.h"
#include "platform/engine/transform.h"
#include "platform/math/vector.h"
#include "platform/render/spline_shape.h"

namespace game::obstacles {

/// Draws and measures the cables of a rechargeable.
class ICableFactory {
 public:
  virtual ~ICableFactory() = default;
  /// Builds one cable from `from` to each of `to`, in order, forgetting earlier ones.
  virtual void CreateRope(platform::engine::Transform& from, const std::vector<platform::engine::Transform*>& to) = 0;
  /// The world path of the cable to `to`; empty when there is none.
  virtual std::vector<platform::math::Vector3> GetRopePath(const platform::engine::Transform& to) = 0;
};

/// One cable: its two ends, its look and the spline that draws it.
class ShapeWrapper {
 public:
  ShapeWrapper() = default;
  ShapeWrapper(platform::engine::Transform* from, platform::engine::Transform* to,
               std::shared_ptr<platform::render::SplineShapeProfile> shapeProfile, float cableWidth);

  /// Makes the cable object when missing (a child "Rope" of `From`) and lays a straight
  /// six-point spline from `From` to `To`.
  void CreateRope();
  /// The cable's world path: ten samples per spline segment, measured once and kept.
  const std::vector<platform::math::Vector3>& GetCablePoints();

  platform::engine::Ref<platform::engine::Transform> From;
  platform::engine::Ref<platform::engine::Transform> To;
  std::shared_ptr<platform::render::SplineShapeProfile> ShapeProfile;
  float CableWidth = 0.2f;
  platform::engine::Ref<platform::render::SplineShapeController> ShapeController;

  static void Fields(platform::engine::FieldList<ShapeWrapper>& f) {
    f("From", &ShapeWrapper::From);
    f("To", &ShapeWrapper::To);
    f("ShapeProfile", &ShapeWrapper::ShapeProfile);
    f("CableWidth", &ShapeWrapper::CableWidth);
    f("ShapeController", &ShapeWrapper::ShapeController);
  }

 private:
  bool measured_ = false;
  std::vector<platform::math::Vector3> cablePoints_;
};

/// Draws every cable as a ribbon spline of width `cableWidth` with the look `shapeProfile`.
class SplineCableFactory final : public ICableFactory {
  TR_STRATEGY(SplineCableFactory, ICableFactory)

 public:
  void CreateRope(platform::engine::Transform& from, const std::vector<platform::engine::Transform*>& to) override;
  std::vector<platform::math::Vector3> GetRopePath(const platform::engine::Transform& to) override;

  std::shared_ptr<platform::render::SplineShapeProfile> shapeProfile;
  float cableWidth = 0.2f;
  std::vector<ShapeWrapper> cableShapes;

  static void Fields(platform::engine::FieldList<SplineCableFactory>& f) {
    f("shapeProfile", &SplineCableFactory::shapeProfile);
    f("cableWidth", &SplineCableFactory::cableWidth);
    f("cableShapes", &SplineCableFactory::cableShapes);
  }
};

}  // namespace game::obstacles
