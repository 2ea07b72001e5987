#pragma once
/// What one frame asks the backend to draw: per camera, a sorted list of draw commands over
/// static meshes and per-frame geometry (sprites, lines, particles, world text); then the UI.

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"
#include "platform/text/font.h"

namespace platform::render {

/// A vertex of per-frame geometry, in world space (or screen pixels for the UI).
struct RenderVertex {
  math::Vector3 position;
  math::Vector3 normal;
  math::Vector2 uv;
  math::Color32 color;
};

/// How a draw is blended with what is behind it.
enum class BlendMode { Opaque = 0, Alpha = 1, Additive = 2 };

/// One draw.
struct DrawCommand {
  const Mesh* mesh = nullptr;            ///< static mesh; nullptr: the pass's per-frame geometry
  std::uint32_t firstIndex = 0;          ///< per-frame geometry: range in the pass's indices
  std::uint32_t indexCount = 0;
  math::Matrix4x4 model;                 ///< identity for per-frame geometry
  math::Color color = math::Color::white();
  const Texture* texture = nullptr;      ///< nullptr: white
  const text::GlyphAtlas* atlas = nullptr;  ///< set: the texture is glyph coverage (alpha = coverage)
  math::Vector2 uvScale{1, 1};
  math::Vector2 uvOffset{0, 0};
  ShaderKind shader = ShaderKind::Unlit;
  BlendMode blend = BlendMode::Opaque;
  bool cull = true;                      ///< back faces culled (off for flat things seen from both sides)
  int queue = kOpaqueQueue;
  int sortingOrder = 0;
  float distance = 0;                    ///< view depth of the object's centre, for sorting
  std::uint32_t triangles = 0;
};

/// Everything one camera draws.
struct CameraPass {
  math::Matrix4x4 view;
  math::Matrix4x4 projection;
  math::Rect pixelRect;
  bool clearColor = true;
  bool clearDepth = true;
  math::Color background;
  math::Vector3 lightDirection{0, -1, 0};  ///< direction the light travels, world space
  math::Color lightColor = math::Color::black();
  math::Color ambient;
  std::vector<DrawCommand> commands;       ///< in draw order once the pass is sorted
  std::vector<RenderVertex> vertices;      ///< per-frame geometry
  std::vector<std::uint32_t> indices;
};

/// Draw counts of the last frame.
struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;      ///< every draw the backend issues (world and UI)
  int meshDraws = 0;
  int spriteDraws = 0;
  int lineDraws = 0;
  int particleDraws = 0;
  int particles = 0;
  int textDraws = 0;
  int glyphs = 0;
  int uiDrawCalls = 0;    ///< UI batches (consecutive items with one texture and clip)
  int uiQuads = 0;
  int uiTexts = 0;
  std::int64_t triangles = 0;
  int visibleRenderers = 0;
};

/// Collects one camera's draws; renderers add to it in Submit.
class FrameBuilder {
 public:
  explicit FrameBuilder(CameraPass& pass, RenderStats& stats) : pass_(pass), stats_(stats) {}

  /// Draws a static mesh; the draw is returned so the caller may adjust its state.
  DrawCommand* AddMesh(const Mesh& mesh, const math::Matrix4x4& model, const Material& material, math::Color tint,
               int sortingOrder, float distance);
  /// Starts a piece of per-frame geometry; vertices and indices added until Finish form one draw.
  /// Indices given to AddIndex are relative to the piece's first vertex.
  void BeginGeometry();
  std::uint32_t AddVertex(const RenderVertex& v);
  void AddIndex(std::uint32_t relative);
  /// A quad (two triangles) over four vertices added in order around it.
  void AddQuad(const RenderVertex& a, const RenderVertex& b, const RenderVertex& c, const RenderVertex& d);
  /// Ends the piece as one draw with this material state. Pieces with no triangles draw nothing.
  DrawCommand* FinishGeometry(const Material& material, math::Color tint, int sortingOrder, float distance,
                              const Texture* texture, const text::GlyphAtlas* atlas = nullptr);

  /// View depth of a world point in this pass (for sorting).
  float Depth(math::Vector3 world) const { return pass_.view.MultiplyPoint3x4(world).z; }
  /// The camera's position and axes in the world (for camera-facing geometry).
  math::Vector3 cameraPosition;
  math::Vector3 cameraRight{1, 0, 0};
  math::Vector3 cameraUp{0, 1, 0};
  math::Vector3 cameraForward{0, 0, 1};

  CameraPass& pass() { return pass_; }
  RenderStats& stats() { return stats_; }

 private:
  CameraPass& pass_;
  RenderStats& stats_;
  std::uint32_t firstVertex_ = 0;
  std::uint32_t firstIndex_ = 0;
};

/// The blend, queue and shader a material gives a draw.
void ApplyMaterial(DrawCommand& cmd, const Material& material, math::Color tint);

/// Puts a pass in draw order: opaque by queue (then front to back), then transparent by queue,
/// sorting order and back to front.
void SortPass(CameraPass& pass);

}  // namespace platform::render
