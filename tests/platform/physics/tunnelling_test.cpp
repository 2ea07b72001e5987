// No shot passes through a thin wall or a flipper swinging up, at any speed up to 150.

#include <gtest/gtest.h>

#include "tunnel_rig.h"

namespace {

// Runs each target's case through tunnel::Fire, which owns its engine, and expects no passing
// shot. The fixed seeds feed the rig's random generator, so a failure can be repeated.
struct TunnelCase {
  tunnel::Target target;
  int shots;
  std::uint32_t seed;
};

// 2,000 shots in all.
const TunnelCase kTunnelCases[] = {
    {tunnel::Target::Wall, 700, 11},
    {tunnel::Target::HingedFlipper, 700, 12},
    {tunnel::Target::KinematicFlipper, 600, 13},
};

class Tunnelling : public ::testing::TestWithParam<TunnelCase> {};

TEST_P(Tunnelling, NoBallPassesThrough) {
  const TunnelCase& c = GetParam();
  const tunnel::Result result = tunnel::Fire(c.target, c.shots, c.seed);
  EXPECT_EQ(result.shots, c.shots);
  std::string examples;
  // The rig keeps at most five descriptions, so the message stays short however many shots pass.
  for (const auto& e : result.examples) examples += "\n  " + e;
  EXPECT_EQ(result.passed, 0) << result.passed << " of " << result.shots << " shots passed through the "
                              << tunnel::Name(c.target) << ":" << examples;
}

// These names become part of the gtest test name, where the spaces in tunnel::Name's strings are
// not accepted.
INSTANTIATE_TEST_SUITE_P(Targets, Tunnelling, ::testing::ValuesIn(kTunnelCases), [](const auto& p) {
  switch (p.param.target) {
    case tunnel::Target::Wall: return std::string("Wall");
    case tunnel::Target::HingedFlipper: return std::string("HingedFlipper");
    case tunnel::Target::KinematicFlipper: return std::string("KinematicFlipper");
  }
  return std::string("Unknown");
});

}  // namespace
