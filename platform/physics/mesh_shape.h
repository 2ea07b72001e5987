#pragma once
/// `MeshShape`: the triangles a mesh collider is made of.

#include <cstdint>
#include <vector>

#include "platform/engine/field_traits.h"
#include "platform/engine/resources.h"
#include "platform/math/math.h"

namespace platform::physics {

/// Vertices and triangle indices for a `MeshCollider`: a data asset (`{"type": "MeshShape",
/// "fields": {"vertices": [[x, y, z], ...], "triangles": [0, 1, 2, ...]}}`) or made from code
/// (the renderer's procedural meshes can be handed over this way). Triangles are wound clockwise
/// seen from their front side; ray casts do not hit a triangle from behind.
class MeshShape : public platform::engine::DataAsset {
  TR_TYPE(MeshShape, platform::engine::DataAsset)

 public:
  static const char* ResourceTypeName() { return "MeshShape"; }

  MeshShape() = default;
  /// Throws std::invalid_argument when the data does not form triangles (see `Set`).
  MeshShape(std::vector<math::Vector3> vertices, std::vector<int> triangles);

  const std::vector<math::Vector3>& vertices() const { return vertices_; }
  /// Three vertex indices per triangle.
  const std::vector<int>& triangles() const { return triangles_; }
  int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }

  /// Replaces the data. Throws std::invalid_argument (keeping the old data) when the index count
  /// is not a multiple of three, an index is out of range or a vertex is not finite.
  void Set(std::vector<math::Vector3> vertices, std::vector<int> triangles);
  /// Empty string when the data is usable, else what is wrong with it.
  std::string Problem() const;
  /// Increases with every change, so colliders using the shape rebuild.
  std::uint64_t version() const { return version_; }
  /// The box around the vertices.
  math::Bounds bounds() const;

  static void Fields(platform::engine::FieldList<MeshShape>& f) {
    f("vertices", &MeshShape::vertices_);
    f("triangles", &MeshShape::triangles_);
  }

 private:
  static std::string ProblemOf(const std::vector<math::Vector3>& vertices, const std::vector<int>& triangles);

  std::vector<math::Vector3> vertices_;
  std::vector<int> triangles_;
  std::uint64_t version_ = 1;
};

}  // namespace platform::physics
