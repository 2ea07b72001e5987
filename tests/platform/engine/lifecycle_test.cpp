#include <gtest/gtest.h>

#include "probe.h"

using namespace platform::engine;
using test::Journal;
using test::Probe;

namespace {

class Lifecycle : public ::testing::Test, public test::EngineFixture {
 protected:
  static Probe* Make(const std::string& label, Transform* parent = nullptr, bool active = true) {
    SceneObject* o = SceneObject::Create(label, parent);
    if (!active) o->SetActive(false);
    test::NextLabel() = label;
    return o->AddComponent<Probe>();
  }
  // Journal lines since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> out(Journal().begin() + static_cast<long>(seen_), Journal().end());
    seen_ = Journal().size();
    return out;
  }
  std::size_t seen_ = 0;
};

using Lines = std::vector<std::string>;

TEST_F(Lifecycle, SceneLoadAwakensActiveObjectsAndStartsThemBeforeTheirFirstUpdate) {
  engine.scenes().LoadScene("Table");
  // "Right" is inactive: no Awake until it is activated.
  EXPECT_EQ(Take(), (Lines{"table.Awake", "table.OnEnable", "left.Awake", "left.OnEnable"}));
  engine.Frame();
  EXPECT_EQ(Take(), (Lines{"table.Start", "left.Start", "table.Update", "left.Update", "table.LateUpdate",
                           "left.LateUpdate"}));
}

TEST_F(Lifecycle, RuntimeCreationDestructionActivationAndAddedComponents) {
  Probe* a = Make("a");
  Probe* c = Make("c");
  SceneObject* parent = SceneObject::Create("P");
  parent->SetActive(false);
  Make("q", &parent->transform());
  EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable", "c.Awake", "c.OnEnable"}));

  // Frame 1: an object created in Start awakens at once but starts only next frame.
  a->onStart = [](Probe&) { Make("b"); };
  engine.Frame();
  EXPECT_EQ(Take(), (Lines{"a.Start", "b.Awake", "b.OnEnable", "c.Start", "a.Update", "c.Update", "a.LateUpdate",
                           "c.LateUpdate"}));

  // Frame 2: "a" destroys "c" and activates the parent of "q" in its Update, and adds a
  // component to itself. "c" is skipped from that moment and torn down at the end of the frame.
  Ref<Probe> cRef(c);
  a->onUpdate = [&](Probe& self) {
    Destroy(&c->gameObject());
    EXPECT_FALSE(cRef.alive());
    parent->SetActive(true);
    test::NextLabel() = "added";
    self.gameObject().AddComponent<Probe>();
    self.onUpdate = nullptr;
  };
  engine.Frame();
  EXPECT_EQ(Take(), (Lines{"b.Start", "a.Update", "q.Awake", "q.OnEnable", "added.Awake", "added.OnEnable",
                           "b.Update", "a.LateUpdate", "b.LateUpdate", "c.OnDisable", "c.OnDestroy"}));

  // Frame 3: everything created or enabled during frame 2 starts first; updates then run in
  // creation order ("q" was made before "b").
  engine.Frame();
  EXPECT_EQ(Take(), (Lines{"q.Start", "added.Start", "a.Update", "q.Update", "b.Update", "added.Update",
                           "a.LateUpdate", "q.LateUpdate", "b.LateUpdate", "added.LateUpdate"}));
}

TEST_F(Lifecycle, DisablingAndDeactivatingPairOnEnableWithOnDisable) {
  Probe* p = Make("p");
  engine.Frame();
  Take();
  p->SetEnabled(false);
  p->SetEnabled(false);  // no second OnDisable
  p->gameObject().SetActive(false);
  p->SetEnabled(true);  // object inactive: nothing runs yet
  EXPECT_EQ(Take(), (Lines{"p.OnDisable"}));
  p->gameObject().SetActive(true);
  EXPECT_EQ(Take(), (Lines{"p.OnEnable"}));
  engine.Frame();
  EXPECT_EQ(Take(), (Lines{"p.Update", "p.LateUpdate"}));  // started once only
}

TEST_F(Lifecycle, ComponentDisabledBeforeItsFirstFrameStartsWhenEnabled) {
  Probe* p = Make("p");
  p->SetEnabled(false);
  engine.Frame();
  Take();
  p->SetEnabled(true);
  engine.Frame();
  EXPECT_EQ(Take(), (Lines{"p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyWithDelayWaitsInScaledTime) {
  Probe* p = Make("p");
  Ref<Probe> ref(p);
  Destroy(&p->gameObject(), 0.5f);
  engine.RunFrames(29);  // 29/60 s < 0.5 s
  EXPECT_TRUE(ref.alive());
  engine.RunFrames(2);
  EXPECT_FALSE(ref.alive());
  Time::SetTimeScale(0);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
  Probe* p = Make("p");
  SceneObject& o = p->gameObject();
  Destroy(p);
  EXPECT_EQ(o.GetComponent<Probe>(), nullptr);  // skipped at once
  engine.Frame();
  EXPECT_TRUE(o.IsAlive());
  EXPECT_EQ(o.components().size(), 1u);  // the transform
  EXPECT_THROW(Destroy(&o.transform()), std::invalid_argument);
}

TEST_F(Lifecycle, FailingHookIsLoggedAndTheFrameGoesOn) {
  Probe* bad = Make("bad");
  Make("good");
  bad->onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
  platform::core::LogCapture log;
  engine.Frame();
  EXPECT_TRUE(log.Contains("boom"));
  auto lines = Take();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "good.Update"), lines.end());
}

TEST_F(Lifecycle, DestroyTokenCancelsWhenTheObjectIsDestroyed) {
  Probe* p = Make("p");
  auto token = p->GetCancellationTokenOnDestroy();
  auto objectToken = p->gameObject().DestroyToken();
  EXPECT_FALSE(token.IsCancellationRequested());
  Destroy(&p->gameObject());
  EXPECT_TRUE(token.IsCancellationRequested());
  EXPECT_TRUE(objectToken.IsCancellationRequested());
}

}  // namespace
