// tablerun: the game's executable. Until the window arrives it plays the chosen scene headless
// and prints a short report of what ran.

#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "demo.h"
#include "options.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/storage/preferences.h"

using namespace platform::engine;

namespace {

int Run(const tablerun::Options& options) {
  EngineOptions eo;
  eo.headless = true;  // the window backend comes with the rendering work
  eo.dataDirectory = options.dataDirectory;
  Engine engine(eo);

  std::filesystem::path dataDir = Application::persistentDataPath();
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    platform::core::Log::Error("Cannot create the data folder " + dataDir.string() + ": " + ec.message());
    return 1;
  }
  platform::storage::Preferences::SetDefault(std::make_shared<platform::storage::Preferences>(dataDir / "preferences.json"));

  engine.scenes().LoadScene(options.scene);
  const int frames = options.frames.value_or(600);
  engine.RunFrames(frames);

  std::map<std::string, int> byType;
  int objects = 0;
  ForEachObject(true, [&](SceneObject& o) {
    ++objects;
    for (const auto& c : o.components()) ++byType[c->GetType().name];
    return true;
  });
  std::printf("tablerun: scene '%s', %lld frames, %.2f s of game time\n", options.scene.c_str(),
              static_cast<long long>(Time::frameCount()), static_cast<double>(Time::time()));
  std::printf("  %d objects alive, %d spawned by the demo\n", objects, tablerun::demo::DemoSpawner::spawned);
  for (const auto& [type, count] : byType) std::printf("  %-20s %d\n", type.c_str(), count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  tablerun::Options options;
  try {
    options = tablerun::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tablerun: %s\n%s", e.what(), tablerun::Usage().c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s", tablerun::Usage().c_str());
    return 0;
  }
  try {
    return Run(options);
  } catch (const std::exception& e) {
    platform::core::Log::Error(e.what());
    return 1;
  }
}
