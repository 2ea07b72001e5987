// The level controller's rooms and camera: which room holds a point, the camera following the
// selected ball from room to room, lost and stuck balls put back, and completion.

#include <string>
#include <vector>

#include "controller_fixture.h"
#include "platform/math/quaternion.h"

namespace controller_test {
namespace {

using platform::math::Quaternion;
using platform::math::Vector2;

// ---- Which room holds a point ------------------------------------------------------------------

struct PointCase {
  // Becomes the suffix of the generated test's name, so it must be unique in the list and hold
  // only letters, digits or underscores.
  const char* name;
  Vector2 point;
  bool inside;
};

class RoomPointTest : public ControllerTest, public ::testing::WithParamInterface<PointCase> {};

// A room at (10, 5) whose box is 4 wide and 6 high with its centre moved 1 to the right: it spans
// x 9..13 and y 2..8. Its turn about z is not considered.
TEST_P(RoomPointTest, TheRoomsBoxInXAndYDecidesEdgesIncluded) {
  // The room's own z of 3 plays no part, because the points carry only x and y.
  LevelLayout layout;
  layout.rooms = {{"Room0", {10, 5, 3}, {4, 6, 2}, {1, 0, 0}}};
  Load(layout);
  RoomBehaviour* room = Room("Room0");
  // A fatal check, since the room is dereferenced below to turn it.
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(LevelBehaviour::IsObjectInRoom(room, GetParam().point), GetParam().inside);
  // A box that really turned by 90 degrees would have its centre at (10, 6) and span x 7..13 and y
  // 4..8. BottomEdge at (12, 2) would then fall outside and x 8.99 would fall inside, so those two
  // rows show that the turn is ignored.
  room->transform().SetRotation(Quaternion::Euler(0, 0, 90));
  EXPECT_EQ(LevelBehaviour::IsObjectInRoom(room, GetParam().point), GetParam().inside);
}

// The edges come from position plus centre plus or minus half the size: 10 + 1 + 2 = 13 on the
// right, 10 + 1 - 2 = 9 on the left and 5 + 3 = 8 at the top. If the moved centre were ignored, x
// would span 8..12, and both RightEdge and the 8.99 row would give the opposite answer.
INSTANTIATE_TEST_SUITE_P(Points, RoomPointTest,
                         ::testing::Values(PointCase{"Centre", {11, 5}, true}, PointCase{"RightEdge", {13, 5}, true},
                                           PointCase{"PastTheRightEdge", {13.01f, 5}, false},
                                           PointCase{"TopLeftCorner", {9, 8}, true},
                                           PointCase{"AboveTheTop", {9, 8.01f}, false},
                                           PointCase{"LeftOfTheRoomsOwnPosition", {8.99f, 5}, false},
                                           PointCase{"BottomEdge", {12, 2}, true}),
                         [](const ::testing::TestParamInfo<PointCase>& p) { return std::string(p.param.name); });

// A null room is valid input and answers false.
TEST_F(ControllerTest, NoRoomHoldsNoPoint) { EXPECT_FALSE(LevelBehaviour::IsObjectInRoom(nullptr, Vector2(0, 0))); }

// ---- Rooms and the camera ----------------------------------------------------------------------

LevelLayout TwoRooms() {
  // Room0 is centred on the origin and Room1 lies 12 above it. The only spawn target is in Room0
  // and the finish is in Room1, so tests can tell the starting room from the finish room.
  LevelLayout layout;
  layout.rooms = {{"Room0", {0, 0, 0}}, {"Room1", {0, 12, 0}}};
  layout.spawnTargets = {{2, 1, 0}};
  layout.finishPosition = {0, 14, 0};
  return layout;
}

TEST_F(ControllerTest, SetUpFramesTheFirstRoomZoomedOut) {
  Ready(TwoRooms());
  EXPECT_EQ(level()->CurrentRoom(), Room("Room0"));
  EXPECT_EQ(level()->Rooms().size(), 2u);
  // Room0 holds the spawn target, so Room1 has none.
  EXPECT_NE(Room("Room0")->GetSpawnTargetBehaviour(), nullptr);
  EXPECT_EQ(Room("Room1")->GetSpawnTargetBehaviour(), nullptr);
  // Checked before more frames run: set-up leaves the view wider than its final size by
  // START_CAMERA_RESIZE, and the zoom during play takes that away again.
  EXPECT_NEAR(level()->Camera()->fieldOfView, level()->CachedCameraSize() + LevelBehaviour::START_CAMERA_RESIZE,
              1e-3);
  // Gives the camera time to arrive, so the position read below is its resting place.
  Seconds(0.6f);
  // 20 from the room, plus half the room's depth.
  const Vector3 position = level()->Camera()->transform().position();
  EXPECT_NEAR(position.x, 0, 1e-3);
  EXPECT_NEAR(position.y, 0, 1e-3);
  // The rooms are 4 deep by default and lie at z 0, which gives -(20 + 4 / 2) = -22.
  EXPECT_NEAR(position.z, -22, 1e-3);
}

TEST_F(ControllerTest, TheCameraFollowsTheSelectedBallFromRoomToRoom) {
  Ready(TwoRooms());
  std::vector<RoomBehaviour*> changes;
  // Subscribed after set-up, so the list holds only changes made during play.
  auto sub = level()->RoomChanged().Subscribe([&](RoomBehaviour* r) { changes.push_back(r); });
  level()->InitStartLevel(0, game::meta::LevelType::Simple);
  Frames(2);
  // Starting play while the ball is still in the framed room announces nothing.
  EXPECT_TRUE(changes.empty());
  // The ball is placed directly instead of being rolled there, so the change of room depends on
  // its position alone.
  Ball()->transform().SetPosition({1, 12, 0});
  Frames(2);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], Room("Room1"));
  EXPECT_EQ(level()->CurrentRoom(), Room("Room1"));
  // The room changes at once but the camera takes time to travel, hence the wait before its
  // position is read.
  Seconds(0.5f);
  const Vector3 position = level()->Camera()->transform().position();
  EXPECT_NEAR(position.y, 12, 1e-3);
  EXPECT_NEAR(position.z, -22, 1e-3);
  // And back again.
  Ball()->transform().SetPosition({-1, 1, 0});
  Frames(2);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1], Room("Room0"));
  // The callback refers to a local vector while the level lives on until the fixture is torn down,
  // so the subscription is ended before the test returns.
  sub.Dispose();
}

