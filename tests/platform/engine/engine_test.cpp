/*
 * Checks the engine core on a headless engine that the fixture builds afresh for each test: object
 * handles, fixed steps, clocks, frame hooks, transforms, look-ups and application settings. A test
 * creates objects through static calls and then moves time by hand with Frame or RunFrames, where
 * a frame with no time set lasts 1/60 s. Counters, clocks and the lists filled by hooks are read
 * right after those calls. Destroy kills handles at once, but the teardown itself waits for the
 * end of the frame.
 */
#include <gtest/gtest.h>

#include "probe.h"

using namespace platform::engine;
using platform::math::Quaternion;
using platform::math::Vector3;
using test::Probe;

namespace {

class EngineCore : public ::testing::Test, public test::EngineFixture {};

TEST_F(EngineCore, HandlesTellNeverAssignedFromDestroyed) {
  Ref<Probe> never;
  EXPECT_FALSE(never.assigned());
  EXPECT_FALSE(never.alive());
  EXPECT_THROW((void)never->label, UnassignedReferenceError);

  SceneObject* o = SceneObject::Create("o");
  Ref<Probe> ref(o->AddComponent<Probe>());
  Ref<SceneObject> objRef(o);
  Ref<Behaviour> asBase = ref;  // converts up the hierarchy
  EXPECT_TRUE(ref.alive());
  EXPECT_EQ(asBase.get(), ref.get());
  Destroy(o);
  EXPECT_TRUE(ref.assigned());
  EXPECT_FALSE(ref.alive());
  EXPECT_FALSE(asBase);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_THROW((void)ref->label, MissingReferenceError);
  EXPECT_THROW((void)*objRef, MissingReferenceError);
  // EXPECT_THROW also accepts derived types, so it cannot show that the two errors are unrelated.
  // The unassigned handler stands first here and would catch a missing-reference error derived
  // from it.
  try {
    (void)ref->label;
  } catch (const UnassignedReferenceError&) {
    ADD_FAILURE() << "a destroyed target is not an unassigned one";
  } catch (const MissingReferenceError&) {
  }
  // The teardown happens in this frame. Without it no slot would be free for the fillers, and the
  // last check would prove nothing about reuse.
  engine.Frame();
  // The freed slot is reused by new objects; the old handle must stay dead.
  for (int i = 0; i < 10; ++i) SceneObject::Create("filler");
  EXPECT_FALSE(ref.alive());
}

TEST_F(EngineCore, FixedStepsFollowTheAccumulatorAndTimeScale) {
  Probe* p = SceneObject::Create("p")->AddComponent<Probe>();
  struct Case {
    double frameTime;
    float timeScale;
    int frames;
    int expectedSteps;
  };
  // Expected steps are frames × frame time × scale / 0.02. The third row gives 60 × 1/60 × 0.5 =
  // 0.5 s, hence 25 steps.
  const Case cases[] = {
      {1.0 / 60.0, 1.0f, 60, 50},  // 1 s of play at 0.02 s steps
      {1.0 / 60.0, 0.0f, 60, 0},   // paused: scaled time does not advance
      {1.0 / 60.0, 0.5f, 60, 25},
      {1.0, 1.0f, 3, 50},  // each long frame is capped at a third of a second: 3 × 1/3 s
  };
  for (const auto& c : cases) {
    engine.Frame();  // start, and drain whatever the accumulator held
    // A remainder from the row before could add a step to this one, so it is cleared before the
    // count is taken.
    engine.time().accumulator = 0;
    Time::SetTimeScale(c.timeScale);
    int before = p->fixedUpdates;
    for (int i = 0; i < c.frames; ++i) {
      engine.SetNextFrameTime(c.frameTime);
      engine.Frame();
    }
    EXPECT_EQ(p->fixedUpdates - before, c.expectedSteps) << c.frameTime << " x" << c.timeScale;
  }
}

TEST_F(EngineCore, ClocksAdvanceAsTheyShould) {
  Time::SetTimeScale(0.5f);
  engine.RunFrames(60);
  EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-4);
  EXPECT_NEAR(Time::time(), 0.5, 1e-4);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-4);
  EXPECT_EQ(Time::frameCount(), 60);
  platform::core::LogCapture log;
  // A negative scale is refused without throwing: the old value stays and exactly one error is
  // logged.
  Time::SetTimeScale(-1);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
  EXPECT_EQ(log.Count(platform::core::LogLevel::Error), 1u);
}

