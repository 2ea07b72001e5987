#pragma once
/// The localisation provider over the SDK.

#include "platform/engine/component.h"
#include "wrapper/localization_manager.h"

namespace game::wrapper {

/// Answers with the SDK's texts; lives on the kept object "UniWrapperLocalization".
class LocalizationControllerPlover : public platform::engine::Behaviour, public ILocalizationProvider {
  TR_COMPONENT(LocalizationControllerPlover, platform::engine::Behaviour)
 public:
  /// Nothing to prepare.
  void Initialize() override {}
  /// The SDK's text for the key.
  std::string GetLocalizedString(std::string_view key, std::optional<std::string> val1, std::optional<std::string> val2,
                                 std::optional<std::string> val3, std::optional<std::string> val4,
                                 std::optional<std::string> val5) override;
};

}  // namespace game::wrapper
