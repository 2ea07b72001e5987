// The level's small components and records: contact points, rooms, walls, localised texts and
// the objects shown when play starts.

#include <string>
#include <vector>

#include "core/level/controller/enable_start_initialized.h"
#include "core/table/level_records.h"
#include "core/level/controller/text_localization.h"
#include "obstacle_fixture.h"
#include "utils/adapters/adapters.h"

namespace obstacles_test {
namespace {

using game::level::CollisionPoint;
using game::level::ScoreData;
namespace CollisionExtensions = game::level::CollisionExtensions;

/// A text display that keeps what it was given.
class KeptText : public engine::Behaviour, public game::utils::ITextAdapter {
  TR_COMPONENT(KeptText, platform::engine::Behaviour)

 public:
  math::Color Color() const override { return color; }
  void SetColor(math::Color value) override { color = value; }
  std::string Text() const override { return text; }
  void SetText(std::string value) override { text = std::move(value); }
  math::Color color;
  // The starting text differs from every expected result, so a label that was never written cannot
  // pass.
  std::string text = "unset";
};

/// Keeps the first solid contact its object receives.
class FirstContact : public engine::Behaviour {
  TR_COMPONENT(FirstContact, platform::engine::Behaviour)

 public:
  // Only the first contact is copied; later ones leave it alone, so the test reads the moment of
  // landing even though many more frames run. The flag must be tested before it is set.
  void OnCollisionEnter(const physics::Collision& c) override {
    if (!got) contact = c;
    got = true;
  }
  physics::Collision contact;
  bool got = false;
};

class LevelComponentsTest : public ObstacleTest {};

TEST_F(LevelComponentsTest, ContactPointsFollowTheContactsOfAFlatLandingInOrder) {
  // A box lands flat on a wider box: a face contact with several points.
  auto* floor = engine::SceneObject::Create("Floor");
  floor->AddComponent<physics::BoxCollider>()->SetSize({4, 1, 4});
  auto* keeper = floor->AddComponent<FirstContact>();
  auto* block = engine::SceneObject::Create("Block");
  // The floor's top is at y = 0.5, and so is the underside of the block (1.0 - 0.5), so the two
  // faces meet flat and the downward speed presses them together.
  block->transform().SetPosition({0, 1.0f, 0});
  auto* body = block->AddComponent<physics::Rigidbody>();
  block->AddComponent<physics::BoxCollider>()->SetSize({1, 1, 1});
  body->SetUseGravity(false);
  body->SetVelocity({0, -2, 0});
  Frames(60);
  ASSERT_TRUE(keeper->got);
  const auto& contacts = keeper->contact.contacts();
  // With a single point the comparison below would say nothing about order, so a proper face
  // contact is required first.
  ASSERT_GE(contacts.size(), 3u);
  const auto points = CollisionExtensions::GetCollisionPoints(keeper->contact);
  ASSERT_EQ(points.size(), contacts.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(points[i], CollisionPoint(contacts[i].point, contacts[i].normal)) << i;
    // A contact also converts to a point implicitly, and that route must give the same value as
    // the list.
    const CollisionPoint converted = contacts[i];
    EXPECT_EQ(converted, points[i]);
  }
}

// A null record and a record without contacts are both valid input and give an empty list.
TEST_F(LevelComponentsTest, NoContactRecordGivesAnEmptyListOfPoints) {
  EXPECT_TRUE(CollisionExtensions::GetCollisionPoints(nullptr).empty());
  EXPECT_TRUE(CollisionExtensions::GetCollisionPoints(physics::Collision{}).empty());
}

TEST_F(LevelComponentsTest, ScoreDataComparesBothValues) {
  EXPECT_EQ(ScoreData(1, 2), ScoreData(1, 2));
  // Swapped values catch a comparison that ignores order, and the next line catches one that looks
  // only at the first value.
  EXPECT_NE(ScoreData(1, 2), ScoreData(2, 1));
  EXPECT_NE(ScoreData(1, 2), ScoreData(1, 3));
}

TEST_F(LevelComponentsTest, RoomReadsItsBoxAndReadsZeroWithoutOne) {
  auto* object = engine::SceneObject::Create("Room");
  object->transform().SetPosition({0, 0, 20});
  auto* box = object->AddComponent<physics::BoxCollider>();
  box->SetSize({10, 2, 16});
  box->SetCenter({1, 0, 2});
  box->SetIsTrigger(true);
  auto* room = object->AddComponent<game::level::RoomBehaviour>();
  // The box is already on the object, but the room does not look for it: until the field is set,
  // size and bounds read as zero instead of failing.
  EXPECT_EQ(room->Size(), math::Vector3{});
  EXPECT_EQ(room->Bounds(), math::Bounds{});
  room->roomSize = box;
  EXPECT_EQ(room->Size(), math::Vector3(10, 2, 16));
  EXPECT_EQ(room->Offset(), math::Vector3(1, 0, 2));
  // The centre is the object's position plus the box's own offset: (0, 0, 20) + (1, 0, 2) = (1, 0,
  // 22). The offset read above stays relative to the object.
  EXPECT_EQ(room->Bounds().center, math::Vector3(1, 0, 22));
  EXPECT_EQ(room->Bounds().size(), math::Vector3(10, 2, 16));
  EXPECT_EQ(room->GetSpawnTargetBehaviour(), nullptr);
  auto* spawn = engine::SceneObject::Create("Spawn")->AddComponent<game::level::SpawnTargetBehaviour>();
  room->SetSpawnTargetBehaviour(spawn);
  EXPECT_EQ(room->GetSpawnTargetBehaviour(), spawn);
}

TEST_F(LevelComponentsTest, WallTurnsEveryColliderOfItsObjectIntoATriggerAndBack) {
  auto* object = engine::SceneObject::Create("Wall");
  auto* a = object->AddComponent<physics::BoxCollider>();
  auto* b = object->AddComponent<physics::SphereCollider>();
  auto* other = engine::SceneObject::Create("Elsewhere")->AddComponent<physics::BoxCollider>();
  auto* wall = object->AddComponent<game::level::WallBehaviour>();
  // Before its first frame too: the booster may come first.
  wall->ChangeStateCollider(true);
  EXPECT_TRUE(a->isTrigger());
  EXPECT_TRUE(b->isTrigger());
  Frames(1);
  // The early call and the first frame together must still leave two entries; a wall that gathered
  // its colliders twice would list four.
  EXPECT_EQ(wall->Colliders().size(), 2u);
  wall->ChangeStateCollider(false);
  EXPECT_FALSE(a->isTrigger());
  EXPECT_FALSE(b->isTrigger());
  EXPECT_FALSE(other->isTrigger());
}

TEST_F(LevelComponentsTest, BallPassesAWallWhileItsCollidersAreTriggers) {
  auto* object = engine::SceneObject::Create("Wall");
  object->SetLayer(12);
  object->AddComponent<physics::BoxCollider>()->SetSize({1, 4, 4});
  auto* wall = object->AddComponent<game::level::WallBehaviour>();
  Frames(1);
  wall->ChangeStateCollider(true);
  auto* ball = MakeBall({-2, 0, 0});
  ball->GetComponent<physics::Rigidbody>()->SetVelocity({10, 0, 0});
  // Half a second at speed 10 carries a ball that is not stopped from x = -2 to about 3. The wall
  // ends at x = 0.5, so a position beyond 1 means the ball went through it.
  Frames(30);
  EXPECT_GT(ball->transform().position().x, 1.0f);
}

TEST_F(LevelComponentsTest, WallListsItsRenderersAndReadsDeadOnesAsNone) {
  auto* object = engine::SceneObject::Create("Wall");
  auto* renderer = object->AddComponent<platform::render::MeshRenderer>();
  auto* goneObject = engine::SceneObject::Create("Gone");
  auto* gone = goneObject->AddComponent<platform::render::MeshRenderer>();
  auto* wall = object->AddComponent<game::level::WallBehaviour>();
  wall->meshRenderers = {renderer, gone};
  engine::Destroy(*goneObject);
  Frames(1);
  // A destroyed renderer keeps its place in the list as null and is not removed, so indexes stay
  // stable and callers have to check each entry.
  EXPECT_EQ(wall->MeshRenderers(), (std::vector<platform::render::MeshRenderer*>{renderer, nullptr}));
}

struct TextCase {
  const char* name;
  const char* key;
  const char* format;
  bool isUpper;
  const char* expected;
};

class Localized : public LevelComponentsTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(Localized, WritesTheLocalisedTextIntoItsFormat) {
  const auto& c = GetParam();
  auto* object = engine::SceneObject::Create("Label");
  // The object stays inactive until the fields are set, because the text is written on activation;
  // the check then follows without running a frame.
  object->SetActive(false);
  auto* text = object->AddComponent<KeptText>();
  auto* localization = object->AddComponent<game::level::TextLocalization>();
  localization->key = c.key;
  localization->format = c.format;
  localization->isUpper = c.isUpper;
  object->SetActive(true);
  EXPECT_EQ(text->text, c.expected);
}

// An empty format, or one of spaces alone, counts as no format and shows the plain text. Upper
// case applies to the finished string, so the prefix "go: " changes as well. Each placeholder is
// filled, and an unknown key appears as its own text. The row names become part of the test names,
// so they hold only letters.
INSTANTIATE_TEST_SUITE_P(
    Formats, Localized,
    ::testing::Values(TextCase{"EmptyFormat", "button_next", "", false, "Next"},
                      TextCase{"SpacesOnly", "button_next", "   ", false, "Next"},
                      TextCase{"PrefixUpperCased", "header_level", "go: {0}!", true, "GO: LEVEL!"},
                      TextCase{"PlaceholderTwice", "button_get", "{0}/{0}", false, "Get/Get"},
                      TextCase{"NoPlaceholder", "button_get", "fixed", false, "fixed"},
                      TextCase{"UnknownKeyShowsTheKey", "no_such_key", "{0}", false, "no_such_key"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LevelComponentsTest, LocalisedTextWithoutATextDisplayLogsAnErrorAndChangesNothing) {
  std::vector<std::string> errors;
  const auto sink = platform::core::Log::AddSink([&](const platform::core::LogEntry& e) {
    if (e.level == platform::core::LogLevel::Error) errors.push_back(e.message);
  });
  auto* object = engine::SceneObject::Create("Label");
  object->SetActive(false);
  object->AddComponent<game::level::TextLocalization>()->key = "button_next";
  object->SetActive(true);
  // The sink writes into a local vector by reference, so it is removed before the first ASSERT,
  // which could leave the function early.
  platform::core::Log::RemoveSink(sink);
  ASSERT_EQ(errors.size(), 1u);
  // The message has to contain the key, so that a reader of the log can tell which label is
  // affected.
  EXPECT_NE(errors[0].find("button_next"), std::string::npos);
}

TEST_F(LevelComponentsTest, StartOfPlayActivatesTheListedObjectsAndSkipsMissingOnes) {
  auto* first = engine::SceneObject::Create("First");
  auto* gone = engine::SceneObject::Create("Gone");
  auto* last = engine::SceneObject::Create("Last");
  for (auto* o : {first, gone, last}) o->SetActive(false);
  auto* enabler = engine::SceneObject::Create("Enabler")->AddComponent<game::level::EnableStartInitialized>();
  // The destroyed and the null entry sit between two live ones, so a loop that stopped at the
  // first missing object would leave the last one inactive. The list is filled before the object
  // is destroyed, so it really holds a dead entry.
  enabler->objects = {first, gone, nullptr, last};
  engine::Destroy(*gone);
  Frames(1);
  enabler->Init(game::obstacles::InitializedWrapper(100, nullptr));
  EXPECT_TRUE(first->activeSelf());
  EXPECT_TRUE(last->activeSelf());
}

}  // namespace
}  // namespace obstacles_test
