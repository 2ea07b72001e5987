#pragma once
/// Small range value types that designers set as a minimum and a maximum.

namespace corlune::extensions {

/// A float range from `Min` to `Max`.
struct RangedFloat {
  float Min = 0;  ///< lower end
  float Max = 0;  ///< upper end

  /// The empty range [0, 0].
  constexpr RangedFloat() = default;
  /// The range [min, max].
  constexpr RangedFloat(float min, float max) : Min(min), Max(max) {}
  /// Scene fields (the engine's field list; a template so this header needs no engine include).
  template <class FieldList>
  static void Fields(FieldList& f) {
    f("Min", &RangedFloat::Min);
    f("Max", &RangedFloat::Max);
  }
  friend constexpr bool operator==(const RangedFloat&, const RangedFloat&) = default;
};

/// An integer range from `Min` to `Max`.
struct RangedInt {
  int Min = 0;  ///< lower end
  int Max = 0;  ///< upper end

  /// The empty range [0, 0].
  constexpr RangedInt() = default;
  /// The range [min, max].
  constexpr RangedInt(int min, int max) : Min(min), Max(max) {}
  /// Scene fields (the engine's field list).
  template <class FieldList>
  static void Fields(FieldList& f) {
    f("Min", &RangedInt::Min);
    f("Max", &RangedInt::Max);
  }
  friend constexpr bool operator==(const RangedInt&, const RangedInt&) = default;
};

}  // namespace corlune::extensions
