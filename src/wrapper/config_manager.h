#pragma once
/// The configuration manager: hands out the SDK's current configuration document.

#include <string>

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "wrapper/uni_wrapper_game_config.h"

namespace game::wrapper {

/// The game's door to the configuration document.
class IConfigManager {
 public:
  virtual ~IConfigManager() = default;
  /// Attaches the provider (once).
  virtual void Initialize() = 0;
  /// The SDK's version and the player's segment, "version.segment".
  virtual std::string GetConfigVersion() = 0;
  /// The SDK's start-record flag that keeps it from showing the banner by itself.
  virtual bool DisableAutoBanner() = 0;
  virtual void SetDisableAutoBanner(bool value) = 0;
  /// The current document; read its values when they are needed, as they may change.
  virtual const PloverGameConfig& GetConfig() = 0;
};

/// A source of configuration documents of type T.
template <class T>
class IConfigProvider {
 public:
  virtual ~IConfigProvider() = default;
  virtual void Initialize() = 0;
  /// The current document.
  virtual const T& GetConfig() = 0;
  /// A version text for the document.
  virtual std::string GetConfigVersion() = 0;
  virtual bool DisableAutoBanner() = 0;
  virtual void SetDisableAutoBanner(bool value) = 0;
};

/// Forwards to its provider, which it attaches on a kept object "UniWrapperConfig".
class ConfigManager : public IConfigManager {
 public:
  /// Makes the kept object "UniWrapperConfig" and attaches the SDK's provider, unless a
  /// provider exists.
  void Initialize() override;
  /// Attaches the SDK's provider to `obj`, unless a provider exists.
  void Initialize(platform::engine::SceneObject& obj);
  /// Uses `provider` (a component), unless a provider exists; for builds without the SDK.
  void Attach(IConfigProvider<PloverGameConfig>& provider);

  std::string GetConfigVersion() override;
  bool DisableAutoBanner() override;
  void SetDisableAutoBanner(bool value) override;
  /// Throws std::logic_error before a provider is attached.
  const PloverGameConfig& GetConfig() override;

 private:
  IConfigProvider<PloverGameConfig>& Provider() const;
  platform::engine::Ref<IConfigProvider<PloverGameConfig>> provider_;
};

}  // namespace game::wrapper
