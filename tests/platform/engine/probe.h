#pragma once
// A behaviour that writes every hook it receives into a shared journal, so tests can pin the
// order of the lifecycle.

#include "support/test_data.h"
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/field_traits.h"

namespace test {

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

inline std::filesystem::path DataRoot() { return tablerun::testing::DataFolder("tests/platform/engine"); }

/// The label the next Probe is born with, so its Awake already logs under it.
inline std::string& NextLabel() {
  static std::string next = "probe";
  return next;
}

class Probe : public platform::engine::Behaviour {
  TR_COMPONENT(Probe, platform::engine::Behaviour)

 public:
  Probe() : label(NextLabel()) { NextLabel() = "probe"; }
  std::string label;
  float speed = 0;
  platform::engine::Ref<platform::engine::SceneObject> target;
  platform::engine::Ref<Probe> other;
  std::shared_ptr<platform::engine::TextAsset> note;
  std::vector<int> list;

  // Test hooks: run inside the named lifecycle call.
  std::function<void(Probe&)> onStart, onUpdate, onAwake;

  static void Fields(platform::engine::FieldList<Probe>& f) {
    f("label", &Probe::label);
    f("speed", &Probe::speed);
    f("target", &Probe::target);
    f("other", &Probe::other);
    f("note", &Probe::note);
    f("list", &Probe::list);
  }

  void Awake() override {
    Log("Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override {
    Log("Start");
    if (onStart) onStart(*this);
  }
  void FixedUpdate() override { ++fixedUpdates; }
  void Update() override {
    Log("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }

  int fixedUpdates = 0;

 private:
  void Log(const char* hook) { Journal().push_back(label + "." + hook); }
};

class TuningAsset : public platform::engine::DataAsset {
  TR_TYPE(TuningAsset, platform::engine::DataAsset)
 public:
  float strength = 1;
  std::vector<std::string> names;
  std::shared_ptr<platform::engine::TextAsset> note;
  static void Fields(platform::engine::FieldList<TuningAsset>& f) {
    f("strength", &TuningAsset::strength);
    f("names", &TuningAsset::names);
    f("note", &TuningAsset::note);
  }
};

/// A fresh headless engine over the test data folder, with the journal cleared.
struct EngineFixture {
  EngineFixture() { Journal().clear(); }
  platform::engine::Engine engine{[] {
    platform::engine::EngineOptions o;
    o.assetsRoot = DataRoot();
    o.dataDirectory = std::filesystem::temp_directory_path() / "tablerun-engine-tests";
    return o;
  }()};
};

}  // namespace test
