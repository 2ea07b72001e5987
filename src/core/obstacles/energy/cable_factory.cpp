/*
 * Lays cables as splines between transforms and turns them into lists of world points.
 * SplineCableFactory keeps one ShapeWrapper per target; CreateRope draws the spline, and
 * GetCablePoints samples it on first request and then answers from its cache. Drawing again
 * empties that cache, so the next request measures the new shape.
 */
#include "core/obstacles/energy/cable_factory.h"

#include <algorithm>

#include "platform/engine/scene_object.h"

namespace game::obstacles {

namespace engine = platform::engine;
namespace math = platform::math;
namespace render = platform::render;

namespace {
// Six points make five segments, at fractions 0, 0.2, 0.4, 0.6, 0.8 and 1 of the way.
constexpr int kRopePoints = 6;
constexpr float kCornerAngleThreshold = 50;
}  // namespace

ShapeWrapper::ShapeWrapper(engine::Transform* from, engine::Transform* to,
                           std::shared_ptr<render::SplineShapeProfile> shapeProfile, float cableWidth)
    : From(from), To(to), ShapeProfile(std::move(shapeProfile)), CableWidth(cableWidth) {}

void ShapeWrapper::CreateRope() {
  engine::Transform* from = From.get();
  engine::Transform* to = To.get();
  if (from == nullptr || to == nullptr) {
    platform::core::Log::Error("A cable needs both of its ends; one of them is missing, so none is drawn.");
    return;
  }
  // An existing spline is reused, which is why its points are cleared below before new ones go in.
  if (!ShapeController) {
    engine::SceneObject* rope = engine::SceneObject::Create("Rope", from);
    rope->transform().SetLocalRotation(math::Quaternion::identity());
    rope->transform().SetLocalPosition(math::Vector3::zero());
    rope->AddComponent<render::SplineShapeRenderer>();
    ShapeController = rope->AddComponent<render::SplineShapeController>();
  }
  render::SplineShapeController& controller = *ShapeController;
  controller.tangentsEnabled = true;
  controller.profile = ShapeProfile;
  controller.cornerAngleThreshold = kCornerAngleThreshold;
  controller.isOpenEnded = true;
  controller.Clear();
  const math::Vector3 start = from->position(), end = to->position();
  const engine::Transform& local = controller.transform();
  for (int i = 0; i < kRopePoints; ++i) {
    const float fraction = std::clamp(static_cast<float>(i) / (kRopePoints - 1), 0.0f, 1.0f);
    // The ends are world positions but the spline stores points in its own space, so each one is
    // converted here and converted back when sampled.
    controller.InsertPointAt(i, local.InverseTransformPoint(math::Vector3::Lerp(start, end, fraction)));
    controller.SetHeight(i, CableWidth);
  }
  controller.RefreshShape();
  // The returned reference points at this cache, so a caller holding it sees it emptied here.
  measured_ = false;
  cablePoints_.clear();
}

const std::vector<math::Vector3>& ShapeWrapper::GetCablePoints() {
  if (measured_) return cablePoints_;
  render::SplineShapeController* controller = ShapeController.get();
  if (controller == nullptr) return cablePoints_;  // nothing drawn yet: an empty path, measured later
  measured_ = true;
  const engine::Transform& space = controller->transform();
  const int count = controller->pointCount();
  // A six-point cable yields 50 points. The last one lies at 0.9 of the final segment, so the path
  // stops just short of the target.
  for (int k = 0; k + 1 < count; ++k) {
    const render::SplineControlPoint& a = controller->PointAt(k);
    const render::SplineControlPoint& b = controller->PointAt(k + 1);
    const math::Vector3 p1 = a.position + a.rightTangent, p2 = b.position + b.leftTangent;
    // Ten samples per segment, the segment's end left to the next one.
    for (float t = 0; t < 1; t += 0.1f)
      cablePoints_.push_back(space.TransformPoint(render::BezierPoint(a.position, p1, p2, b.position, t)));
  }
  return cablePoints_;
}

void SplineCableFactory::CreateRope(engine::Transform& from, const std::vector<engine::Transform*>& to) {
  cableShapes.clear();
  for (engine::Transform* target : to) {
    // A null target still gets its entry: its CreateRope logs the error and draws nothing, and
    // GetRopePath can never match it.
    cableShapes.emplace_back(&from, target, shapeProfile, cableWidth);
    cableShapes.back().CreateRope();
  }
}

std::vector<math::Vector3> SplineCableFactory::GetRopePath(const engine::Transform& to) {
  // Cables are matched by the identity of the target transform, not by position, and the caller
  // receives its own copy of the points.
  for (ShapeWrapper& shape : cableShapes)
    if (shape.To.get() == &to) return shape.GetCablePoints();
  return {};
}

}  // namespace game::obstacles
