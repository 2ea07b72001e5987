#pragma once
// Fires balls of radius 0.25 at seeded random angles and speeds at a thin wall or a flipper
// swinging up, and counts those whose centre ends up through it. Shared by the test suite
// (a few thousand shots) and the benchmark (a hundred thousand).

#include <cstdint>
#include <string>
#include <vector>

namespace tunnel {

/// What the balls are shot at.
enum class Target {
  Wall,              ///< a static box 0.1 thick
  HingedFlipper,     ///< a flipper on a hinge whose spring swings it up as the ball comes
  KinematicFlipper,  ///< a kinematic flipper turned up by code at 30 radians a second
};

struct Result {
  int shots = 0;
  int passed = 0;       ///< balls whose centre crossed the target's middle within its extent
  int maxSubsteps = 0;  ///< the most sub-steps one fixed step needed
  std::vector<std::string> examples;  ///< the first passing shots, described
};

/// Runs `shots` shots (in a headless engine of its own) with speeds up to `maxSpeed`.
Result Fire(Target target, int shots, std::uint32_t seed, float maxSpeed = 150);

const char* Name(Target target);

}  // namespace tunnel
