#pragma once
/// The studio's vector helpers. Each returns a new vector and leaves its argument alone.

#include <span>

#include "platform/math/vector.h"

namespace corlune::extensions::VectorExtensions {

using platform::math::Vector2;
using platform::math::Vector3;

/// The vector with x replaced.
Vector3 SetX(Vector3 vector, float x);
/// The vector with y replaced.
Vector3 SetY(Vector3 vector, float y);
/// The vector with z replaced.
Vector3 SetZ(Vector3 vector, float z);
/// The vector with x and y replaced.
Vector3 SetXY(Vector3 vector, float x, float y);
/// The vector with x and z replaced.
Vector3 SetXZ(Vector3 vector, float x, float z);
/// The vector with y and z replaced.
Vector3 SetYZ(Vector3 vector, float y, float z);
/// The 2D vector with x replaced.
Vector2 SetX(Vector2 vector, float x);
/// The 2D vector with y replaced.
Vector2 SetY(Vector2 vector, float y);

/// x plus the amount.
Vector3 OffsetX(Vector3 vector, float x);
/// y plus the amount.
Vector3 OffsetY(Vector3 vector, float y);
/// z plus the amount.
Vector3 OffsetZ(Vector3 vector, float z);
/// x and y plus the amounts.
Vector3 OffsetXY(Vector3 vector, float x, float y);
/// x and z plus the amounts.
Vector3 OffsetXZ(Vector3 vector, float x, float z);
/// y and z plus the amounts.
Vector3 OffsetYZ(Vector3 vector, float y, float z);
/// x and y plus the 2D offset's x and y.
Vector3 Offset(Vector3 vector, Vector2 offset);
/// The 2D vector's x plus the amount.
Vector2 OffsetX(Vector2 vector, float x);
/// The 2D vector's y plus the amount.
Vector2 OffsetY(Vector2 vector, float y);
/// The 2D vector's x and y plus the amounts.
Vector2 OffsetXY(Vector2 vector, float x, float y);

/// x clamped to [min, max].
Vector3 ClampX(Vector3 vector, float min, float max);
/// y clamped to [min, max].
Vector3 ClampY(Vector3 vector, float min, float max);
/// The 2D vector's x clamped to [min, max].
Vector2 ClampX(Vector2 vector, float min, float max);
/// The 2D vector's y clamped to [min, max].
Vector2 ClampY(Vector2 vector, float min, float max);

/// x negated.
Vector2 InvertX(Vector2 vector);
/// y negated.
Vector2 InvertY(Vector2 vector);

/// `MathExtensions::Snap` of every component.
Vector3 SnapValue(Vector3 vector, float snapValue);
/// `MathExtensions::Snap` of every component.
Vector2 SnapValue(Vector2 vector, float snapValue);
/// Every component rounded to the nearest whole number, halves to the even one.
Vector3 SnapToOne(Vector3 vector);
/// Every component rounded to the nearest whole number, halves to the even one.
Vector2 SnapToOne(Vector2 vector);

/// The mean of every component; zero for an empty array.
Vector3 AverageVector(std::span<const Vector3> vectors);
/// The mean of every component; zero for an empty array.
Vector2 AverageVector(std::span<const Vector2> vectors);

/// The element of `others` with the smallest squared distance to `position` (the first of
/// equal distance); zero for an empty sequence.
Vector3 GetClosest(Vector3 position, std::span<const Vector3> others);
/// The same with the sequence first.
Vector3 GetClosest(std::span<const Vector3> positions, Vector3 position);

}  // namespace corlune::extensions::VectorExtensions