TEST_F(EngineCore, HooksRunAtTheirStageInOrder) {
  std::vector<std::string> seen;
  engine.AddHook(FrameStage::Render, [&] { seen.push_back("render"); });
  engine.AddHook(FrameStage::Input, [&] { seen.push_back("input"); });
  // The last argument orders hooks within one stage, lowest first. The later one is registered
  // first, so registration order alone would fail the test.
  engine.AddHook(FrameStage::Update, [&] { seen.push_back("update-late"); }, 10);
  auto early = engine.AddHook(FrameStage::Update, [&] { seen.push_back("update-early"); }, -10);
  engine.AddHook(FrameStage::FixedPhysics, [&] { seen.push_back("physics"); });
  // Exactly one fixed step fits in 0.02 s, so the physics hook runs once. The 0.001 s frame below
  // is too short for a step and leaves "physics" out.
  engine.SetNextFrameTime(0.02);
  engine.Frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"input", "physics", "update-early", "update-late", "render"}));
  engine.RemoveHook(early);
  seen.clear();
  engine.SetNextFrameTime(0.001);
  engine.Frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"input", "update-late", "render"}));
}

TEST_F(EngineCore, TransformHierarchyConvertsBetweenSpaces) {
  SceneObject* parent = SceneObject::Create("parent");
  SceneObject* child = SceneObject::Create("child", &parent->transform());
  Transform& pt = parent->transform();
  Transform& ct = child->transform();
  pt.SetPosition({1, 2, 3});
  pt.SetRotation(Quaternion::Euler(0, 90, 0));
  pt.SetLocalScale({2, 2, 2});
  // The child lands at (3, 2, 3): (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0), then
  // moved by (1, 2, 3).
  ct.SetLocalPosition({0, 0, 1});
  // Left-handed: forward (+Z) turned 90 degrees about +Y points to +X.
  EXPECT_EQ(ct.position(), Vector3(3, 2, 3));
  EXPECT_EQ(pt.InverseTransformPoint(ct.position()), Vector3(0, 0, 1));
  EXPECT_EQ(ct.forward(), Vector3(1, 0, 0));
  // A vector takes scale and rotation but no translation, while forward() above stays at unit
  // length.
  EXPECT_EQ(pt.TransformVector({0, 0, 1}), Vector3(2, 0, 0));

  // Reparenting keeps the world placement unless told otherwise.
  SceneObject* other = SceneObject::Create("other");
  other->transform().SetPosition({10, 0, 0});
  // The local position is recomputed to hold the world one: (3, 2, 3) − (10, 0, 0) = (-7, 2, 3).
  ct.SetParent(&other->transform());
  EXPECT_EQ(ct.position(), Vector3(3, 2, 3));
  EXPECT_EQ(ct.localPosition(), Vector3(-7, 2, 3));
  ct.SetParent(&pt, false);
  EXPECT_EQ(ct.localPosition(), Vector3(-7, 2, 3));
  // The child hangs under pt again since the call above, so this would close a cycle.
  EXPECT_THROW(pt.SetParent(&ct), std::invalid_argument);

  // Zero scale never gives NaN.
  pt.SetLocalScale({0, 0, 0});
  Vector3 back = pt.InverseTransformPoint({5, 5, 5});
  EXPECT_TRUE(platform::math::IsFinite(back));
}

TEST_F(EngineCore, SiblingOrderAndFindByPath) {
  SceneObject* root = SceneObject::Create("root");
  for (const char* n : {"a", "b", "c"}) SceneObject::Create(n, &root->transform());
  Transform& rt = root->transform();
  // The order becomes c, a, b, which puts "b" at index 2.
  rt.GetChild(2)->SetAsFirstSibling();
  EXPECT_EQ(rt.GetChild(0)->gameObject().name(), "c");
  EXPECT_EQ(rt.Find("b")->GetSiblingIndex(), 2);
  SceneObject::Create("deep", rt.Find("b"));
  EXPECT_NE(rt.Find("b/deep"), nullptr);
  EXPECT_EQ(rt.Find("b/missing"), nullptr);
  // A bad index throws, whereas a path that leads nowhere gives null.
  EXPECT_THROW(rt.GetChild(7), std::out_of_range);
}

TEST_F(EngineCore, DeactivatedParentHidesChildrenFromLookups) {
  SceneObject* root = SceneObject::Create("root");
  SceneObject* child = SceneObject::Create("child", &root->transform());
  child->AddComponent<Probe>();
  // Only the root's own flag changes. The child keeps activeSelf but is inactive through its
  // parent, and that is what the look-ups test unless passed true.
  root->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Probe>(true), nullptr);
  EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
  EXPECT_NE(FindObjectOfType<Probe>(true), nullptr);
}

TEST_F(EngineCore, ApplicationSettingsHeadless) {
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 2340);
  EXPECT_GT(Screen::safeArea().width, 0);
  Screen::SetSize(720, 1560);
  EXPECT_EQ(Screen::safeArea().height, 1560);  // a full safe area follows the size
  // A level beyond the range is neither stored nor refused with an exception; it ends up as 2.
  QualitySettings::SetQualityLevel(99);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  Application::SetTargetFrameRate(60);
  EXPECT_EQ(Application::targetFrameRate(), 60);
}

}  // namespace
