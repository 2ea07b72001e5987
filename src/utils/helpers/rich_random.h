#pragma once
/// Weighted random picks and a way to advance a random generator.

#include <initializer_list>
#include <span>
#include <utility>

#include "platform/math/random.h"

namespace game::utils {

namespace RichRandom {

/// A weighted pick: the position of the chosen chance and the roll that chose it. The roll is
/// drawn from 0 to the sum of the positive chances, both ends included; the chances are walked
/// from the smallest up (equal ones in their given order) until their running sum reaches the
/// roll. Chances of 0 or less are never picked. With no positive chance the result is (0, 0).
std::pair<int, float> GetRandomFromChances(std::span<const float> chances);
/// The same for a list of chances written at the call.
std::pair<int, float> GetRandomFromChances(std::initializer_list<float> chances);
/// The pick for a given roll (the walk of GetRandomFromChances without the draw): the position
/// of the first positive chance, smallest first, whose running sum reaches `roll`; 0 when none does.
int PickFromChances(std::span<const float> chances, float roll);

}  // namespace RichRandom

namespace RandomExtensions {

/// Draws `count` integers in [from, to) and drops them, advancing the generator; returns it.
platform::math::RandomSource& Skip(platform::math::RandomSource& random, int count, int from, int to);

}  // namespace RandomExtensions

}  // namespace game::utils
