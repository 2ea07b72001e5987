// The cost of one fixed physics step through our layer against the bare Bullet world stepping
// the same shapes (a table of 200 static colliders with 1, 16 and 128 balls), and the
// tunnelling shots in bulk.
//
// Run: bench_physics                            (all)
//      bench_physics --benchmark_filter=StepCost  (only the step costs and their ratios)

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <ctime>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/physics/physics.h"
#include "tunnel_rig.h"

namespace {

namespace engine = platform::engine;
namespace math = platform::math;
namespace physics = platform::physics;

// Seconds per step: 0.02 makes 50 steps a simulated second, so the warm-up covers one second and
// the 2000 timed steps cover forty.
constexpr float kStep = 0.02f;
constexpr float kBallRadius = 0.25f;
constexpr int kWarmUpSteps = 50;
constexpr int kTimedSteps = 2000;
// The tilt is in the gravity, not in the shapes: -30 along y drives the balls down the table while
// -12 along z holds them on the floor.
const math::Vector3 kGravity{0, -30, -12};

// ---- The table, described once and built twice ------------------------------------------------

enum class Kind { Box, Sphere, Capsule };

// Which sizes count depends on `kind`; the rest stay zero. Table() fills this by position in
// braces, so reordering the fields changes what its entries mean.
struct StaticShape {
  Kind kind;
  math::Vector3 position;
  float turn = 0;       // degrees about z
  math::Vector3 size;   // box
  float radius = 0;     // sphere, capsule
  float height = 0;     // capsule, along z
};

// A tilted table: the floor at z = 0 facing the ball, three walls, and 196 posts, bumpers and
// blocks; balls roll down -y and start again at the top.
std::vector<StaticShape> Table() {
  std::vector<StaticShape> shapes;
  // The floor is 1 thick and centred at z = -0.5, which puts its top at z = 0. The side walls, 1
  // wide at x = ±10.5, leave an inner width of 20. There is no wall at the bottom, where balls
  // leave the table.
  shapes.push_back({Kind::Box, {0, 0, -0.5f}, 0, {20, 42, 1}});
  shapes.push_back({Kind::Box, {-10.5f, 0, 0.5f}, 0, {1, 42, 2}});
  shapes.push_back({Kind::Box, {10.5f, 0, 0.5f}, 0, {1, 42, 2}});
  shapes.push_back({Kind::Box, {0, 21, 0.5f}, 0, {22, 1, 2}});
  // The fixed seed makes each call return the same table, so both builders get identical shapes
  // without sharing a list.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> x(-9.2f, 9.2f), y(-17, 17), turn(0, 90);
  // The four boxes above count towards the 200, so the loop adds 196 shapes and cycles through the
  // three kinds: 66 capsules, 65 spheres and 65 boxes.
  for (int i = 0; shapes.size() < 200; ++i) {
    const math::Vector3 at(x(random), y(random), 0.5f);
    switch (i % 3) {
      case 0: shapes.push_back({Kind::Capsule, at, 0, {}, 0.2f, 1.0f}); break;
      case 1: shapes.push_back({Kind::Sphere, at, 0, {}, 0.45f}); break;
      default: shapes.push_back({Kind::Box, at, turn(random), {0.8f, 0.3f, 1.0f}}); break;
    }
  }
  return shapes;
}

struct BallStart {
  math::Vector3 position;
  math::Vector3 velocity;
};

/// Where balls start and restart: near the top, in a fixed pseudo-random order.
class Dropper {
 public:
  // The height equals the radius, so a ball starts just touching the floor, and its velocity lies
  // in the plane of the table. Each call moves the random sequence on, so the nth call gives the
  // same start in both tables.
  BallStart Next() {
    std::uniform_real_distribution<float> x(-9, 9), y(14, 19), v(-3, 3);
    return {{x(random_), y(random_), kBallRadius}, {v(random_), v(random_), 0}};
  }

