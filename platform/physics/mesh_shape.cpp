/*
 * Holds triangle data that is checked as a whole before it replaces the old, and counts each
 * replacement in a version number.
 */
#include "platform/physics/mesh_shape.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace platform::physics {

MeshShape::MeshShape(std::vector<math::Vector3> vertices, std::vector<int> triangles) {
  Set(std::move(vertices), std::move(triangles));
}

std::string MeshShape::ProblemOf(const std::vector<math::Vector3>& vertices, const std::vector<int>& triangles) {
  // Two empty lists pass all three checks, so an empty shape is valid.
  if (triangles.size() % 3 != 0)
    return "the triangle list holds " + std::to_string(triangles.size()) + " indices, not a multiple of 3";
  for (std::size_t i = 0; i < triangles.size(); ++i)
    if (triangles[i] < 0 || static_cast<std::size_t>(triangles[i]) >= vertices.size())
      return "index " + std::to_string(triangles[i]) + " at position " + std::to_string(i) + " is outside the " +
             std::to_string(vertices.size()) + " vertices";
  for (std::size_t i = 0; i < vertices.size(); ++i)
    if (!std::isfinite(vertices[i].x) || !std::isfinite(vertices[i].y) || !std::isfinite(vertices[i].z))
      return "vertex " + std::to_string(i) + " is not a finite point";
  return {};
}

std::string MeshShape::Problem() const { return ProblemOf(vertices_, triangles_); }

void MeshShape::Set(std::vector<math::Vector3> vertices, std::vector<int> triangles) {
  // Checking comes before any move, so a throw leaves the old data and version untouched.
  if (std::string problem = ProblemOf(vertices, triangles); !problem.empty())
    throw std::invalid_argument("MeshShape: " + problem);
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  ++version_;
}

math::Bounds MeshShape::bounds() const {
  if (vertices_.empty()) return {};
  // Starts at the first vertex; a box started at the origin would always include the origin.
  math::Bounds b(vertices_.front(), math::Vector3::zero());
  for (const auto& v : vertices_) b.Encapsulate(v);
  return b;
}

}  // namespace platform::physics
