// Portals in a small level scene: the level's set-up links them, the scene's ball is carried
// from one portal of a pair to the other, and the pair stays locked while it is busy.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/level/ball/ball.h"
#include "core/level/boosters/clone_booster.h"
#include "core/level/controller/level_behaviour.h"
#include "core/obstacles/portals/portal_obstacles.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/tasks/task.h"
#include "support/game_fixture.h"
#include "support/level_scene.h"

namespace portals_test {
namespace {

namespace engine = platform::engine;
namespace math = platform::math;
namespace physics = platform::physics;
namespace rx = platform::rx;
using game::level::LevelBehaviour;
using game::level::PlayerBehaviour;
using game::obstacles::CollisionWrapper;
using game::obstacles::DelayedWithImpulsePortalObstacle;
using game::obstacles::DelayedWithSectorPortalObstacle;
using game::obstacles::MultipleCollision;
using game::obstacles::PortalCollisionObstacle;
using platform::json::Json;
using platform::math::Vector3;

// Tag written on exit portals; the others get "Untagged". The linking cases differ in this tag, in
// order and in parent.
constexpr const char* kExit = "PortalExit";

/// A clone booster whose copies the test announces.
class TestCloneBooster final : public game::level::CloneBooster {
 public:
  // Sends the list on the base class's stream, so what listens to the booster hears of new balls
  // without a real cloning run.
  void Announce(const std::vector<PlayerBehaviour*>& clones) { clonesCreated.OnNext(clones); }
};

/// One portal object of the scene.
struct PortalLayout {
  // Must be unique within a level, because both the object lookup and the recorded streams go by
  // this name.
  std::string name;
  Vector3 position;
  bool exit = false;
  std::string parent = "Portals";  ///< a root object made on demand; empty: a root itself
  std::string type = "PortalCollisionObstacle";
  // Values for the portal component as the scene would hold them; Level adds a `collisionType`
  // when this has none.
  Json fields = Json::object();
  Vector3 size{1, 1, 1};
};

// Measures straight-line distance, not each component, and a distance equal to the tolerance still
// passes.
bool Near(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) { return (a - b).magnitude() <= tolerance; }

std::string Str(const Vector3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

/// What one portal published.
struct Records {
  // `steps` comes from MultipleStream, `raw` counts DetectCollision and `own` counts
  // CollisionStream. Keeping the last two apart shows where a contact was filtered.
  std::vector<MultipleCollision> steps;
  int raw = 0;
  int own = 0;
};

class PortalTest : public game_test::GameTest {
 protected:
  void SetUp() override {
    StartGame({});
    // The score is reached through a static accessor and outlives a single game, so each test
    // starts it from zero.
    PlayerBehaviour::SharedScore().SetValue(0);
  }

  void TearDown() override {
    // The subscribed lambdas write into `records_`, so they are ended before the records are
    // cleared.
    for (auto& subscription : subscriptions_) subscription.Dispose();
    subscriptions_.clear();
    records_.clear();
    // The time scale is engine-wide state; a changed value would leak into the next test.
    engine::Time::SetTimeScale(1);
    GameTest::TearDown();
  }

  /// Loads a level with the scene's one ball at `ballPosition` and the given portals, and sets
  /// it up (which links the portals).
  LevelBehaviour* Level(const std::vector<PortalLayout>& portals, const Vector3& ballPosition = {0, -3, 0}) {
    game_test::LevelLayout layout;
    // Ball() finds this object by the name "Player", so the two must stay in step.
    layout.balls = {game_test::BallLayout{"Player", ballPosition}};
    Json document = game_test::SceneDocument(layout);
    // Portals and their parents draw ids from this one counter, so no two of them share an id.
    int id = 1000;
    std::vector<std::string> parents;
    std::vector<Json> parentObjects;
    for (const PortalLayout& portal : portals) {
      Json fields = portal.fields;
      // A layout that names its own kinds keeps them; the others get 2.
      if (!fields.contains("collisionType")) fields["collisionType"] = 2;
      Json object = {{"id", id++},
                     {"name", portal.name},
                     {"tag", portal.exit ? kExit : "Untagged"},
                     {"layer", 15},
                     {"transform", {{"position", game_test::Vec(portal.position)}}},
                     {"components", Json::array({{{"type", "BoxCollider"},
                                                  {"fields", {{"isTrigger", true}, {"size", game_test::Vec(portal.size)}}}},
                                                 {{"type", portal.type}, {"fields", fields}}})}};
      // A portal with an empty parent name goes straight to the scene's root list and skips the
      // grouping below.
      if (portal.parent.empty()) {
        document["objects"].push_back(object);
        continue;
      }
      // Looks the parent up by name in order of first use. `parents` and `parentObjects` grow
      // together, so one index serves both.
      std::size_t index = 0;
      while (index < parents.size() && parents[index] != portal.parent) ++index;
      // The search ran off the end, so this is the first portal under that name and its parent
      // object is made now.
      if (index == parents.size()) {
        parents.push_back(portal.parent);
        parentObjects.push_back({{"id", id++}, {"name", portal.parent}, {"children", Json::array()}});
      }
      // Children keep the order of the caller's list. Linking depends on sibling order, so sorting
      // or regrouping here would change which exits get picked.
      parentObjects[index]["children"].push_back(object);
    }
    // Parents are added only after all children are in place, since the JSON is copied here and
    // later additions would not reach the document.
    for (Json& parent : parentObjects) document["objects"].push_back(parent);

    auto& scenes = engine::SceneManager::Instance();
    scenes.CreateScene("Core");
    // The level is loaded beside the "Core" scene, not in its place, and then made active.
    engine::Scene* scene = scenes.LoadSceneFromJson(document, "Level", engine::LoadSceneMode::Additive);
    scenes.SetActiveScene(scene);
    level_ = engine::FindObjectOfType<LevelBehaviour>();
    booster_ = std::make_shared<TestCloneBooster>();
    // Set-up is asynchronous and needs running frames to finish. The portals are linked once it
    // has completed.
    platform::tasks::Task<> init = level_->Init(std::nullopt, booster_, game::meta::LevelType::Simple);
    // The limit of 30 frames makes a set-up that hangs fail on the next check instead of blocking
    // the whole run.
    for (int i = 0; i < 30 && !init.IsCompleted(); ++i) Frames(1);
    EXPECT_TRUE(init.IsCompletedSuccessfully());
    // Watching starts after set-up, so the records hold only what happens during the test itself.
    for (const PortalLayout& portal : portals) Watch(portal.name);
    return level_;
  }

  template <class T = PortalCollisionObstacle>
  static T* Portal(const std::string& name) {
    // A missing object and a missing component both give null, so callers that cannot be sure
    // check the result.
    engine::SceneObject* object = engine::FindObject(name);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
  }
  static PlayerBehaviour* Ball() {
    engine::SceneObject* object = engine::FindObject("Player");
    return object != nullptr ? object->GetComponent<PlayerBehaviour>() : nullptr;
  }
  // `at` throws for a name that was not in the layout, where the index operator would quietly
  // return empty records.
  const Records& Seen(const std::string& name) { return records_.at(name); }

  /// Puts the ball into a portal's volume; the next physics step reports the contact.
  void Enter(PlayerBehaviour& ball, const std::string& portal) {
    // The ball is placed at the portal's exact centre, depth included; a test that needs another
    // depth sets the position itself.
    ball.transform().SetPosition(Portal(portal)->transform().position());
    Frames(2);
  }
  /// Runs frames until `done` or `seconds` of game time have passed.
  bool RunUntil(const std::function<bool()>& done, float seconds = 5) {
    // The deadline is in game time, not wall time, so a slow machine does not shorten the wait.
    const float until = engine::Time::timeSinceLevelLoad() + seconds;
    while (!done() && engine::Time::timeSinceLevelLoad() < until) Frames(1);
    // The condition is asked once more, so one met by the very last frame still counts. `done`
    // must therefore be harmless to call repeatedly.
    return done();
  }

  TestCloneBooster& booster() { return *booster_; }

 private:
  // Returns void because ASSERT_NE leaves the function with a bare return.
  void Watch(const std::string& name) {
    PortalCollisionObstacle* portal = Portal(name);
    ASSERT_NE(portal, nullptr) << name;
    // References to std::map elements stay valid while others are inserted, so the lambdas can
    // keep this one as more portals are watched.
    Records& seen = records_[name];
    // Stores each step and not just a number, because tests check both the order and the content
    // of what a portal publishes.
    subscriptions_.push_back(portal->MultipleStream().Subscribe([&seen](const MultipleCollision& step) { seen.steps.push_back(step); }));
    subscriptions_.push_back(portal->DetectCollision().Subscribe([&seen](const CollisionWrapper&) { ++seen.raw; }));
    subscriptions_.push_back(portal->CollisionStream().Subscribe([&seen](const CollisionWrapper&) { ++seen.own; }));
  }

  LevelBehaviour* level_ = nullptr;
  std::shared_ptr<TestCloneBooster> booster_;
  std::map<std::string, Records> records_;
  std::vector<rx::Disposable> subscriptions_;
};

// ---- Linking ------------------------------------------------------------------------------------

struct LinkCase {
  std::string label;
  // The list order matters: it becomes the sibling order that linking walks through.
  std::vector<PortalLayout> portals;
  /// (portal, expected linked portal or "" for none)
  std::vector<std::pair<std::string, std::string>> links;
};

TEST_F(PortalTest, EntryPortalsLinkToLaterFreeExitsUnderTheSameParent) {
  const std::vector<LinkCase> cases = {
      {"two entries take one exit each, in order",
       {{"E1", {-3, 0, 0}}, {"E2", {-3, 2, 0}}, {"X1", {3, 0, 0}, true}, {"X2", {3, 2, 0}, true}},
       {{"E1", "X1"}, {"X1", "E1"}, {"E2", "X2"}, {"X2", "E2"}}},
      {"interleaved",
       {{"E1", {-3, 0, 0}}, {"X1", {3, 0, 0}, true}, {"E2", {-3, 2, 0}}, {"X2", {3, 2, 0}, true}},
       {{"E1", "X1"}, {"E2", "X2"}}},
      {"an exit before its entry is never picked",
       {{"X0", {3, 0, 0}, true}, {"E1", {-3, 0, 0}}},
       {{"E1", ""}, {"X0", ""}}},
      {"an exit under another parent is never picked",
       {{"E1", {-3, 0, 0}}, {"X1", {3, 0, 0}, true, "Other"}},
       {{"E1", ""}, {"X1", ""}}},
      {"the second entry finds the only exit taken",
       {{"E1", {-3, 0, 0}}, {"E2", {-3, 2, 0}}, {"X1", {3, 0, 0}, true}},
       {{"E1", "X1"}, {"E2", ""}}},
  };
  // In the last case E1 passes over E2, which is no exit, and takes X1; E2 then finds X1 taken and
  // stays unlinked, so its expected name is "".
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.label);
    // GoogleTest has already run SetUp for the whole test, so each case first closes the running
    // game and then opens a fresh one.
    TearDown();
    SetUp();
    Level(c.portals);
    for (const auto& [name, expected] : c.links) {
      PortalCollisionObstacle* portal = Portal(name);
      ASSERT_NE(portal, nullptr);
      PortalCollisionObstacle* linked = portal->Portal();
      // An absent link is turned into an empty string, the same form the table uses for "none".
      EXPECT_EQ(linked != nullptr ? linked->gameObject().name() : std::string(), expected) << name;
      EXPECT_EQ(portal->IsLinked(), !expected.empty()) << name;
      // A portal with no partner must also report that it takes no contacts, which is what keeps a
      // ball from vanishing into it.
      EXPECT_EQ(portal->HasCollision(), !expected.empty()) << name;
    }
  }
}

TEST_F(PortalTest, UnlinkedPortalTakesNoBall) {
  // The exit comes before the entry in the list, so by the linking rule neither gets a partner.
  Level({{"X0", {3, 0, 0}, true}, {"E1", {-3, 0, 0}}});
  PlayerBehaviour* ball = Ball();
  Enter(*ball, "E1");
  // A working portal shrinks the ball within 0.4 s, so 1.5 s is long enough for a wrongly started
  // carry to show.
  Seconds(1.5f);
  // The contact is stopped before the raw stream, not merely ignored by the portal's own handler.
  EXPECT_EQ(Seen("E1").raw, 0);
  EXPECT_TRUE(Seen("E1").steps.empty());
  EXPECT_TRUE(Near(ball->transform().position(), Portal("E1")->transform().position()));
  EXPECT_FALSE(ball->Rigidbody()->isKinematic());
}

// ---- Carrying -----------------------------------------------------------------------------------

TEST_F(PortalTest, BallComesOutAtTheOtherPortalOfThePairBothWays) {
  struct Case {
    std::string enter;
    std::string other;
  };
  // The layout is the same both times and only the portal entered changes, so the exit must work
  // as an entrance too.
  for (const Case& c : std::vector<Case>{{"Entry", "Exit"}, {"Exit", "Entry"}}) {
    SCOPED_TRACE("into " + c.enter);
    TearDown();
    SetUp();
    // With this off the ball comes out at the other portal's own depth, which the full position
    // checks below need: the two portals differ by 0.5 in z.
    const Json fields = {{"canMoveByZ", false}};
    Level({{"Entry", {-3, 0, 0}, false, "Portals", "PortalCollisionObstacle", fields},
           {"Exit", {3, 2, 0.5f}, true, "Portals", "PortalCollisionObstacle", fields}});
    PlayerBehaviour* ball = Ball();
    // A scale other than 1 tells a ball that gets its own size back from one that is simply reset
    // to 1.
    ball->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
    Enter(*ball, c.enter);
    // Both hold right after the contact: the pair is taken and physics no longer moves the ball.
    EXPECT_TRUE(Portal(c.enter)->IsLock());
    EXPECT_TRUE(ball->Rigidbody()->isKinematic());
    // Drawn in: shrunk to nothing, then waiting hidden at the other portal.
    Seconds(0.4f);
    EXPECT_TRUE(Near(ball->transform().localScale(), Vector3::zero())) << Str(ball->transform().localScale());
    // The ball is already at the far portal while still shrunk, so only the wait and the release
    // remain.
    EXPECT_TRUE(Near(ball->transform().position(), Portal(c.other)->transform().position(), 1e-2f));

    // The other portal publishes its step when the ball comes out, which makes it the signal to
    // wait for.
    ASSERT_TRUE(RunUntil([&] { return Seen(c.other).steps.size() == 1; }, 3));
    Frames(1);
    const Vector3 exitPosition = Portal(c.other)->transform().position();
    EXPECT_TRUE(Near(ball->transform().position(), exitPosition, 1e-2f)) << Str(ball->transform().position());
    EXPECT_TRUE(Near(ball->transform().localScale(), {1.5f, 1.5f, 1.5f}));
    EXPECT_FALSE(ball->Rigidbody()->isKinematic());
    EXPECT_TRUE(ball->Rigidbody()->detectCollisions());

    ASSERT_EQ(Seen(c.enter).steps.size(), 1u);
    // The portal entered publishes step 0 with false and the other one step 1 with true, whichever
    // of them carries the exit tag.
    EXPECT_EQ(Seen(c.enter).steps[0], MultipleCollision(0, false));
    ASSERT_EQ(Seen(c.other).steps.size(), 1u);
    EXPECT_EQ(Seen(c.other).steps[0], MultipleCollision(1, true));
  }
}

TEST_F(PortalTest, CanMoveByZChoosesTheDepthTheBallComesOutAt) {
  struct Case {
    bool canMoveByZ;
    float expectedZ;
  };
  // The two depths are 1.2 apart, far beyond the tolerance, so the result shows clearly which one
  // was used.
  const float ballZ = 0.3f;
  const float exitZ = 1.5f;
  for (const Case& c : std::vector<Case>{{true, ballZ}, {false, exitZ}}) {
    SCOPED_TRACE(c.canMoveByZ ? "canMoveByZ on" : "canMoveByZ off");
    TearDown();
    SetUp();
    // The exit's box is 3 deep around z = 1.5 and spans 0 to 3, so a ball coming out at 0.3 still
    // lies within it. Only the entry sets `canMoveByZ`, so the portal entered decides the depth.
    Level({{"Entry", {-3, 0, 0}, false, "Portals", "PortalCollisionObstacle", {{"canMoveByZ", c.canMoveByZ}}},
           {"Exit", {3, 2, exitZ}, true, "Portals", "PortalCollisionObstacle", Json::object(), {1, 1, 3}}});
    PlayerBehaviour* ball = Ball();
    // Enter would put the ball at the portal's centre, z = 0. Here it needs its own depth, and 0.3
    // still lies inside the entry's box.
    ball->transform().SetPosition({-3, 0, ballZ});
    Frames(2);
    ASSERT_TRUE(RunUntil([&] { return Seen("Exit").steps.size() == 1; }, 3));
    const Vector3 out = ball->transform().position();
    EXPECT_NEAR(out.z, c.expectedZ, 1e-3f);
    EXPECT_NEAR(out.x, 3, 1e-3f);
    EXPECT_NEAR(out.y, 2, 1e-3f);
  }
}

TEST_F(PortalTest, TakeAllPlayersCarriesEveryRealBallAndLeavesClonesBehind) {
  Level({{"Entry", {-3, 0, 0}, false, "Portals", "PortalCollisionObstacle", {{"takeAllPlayers", true}, {"canMoveByZ", false}}},
         {"Exit", {3, 2, 0}, true}});
  PlayerBehaviour* ball = Ball();
  // Both copies are made before the carry starts, so they begin at full size and unfrozen.
  PlayerBehaviour* real = engine::Instantiate(*ball);
  PlayerBehaviour* clone = engine::Instantiate(*ball);
  // Distinct names keep lookups by name, such as Ball(), on the original.
  real->gameObject().SetName("Real");
  clone->gameObject().SetName("Clone");
  real->transform().SetPosition({0, -4, 0});
  // The second real ball gets a size of its own, so the test can see that each ball is restored to
  // its own scale and not to the first one's.
  real->transform().SetLocalScale({2, 2, 2});
  clone->transform().SetPosition({4, -4, 0});
  clone->SetIsClone(true);
  // Both copies are announced in the same way; only the clone flag tells the portal which of them
  // to leave alone.
  booster().Announce({real, clone});
  Frames(1);

  Enter(*ball, "Entry");
  Seconds(0.5f);
  // The companion is frozen and carried with the ball; the clone is not touched.
  EXPECT_TRUE(real->Rigidbody()->isKinematic());
  // The clone must stay under physics even though the portal is set to take all players.
  EXPECT_FALSE(clone->Rigidbody()->isKinematic());

  ASSERT_TRUE(RunUntil([&] { return Seen("Exit").steps.size() == 1; }, 3));
  // The exit's step does not promise that the second ball is back to full size, so that is awaited
  // separately.
  ASSERT_TRUE(RunUntil([&] { return Near(real->transform().localScale(), {2, 2, 2}); }, 2));
  Frames(1);
  const Vector3 aim = Portal("Exit")->transform().position();
  // Both come out at the same point; once released, the two spheres push each other apart a little.
  EXPECT_TRUE(Near(ball->transform().position(), aim, 0.5f)) << Str(ball->transform().position());
  EXPECT_TRUE(Near(real->transform().position(), aim, 0.5f)) << Str(real->transform().position());
  EXPECT_TRUE(Near(ball->transform().localScale(), {1, 1, 1}));
  EXPECT_TRUE(Near(clone->transform().position(), {4, -4, 0}, 1e-2f)) << Str(clone->transform().position());
  EXPECT_TRUE(Near(clone->transform().localScale(), {1, 1, 1}));
  EXPECT_FALSE(real->Rigidbody()->isKinematic());
}

// ---- Locks --------------------------------------------------------------------------------------

TEST_F(PortalTest, BasePortalStaysLockedUntilABodyLeavesTheExitVolume) {
  Level({{"Entry", {-3, 0, 0}, false, "Portals", "PortalCollisionObstacle", {{"delay", 1.0}}}, {"Exit", {3, 2, 0}, true}});
  PlayerBehaviour* ball = Ball();
  Enter(*ball, "Entry");
  ASSERT_TRUE(RunUntil([&] { return Seen("Exit").steps.size() == 1; }, 3));
  // Out, released, lying still inside the exit's volume: well past the delay the pair is busy.
  Seconds(3);
  // The time delay alone does not free the pair: after 3 s, against a delay of 1, the entry is
  // still locked and the exit takes no contacts.
  EXPECT_TRUE(Portal("Entry")->IsLock());
  EXPECT_FALSE(Portal("Exit")->HasCollision());

  // Moving the ball away produces the exit volume's leave event, which this kind of portal waits
  // for before unlocking.
  ball->transform().SetPosition({0, -3, 0});
  ASSERT_TRUE(RunUntil([&] { return !Portal("Entry")->IsLock(); }, 1));
  EXPECT_TRUE(Portal("Exit")->HasCollision());
  EXPECT_FALSE(ball->Rigidbody()->isKinematic());

  // The pair works again, this time from the exit.
  Enter(*ball, "Exit");
  EXPECT_TRUE(Portal("Exit")->IsLock());
  ASSERT_EQ(Seen("Exit").steps.size(), 2u);
  // Place 0 holds the step from the first arrival. This second one starts a new carry, so it is
  // numbered 0 again and has false.
  EXPECT_EQ(Seen("Exit").steps[1], MultipleCollision(0, false));
}

TEST_F(PortalTest, BusyPairIgnoresFurtherContacts) {
  struct Case {
    std::string type;
    int expectedRawAtEntry;  ///< contacts on the raw stream of the carrying portal
    int expectedOwnAtEntry;  ///< contacts on the stream its observers get
  };
  const std::vector<Case> cases = {
      // The base publishes raw before the portal's own check; observers get the raw stream.
      {"PortalCollisionObstacle", 2, 2},
      // A delayed portal's observers see only the contact that started the carry.
      {"DelayedWithImpulsePortalObstacle", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    TearDown();
    SetUp();
    Level({{"Entry", {-3, 0, 0}, false, "Portals", c.type, {{"delay", 1.0}}}, {"Exit", {3, 2, 0}, true, "Portals", c.type}});
    PlayerBehaviour* ball = Ball();
    Enter(*ball, "Entry");
    // The pair must be busy before the second ball appears, or that ball could start a carry of
    // its own.
    ASSERT_TRUE(Portal("Entry")->IsLock());

    // A second ball reaches the carrying portal, and then the other portal of the pair.
    PlayerBehaviour* second = engine::Instantiate(*ball);
    second->gameObject().SetName("Second");
    // The copy is taken in the middle of a carry, so the first ball's shrinking size is copied
    // along and has to be undone.
    second->transform().SetLocalScale({1, 1, 1});
    // The first ball is frozen while it is carried, so its copy is released by hand before it can
    // act as a free ball.
    second->Freeze(false);
    second->transform().SetPosition({-3, 0, 0});
    Frames(2);
    second->transform().SetPosition({3, 2, 0});
    Frames(2);

    // Two raw contacts are the first ball's and the second ball's. The base portal passes both to
    // its observers, while the delayed one passes only the first, giving 1.
    EXPECT_EQ(Seen("Entry").raw, c.expectedRawAtEntry);
    EXPECT_EQ(Seen("Entry").own, c.expectedOwnAtEntry);
    // The other portal of a busy pair drops the contact before its raw stream, unlike the carrying
    // portal, which still publishes it there.
    EXPECT_EQ(Seen("Exit").raw, 0);
    EXPECT_EQ(Seen("Exit").own, 0);
    ASSERT_EQ(Seen("Entry").steps.size(), 1u);
    EXPECT_TRUE(Seen("Exit").steps.empty());
    // The second ball passes through both portals without being frozen or shrunk.
    EXPECT_FALSE(second->Rigidbody()->isKinematic());
    EXPECT_TRUE(Near(second->transform().localScale(), {1, 1, 1}));
  }
}

// ---- Delayed portals ----------------------------------------------------------------------------

TEST_F(PortalTest, SectorPortalWithEqualVectorsPushesLikeTheImpulsePortal) {
  struct Case {
    game::utils::Axis axis;
    Vector3 impulse;
    float force;
    Vector3 rotation;
  };
  const std::vector<Case> cases = {
      {game::utils::Axis::None, {1, 2, 0}, 3, {0, 0, 0}},
      {game::utils::Axis::Y, {0, 0, 0}, 5, {0, 0, 90}},
      {game::utils::Axis::X, {0.5f, -1, 0.25f}, 2, {0, 0, 45}},
      {game::utils::Axis::Z, {-1, 0, 0}, 0.5f, {30, 0, 0}},
  };
  // Both portal kinds sit on one object and so share its rotation; any difference in direction
  // must come from their own code.
  auto* object = engine::SceneObject::Create("Portals");
  auto* impulse = object->AddComponent<DelayedWithImpulsePortalObstacle>();
  auto* sector = object->AddComponent<DelayedWithSectorPortalObstacle>();
  // A fixed seed gives the same draws on every run, so a failure can be repeated.
  platform::math::Random::InitState(7);
  for (const Case& c : cases) {
    object->transform().SetEulerAngles(c.rotation);
    impulse->axis = sector->axis = c.axis;
    // With both of the sector's vectors equal its range shrinks to a single point, so a random
    // draw has nothing left to vary.
    impulse->impulse = sector->impulse = sector->secondImpulse = c.impulse;
    impulse->force = sector->force = c.force;
    const Vector3 expected = impulse->GetPortalDirection();
    // Rules out two portals that agree only because both return zero. In the Y case the impulse is
    // zero, so the direction has to come from the axis.
    EXPECT_GT(expected.magnitude(), 0.1f);
    for (int draw = 0; draw < 5; ++draw) {
      const Vector3 got = sector->GetPortalDirection();
      EXPECT_TRUE(Near(got, expected, 1e-5f)) << Str(got) << " vs " << Str(expected);
    }
    EXPECT_TRUE(Near(sector->GetStartDirection(), expected, 1e-5f));
    EXPECT_TRUE(Near(sector->GetEndDirection(), expected, 1e-5f));
  }
  // With different vectors every draw lies between the two ends, component by component.
  sector->axis = game::utils::Axis::None;
  // The bounds are each vector times the force of 2: x runs from -2 to 2, y stays 0 and z runs
  // from 4 to 8.
  sector->impulse = {-1, 0, 2};
  sector->secondImpulse = {1, 0, 4};
  sector->force = 2;
  bool varied = false;
  const Vector3 first = sector->GetPortalDirection();
  for (int draw = 0; draw < 20; ++draw) {
    const Vector3 got = sector->GetPortalDirection();
    EXPECT_GE(got.x, -2);
    EXPECT_LE(got.x, 2);
    // The object still has the last case's tilt of 30 degrees about x. A zero y shows that without
    // an axis the vector is not turned with the object.
    EXPECT_NEAR(got.y, 0, 1e-6f);
    EXPECT_GE(got.z, 4);
    EXPECT_LE(got.z, 8);
    // Stays true once any draw differs from the first, so a portal that returned one fixed vector
    // inside the bounds would still fail.
    varied = varied || !Near(got, first, 1e-4f);
  }
  EXPECT_TRUE(varied);
}

TEST_F(PortalTest, DelayedPortalHidesTheBallThenItsPushMovesItBeforeTheReleaseStopsIt) {
  struct Case {
    float force;
    float expectedTravel;  ///< along x, from the exit's centre, once the pair is free again
  };
  // An impulse of 10 on the ball of mass 1, for the 0.1 s before the release zeroes its velocity:
  // about one unit.
  const std::vector<Case> cases = {{0, 0}, {10, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("force " + std::to_string(c.force));
    TearDown();
    SetUp();
    const Json fields = {{"delay", 0.5},        {"axis", 0},           {"force", c.force}, {"forceMode", 2},
                         {"delayAfterExit", 0.1}, {"canMoveByZ", false}, {"delayToExit", 0.8}};
    // The exit's box is 4 wide and spans x from 1 to 5, so a ball pushed from 3 to 4 never leaves
    // it. The unlock awaited below therefore comes from the delays and not from a leave event.
    Level({{"Entry", {-3, 0, 0}, false, "Portals", "DelayedWithImpulsePortalObstacle", fields},
           {"Exit", {3, 2, 0}, true, "Portals", "DelayedWithImpulsePortalObstacle", fields, {4, 1, 1}}});
    auto* entry = Portal<DelayedWithImpulsePortalObstacle>("Entry");
    ASSERT_NE(entry, nullptr);
    // The scene asks for 0.8, yet the portal holds 0 after the level's set-up, so this value adds
    // nothing to the timing here.
    EXPECT_FLOAT_EQ(entry->delayToExit, 0.0f);
    PlayerBehaviour* ball = Ball();
    Enter(*ball, "Entry");
    // Hidden for the delay after being drawn in.
    Seconds(0.5f);
    EXPECT_TRUE(Near(ball->transform().localScale(), Vector3::zero()));
    // Being drawn in comes before the 0.5 s delay, so at this moment the ball cannot have come out
    // yet.
    EXPECT_TRUE(Seen("Exit").steps.empty());
    ASSERT_TRUE(RunUntil([&] { return Seen("Exit").steps.size() == 1; }, 2));
    // The unlock marks the end of the short flight; measuring earlier would catch the ball while
    // it is still moving.
    ASSERT_TRUE(RunUntil([&] { return !entry->IsLock(); }, 1));
    Frames(1);
    const Vector3 velocity = ball->Rigidbody()->velocity();
    const Vector3 travel = ball->transform().position() - Portal("Exit")->transform().position();
    // Speed 10 for 0.1 s gives 1 unit, and force 0 gives 0. The tolerance of 0.2 covers flight
    // time that ends on whole physics steps.
    EXPECT_NEAR(travel.x, c.expectedTravel, 0.2f) << Str(travel);
    EXPECT_NEAR(travel.y, 0, 1e-2f);
    // With no gravity or drag to rely on, a speed near zero shows that the release itself stopped
    // the ball.
    EXPECT_LT(velocity.magnitude(), 1e-3f) << Str(velocity);
    EXPECT_TRUE(Near(ball->transform().localScale(), {1, 1, 1}));
  }
}

}  // namespace
}  // namespace portals_test
