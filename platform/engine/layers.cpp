/*
 * Keeps one process-wide table of 32 layer names and translates between names, indices and bit
 * masks. Reload resets the table to built-in defaults and then lays Layers.json over them, while
 * the lookups and SetLayerName work on the same array. A later Reload therefore drops names set at
 * run time.
 */
#include "platform/engine/layers.h"

#include <array>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/resources.h"

namespace platform::engine {

namespace {
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names;
  return names;
}
}  // namespace

void LayerMask::Reload() {
  auto& names = Names();
  names.fill("");
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
  auto file = Resources::AssetsRoot() / "Layers.json";
  std::ifstream in(file);
  if (!in) return;
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    Json doc = platform::json::Parse(ss.str(), "Layers.json");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      // A key that does not start with a number makes stoi throw, which ends the loop like any bad
      // entry; entries applied before it stay.
      int layer = std::stoi(it.key());
      if (layer < 0 || layer > 31 || !it.value().is_string()) throw std::runtime_error("bad entry '" + it.key() + "'");
      names[static_cast<std::size_t>(layer)] = it.value().get<std::string>();
    }
  } catch (const std::exception& e) {
    core::Log::Error(std::string("Layers.json: ") + e.what());
  }
}

int LayerMask::NameToLayer(std::string_view name) {
  auto& names = Names();
  // Unnamed slots are skipped, so an empty name gives -1 and not the first free slot. When two
  // layers share a name, the lowest index wins.
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!names[i].empty() && names[i] == name) return static_cast<int>(i);
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return "";
  return Names()[static_cast<std::size_t>(layer)];
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int bits = 0;
  for (auto n : names)
    if (int l = NameToLayer(n); l >= 0) bits |= 1 << l;
  return LayerMask(bits);
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer >= 0 && layer < 32) Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

}  // namespace platform::engine
