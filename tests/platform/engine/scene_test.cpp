/*
 * Checks how scenes, templates and assets turn from JSON into live objects and back, and how
 * scenes replace or join one another. The tests load fixture files from the test data folder or
 * parse inline documents, then follow pointers between the objects to see that references were
 * resolved, not just copied. Probe supplies fields of several kinds: plain values, object and
 * component references, a shared asset and a list. Asynchronous loads, unloads and asset releases
 * finish only when a frame runs, so those tests look at the state before and after Frame.
 */
#include <gtest/gtest.h>

#include "platform/engine/serialization.h"
#include "probe.h"

using namespace platform::engine;
using platform::math::Quaternion;
using platform::math::Vector3;
using test::Probe;

namespace {

class Scenes : public ::testing::Test, public test::EngineFixture {};

TEST_F(Scenes, LoadsNestedObjectsFieldsReferencesAndResources) {
  Scene* scene = engine.scenes().LoadScene("Table");
  ASSERT_NE(scene, nullptr);
  auto roots = scene->GetRootGameObjects();
  // The size checks are ASSERTs because the indexing after them would be undefined on a shorter
  // list.
  ASSERT_EQ(roots.size(), 2u);
  SceneObject& table = *roots[0];
  EXPECT_EQ(table.name(), "Table");
  ASSERT_EQ(table.children().size(), 2u);
  SceneObject& left = *table.children()[0];
  SceneObject& right = *table.children()[1];
  EXPECT_EQ(left.tag(), "Flipper");
  EXPECT_EQ(left.layer(), 8);
  EXPECT_FALSE(right.activeSelf());
  EXPECT_FALSE(right.GetComponent<Probe>()->enabled());

  Probe* tp = table.GetComponent<Probe>();
  EXPECT_EQ(tp->label, "table");
  EXPECT_FLOAT_EQ(tp->speed, 1.5f);
  EXPECT_EQ(tp->target.get(), &right);             // an object reference
  // The reference points to a component on another object, so it can be resolved only once that
  // object's components exist.
  EXPECT_EQ(tp->other.get(), left.GetComponent<Probe>());  // a component reference
  Probe* lp = left.GetComponent<Probe>();
  ASSERT_NE(lp->note, nullptr);
  EXPECT_EQ(lp->note->text, "hello table\n");
  // This compares pointers, not text: a field and a direct load of the same path share one cached
  // asset.
  EXPECT_EQ(lp->note, Resources::Load<TextAsset>("Props/Note"));  // one path, one object
  EXPECT_EQ(lp->list, (std::vector<int>{1, 2, 3}));

  // Placement: parent rotated 90 degrees about Y and scaled by 2.
  EXPECT_EQ(left.transform().position(), Vector3(0, 0, -2));
  // The scale comes down from the parent. As an example of both effects, a local (1, 0, 0) under
  // such a parent at the origin becomes (2, 0, 0) and then turns to (0, 0, -2).
  EXPECT_EQ(left.transform().lossyScale(), Vector3(2, 2, 2));
}

TEST_F(Scenes, MalformedSceneNamesThePlaceAndLeavesNothingLoaded) {
  try {
    // The additive mode leaves other scenes out of the matter: a failed load must undo its own
    // objects, including those that were read before the bad field.
    engine.scenes().LoadScene("Broken", LoadSceneMode::Additive);
    FAIL() << "expected an error";
  } catch (const SerializationError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("Scenes/Broken.json"), std::string::npos) << what;
    EXPECT_NE(what.find("speed"), std::string::npos) << what;
    EXPECT_NE(what.find("expected a number"), std::string::npos) << what;
  }
  EXPECT_EQ(engine.scenes().GetSceneByName("Broken"), nullptr);
  EXPECT_EQ(FindObject("Ok"), nullptr);
  // A synchronous load of an unknown scene throws, while LoadSceneAsync returns null for one.
  EXPECT_THROW(engine.scenes().LoadScene("Missing"), SerializationError);
}

