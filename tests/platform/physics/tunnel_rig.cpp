#include "tunnel_rig.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/physics/physics.h"

namespace tunnel {

namespace engine = platform::engine;
namespace math = platform::math;
namespace physics = platform::physics;

namespace {

constexpr float kRadius = 0.25f;
constexpr float kStep = 0.02f;  // the game's fixed step
constexpr float kWallHalfSize = 30;
constexpr float kFlipperLength = 2.5f;
constexpr float kFlipperThickness = 0.3f;
constexpr float kDown = -30, kUp = 30;
constexpr int kStepsPerShot = 40;

struct Rig {
  engine::Engine engine{[] {
    engine::EngineOptions o;
    o.dataDirectory = std::filesystem::temp_directory_path() / "tablerun-tunnel-rig";
    return o;
  }()};
  physics::PhysicsWorld& world = engine.GetService<physics::PhysicsWorld>();
  physics::Rigidbody* ball = nullptr;
  physics::Rigidbody* flipper = nullptr;
  physics::HingeJoint* hinge = nullptr;
  std::mt19937 random;

  explicit Rig(std::uint32_t seed) : random(seed) {
    world.SetGravity({0, -30, -12});
    engine::SceneObject* o = engine::SceneObject::Create("ball");
    ball = o->AddComponent<physics::Rigidbody>();
    // The table holds the ball in its plane, as the game's ball constraints do.
    ball->SetConstraints(physics::RigidbodyConstraints::FreezePositionZ);
    auto* sphere = o->AddComponent<physics::SphereCollider>();
    sphere->SetRadius(kRadius);
    sphere->SetMaterial(std::make_shared<physics::PhysicMaterial>(0.2f, 0.2f, 0.5f));
  }

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }

  void Shoot(const math::Vector3& at, const math::Vector3& velocity) {
    ball->transform().SetPositionAndRotation(at, math::Quaternion::identity());
    ball->SetVelocity(velocity);
    ball->SetAngularVelocity(math::Vector3::zero());
  }