 private:
  // Each table owns a Dropper with this same seed. Sharing one would hand alternate starts to the
  // two worlds and make their loads differ.
  std::mt19937 random_{3};
};

// The floor ends at y = -21, so a ball is restarted 1.5 before it could roll off the edge.
constexpr float kBottom = -19.5f;

// Bullet's damping for a drag of `drag` per step of kStep, as the world converts it.
float Damping(float drag) { return 1.0f - std::pow(1.0f + drag * kStep, -1.0f / kStep); }

// ---- Our layer ------------------------------------------------------------------------------------

class OurTable {
 public:
  explicit OurTable(int balls) {
    world_.SetGravity(kGravity);
    for (const StaticShape& s : Table()) {
      engine::SceneObject* o = engine::SceneObject::Create("static");
      o->transform().SetPositionAndRotation(s.position, math::Quaternion::Euler(0, 0, s.turn));
      switch (s.kind) {
        case Kind::Box: o->AddComponent<physics::BoxCollider>()->SetSize(s.size); break;
        case Kind::Sphere: o->AddComponent<physics::SphereCollider>()->SetRadius(s.radius); break;
        case Kind::Capsule: {
          auto* c = o->AddComponent<physics::CapsuleCollider>();
          c->SetRadius(s.radius);
          c->SetHeight(s.height);
          // Axis 2 is z, so the posts stand upright on the floor, as btCapsuleShapeZ does in the
          // bare table.
          c->SetDirection(2);
          break;
        }
      }
    }
    for (int i = 0; i < balls; ++i) {
      const BallStart start = dropper_.Next();
      engine::SceneObject* o = engine::SceneObject::Create("ball");
      o->transform().SetPosition(start.position);
      auto* body = o->AddComponent<physics::Rigidbody>();
      o->AddComponent<physics::SphereCollider>()->SetRadius(kBallRadius);
      body->SetVelocity(start.velocity);
      balls_.push_back(body);
    }
  }

  void Step() {
    world_.Step(kStep);
    for (physics::Rigidbody* ball : balls_) {
      // A ball past the bottom starts again at the top with a new velocity, so the number of
      // moving balls stays constant however long the benchmark runs.
      if (ball->transform().position().y > kBottom) continue;
      const BallStart start = dropper_.Next();
      ball->transform().SetPosition(start.position);
      ball->SetVelocity(start.velocity);
    }
  }

