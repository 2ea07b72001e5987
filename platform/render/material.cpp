/*
 * Looks up and changes material properties by name, and creates per-renderer copies and the shared
 * default.
 */
#include "platform/render/material.h"

#include <algorithm>

#include "platform/engine/reflect.h"

namespace platform::render {

Material::Material(math::Color c, ShaderKind s) : color(c), shader(s) {}

float Material::GetFloat(std::string_view name, float fallback) const {
  for (const auto& f : floats)
    if (f.name == name) return f.value;
  return fallback;
}

void Material::SetFloat(std::string_view name, float value) {
  // Searches as GetFloat does and changes the first match, so setting a name again adds no second
  // entry.
  for (auto& f : floats)
    if (f.name == name) {
      f.value = value;
      return;
    }
  floats.push_back({std::string(name), value});
}

bool Material::HasProperty(std::string_view name) const {
  // These two are members rather than entries in `floats`, so they exist on every material.
  if (name == "_Color" || name == "_MainTex") return true;
  return std::any_of(floats.begin(), floats.end(), [&](const MaterialFloat& f) { return f.name == name; });
}

math::Color Material::GetColor(std::string_view name) const {
  return name == "_Color" ? color : math::Color::white();
}

void Material::SetColor(std::string_view name, math::Color value) {
  if (name == "_Color") color = value;
}

std::shared_ptr<Material> Material::Clone() const {
  auto copy = std::make_shared<Material>();
  engine::CopyFieldsByName(*this, *copy);
  // The path is set separately: "Materials/Wood" becomes "Materials/Wood (Instance)", while an
  // empty path stays empty.
  copy->SetPath(path().empty() ? std::string() : path() + " (Instance)");
  return copy;
}

const std::shared_ptr<Material>& Material::Default() {
  // One mutable instance is shared, so changing it affects each holder.
  static const std::shared_ptr<Material> material = std::make_shared<Material>();
  return material;
}

}  // namespace platform::render
