/*
 * Attaches one configuration provider and forwards the manager's calls to it; the SDK-backed
 * provider is implemented here too. The first provider attached wins, and later attempts return
 * without effect. One must be attached before any getter or setter is used.
 */
#include "wrapper/config_manager.h"

#include <stdexcept>

#include "platform/engine/scene.h"
#include "platform/sdk/plover.h"
#include "wrapper/config_controller_plover.h"

namespace game::wrapper {

using platform::sdk::Plover;

void ConfigManager::Initialize() {
  // Checked before the object is made, so a repeated call does not leave a second
  // "UniWrapperConfig" behind.
  if (provider_.assigned()) return;
  auto* obj = platform::engine::SceneObject::Create("UniWrapperConfig");
  // The provider lives on this object, so the object has to survive scene changes.
  platform::engine::DontDestroyOnLoad(*obj);
  Initialize(*obj);
}

void ConfigManager::Initialize(platform::engine::SceneObject& obj) {
  // Repeated because this overload can be called directly; without it a second component would be
  // added.
  if (provider_.assigned()) return;
  auto* provider = obj.AddComponent<ConfigControllerPlover>();
  provider_ = provider;
  provider->Initialize();
}

void ConfigManager::Attach(IConfigProvider<PloverGameConfig>& provider) {
  if (provider_.assigned()) return;
  provider_ = &provider;
  provider.Initialize();
}

IConfigProvider<PloverGameConfig>& ConfigManager::Provider() const {
  // Turns a wrong call order into a clear exception before the reference is used.
  if (!provider_.assigned()) throw std::logic_error("The configuration manager has no provider: call Initialize first");
  return *provider_;
}

std::string ConfigManager::GetConfigVersion() { return Provider().GetConfigVersion(); }
bool ConfigManager::DisableAutoBanner() { return Provider().DisableAutoBanner(); }
void ConfigManager::SetDisableAutoBanner(bool value) { Provider().SetDisableAutoBanner(value); }
const PloverGameConfig& ConfigManager::GetConfig() { return Provider().GetConfig(); }

const PloverGameConfig& ConfigControllerPlover::GetConfig() { return Plover::gameConfig<PloverGameConfig>(); }

std::string ConfigControllerPlover::GetConfigVersion() {
  return Plover::runtimeInfo().version + "." + std::to_string(Plover::remoteConfig().runtime.segment);
}

bool ConfigControllerPlover::DisableAutoBanner() { return Plover::config().disableAutoBanner; }
void ConfigControllerPlover::SetDisableAutoBanner(bool value) { Plover::config().disableAutoBanner = value; }

}  // namespace game::wrapper