 private:
  engine::Engine engine_{[] {
    engine::EngineOptions o;
    o.dataDirectory = std::filesystem::temp_directory_path() / "tablerun-physics-bench";
    return o;
  }()};
  // Taken from `engine_`, so it must be declared after it: members are initialised in declaration
  // order.
  physics::PhysicsWorld& world_ = engine_.GetService<physics::PhysicsWorld>();
  std::vector<physics::Rigidbody*> balls_;
  Dropper dropper_;
};

// ---- Bare Bullet, set up as our layer sets it up ---------------------------------------------------

class BareTable {
 public:
  explicit BareTable(int balls) {
    world_.setGravity(btVector3(kGravity.x, kGravity.y, kGravity.z));
    // By default Bullet recomputes the bounds of every object in each step. Turning that off
    // limits the work to active objects, so the 200 static colliders are not refreshed.
    world_.setForceUpdateAllAabbs(false);
    for (const StaticShape& s : Table()) {
      std::unique_ptr<btCollisionShape> shape;
      switch (s.kind) {
        case Kind::Box: {
          // Bullet takes half extents, while StaticShape holds full sizes.
          btVector3 half(s.size.x / 2, s.size.y / 2, s.size.z / 2);
          auto box = std::make_unique<btBoxShape>(half);
          // The margin is capped at half the smallest half extent so that it cannot swallow a thin
          // box. The small blocks have a half extent of 0.15, which allows 0.075, so they still
          // get 0.04.
          box->setMargin(std::min(0.04f, 0.5f * std::min({half.x(), half.y(), half.z()})));
          shape = std::move(box);
          break;
        }
        case Kind::Sphere: shape = std::make_unique<btSphereShape>(s.radius); break;
        // Bullet's capsule height leaves out the round caps: a total height of 1.0 with radius 0.2
        // becomes a middle part of 0.6.
        case Kind::Capsule: shape = std::make_unique<btCapsuleShapeZ>(s.radius, s.height - 2 * s.radius); break;
      }
      // Zero mass makes the body static. With no motion state, its pose comes from the start
      // transform set below.
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
      const math::Quaternion q = math::Quaternion::Euler(0, 0, s.turn);
      info.m_startWorldTransform = btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(s.position.x, s.position.y, s.position.z));
      // Bullet multiplies frictions: this gives the 0.6 our default material gives.
      info.m_friction = std::sqrt(0.6f);
      auto body = std::make_unique<btRigidBody>(info);
      world_.addRigidBody(body.get());
      // The world keeps only raw pointers, so these vectors own the shapes and bodies. Moving a
      // unique_ptr leaves the object where it is, so the pointers stay valid as the vectors grow.
      shapes_.push_back(std::move(shape));
      bodies_.push_back(std::move(body));
    }
    for (int i = 0; i < balls; ++i) {
      const BallStart start = dropper_.Next();
      btVector3 inertia;
      // All balls share one sphere shape. For mass 1 and radius 0.25 the inertia is 0.4 * 0.0625 =
      // 0.025 about each axis.
      ball_.calculateLocalInertia(1, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &ball_, inertia);
      info.m_startWorldTransform.setIdentity();
      info.m_startWorldTransform.setOrigin(btVector3(start.position.x, start.position.y, start.position.z));
      info.m_friction = std::sqrt(0.6f);
      info.m_linearDamping = 0;
      info.m_angularDamping = Damping(0.05f);
      auto body = std::make_unique<btRigidBody>(info);
      body->setLinearVelocity(btVector3(start.velocity.x, start.velocity.y, start.velocity.z));
      // Bullet sweeps a ball only when it moves more than this in one step: 0.125 in 0.02 s, or
      // 6.25 units a second. The swept sphere, of radius 0.2, is kept smaller than the ball.
      body->setCcdMotionThreshold(kBallRadius * 0.5f);
      body->setCcdSweptSphereRadius(kBallRadius * 0.8f);
      body->setSleepingThresholds(0.05f, 0.05f);
      world_.addRigidBody(body.get());
      balls_.push_back(body.get());
      bodies_.push_back(std::move(body));
    }
  }

  ~BareTable() {
    // The body vector is destroyed before the world, so the bodies must be taken out first or the
    // world would be left with dangling pointers.
    for (auto& body : bodies_) world_.removeRigidBody(body.get());
  }

  void Step() {
    // Zero sub-steps makes Bullet take exactly one step of the given length, with no time
    // accumulator and no interpolation.
    world_.stepSimulation(kStep, 0, kStep);
    for (btRigidBody* ball : balls_) {
      if (ball->getWorldTransform().getOrigin().y() > kBottom) continue;
      const BallStart start = dropper_.Next();
      btTransform t;
      t.setIdentity();
      t.setOrigin(btVector3(start.position.x, start.position.y, start.position.z));
      ball->setCenterOfMassTransform(t);
      ball->setInterpolationWorldTransform(t);
      ball->setLinearVelocity(btVector3(start.velocity.x, start.velocity.y, start.velocity.z));
      // Forces the ball awake, since a sleeping body would not be moved by its new velocity.
      ball->activate(true);
    }
  }

 private:
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  // Declared after the four objects it points to, so it is destroyed before them.
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
  btSphereShape ball_{kBallRadius};
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<btRigidBody*> balls_;
  Dropper dropper_;
};

// ---- Step costs -------------------------------------------------------------------------------------

struct Cost {
  double ours = 0, bare = 0;  // microseconds per step
};

std::map<int, Cost>& Costs() {
  // BM_StepCost fills this and main reads it after the run. A repeated run for the same ball count
  // overwrites its entry, and the map keeps the summary sorted by ball count.
  static std::map<int, Cost> costs;
  return costs;
}

