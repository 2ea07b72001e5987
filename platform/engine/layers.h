#pragma once
/// Layers 0-31 by name, and `LayerMask`, the bit set of layers that physics queries and
/// cameras take. Names come from `assets/Layers.json` ({"8": "Plane", ...}) over the defaults.

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform::engine {

/// A set of layers as bits; `value` bit n stands for layer n.
struct LayerMask {
  int value = 0;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(int bits) : value(bits) {}
  static constexpr LayerMask Everything() { return LayerMask(~0); }
  static constexpr LayerMask Nothing() { return LayerMask(0); }
  static constexpr LayerMask Layer(int layer) { return LayerMask(1 << layer); }
  constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0; }

  /// The layer of a name, or -1.
  static int NameToLayer(std::string_view name);
  /// The name of a layer, or "" when it has none.
  static std::string LayerToName(int layer);
  /// The mask of the named layers; unknown names are ignored.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  /// Names a layer at run time (tools and tests).
  static void SetLayerName(int layer, std::string name);
  /// Re-reads the layer names (the engine calls this when it starts).
  static void Reload();

  friend constexpr bool operator==(LayerMask, LayerMask) = default;
};

}  // namespace platform::engine