TEST_F(ControllerTest, OfTwoRoomsHoldingTheBallTheEarlierInSiblingOrderIsFramed) {
  // Found in the order A (second child of its parent), B (first child of its own): sibling order puts B first.
  LevelLayout layout;
  // Filler is small and far away, so it holds no ball. It is there to push RoomA to sibling index
  // 1 in GroupA, while RoomB has index 0 in GroupB.
  layout.rooms = {{"Filler", {100, 100, 0}, {1, 1, 1}, {}, "GroupA"},
                {"RoomA", {0, 0, 0}, {10, 10, 4}, {}, "GroupA"},
                {"RoomB", {0, 4, 0}, {10, 10, 4}, {}, "GroupB"}};
  // RoomA spans y -5..5 and RoomB spans y -1..9, so at y -3 the ball starts in RoomA only. The
  // later move to y 2 puts it in the overlap.
  layout.balls = {{"Player", {0, -3, 0}}};
  layout.finishPosition = {0, -3.5f, 0};
  Ready(layout);
  level()->InitStartLevel(0, game::meta::LevelType::Simple);
  Ball()->transform().SetPosition({0, 2, 0});  // inside both
  Frames(2);
  // A rule that kept the ball's previous room, or took the first one found, would give RoomA here.
  EXPECT_EQ(level()->CurrentRoom(), Room("RoomB"));
}

TEST_F(ControllerTest, MovingToTheCurrentRoomAnnouncesItAgainUnlessSilent) {
  Ready(TwoRooms());
  std::vector<RoomBehaviour*> changes;
  auto sub = level()->RoomChanged().Subscribe([&](RoomBehaviour* r) { changes.push_back(r); });
  // Three calls share one list: the first must announce, the silent one must not, and the null
  // room must be ignored. Together they leave exactly one entry.
  level()->MoveToRoom(Room("Room0"), false);
  level()->MoveToRoom(Room("Room0"), true);
  level()->MoveToRoom(nullptr, false);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], Room("Room0"));
  sub.Dispose();
}

TEST_F(ControllerTest, ABallLeavingEveryRoomIsPutBackAtTheSpawnTarget) {
  Ready(TwoRooms());
  level()->InitStartLevel(0, game::meta::LevelType::Simple);
  Frames(2);
  std::vector<RoomBehaviour*> changes;
  auto sub = level()->RoomChanged().Subscribe([&](RoomBehaviour* r) { changes.push_back(r); });
  PlayerBehaviour* ball = Ball();
  // A speed of 5 to begin with, so the zero checked below shows that the return stops the ball as
  // well as moving it.
  ball->Rigidbody()->SetVelocity({3, 4, 0});
  ball->transform().SetPosition({40, 40, 0});
  // One frame is enough: the loss is noticed and the ball put back within the same update.
  Frames(1);
  const Vector3 position = ball->transform().position();
  // The coordinates are those of the spawn target in Room0, (2, 1).
  EXPECT_NEAR(position.x, 2, 1e-3);
  EXPECT_NEAR(position.y, 1, 1e-3);
  EXPECT_NEAR(ball->Rigidbody()->velocity().magnitude(), 0, 1e-3);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), Room("Room0"));
  // Collision detection has to be on by two frames after the return; it is not checked in the
  // frame of the return itself.
  Frames(2);
  EXPECT_TRUE(ball->Rigidbody()->detectCollisions());
  sub.Dispose();
}