// Processor time of this thread, in microseconds: other work on a busy machine does not count.
double ThreadMicroseconds() {
  // Work handed to other threads would not be counted either.
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// Both worlds run the same stretch of the same simulation, in alternating blocks of steps, so a
// busy machine slows both alike.
void BM_StepCost(benchmark::State& state) {
  constexpr int kBlock = 25;
  const int balls = static_cast<int>(state.range(0));
  OurTable ours(balls);
  BareTable bare(balls);
  // Lets the balls spread and the contacts build up before timing starts. Both worlds take the
  // same number of steps, so they stay at the same stage.
  for (int i = 0; i < kWarmUpSteps; ++i) {
    ours.Step();
    bare.Step();
  }
  double oursTime = 0, bareTime = 0;
  int steps = 0;
  for (auto _ : state) {
    double t = ThreadMicroseconds();
    for (int i = 0; i < kBlock; ++i) ours.Step();
    // One reading ends our block and starts the bare one, so no time falls between the two.
    const double middle = ThreadMicroseconds();
    for (int i = 0; i < kBlock; ++i) bare.Step();
    const double end = ThreadMicroseconds();
    oursTime += middle - t;
    bareTime += end - middle;
    steps += kBlock;
    // The reported time is that of our layer alone, in seconds per step; the bare cost appears
    // only in the counters.
    state.SetIterationTime((middle - t) * 1e-6 / kBlock);
  }
  Cost& cost = Costs()[balls];
  cost.ours = oursTime / steps;
  cost.bare = bareTime / steps;
  state.counters["balls"] = balls;
  state.counters["ours_us"] = cost.ours;
  state.counters["bare_us"] = cost.bare;
  state.counters["ratio"] = cost.ours / cost.bare;
  state.SetLabel("time = one fixed step through our layer");
}
// The 25 must equal kBlock: 80 iterations of 25 steps make the 2000 timed steps. SetIterationTime
// counts only with UseManualTime.
BENCHMARK(BM_StepCost)->Arg(1)->Arg(16)->Arg(128)->Iterations(kTimedSteps / 25)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- Tunnelling in bulk ------------------------------------------------------------------------------

void BM_TunnellingShots(benchmark::State& state) {
  const int shots = static_cast<int>(state.range(0));
  int passed = 0, maxSubsteps = 0;
  for (auto _ : state) {
    passed = maxSubsteps = 0;
    const tunnel::Target targets[] = {tunnel::Target::Wall, tunnel::Target::HingedFlipper, tunnel::Target::KinematicFlipper};
    for (int i = 0; i < 3; ++i) {
      // The remainder goes to the first targets: 100000 shots split into 33334, 33333 and 33333,
      // so the shares add up to `shots`.
      const int share = shots / 3 + (i < shots % 3 ? 1 : 0);
      const tunnel::Result r = tunnel::Fire(targets[i], share, 1000u + static_cast<unsigned>(i));
      std::printf("tunnelling: %d of %d shots passed through the %s (at most %d sub-steps a step)\n", r.passed, r.shots,
                  tunnel::Name(targets[i]), r.maxSubsteps);
      for (const auto& e : r.examples) std::printf("  %s\n", e.c_str());
      passed += r.passed;
      maxSubsteps = std::max(maxSubsteps, r.maxSubsteps);
    }
  }
  std::printf("tunnelling: %d of %d shots passed through\n", passed, shots);
  state.counters["shots"] = shots;
  state.counters["passed"] = passed;
  state.counters["maxSubsteps"] = maxSubsteps;
}
BENCHMARK(BM_TunnellingShots)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Prints nothing when a filter left the step costs out. A ratio of 1.3 or more is only marked in
  // the text; the exit code stays 0.
  for (const auto& [balls, cost] : Costs())
    std::printf("physics step, %3d balls on 200 static colliders: our layer %8.1f us, bare Bullet %8.1f us, ratio %.2f%s\n",
                balls, cost.ours, cost.bare, cost.ours / cost.bare, cost.ours / cost.bare < 1.3 ? "" : "  (over 1.3)");
  return 0;
}
