#pragma once
/// Renderers: the components that draw something. The base keeps the material (shared or a
/// per-renderer instance), sorting order and visibility; each kind says what it draws.

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace platform::render {

class Camera;
class FrameBuilder;

/// Base of everything drawn in the world.
class Renderer : public engine::Behaviour {
  TR_COMPONENT(Renderer, engine::Behaviour)
 public:
  /// The material as assigned (shared with other renderers), or the instance once `material()` made one.
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  /// This renderer's own copy of its material, made on first use; changing it changes only this renderer.
  Material& material();
  void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
  /// The material drawing actually uses (the default white one when none is set).
  const Material& effectiveMaterial() const;

  int sortingOrder = 0;  ///< among transparent objects of one queue, lower draws first

  /// World-space box around what this renderer draws.
  virtual math::Bounds bounds() const = 0;
  /// True while some enabled camera sees the bounds (updated once a frame, before drawing).
  bool isVisible() const { return visible_; }
  /// Whether this renderer draws anything this frame (empty lines, sprites without a sprite do not).
  virtual bool HasContent() const { return true; }
  /// Adds this renderer's draws for one camera.
  virtual void Submit(FrameBuilder& frame, const Camera& camera) const = 0;

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(engine::FieldList<Renderer>& f) {
    f("material", &Renderer::material_);
    f("sortingOrder", &Renderer::sortingOrder);
  }

 protected:
  Renderer() = default;

 private:
  friend class RenderService;
  std::shared_ptr<Material> material_;
  bool instanced_ = false;
  bool visible_ = false;
};

/// The built-in shapes a MeshFilter can make.
enum class MeshShape { None = 0, Box = 1, Sphere = 2, Cylinder = 3, Capsule = 4, Quad = 5, Outline = 6 };

/// Holds the mesh of its object: a procedural shape from its fields, or one set from code.
class MeshFilter : public engine::Component {
  TR_COMPONENT(MeshFilter, engine::Component)
 public:
  MeshShape shape = MeshShape::Box;
  /// Box: the size. Sphere: x is the diameter. Cylinder and capsule: x the diameter, y the height.
  /// Quad: x and y. Outline: z is the extrusion depth.
  math::Vector3 size{1, 1, 1};
  int segments = 24;                    ///< round shapes: steps around
  std::vector<math::Vector2> outline;   ///< Outline: the 2D points
  float cornerRadius = 0;               ///< Outline: rounding of each corner
  int cornerSegments = 4;

  /// The mesh (made from the fields on first use); nullptr for shape None without a set mesh.
  const std::shared_ptr<Mesh>& mesh() const;
  /// Uses `mesh` instead of the shape fields.
  void SetMesh(std::shared_ptr<Mesh> mesh);
  /// Rebuilds the procedural mesh after changing the shape fields.
  void Rebuild();

  void OnAfterDeserialize() override { Rebuild(); }

  static void Fields(engine::FieldList<MeshFilter>& f) {
    f("shape", &MeshFilter::shape);
    f("size", &MeshFilter::size);
    f("segments", &MeshFilter::segments);
    f("outline", &MeshFilter::outline);
    f("cornerRadius", &MeshFilter::cornerRadius);
    f("cornerSegments", &MeshFilter::cornerSegments);
  }

 private:
  mutable std::shared_ptr<Mesh> mesh_;
  mutable bool built_ = false;
  bool custom_ = false;
};

/// Draws the MeshFilter's mesh of its object with its material.
class MeshRenderer : public Renderer {
  TR_COMPONENT(MeshRenderer, Renderer)
 public:
  math::Bounds bounds() const override;
  bool HasContent() const override;
  void Submit(FrameBuilder& frame, const Camera& camera) const override;
};

/// Draws a sprite as a camera-independent quad in the object's XY plane, tinted, blended.
class SpriteRenderer : public Renderer {
  TR_COMPONENT(SpriteRenderer, Renderer)
 public:
  std::shared_ptr<Sprite> sprite;
  math::Color color = math::Color::white();
  bool flipX = false;
  bool flipY = false;

  math::Bounds bounds() const override;
  bool HasContent() const override { return sprite != nullptr; }
  void Submit(FrameBuilder& frame, const Camera& camera) const override;

  static void Fields(engine::FieldList<SpriteRenderer>& f) {
    f("sprite", &SpriteRenderer::sprite);
    f("color", &SpriteRenderer::color);
    f("flipX", &SpriteRenderer::flipX);
    f("flipY", &SpriteRenderer::flipY);
  }
};

/// The world-space box around a local box under a transform matrix.
math::Bounds TransformBounds(const math::Matrix4x4& m, const math::Bounds& local);

}  // namespace platform::render
