/*
 * Samples a Bézier spline into points with widths and corner marks, then builds a flat strip of
 * triangles from them. RefreshShape() drives both steps: it fills the controller's samples and
 * passes the controller to the ribbon renderer on the same object, if there is one. Changed
 * points, settings or profile values such as width scale and colour show only after that call.
 * Drawing and bounds use the stored mesh alone and never sample the spline.
 */
#include "platform/render/spline_shape.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/render/frame.h"

namespace platform::render {

using math::Vector3;

// The four weights add up to 1, and t = 0 and t = 1 give exactly p0 and p3. When p1 = p0 and p2 =
// p3 the path is straight but unevenly paced: t = 0.25 lies about 0.156 of the way along.
Vector3 BezierPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  const float u = 1 - t;
  return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

// --- SplineShapeController ---

void SplineShapeController::InsertPointAt(int index, Vector3 position) {
  const int at = std::clamp(index, 0, pointCount());
  SplineControlPoint point;
  point.position = position;
  // Insertion can move the stored points, so references obtained from PointAt() must not be kept
  // across it.
  points.insert(points.begin() + at, point);
}

SplineControlPoint& SplineShapeController::PointAt(int index) {
  if (index < 0 || index >= pointCount())
    throw std::out_of_range("SplineShapeController: point " + std::to_string(index) + " of " +
                            std::to_string(pointCount()));
  return points[static_cast<std::size_t>(index)];
}

const SplineControlPoint& SplineShapeController::PointAt(int index) const {
  // The cast only shares the range check; the other overload modifies nothing.
  return const_cast<SplineShapeController*>(this)->PointAt(index);
}

Vector3 SplineShapeController::EffectiveLeftTangent(int index) const {
  const SplineControlPoint& p = PointAt(index);
  if (!tangentsEnabled || p.mode == ShapeTangentMode::Linear) return Vector3::zero();
  return p.leftTangent;
}

Vector3 SplineShapeController::EffectiveRightTangent(int index) const {
  const SplineControlPoint& p = PointAt(index);
  if (!tangentsEnabled || p.mode == ShapeTangentMode::Linear) return Vector3::zero();
  // The left tangent is the source in this mode and the stored right one is ignored: left (-1, 0,
  // 0) gives right (1, 0, 0).
  if (p.mode == ShapeTangentMode::Continuous) return -p.leftTangent;
  return p.rightTangent;
}

void SplineShapeController::RefreshShape() {
  samples_.clear();
  const int count = pointCount();
  // A setting of zero or less counts as 1, which draws straight lines between the control points.
  const int steps = std::max(1, samplesPerSegment);
  // Four points make 3 segments when open and 4 when closed. Closing needs at least three points,
  // as two would only run back over the same line; fewer than two leave the samples empty.
  const int segments = count < 2 ? 0 : (isOpenEnded || count < 3 ? count - 1 : count);
  const float scale = profile ? profile->widthScale : 1.0f;
  for (int k = 0; k < segments; ++k) {
    const int a = k, b = (k + 1) % count;
    const Vector3 p0 = PointAt(a).position, p3 = PointAt(b).position;
    const Vector3 p1 = p0 + EffectiveRightTangent(a), p2 = p3 + EffectiveLeftTangent(b);
    const float h0 = PointAt(a).height * scale, h1 = PointAt(b).height * scale;
    // Stops short of t = 1 because that point is the next segment's first sample. Three open
    // points at 10 steps give 2 * 10 + 1 = 21 samples, the last one added after the loop.
    for (int s = 0; s < steps; ++s) {
      const float t = static_cast<float>(s) / static_cast<float>(steps);
      samples_.push_back({BezierPoint(p0, p1, p2, p3, t), h0 + (h1 - h0) * t, false});
    }
  }
  if (segments > 0) {
    // The remainder picks the final point when open (3 % 4 = 3) and the first point when closed (4
    // % 4 = 0), which ends the ribbon where it began.
    const SplineControlPoint& last = PointAt(segments % count);
    samples_.push_back({last.position, last.height * scale, false});
  }
  // Corners: where the direction turns by more than the threshold.
  for (std::size_t i = 1; i + 1 < samples_.size(); ++i) {
    const Vector3 in = samples_[i].position - samples_[i - 1].position;
    const Vector3 out = samples_[i + 1].position - samples_[i].position;
    // Coinciding samples have no direction to measure an angle from, so they are not marked.
    if (in.sqrMagnitude() == 0 || out.sqrMagnitude() == 0) continue;
    // The turn is measured per sample, not per segment: a 90 degree bend spread over 10 steps
    // turns about 9 degrees at each and stays smooth, while the same bend at one point exceeds the
    // default 30.
    samples_[i].corner = Vector3::Angle(in, out) > cornerAngleThreshold;
  }
  // Must follow the corner marking, since the renderer reads the finished samples.
  if (auto* renderer = gameObject().GetComponent<SplineShapeRenderer>()) renderer->Rebuild(*this);
}

// --- SplineShapeRenderer ---

namespace {

/// Across the curve within the XY plane; the X axis for a direction without an XY part.
Vector3 SideOf(Vector3 direction) {
  // The cross product drops the direction's Z part: +X gives side +Y, and +Y gives -X. A direction
  // along Z, or a zero one, leaves nothing to normalize.
  Vector3 side = Vector3::Cross(Vector3::forward(), direction);
  if (side.sqrMagnitude() < 1e-12f) return Vector3::right();
  return side.normalized();
}

const std::shared_ptr<Material>& DefaultRibbonMaterial() {
  static const std::shared_ptr<Material> m = std::make_shared<Material>(math::Color::white(), ShaderKind::Unlit);
  return m;
}

}  // namespace

void SplineShapeRenderer::Rebuild(const SplineShapeController& controller) {
  mesh_ = Mesh();
  tint_ = controller.profile ? controller.profile->color : math::Color::white();
  profileMaterial_ = controller.profile ? controller.profile->material : nullptr;
  const auto& samples = controller.samples();
  const std::size_t n = samples.size();
  // One sample has no length to draw. The mesh stays empty, so HasContent() is false and Submit()
  // adds nothing.
  if (n < 2) {
    mesh_.MarkModified();
    return;
  }
  // One station (a pair of vertices) per sample; a corner gets one for each of its two sides.
  struct Station {
    Vector3 center, side;
    float width, along;
  };
  std::vector<Station> stations;
  float along = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) along += Vector3::Distance(samples[i - 1].position, samples[i].position);
    const Vector3 in = i > 0 ? samples[i].position - samples[i - 1].position : Vector3::zero();
    const Vector3 out = i + 1 < n ? samples[i + 1].position - samples[i].position : Vector3::zero();
    if (samples[i].corner) {
      // Both stations share a centre but each lies square to its own side of the turn, so the
      // incoming and outgoing strips keep their full width up to the corner.
      stations.push_back({samples[i].position, SideOf(in), samples[i].width, along});
      stations.push_back({samples[i].position, SideOf(out), samples[i].width, along});
    } else {
      // Unit vectors give both neighbours equal weight, so a long step beside a short one doesn't
      // skew the side. If the curve doubles straight back they cancel, and the unnormalized sum
      // then follows the longer step.
      const Vector3 direction = (in.normalized() + out.normalized());
      stations.push_back({samples[i].position, SideOf(direction.sqrMagnitude() > 0 ? direction : out + in),
                          samples[i].width, along});
    }
  }
  for (const Station& s : stations) {
    // By now `along` holds the total length, so the texture runs by distance and not by sample
    // count: a station at 1 of 4 units gets 0.25. The test avoids dividing by zero when all
    // samples coincide.
    const float v = along > 0 ? s.along / along : 0;
    // Each station adds its minus-side vertex at an even index and its plus-side vertex at the
    // next odd one; the triangle indices below rely on this order.
    mesh_.vertices.push_back(s.center - s.side * (s.width / 2));
    mesh_.vertices.push_back(s.center + s.side * (s.width / 2));
    mesh_.uv.push_back({v, 0});
    mesh_.uv.push_back({v, 1});
    mesh_.normals.push_back(Vector3::back());
    mesh_.normals.push_back(Vector3::back());
  }
  for (std::uint32_t i = 0; i + 1 < static_cast<std::uint32_t>(stations.size()); ++i) {
    // Stations i and i + 1 own vertices a to a + 3 and form two triangles. For i = 1 these are (2,
    // 3, 5) and (2, 5, 4).
    const std::uint32_t a = 2 * i;
    for (std::uint32_t k : {a, a + 1, a + 3, a, a + 3, a + 2}) mesh_.triangles.push_back(k);
  }
  mesh_.MarkModified();
}