  void Step(Result& result) {
    world.Step(kStep);
    result.maxSubsteps = std::max(result.maxSubsteps, world.lastSubsteps());
  }
};

void BuildWall() {
  auto* wall = engine::SceneObject::Create("wall")->AddComponent<physics::BoxCollider>();
  wall->SetSize({0.1f, 2 * kWallHalfSize, 2 * kWallHalfSize});
}

void BuildFlipper(Rig& rig, bool kinematic) {
  engine::SceneObject* o = engine::SceneObject::Create("flipper");
  o->transform().SetRotation(math::Quaternion::AngleAxis(kDown, {0, 0, 1}));
  rig.flipper = o->AddComponent<physics::Rigidbody>();
  rig.flipper->SetUseGravity(false);
  rig.flipper->SetIsKinematic(kinematic);
  auto* bar = o->AddComponent<physics::BoxCollider>();
  bar->SetSize({kFlipperLength, kFlipperThickness, 0.6f});
  bar->SetCenter({kFlipperLength / 2, 0, 0});
  if (kinematic) return;
  rig.hinge = o->AddComponent<physics::HingeJoint>();
  rig.hinge->SetAxis({0, 0, 1});
  rig.hinge->SetUseLimits(true);
  rig.hinge->SetLimits({kDown, kUp});
  rig.hinge->SetUseSpring(true);
  rig.hinge->SetSpring({10000, 45, kDown});
}

// Notes a passing shot for the failure message (the first few are enough).
void Describe(Result& result, int step, float speed, float angle) {
  if (result.examples.size() >= 5) return;
  result.examples.push_back("shot " + std::to_string(result.shots) + " passed at step " + std::to_string(step) +
                            " at speed " + std::to_string(speed) + " with the target at " + std::to_string(angle) + " degrees");
}

// Shots at the wall from its -x side; passing means the centre crossed x = 0 within the wall
// (a ball sliding along it may go round its far edge).
bool WallShot(Rig& rig, Result& result, float maxSpeed) {
  const float distance = rig.Uniform(0.4f, 3.0f);
  const float angle = rig.Uniform(-60, 60) * 0.0174533f;
  const float speed = rig.Uniform(10, maxSpeed);
  math::Vector3 previous(-distance, rig.Uniform(-2, 2), 0);
  rig.Shoot(previous, math::Vector3(std::cos(angle), std::sin(angle), 0) * speed);
  for (int i = 0; i < kStepsPerShot; ++i) {
    rig.Step(result);
    const math::Vector3 p = rig.ball->transform().position();
    if (p.x > 0) {
      const float y = previous.y + (p.y - previous.y) * (-previous.x / (p.x - previous.x));
      if (std::fabs(y) < kWallHalfSize) {
        Describe(result, i, rig.ball->velocity().magnitude(), 0);
        return true;
      }
      break;
    }
    if (rig.ball->velocity().x < 0 && p.x < -distance) break;  // bounced back
    previous = p;
  }
  return false;
}

// Shots from above at a flipper that swings up; passing means the centre crossed the bar's
// middle plane between its pivot and its tip.
bool FlipperShot(Rig& rig, Result& result, float maxSpeed, bool kinematic) {
  // Put the flipper down with the ball out of the way: a kinematic body moved by its transform
  // travels there, pushing whatever is in its path.
  const math::Quaternion down = math::Quaternion::AngleAxis(kDown, {0, 0, 1});
  rig.Shoot({100, 100, 0}, math::Vector3::zero());
  rig.flipper->transform().SetPositionAndRotation(math::Vector3::zero(), down);
  rig.flipper->SetAngularVelocity(math::Vector3::zero());
  rig.flipper->SetVelocity(math::Vector3::zero());
  if (rig.hinge) rig.hinge->SetSpring({10000, 45, kDown});
  rig.Step(result);

  // Start somewhere above the bar, aim at a random point of it.
  const float along = rig.Uniform(0.2f, kFlipperLength - 0.1f);
  const float above = rig.Uniform(0.6f, 3.0f);
  const math::Vector3 start = down * math::Vector3(rig.Uniform(-0.5f, kFlipperLength + 0.5f), above, 0);
  const math::Vector3 aim = down * math::Vector3(along, 0, 0);
  const math::Vector3 direction = math::Quaternion::AngleAxis(rig.Uniform(-20, 20), {0, 0, 1}) * (aim - start).normalized();
  rig.Shoot(start, direction * rig.Uniform(10, maxSpeed));
  const int press = static_cast<int>(rig.Uniform(0, 6));

  float angle = kDown;
  math::Vector3 previous = math::Quaternion::Inverse(down) * start;
  for (int i = 0; i < kStepsPerShot; ++i) {
    if (i == press && rig.hinge) rig.hinge->SetSpring({10000, 45, kUp});
    if (i >= press && kinematic && angle < kUp) {
      angle = std::min(kUp, angle + 30 * 57.2958f * kStep);
      rig.flipper->MoveRotation(math::Quaternion::AngleAxis(angle, {0, 0, 1}));
    }
    rig.Step(result);
    const math::Quaternion pose = rig.flipper->transform().rotation();
    const math::Vector3 local = math::Quaternion::Inverse(pose) * rig.ball->transform().position();
    // The pivot stays put, so the ball's distance from it and its angle from the bar are
    // followed exactly between steps, even while the bar turns: passing through means the
    // angle changed sign (on the bar's side of the pivot) closer to the pivot than the tip.
    const float before = std::atan2(previous.y, previous.x), now = std::atan2(local.y, local.x);
    if (before > 0 && now <= 0 && before - now < 3.14159f) {
      const float t = before / (before - now);
      const float reach = previous.magnitude() + (local.magnitude() - previous.magnitude()) * t;
      if (reach < kFlipperLength) {
        Describe(result, i, rig.ball->velocity().magnitude(), rig.hinge ? rig.hinge->angle() : angle);
        return true;
      }
    }
    previous = local;
    if (local.magnitude() > kFlipperLength + 6) break;  // gone
  }
  return false;
}

}  // namespace

const char* Name(Target target) {
  switch (target) {
    case Target::Wall: return "wall";
    case Target::HingedFlipper: return "hinged flipper";
    case Target::KinematicFlipper: return "kinematic flipper";
  }
  return "";
}

Result Fire(Target target, int shots, std::uint32_t seed, float maxSpeed) {
  Rig rig(seed);
  if (target == Target::Wall) BuildWall();
  else BuildFlipper(rig, target == Target::KinematicFlipper);
  Result result;
  for (int i = 0; i < shots; ++i) {
    const bool passed = target == Target::Wall ? WallShot(rig, result, maxSpeed)
                                               : FlipperShot(rig, result, maxSpeed, target == Target::KinematicFlipper);
    ++result.shots;
    result.passed += passed;
  }
  return result;
}

}  // namespace tunnel