// Each document breaks one rule, and the message is matched by a fragment so that its wording
// around the fragment may change. The reference to id 9 shows that dangling references are an
// error and are not silently left empty. A missing "objects" key is refused too, not read as an
// empty scene.
TEST_F(Scenes, BadDocumentsFailWithClearMessages) {
  struct Case {
    const char* doc;
    const char* message;
  };
  const Case cases[] = {
      {R"({"objects": [{"components": [{"type": "NoSuchType"}]}]})", "unknown component type 'NoSuchType'"},
      {R"({"objects": [{"id": 1}, {"id": 1}]})", "used twice"},
      {R"({"objects": [{"components": [{"type": "Probe", "fields": {"target": {"ref": 9}}}]}]})", "no object with id 9"},
      {R"({"objects": [{"layer": 40}]})", "layer from 0 to 31"},
      {R"({"objects": [{"components": [{"type": "Probe", "fields": {"note": {"asset": "../secret"}}}]}]})", ".."},
      {R"({"objects": [{"transform": {"type": "Probe"}}]})", "not a transform type"},
      {R"({"nothing": 1})", "no \"objects\""},
  };
  for (const auto& c : cases) {
    try {
      engine.scenes().LoadSceneFromJson(platform::json::Parse(c.doc), "Doc");
      // Reached only if the load did not throw. ADD_FAILURE lets the remaining rows run, where
      // FAIL would end the test.
      ADD_FAILURE() << "no error for " << c.doc;
    } catch (const SerializationError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST_F(Scenes, InstantiatingATemplateCopiesTheHierarchyAndRemapsInnerReferences) {
  auto bumper = Resources::Load<Template>("Props/Bumper");
  ASSERT_NE(bumper, nullptr);
  engine.scenes().CreateScene("Play");
  // The given position replaces the template's own; the second clone passes none and stays at (0,
  // 0, 3).
  SceneObject* a = Instantiate(*bumper, Vector3(5, 0, 0), Quaternion::identity());
  SceneObject* b = Instantiate(*bumper);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->name(), "Bumper(Clone)");
  EXPECT_EQ(a->transform().position(), Vector3(5, 0, 0));
  EXPECT_EQ(b->transform().position(), Vector3(0, 0, 3));
  SceneObject& capA = *a->children().at(0);
  SceneObject& capB = *b->children().at(0);
  // Two clones are needed to see the remapping: if inner references still led to one shared
  // target, at least one of these two checks would fail.
  EXPECT_EQ(a->GetComponent<Probe>()->target.get(), &capA);
  EXPECT_EQ(b->GetComponent<Probe>()->target.get(), &capB);
  // References are remapped upwards as well, from a child's component to one on its root.
  EXPECT_EQ(capA.GetComponent<Probe>()->other.get(), a->GetComponent<Probe>());
}

TEST_F(Scenes, InstantiatingALiveObjectRemapsInsideAndKeepsOutsideReferences) {
  engine.scenes().LoadScene("Table");
  SceneObject* table = FindObject("Table");
  SceneObject* camera = FindObject("Camera");
  Probe* tp = table->GetComponent<Probe>();
  tp->speed = 7;  // a run-time value is copied too
  Probe* lp = table->children()[0]->GetComponent<Probe>();
  // The camera is not part of the copy, so there is nothing to remap this reference to and the
  // clone must point to the same camera.
  lp->target = camera;  // outside the copied hierarchy

  SceneObject* copy = Instantiate(*table);
  ASSERT_NE(copy, nullptr);
  Probe* ctp = copy->GetComponent<Probe>();
  SceneObject& cleft = *copy->children()[0];
  SceneObject& cright = *copy->children()[1];
  EXPECT_FLOAT_EQ(ctp->speed, 7);
  EXPECT_EQ(ctp->target.get(), &cright);
  EXPECT_EQ(ctp->other.get(), cleft.GetComponent<Probe>());
  EXPECT_EQ(cleft.GetComponent<Probe>()->target.get(), camera);
  // Assets are shared between original and copy; only the pointer is copied.
  EXPECT_EQ(cleft.GetComponent<Probe>()->note, lp->note);
  EXPECT_EQ(copy->transform().position(), table->transform().position());
  EXPECT_FALSE(cright.activeSelf());

  // Instantiating a component hands back the matching component of the copy, with its field
  // values, and not the new object.
  Probe* single = Instantiate(*lp);
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->label, "left");
  EXPECT_NE(single, lp);
}

TEST_F(Scenes, WrittenScenesReadBackTheSame) {
  engine.scenes().LoadScene("Table");
  auto roots = engine.scenes().GetActiveScene()->GetRootGameObjects();
  std::vector<const SceneObject*> croots(roots.begin(), roots.end());
  // The JSON is taken before the second load, so the comparison below does not depend on the first
  // scene's objects still being alive.
  Json written = WriteObjects(croots);
  Scene* again = engine.scenes().LoadSceneFromJson(Json{{"objects", written}}, "Again");
  auto roots2 = again->GetRootGameObjects();
  std::vector<const SceneObject*> croots2(roots2.begin(), roots2.end());
  EXPECT_EQ(WriteObjects(croots2), written);
  // Equal JSON would not reveal a reference that leads into the wrong scene, so the pointer is
  // checked against the new scene's own child.
  EXPECT_EQ(again->GetRootGameObjects()[0]->GetComponent<Probe>()->target.get(),
            again->GetRootGameObjects()[0]->children()[1].get());
}

TEST_F(Scenes, SingleLoadsReplaceScenesButKeepObjectsMarkedToStay) {
  engine.scenes().LoadScene("Table");
  SceneObject* kept = SceneObject::Create("Kept");
  DontDestroyOnLoad(*kept);
  // A Ref is used because the load destroys the table: alive() can still be asked afterwards,
  // where a raw pointer would dangle.
  Ref<SceneObject> table(FindObject("Table"));
  auto op = engine.scenes().LoadSceneAsync("Other");
  ASSERT_NE(op, nullptr);
  EXPECT_FALSE(op->isDone());
  bool completed = false;
  op->OnCompleted([&] { completed = true; });
  // The load is only queued until this frame, which swaps the scenes and then lets the completion
  // callback be seen.
  engine.Frame();
  EXPECT_TRUE(completed);
  EXPECT_FALSE(table.alive());
  EXPECT_TRUE(kept->IsAlive());
  EXPECT_EQ(engine.scenes().GetActiveScene()->name(), "Other");
  // The kept object survives outside the counted scenes: the count is 1 although "Kept" can still
  // be found.
  EXPECT_EQ(engine.scenes().sceneCount(), 1);
  EXPECT_NE(FindObject("Kept"), nullptr);
  EXPECT_EQ(engine.scenes().LoadSceneAsync("NotInBuild"), nullptr);
}

TEST_F(Scenes, AdditiveLoadsAndAsyncUnloads) {
  engine.scenes().LoadScene("Table");
  engine.scenes().LoadScene("Other", LoadSceneMode::Additive);
  EXPECT_EQ(engine.scenes().sceneCount(), 2);
  // An additive load does not change the active scene.
  EXPECT_EQ(engine.scenes().GetActiveScene()->name(), "Table");
  auto unload = engine.scenes().UnloadSceneAsync("Table");
  ASSERT_NE(unload, nullptr);
  EXPECT_NE(FindObject("Table"), nullptr);  // still there until the end of the frame
  // Clearing after the loads leaves only what the unloading frame writes.
  test::Journal().clear();
  engine.Frame();
  EXPECT_TRUE(unload->isDone());
  EXPECT_EQ(FindObject("Table"), nullptr);
  // The active scene was the one unloaded, so the remaining one takes its place.
  EXPECT_EQ(engine.scenes().GetActiveScene()->name(), "Other");
  auto& j = test::Journal();
  EXPECT_NE(std::find(j.begin(), j.end(), "table.OnDestroy"), j.end());
}

TEST_F(Scenes, BuildListIsEverySceneFileSorted) {
  // "Broken" is listed although it cannot be loaded: the list goes by files, not by whether they
  // parse. Indices follow the sorted order, so "Table" is 2.
  EXPECT_EQ(engine.scenes().BuildScenes(), (std::vector<std::string>{"Broken", "Other", "Table"}));
  EXPECT_EQ(engine.scenes().BuildIndexOf("Table"), 2);
  EXPECT_EQ(engine.scenes().BuildIndexOf("Nope"), -1);
}

TEST_F(Scenes, FindsWalkScenesThenHierarchyAndSkipInactiveUnlessAsked) {
  engine.scenes().LoadScene("Table");
  engine.scenes().LoadScene("Other", LoadSceneMode::Additive);
  auto labels = [](const std::vector<Probe*>& ps) {
    std::vector<std::string> out;
    for (auto* p : ps) out.push_back(p->label);
    return out;
  };
  // Scenes are walked in load order, and within one a parent comes before its children. "right"
  // therefore appears between "left" and "other" when inactive objects are included.
  EXPECT_EQ(labels(FindObjectsOfType<Probe>()), (std::vector<std::string>{"table", "left", "other"}));
  EXPECT_EQ(labels(FindObjectsOfType<Probe>(true)), (std::vector<std::string>{"table", "left", "right", "other"}));
  SceneObject* table = FindObject("Table");
  EXPECT_EQ(labels(table->GetComponentsInChildren<Probe>()), (std::vector<std::string>{"table", "left"}));
  // The search upwards starts at the object itself, so its own component wins over the parent's.
  EXPECT_EQ(table->children()[0]->GetComponentInParent<Probe>()->label, "left");
  EXPECT_EQ(FindObject("Table/Left"), table->children()[0].get());
  EXPECT_EQ(FindObject("Table/Right"), nullptr);  // inactive
  EXPECT_EQ(FindObjectsWithTag("Flipper").size(), 1u);
  // An interface-style look-up through a base class.
  EXPECT_EQ(table->GetComponents<Behaviour>().size(), 1u);
}

TEST_F(Scenes, DataAssetsLoadTheirRegisteredType) {
  auto tuning = Resources::Load<test::TuningAsset>("Props/Tuning");
  ASSERT_NE(tuning, nullptr);
  EXPECT_FLOAT_EQ(tuning->strength, 4.5f);
  EXPECT_EQ(tuning->names, (std::vector<std::string>{"a", "b"}));
  ASSERT_NE(tuning->note, nullptr);
  // The asset's name is the last part of its path.
  EXPECT_EQ(tuning->name(), "Tuning");
}

TEST_F(Scenes, ResourcePathsAreChecked) {
  const char* bad[] = {"/etc/passwd", "../x", "a/../b", "a\\b", "a//b", "", "a/", "C:/x", "./a"};
  // A malformed path throws, unlike a well-formed path with no file behind it, which gives null
  // and a log line. The list covers absolute paths, dot segments, backslashes, empty segments and
  // a drive prefix.
  for (const char* p : bad) EXPECT_THROW(Resources::Load<TextAsset>(p), ResourcePathError) << p;
  platform::core::LogCapture log;
  EXPECT_EQ(Resources::Load<TextAsset>("Props/Absent"), nullptr);
  EXPECT_TRUE(log.Contains("Props/Absent"));
  auto first = Resources::Load<TextAsset>("Props/Note");
  EXPECT_EQ(Resources::UnloadUnusedAssets(), 0u);  // `first` still holds it
  // From here on only the cache holds the asset, which makes it eligible for release.
  first.reset();
  auto release = engine.scenes().UnloadUnusedAssetsAsync();
  EXPECT_FALSE(release->isDone());
  engine.Frame();
  EXPECT_TRUE(release->isDone());
  EXPECT_EQ(Resources::UnloadUnusedAssets(), 0u);  // the queued release already dropped it
}

TEST_F(Scenes, CopyFieldsByNameCopiesMatchingFieldsAndHonoursTheVeto) {
  SceneObject* o = SceneObject::Create("o");
  Probe* a = o->AddComponent<Probe>();
  Probe* b = o->AddComponent<Probe>();
  a->label = "from";
  a->speed = 3;
  a->list = {4};
  std::size_t n = CopyFieldsByName(*a, *b, [](const FieldInfo& f) { return f.name == "label"; });
  // Probe has six fields and the veto drops "label", which leaves 5. Empty references and the
  // empty note count as copied too.
  EXPECT_EQ(n, 5u);
  EXPECT_EQ(b->label, "probe");
  EXPECT_FLOAT_EQ(b->speed, 3);
  EXPECT_EQ(b->list, (std::vector<int>{4}));
}

}  // namespace
