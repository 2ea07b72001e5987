#pragma once
/// The inspector attributes: marks on fields and methods that tell an editor how to show them.
/// There is no editor in the game, so each attribute is a small value that carries its data and
/// changes nothing at run time. Code that describes its fields for tools keeps them next to the
/// field list, e.g. `inline static const MinMaxRangeAttribute pitchRange{-3, 3};`.

#include <cctype>
#include <charconv>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "corlune/extensions/enum_entries.h"

namespace corlune::attributes {

/// The base of every inspector attribute (the engine's property-attribute kind).
struct PropertyAttribute {
  virtual ~PropertyAttribute() = default;
};

/// Where a method button is drawn.
enum class ButtonMethodDrawOrder { BeforeInspector = 0, AfterInspector = 1 };

/// A method offered as a button in the inspector, before or after the fields.
struct ButtonMethodAttribute : PropertyAttribute {
  /// Before or after the fields.
  ButtonMethodDrawOrder DrawOrder;
  /// Marks a method, drawn after the fields unless told otherwise.
  explicit ButtonMethodAttribute(ButtonMethodDrawOrder drawOrder = ButtonMethodDrawOrder::AfterInspector)
      : DrawOrder(drawOrder) {}
};

namespace detail {

inline std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

/// The text form of a compare value, as the language writes it: booleans as True / False,
/// enumerations by name (their number when they have no listed names), numbers shortest.
template <class T>
std::string TextOf(const T& value) {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<V, bool>) {
    return value ? "True" : "False";
  } else if constexpr (corlune::extensions::NamedEnum<V>) {
    const std::string_view name = corlune::extensions::EnumName(value);
    return name.empty() ? std::to_string(static_cast<std::underlying_type_t<V>>(value)) : std::string(name);
  } else if constexpr (std::is_enum_v<V>) {
    return std::to_string(static_cast<std::underlying_type_t<V>>(value));
  } else if constexpr (std::is_arithmetic_v<V>) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
  } else {
    return std::string(std::string_view(value));
  }
}

}  // namespace detail

/// A field shown only when another field has one of the given values (with `Inverse`, none).
struct ConditionalFieldAttribute : PropertyAttribute {
  /// The name of the field whose value decides.
  std::string FieldToCheck;
  /// The text form of each given value, upper-cased.
  std::vector<std::string> CompareValues;
  /// Show when the field has none of the values instead.
  bool Inverse = false;

  /// Marks a field that depends on `fieldToCheck`; the values may be booleans, numbers, enum
  /// values or texts.
  template <class... Values>
  explicit ConditionalFieldAttribute(std::string fieldToCheck, bool inverse = false, const Values&... compareValues)
      : FieldToCheck(std::move(fieldToCheck)), CompareValues{detail::Upper(detail::TextOf(compareValues))...},
        Inverse(inverse) {}
};

/// A field whose value is chosen among the constants of a type.
struct ConstantsSelectionAttribute : PropertyAttribute {
  /// The type whose constants are offered.
  std::type_index SelectFromType;
  /// Offers the constants of `type`.
  explicit ConstantsSelectionAttribute(const std::type_info& type) : SelectFromType(type) {}
};

/// One value offered by `DefinedValuesAttribute`.
using DefinedValue = std::variant<bool, int, float, std::string>;

/// A field whose value is chosen among the given values.
struct DefinedValuesAttribute : PropertyAttribute {
  /// The values offered, in order.
  std::vector<DefinedValue> ValuesArray;
  /// Offers the given values.
  explicit DefinedValuesAttribute(std::initializer_list<DefinedValue> definedValues) : ValuesArray(definedValues) {}
};

/// An integer field that holds a layer.
struct LayerAttribute : PropertyAttribute {};

/// A minimum-maximum pair and the limits of its slider.
struct MinMaxRangeAttribute : PropertyAttribute {
  /// The slider's lower limit.
  float Min;
  /// The slider's upper limit.
  float Max;
  /// Limits of the slider.
  MinMaxRangeAttribute(float min, float max) : Min(min), Max(max) {}
};

/// A text field that holds a scene name.
struct SceneAttribute : PropertyAttribute {};

/// A titled separator line above a field.
struct SeparatorAttribute : PropertyAttribute {
  /// The title over the line ("" for a bare line).
  std::string Title;
  /// Whether the line is set off from the field above.
  bool WithOffset = false;
  /// A line without title.
  SeparatorAttribute() = default;
  /// A line under `title`.
  explicit SeparatorAttribute(std::string title, bool withOffset = false)
      : Title(std::move(title)), WithOffset(withOffset) {}
};

/// A field that holds a sprite sorting layer.
struct SpriteLayerAttribute : PropertyAttribute {};

/// A text field that holds a tag.
struct TagAttribute : PropertyAttribute {};

}  // namespace corlune::attributes

template <>
struct corlune::extensions::EnumEntries<corlune::attributes::ButtonMethodDrawOrder> {
  static constexpr std::array<std::pair<corlune::attributes::ButtonMethodDrawOrder, std::string_view>, 2> values{
      {{corlune::attributes::ButtonMethodDrawOrder::BeforeInspector, "BeforeInspector"},
       {corlune::attributes::ButtonMethodDrawOrder::AfterInspector, "AfterInspector"}}};
};