TEST_F(ControllerTest, AStuckBallIsPutBackOnlyOnceTheZoomHasEnded) {
  LevelLayout layout = TwoRooms();
  // The ball starts away from the spawn target at (2, 1), so a return shows up in its position.
  layout.balls = {{"Player", {-3, -3, 0}}};
  Ready(layout);
  level()->InitStartLevel(0, game::meta::LevelType::Simple);
  PlayerBehaviour* ball = Ball();
  // Without gravity the ball lies still for these two seconds, long enough to count as stuck.
  Seconds(2.0f);
  ASSERT_TRUE(ball->IsStuck());
  // Makes sure the zoom is still running; otherwise the unchanged position below would prove
  // nothing.
  EXPECT_FALSE(level()->IsLevelStart());
  EXPECT_NEAR(ball->transform().position().x, -3, 1e-3);
  EXPECT_NEAR(ball->transform().position().y, -3, 1e-3);
  ASSERT_TRUE(RunUntil([&] { return level()->IsLevelStart(); }, 120));
  // The return comes from the level's own update, so it gets frames to run after the start flag is
  // set.
  Frames(2);
  EXPECT_NEAR(ball->transform().position().x, 2, 1e-3);
  EXPECT_NEAR(ball->transform().position().y, 1, 1e-3);
}

// ---- Completion --------------------------------------------------------------------------------

TEST_F(ControllerTest, CompletionIsRaisedOnceWhenTheFinishReachesZeroAndFramesTheFinishRoomSilently) {
  Ready(TwoRooms());
  level()->InitStartLevel(0, game::meta::LevelType::Simple);
  Frames(2);
  int completions = 0;
  std::vector<RoomBehaviour*> changes;
  std::vector<game::level::ScoreData> lockChanges;
  auto a = level()->CompleteLevel().Subscribe([&](const platform::rx::Unit&) { ++completions; });
  auto b = level()->RoomChanged().Subscribe([&](RoomBehaviour* r) { changes.push_back(r); });
  auto c = level()->ChangeLockScore().Subscribe([&](const game::level::ScoreData& d) { lockChanges.push_back(d); });
  // Slowed down on purpose: completion has to bring the time scale back to 1, which is checked
  // below.
  platform::engine::Time::SetTimeScale(0.5f);

  auto* body = Ball()->Rigidbody();
  // The finish starts with the default lock score of 50, so this hit leaves 50 - 30 = 20 and must
  // not complete the level.
  Finish()->Collision(game::obstacles::Damage(30, body, nullptr));
  Frames(1);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(Finish()->Score().Value(), 20);
  // The second hit takes 30 from the remaining 20. The score stops at 0 instead of going to -10,
  // and reaching 0 raises completion.
  Finish()->Collision(game::obstacles::Damage(30, body, nullptr));
  Frames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Finish()->Score().Value(), 0);
  // A hit on a finish already at zero must not raise completion a second time.
  Finish()->Collision(game::obstacles::Damage(30, body, nullptr));
  Frames(30);
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(platform::engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(level()->CurrentRoom(), Room("Room1"));
  EXPECT_TRUE(changes.empty()) << "the move to the finish room is silent";
  ASSERT_FALSE(lockChanges.empty());
  EXPECT_EQ(lockChanges.back().Current, 0);
  // The level no longer follows the ball.
  Ball()->transform().SetPosition({40, 40, 0});
  Frames(3);
  EXPECT_NEAR(Ball()->transform().position().x, 40, 1e-3);
  a.Dispose();
  b.Dispose();
  c.Dispose();
}

TEST_F(ControllerTest, CompletionWithTheFinishOutsideEveryRoomLeavesTheCameraWhereItIs) {
  LevelLayout layout = TwoRooms();
  layout.finishPosition = {60, 60, 0};
  Ready(layout);
  level()->InitStartLevel(0, game::meta::LevelType::Simple);
  // Lets the camera finish its move from set-up; otherwise the two positions compared below would
  // differ for that reason alone.
  Seconds(0.6f);
  EXPECT_EQ(level()->FinishRoom(), nullptr);
  const Vector3 before = level()->Camera()->transform().position();
  int completions = 0;
  auto a = level()->CompleteLevel().Subscribe([&](const platform::rx::Unit&) { ++completions; });
  // One hit far above the finish's score completes the level at once.
  Finish()->Collision(game::obstacles::Damage(1000, Ball()->Rigidbody(), nullptr));
  // As long as the earlier wait, so a move to another room would have had time to show.
  Seconds(0.6f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(level()->CurrentRoom(), Room("Room0"));
  const Vector3 after = level()->Camera()->transform().position();
  EXPECT_NEAR((after - before).magnitude(), 0, 1e-3);
  a.Dispose();
}

}  // namespace
}  // namespace controller_test
