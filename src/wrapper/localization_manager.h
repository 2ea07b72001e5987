#pragma once
/// The localisation manager: every visible word of the game is a key resolved through it.

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

namespace game::wrapper {

/// The game's door to localised texts.
class ILocalizationManager {
 public:
  virtual ~ILocalizationManager() = default;
  /// Attaches the provider (once).
  virtual void Initialize() = 0;
  /// The text for `key` in the player's language, with "{1}" to "{5}" replaced by the values
  /// given (an absent value leaves its marker); the key itself when there is no text for it.
  virtual std::string GetLocalizedString(std::string_view key, std::optional<std::string> val1 = std::nullopt,
                                         std::optional<std::string> val2 = std::nullopt,
                                         std::optional<std::string> val3 = std::nullopt,
                                         std::optional<std::string> val4 = std::nullopt,
                                         std::optional<std::string> val5 = std::nullopt) = 0;
};

/// A back-end of the localisation manager.
class ILocalizationProvider {
 public:
  virtual ~ILocalizationProvider() = default;
  virtual void Initialize() = 0;
  /// As ILocalizationManager::GetLocalizedString.
  virtual std::string GetLocalizedString(std::string_view key, std::optional<std::string> val1,
                                         std::optional<std::string> val2, std::optional<std::string> val3,
                                         std::optional<std::string> val4, std::optional<std::string> val5) = 0;
};

/// Forwards to its provider, which it attaches on a kept object "UniWrapperLocalization".
class LocalizationManager : public ILocalizationManager {
 public:
  /// Makes the kept object "UniWrapperLocalization" and attaches the SDK's provider, unless a
  /// provider exists.
  void Initialize() override;
  /// Attaches the SDK's provider to `obj`, unless a provider exists.
  void Initialize(platform::engine::SceneObject& obj);
  /// Uses `provider` (a component), unless a provider exists; for builds without the SDK.
  void Attach(ILocalizationProvider& provider);
  /// The provider's answer; throws std::logic_error before a provider is attached.
  std::string GetLocalizedString(std::string_view key, std::optional<std::string> val1, std::optional<std::string> val2,
                                 std::optional<std::string> val3, std::optional<std::string> val4,
                                 std::optional<std::string> val5) override;

 private:
  platform::engine::Ref<ILocalizationProvider> provider_;
};

}  // namespace game::wrapper
