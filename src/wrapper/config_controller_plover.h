#pragma once
/// The configuration provider over the SDK.

#include "platform/engine/component.h"
#include "wrapper/config_manager.h"

namespace game::wrapper {

/// Serves the SDK's document; lives on the kept object "UniWrapperConfig".
class ConfigControllerPlover : public platform::engine::Behaviour, public IConfigProvider<PloverGameConfig> {
  TR_COMPONENT(ConfigControllerPlover, platform::engine::Behaviour)
 public:
  /// Nothing to prepare.
  void Initialize() override {}
  /// The SDK's current document.
  const PloverGameConfig& GetConfig() override;
  /// The SDK's runtime version, ".", and the remote configuration's segment in decimal.
  std::string GetConfigVersion() override;
  /// The flag of the SDK's start record.
  bool DisableAutoBanner() override;
  void SetDisableAutoBanner(bool value) override;
};

}  // namespace game::wrapper
