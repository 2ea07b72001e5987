#pragma once
/// `UniWrapper`: the static door through which the game reaches its SDK wrapper's managers.

#include "platform/core/event.h"
#include "platform/engine/engine.h"
#include "platform/engine/ref.h"
#include "wrapper/initializer_provider.h"

namespace game::wrapper {

/// The wrapper's start-up and its managers. One wrapper lives with each engine (one per
/// process in the game; tests get a fresh one with each engine).
class UniWrapper {
 public:
  UniWrapper() = delete;

  /// Starts the wrapper once: makes the kept object "UniWrapper" and attaches the provider. Does
  /// nothing when a provider exists already (waiting for the SDK or initialised).
  static void Initialize();
  /// Attaches `ProviderPlover` to `obj` and starts it, unless a provider exists.
  static void Initialize(platform::engine::SceneObject& obj);

  /// The active provider; nullptr before Initialize.
  static IInitializerProvider* providers();
  /// True once the provider reported that every manager is initialised; never false again.
  static bool IsInitialized();

  /// The provider's managers; nullptr while it still waits for the SDK.
  static IAdsManager* AdsManager();
  static IAnalyticsManager* AnalyticsManager();
  static ILocalizationManager* LocalizationManager();
  static IConfigManager* ConfigManager();
  /// The configuration in force: the configuration manager's once the wrapper has one, else the
  /// built-in defaults.
  static const PloverGameConfig& GameConfig();
  static IGDPRManager* GdprManager();
  static IRateUsManager* RateUsManager();
  static ::game::wrapper::InternetReachabilityManager* InternetReachabilityManager();
  static ::game::wrapper::Common* Common();

  /// The SDK start record's flag that keeps the SDK from showing the banner by itself.
  static bool DisableAutoBanner();
  static void SetDisableAutoBanner(bool value);
};

/// The wrapper's state for one engine.
class UniWrapperState : public platform::engine::EngineService {
 public:
  explicit UniWrapperState(platform::engine::Engine&) {}
  /// The active provider (a component on the kept object "UniWrapper").
  platform::engine::Ref<IInitializerProvider> provider;
  /// Set by the provider's initialised event.
  bool isInitialized = false;
  /// The handler that sets the flag.
  platform::core::ScopedEventToken initializedHandler;
};

}  // namespace game::wrapper
