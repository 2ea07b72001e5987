#pragma once
/// Materials: colour, texture, render queue and named float properties, as a data asset under
/// `Resources/Materials/` shared by renderers, or a per-renderer instance.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/field_traits.h"
#include "platform/engine/resources.h"
#include "platform/math/math.h"
#include "platform/render/texture.h"

namespace platform::render {

/// Which built-in shader draws a material.
enum class ShaderKind {
  Lit = 0,       ///< directional light plus ambient
  Unlit = 1,     ///< colour times texture
  Additive = 2,  ///< unlit, added onto what is behind (glows, sparks)
};

/// The render queues the renderer sorts by; from kTransparentQueue on, objects draw back to front with blending.
inline constexpr int kOpaqueQueue = 2000;
inline constexpr int kTransparentQueue = 3000;
inline constexpr int kFirstTransparentQueue = 2501;

/// A named float property ("_Fade", "_Glossiness").
struct MaterialFloat {
  std::string name;
  float value = 0;
  static void Fields(engine::FieldList<MaterialFloat>& f) {
    f("name", &MaterialFloat::name);
    f("value", &MaterialFloat::value);
  }
};

/// Surface settings. As a file: {"type": "Material", "fields": {"color": "#FF8800", "shader": 0,
/// "renderQueue": 2000, "mainTexture": {"asset": "Textures/Wood"}, "floats": [{"name": "_Fade", "value": 1}]}}.
/// The built-in shaders multiply alpha by "_Fade" when the material has it.
class Material : public engine::DataAsset {
  TR_TYPE(Material, engine::DataAsset)
 public:
  static const char* ResourceTypeName() { return "Material"; }

  Material() = default;
  /// A material with a colour and shader, for code that builds materials at run time.
  explicit Material(math::Color color, ShaderKind shader = ShaderKind::Lit);

  math::Color color = math::Color::white();     ///< tint ("_Color")
  std::shared_ptr<Texture> mainTexture;          ///< nullptr: white
  math::Vector2 mainTextureScale{1, 1};
  math::Vector2 mainTextureOffset{0, 0};
  ShaderKind shader = ShaderKind::Lit;
  int renderQueue = kOpaqueQueue;                ///< < 2501 opaque, else transparent
  std::vector<MaterialFloat> floats;

  /// The named float, or `fallback` when the material has no such property.
  float GetFloat(std::string_view name, float fallback = 0) const;
  /// Sets (adding when absent) a named float.
  void SetFloat(std::string_view name, float value);
  bool HasProperty(std::string_view name) const;
  /// "_Color" is the tint; other names are not colour properties here and give white.
  math::Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, math::Color value);

  /// True when the queue puts it among transparent objects (blended, back to front).
  bool transparent() const { return renderQueue >= kFirstTransparentQueue; }
  /// The alpha multiplier the shaders apply ("_Fade", 1 when absent).
  float fade() const { return GetFloat("_Fade", 1.0f); }

  /// A separate copy (a per-renderer instance), named "<name> (Instance)".
  std::shared_ptr<Material> Clone() const;
  /// The material renderers use when they have none: white, lit, opaque.
  static const std::shared_ptr<Material>& Default();

  static void Fields(engine::FieldList<Material>& f) {
    f("color", &Material::color);
    f("mainTexture", &Material::mainTexture);
    f("mainTextureScale", &Material::mainTextureScale);
    f("mainTextureOffset", &Material::mainTextureOffset);
    f("shader", &Material::shader);
    f("renderQueue", &Material::renderQueue);
    f("floats", &Material::floats);
  }
};

}  // namespace platform::render
