#pragma once
/// `StructComparer<T>`: equality and hashing of a value type by its own `==` and `std::hash`,
/// usable as both the hash and the equality of an unordered container.

#include <cstddef>
#include <functional>

namespace game::sound {

/// Compares and hashes values by their own equality and hash.
template <class T>
struct StructComparer {
  /// Equal by the value's own `==`.
  bool Equals(const T& x, const T& y) const { return x == y; }
  /// The value's own hash.
  std::size_t GetHashCode(const T& x) const { return std::hash<T>{}(x); }

  /// As the container's equality.
  bool operator()(const T& x, const T& y) const { return Equals(x, y); }
  /// As the container's hash.
  std::size_t operator()(const T& x) const { return GetHashCode(x); }
};

}  // namespace game::sound
