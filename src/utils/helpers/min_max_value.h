#pragma once
/// `MinMaxValue`: a float range that designers set on a component, with a uniform random pick.

namespace game::utils {

/// A float range from `Min` to `Max`, set where it is embedded.
class MinMaxValue {
 public:
  MinMaxValue() = default;
  MinMaxValue(float min, float max) : Min(min), Max(max) {}

  /// The lower end.
  float MinValue() const { return Min; }
  /// The upper end.
  float MaxValue() const { return Max; }

  /// Scene fields (the engine's field list; a template so this header needs no engine include).
  template <class FieldList>
  static void Fields(FieldList& f) {
    f("Min", &MinMaxValue::Min);
    f("Max", &MinMaxValue::Max);
  }

 private:
  float Min = 0;
  float Max = 0;
};

namespace MinMaxValueExtensions {

/// A uniform random float between the range's ends, both included; 0 for no range.
float RandomiseValue(const MinMaxValue* value);
/// The same for a range that is there.
float RandomiseValue(const MinMaxValue& value);

}  // namespace MinMaxValueExtensions

}  // namespace game::utils