void SplineShapeRenderer::Awake() {
  Renderer::Awake();
  // Covers samples taken before this renderer could receive them. It doesn't resample, so a
  // controller never refreshed gives an empty ribbon.
  if (auto* controller = gameObject().GetComponent<SplineShapeController>()) Rebuild(*controller);
}

math::Bounds SplineShapeRenderer::bounds() const {
  if (mesh_.vertices.empty()) return math::Bounds(transform().position(), Vector3::zero());
  return TransformBounds(transform().localToWorldMatrix(), mesh_.bounds());
}

void SplineShapeRenderer::Submit(FrameBuilder& frame, const Camera&) const {
  if (mesh_.triangles.empty()) return;
  // The renderer's own material wins, then the profile's, then the unlit white one. Calling
  // effectiveMaterial() without an own material would return Material::Default() and bypass the
  // profile.
  const Material& material =
      sharedMaterial() ? effectiveMaterial() : (profileMaterial_ ? *profileMaterial_ : *DefaultRibbonMaterial());
  const math::Matrix4x4& model = transform().localToWorldMatrix();
  // A ribbon is flat: it shows from both sides.
  DrawCommand* draw =
      frame.AddMesh(mesh_, model, material, tint_, sortingOrder, frame.Depth(model.MultiplyPoint(mesh_.bounds().center)));
  // Set on this draw alone, so the material, which other renderers may share, is left as it is.
  draw->cull = false;
  ++frame.stats().meshDraws;
}

}  // namespace platform::render
