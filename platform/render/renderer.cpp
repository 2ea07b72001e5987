/*
 * Turns meshes and sprites into draws for a camera's frame. A renderer joins the render service
 * when enabled and leaves it when disabled; in between its bounds() serve visibility and its
 * Submit() adds draws to a FrameBuilder. A MeshRenderer keeps no mesh: it asks the MeshFilter on
 * its object each time, which builds a procedural mesh on first demand and holds it until
 * Rebuild() or SetMesh(). A SpriteRenderer makes its quad anew in each Submit().
 */
#include "platform/render/renderer.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/render/frame.h"
#include "platform/render/render_service.h"

namespace platform::render {

using math::Vector3;

math::Bounds TransformBounds(const math::Matrix4x4& m, const math::Bounds& local) {
  const Vector3 c = m.MultiplyPoint(local.center);
  // The extents of a box under a linear map: the absolute matrix times the local extents.
  Vector3 e;
  // Absolute values stop terms of opposite sign from cancelling, so the box still encloses its
  // content under rotation or mirroring. Extents (1, 1, 1) turned 45 degrees about Z give x and y
  // extents of about 1.41, while z stays 1.
  for (int row = 0; row < 3; ++row) {
    float sum = 0;
    for (int col = 0; col < 3; ++col) sum += std::fabs(m(row, col)) * local.extents[col];
    e[row] = sum;
  }
  math::Bounds b;
  b.center = c;
  b.extents = e;
  return b;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  material_ = std::move(material);
  // The new material counts as shared again. If the flag stayed set, material() would hand it out
  // uncloned and a change would reach its other users.
  instanced_ = false;
}

Material& Renderer::material() {
  if (!instanced_) {
    material_ = material_ ? material_->Clone() : std::make_shared<Material>();
    instanced_ = true;
  }
  return *material_;
}

const Material& Renderer::effectiveMaterial() const { return material_ ? *material_ : *Material::Default(); }

void Renderer::OnEnable() { RenderService::Current().Add(*this); }

// Uses the Try lookups because Current() would make a service just to remove this renderer from
// it. With no engine or no service there is nothing to leave.
void Renderer::OnDisable() {
  engine::Engine* e = engine::Engine::TryCurrent();
  if (RenderService* s = e ? e->TryGetService<RenderService>() : nullptr) s->Remove(*this);
}

// --- MeshFilter ---

const std::shared_ptr<Mesh>& MeshFilter::mesh() const {
  if (!built_ && !custom_) {
    // Set before building, so a null result (shape None or a rejected outline) is kept too. A bad
    // outline is therefore logged once, not on every call, until Rebuild() asks for another try.
    built_ = true;
    const float diameter = size.x;
    switch (shape) {
      case MeshShape::None: mesh_.reset(); break;
      case MeshShape::Box: mesh_ = Mesh::Box(size); break;
      case MeshShape::Sphere: mesh_ = Mesh::Sphere(diameter / 2, segments); break;
      case MeshShape::Cylinder: mesh_ = Mesh::Cylinder(diameter / 2, size.y, segments); break;
      case MeshShape::Capsule: mesh_ = Mesh::Capsule(diameter / 2, size.y, segments); break;
      case MeshShape::Quad: mesh_ = Mesh::Quad({size.x, size.y}); break;
      case MeshShape::Outline:
        try {
          mesh_ = Mesh::ExtrudedOutline(outline, size.z, cornerRadius, cornerSegments);
        } catch (const std::invalid_argument& e) {
          core::Log::Error("MeshFilter on '" + gameObject().name() + "': " + e.what());
          mesh_.reset();
        }
        break;
    }
  }
  return mesh_;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  // A null mesh clears both flags, so the next mesh() call goes back to the shape fields.
  custom_ = mesh_ != nullptr;
  built_ = custom_;
}

void MeshFilter::Rebuild() {
  // A mesh set from code outlives Rebuild(), including the call after deserialization.
  if (custom_) return;
  built_ = false;
  mesh_.reset();
}

// --- MeshRenderer ---

namespace {
// The pointer is borrowed from the filter and looked up per call, so a replaced mesh is picked up
// without notice. The first call may build the mesh.
const Mesh* MeshOf(const engine::Component& c) {
  const MeshFilter* filter = c.GetComponent<MeshFilter>();
  return filter ? filter->mesh().get() : nullptr;
}
}  // namespace

math::Bounds MeshRenderer::bounds() const {
  const Mesh* mesh = MeshOf(*this);
  if (mesh == nullptr) return math::Bounds(transform().position(), Vector3::zero());
  return TransformBounds(transform().localToWorldMatrix(), mesh->bounds());
}

bool MeshRenderer::HasContent() const {
  const Mesh* mesh = MeshOf(*this);
  return mesh != nullptr && !mesh->triangles.empty();
}

void MeshRenderer::Submit(FrameBuilder& frame, const Camera&) const {
  const Mesh* mesh = MeshOf(*this);
  if (mesh == nullptr || mesh->triangles.empty()) return;
  const math::Matrix4x4& model = transform().localToWorldMatrix();
  // Depth is measured at the centre of the mesh's bounds, not at the object's origin, which may
  // lie far from the visible part.
  frame.AddMesh(*mesh, model, effectiveMaterial(), math::Color::white(), sortingOrder,
                frame.Depth(model.MultiplyPoint(mesh->bounds().center)));
  ++frame.stats().meshDraws;
}

// --- SpriteRenderer ---

namespace {
const std::shared_ptr<Material>& SpriteMaterial() {
  static const std::shared_ptr<Material> m = [] {
    auto material = std::make_shared<Material>(math::Color::white(), ShaderKind::Unlit);
    material->renderQueue = kTransparentQueue;
    return material;
  }();
  return m;
}
}  // namespace

math::Bounds SpriteRenderer::bounds() const {
  if (!sprite) return math::Bounds(transform().position(), Vector3::zero());
  return TransformBounds(transform().localToWorldMatrix(), sprite->bounds());
}

void SpriteRenderer::Submit(FrameBuilder& frame, const Camera&) const {
  if (!sprite) return;
  const math::Bounds local = sprite->bounds();
  const math::Matrix4x4& m = transform().localToWorldMatrix();
  math::Rect uv = sprite->uv();
  float u0 = uv.xMin(), u1 = uv.xMax(), v0 = uv.yMin(), v1 = uv.yMax();
  // Flipping swaps texture coordinates and leaves the corners alone, so position, bounds and
  // winding don't change. With u from 0.25 to 0.5, the left edge then samples 0.5 and the right
  // edge 0.25.
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  const Vector3 lo = local.min(), hi = local.max();
  const Vector3 normal = transform().TransformDirection(Vector3::back());
  const math::Color32 white(255, 255, 255, 255);
  // The corners are transformed to world space here, so FinishGeometry() gets no model matrix. The
  // quad must be added between the Begin and Finish calls.
  frame.BeginGeometry();
  frame.AddQuad({m.MultiplyPoint({lo.x, lo.y, 0}), normal, {u0, v0}, white},
                {m.MultiplyPoint({lo.x, hi.y, 0}), normal, {u0, v1}, white},
                {m.MultiplyPoint({hi.x, hi.y, 0}), normal, {u1, v1}, white},
                {m.MultiplyPoint({hi.x, lo.y, 0}), normal, {u1, v0}, white});
  // The fallback is chosen here because effectiveMaterial() would give Material::Default() instead
  // of the unlit material in the transparent queue.
  const Material& material = sharedMaterial() ? *sharedMaterial() : *SpriteMaterial();
  if (frame.FinishGeometry(material, color, sortingOrder, frame.Depth(m.MultiplyPoint(local.center)),
                           sprite->texture().get()) != nullptr)
    ++frame.stats().spriteDraws;
}

}  // namespace platform::render
