// The camera fitter's field of view and the finish holder's end.

#include <cmath>
#include <string>

#include "ball_fixture.h"
#include "core/level/controller/camera_fitter.h"
#include "core/level/ball/finish_holder.h"
#include "core/table/room_behaviour.h"
#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/math/rect.h"

namespace ball_test {
namespace {

using game::level::CameraFitter;
using game::level::HolderLock;
using game::level::RoomBehaviour;

TEST(CameraFitterFieldOfView, FitsTheRoomWithBannerAndUnsafeTop) {
  const struct {
    const char* name;
    // `safeTop` is measured from the bottom of the screen: 2240 on a screen of 2340 leaves 100
    // unsafe pixels at the top.
    float roomHeight, distance, screenHeight, safeTop, expected;
  } cases[] = {
      {"no unsafe top", 10, 20, 2340, 2340, 2 * std::atan(11.85f / 2 / 20) * 57.29578f},
      {"100 unsafe pixels", 10, 20, 2340, 2240, 2 * std::atan(15.85f / 2 / 20) * 57.29578f},
      {"close up", 4, 5, 1920, 1920, 2 * std::atan(5.85f / 2 / 5) * 57.29578f},
  };
  // The expected angle is twice the arctangent of half the fitted height over the distance, turned
  // into degrees. The fitted height is the room plus 1.85, plus 4 for 100 unsafe pixels: 10
  // becomes 11.85 or 15.85.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float degrees = -1;
    ASSERT_TRUE(CameraFitter::FieldOfView(c.roomHeight, c.distance, c.screenHeight, c.safeTop, degrees));
    EXPECT_NEAR(degrees, c.expected, 1e-3f);
  }
  float degrees = 0;
  CameraFitter::FieldOfView(10, 20, 2340, 2340, degrees);
  // The first case again as a plain number, so a mistake made in both the formula and the table
  // would still show.
  EXPECT_NEAR(degrees, 33.0f, 0.1f);
}

TEST(CameraFitterFieldOfView, ADistanceThatIsNotAboveZeroGivesNone) {
  // Negative zero is not above zero, and NaN fails every comparison. Infinity is refused as well,
  // although it is above zero.
  for (float distance : {0.0f, -0.0f, -5.0f, std::nanf(""), INFINITY}) {
    float degrees = 42;
    EXPECT_FALSE(CameraFitter::FieldOfView(10, distance, 2340, 2340, degrees)) << distance;
    // A failed call must leave the output untouched, which lets a caller keep the angle it already
    // has.
    EXPECT_EQ(degrees, 42);
  }
}

class CameraFitterTest : public BallTest {
 protected:
  RoomBehaviour* MakeRoom(const math::Vector3& size) {
    engine::SceneObject* object = engine::SceneObject::Create("Room");
    // Kept inactive until `roomSize` is set, so that the room wakes with its box in place.
    object->SetActive(false);
    auto* box = object->AddComponent<physics::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(size);
    auto* room = object->AddComponent<RoomBehaviour>();
    room->roomSize = box;
    object->SetActive(true);
    return room;
  }
};

// The same numbers as the "100 unsafe pixels" case, now taken from the room's box (its y size of
// 10) and from the screen.
TEST_F(CameraFitterTest, FitSetsTheCamerasFieldOfViewForTheScreen) {
  // Fit reads the screen's size and safe area, so both are set before it is called.
  engine::Screen::SetSize(1080, 2340);
  engine::Screen::SetSafeArea({0, 0, 1080, 2240});
  render::Camera* camera = MakeCamera({0, 0, -20});
  auto* fitter = camera->gameObject().AddComponent<CameraFitter>();
  fitter->Fit(MakeRoom({8, 10, 1}), 20);
  EXPECT_NEAR(camera->fieldOfView, 2 * std::atan(15.85f / 2 / 20) * 57.29578f, 1e-3f);
}

TEST_F(CameraFitterTest, ACameraInTheRoomsPlaneOrNoRoomKeepsItsFieldOfView) {
  render::Camera* camera = MakeCamera({0, 0, 0});
  camera->fieldOfView = 60;
  auto* fitter = camera->gameObject().AddComponent<CameraFitter>();
  // Starts capturing before Fit, or the message about the distance would be missed.
  platform::core::LogCapture log;
  fitter->Fit(MakeRoom({8, 10, 1}), 0);
  EXPECT_EQ(camera->fieldOfView, 60);
  EXPECT_TRUE(log.Contains("distance"));
  // A null room is accepted and leaves the camera alone.
  fitter->Fit(nullptr, 20);
  EXPECT_EQ(camera->fieldOfView, 60);
}

// --- the finish holder ---------------------------------------------------------------------

class HolderTest : public BallTest {
 protected:
  /// A holder with a finish (and a text) under it and `pieceCount` pieces.
  HolderLock* MakeHolder(int pieceCount) {
    engine::SceneObject* object = engine::SceneObject::Create("Holder");
    // The finish, the text and the pieces are all in place before the holder wakes. The first two
    // are never assigned to it: it finds them among its children.
    object->SetActive(false);
    // Away from the origin on purpose: the finish sits at (0, 1, 0) locally but (1, 3, 3) in the
    // world, so a detach that kept the local position would be noticed.
    object->transform().SetPosition({1, 2, 3});
    engine::SceneObject* finishObject = engine::SceneObject::Create("Finish", &object->transform());
    finishObject->transform().SetLocalPosition({0, 1, 0});
    finishObject->AddComponent<LockObstacle>();
    engine::SceneObject* text = engine::SceneObject::Create("Text", &object->transform());
    text->AddComponent<render::TextMesh>();
    auto* holder = object->AddComponent<HolderLock>();
    for (int i = 0; i < pieceCount; ++i)
      holder->pieces.emplace_back(engine::SceneObject::Create("Piece " + std::to_string(i), &object->transform()));
    object->SetActive(true);
    return holder;
  }
};

// The first piece goes at once, the next at 0.3 s and 0.6 s, and the task ends near 0.9 s. The
// checks at 0.35, 0.65 and 0.95 s each fall just after one of these moments.
TEST_F(HolderTest, PiecesBreakOffOneEvery300MillisecondsAndTheFinishStays) {
  HolderLock* holder = MakeHolder(3);
  LockObstacle* finish = dynamic_cast<LockObstacle*>(holder->FinishObstacle());
  ASSERT_NE(finish, nullptr);
  ASSERT_NE(holder->TextAdapter(), nullptr);
  engine::Ref<engine::SceneObject> text(&holder->TextAdapter()->gameObject());
  const math::Vector3 where = finish->transform().position();

  // Everything up to the first wait runs inside this call, so the detached finish, the hidden text
  // and the first missing piece are visible before any frame.
  auto ending = holder->Animate();
  EXPECT_EQ(finish->transform().parent(), nullptr);
  EXPECT_EQ(finish->transform().position(), where);
  EXPECT_FALSE(text->activeSelf());
  EXPECT_EQ(CountNamed("Piece 0"), 0);
  EXPECT_EQ(CountNamed("Piece 1"), 1);
  Seconds(0.35f);
  EXPECT_EQ(CountNamed("Piece 1"), 0);
  EXPECT_EQ(CountNamed("Piece 2"), 1);
  Seconds(0.3f);
  EXPECT_EQ(CountNamed("Piece 2"), 0);
  // The last piece is followed by one more 300 ms wait, so a caller waiting for the task continues
  // only after that.
  EXPECT_FALSE(ending.IsCompleted());
  Seconds(0.3f);
  EXPECT_TRUE(ending.IsCompleted());
  EXPECT_EQ(CountNamed("Holder"), 1);  // the holder itself was not a piece
  EXPECT_EQ(CountNamed("Finish"), 1);
}

// The order matters: the finish is a child of the holder and would be destroyed with it if it were
// not released first.
TEST_F(HolderTest, AHolderWithoutPiecesBreaksItselfAfterLettingTheFinishGo) {
  HolderLock* holder = MakeHolder(0);
  holder->destroyParticle = MakeTemplate(R"({"id": 1, "name": "Dust", "components": []})");
  auto ending = holder->Animate();
  EXPECT_EQ(CountNamed("Holder"), 0);
  EXPECT_EQ(CountNamed("Dust"), 1);
  EXPECT_EQ(CountNamed("Finish"), 1);
  Seconds(0.35f);
  // Even without pieces the task takes one 300 ms wait before it completes.
  EXPECT_TRUE(ending.IsCompleted());
}

}  // namespace
}  // namespace ball_test
