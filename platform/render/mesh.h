#pragma once
/// Meshes kept on the CPU (physics may read them too), and the built-in procedural shapes.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/math.h"

namespace platform::render {

/// Triangle meshes: positions, normals, uvs and colours per vertex, three indices per triangle.
/// Triangles wind clockwise seen from the front (left-handed world).
class Mesh {
 public:
  std::vector<math::Vector3> vertices;
  std::vector<math::Vector3> normals;   ///< empty or one per vertex
  std::vector<math::Vector2> uv;        ///< empty or one per vertex
  std::vector<math::Color32> colors;    ///< empty (white) or one per vertex
  std::vector<std::uint32_t> triangles;

  /// Box around the vertices; updated by RecalculateBounds() and by the builders.
  const math::Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  /// Smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  /// Call after editing the arrays, so the GPU copy is refreshed.
  void MarkModified() { ++revision_; RecalculateBounds(); }
  std::uint64_t revision() const { return revision_; }
  /// Checks the arrays agree (index range, per-vertex array sizes); throws std::invalid_argument naming the fault.
  void Validate() const;

  /// Backend-owned GPU state. Opaque here.
  std::shared_ptr<void>& backendData() const { return backendData_; }

  /// A box of `size` centred on the origin.
  static std::shared_ptr<Mesh> Box(math::Vector3 size = {1, 1, 1});
  /// A UV sphere of `radius` with `segments` around (at least 3) and segments/2 rings.
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24);
  /// A capped cylinder along Y of `height` and `radius`.
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
  /// A capsule along Y: total `height` (at least 2*radius) with hemispherical ends.
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24);
  /// A quad in the XY plane facing -Z (towards a default camera), of `size`, centred.
  static std::shared_ptr<Mesh> Quad(math::Vector2 size = {1, 1});
  /// A 2D outline (XY, either winding) with corners rounded by `cornerRadius` (0: sharp), extruded
  /// along +Z by `depth` from z = -depth/2, with caps. Throws std::invalid_argument for fewer than 3 points.
  static std::shared_ptr<Mesh> ExtrudedOutline(const std::vector<math::Vector2>& outline, float depth,
                                               float cornerRadius = 0, int cornerSegments = 4);

 private:
  math::Bounds bounds_;
  std::uint64_t revision_ = 1;
  mutable std::shared_ptr<void> backendData_;
};

/// The outline with each corner replaced by an arc of `radius` (clamped to half the shorter
/// neighbouring edge), `segments` steps per corner. Exposed for colliders that follow the same shape.
std::vector<math::Vector2> RoundCorners(const std::vector<math::Vector2>& outline, float radius, int segments);

}  // namespace platform::render
