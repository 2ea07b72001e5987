/*
 * Resolves text keys through one attached provider. The two Initialize overloads and Attach form a
 * chain, from making the kept object, to adding the SDK component, to storing it and starting it.
 * The first provider wins, and a lookup before that point throws.
 */
#include "wrapper/localization_manager.h"

#include <stdexcept>

#include "platform/engine/scene.h"
#include "platform/sdk/plover.h"
#include "wrapper/localization_controller_plover.h"

namespace game::wrapper {

void LocalizationManager::Initialize() {
  // Attach repeats this test, but it must also come first here: otherwise a second call would
  // leave another kept object behind.
  if (provider_.assigned()) return;
  auto* obj = platform::engine::SceneObject::Create("UniWrapperLocalization");
  platform::engine::DontDestroyOnLoad(*obj);
  Initialize(*obj);
}

void LocalizationManager::Initialize(platform::engine::SceneObject& obj) {
  // Tested before AddComponent, so that no unused component is added to the object.
  if (provider_.assigned()) return;
  Attach(*obj.AddComponent<LocalizationControllerPlover>());
}

void LocalizationManager::Attach(ILocalizationProvider& provider) {
  if (provider_.assigned()) return;
  // Stored before the provider starts, so a call back into this manager from its Initialize finds
  // it attached.
  provider_ = &provider;
  provider.Initialize();
}

std::string LocalizationManager::GetLocalizedString(std::string_view key, std::optional<std::string> val1,
                                                    std::optional<std::string> val2, std::optional<std::string> val3,
                                                    std::optional<std::string> val4, std::optional<std::string> val5) {
  if (!provider_.assigned()) {
    throw std::logic_error("The localisation manager has no provider: call Initialize first");
  }
  return provider_->GetLocalizedString(key, std::move(val1), std::move(val2), std::move(val3), std::move(val4),
                                       std::move(val5));
}

std::string LocalizationControllerPlover::GetLocalizedString(std::string_view key, std::optional<std::string> val1,
                                                             std::optional<std::string> val2,
                                                             std::optional<std::string> val3,
                                                             std::optional<std::string> val4,
                                                             std::optional<std::string> val5) {
  return platform::sdk::Plover::getLocalizedString(key, std::move(val1), std::move(val2), std::move(val3),
                                                   std::move(val4), std::move(val5));
}

}  // namespace game::wrapper
