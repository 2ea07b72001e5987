#pragma once
/// Start-up providers for development runs without the publisher SDK.

#include "platform/engine/component.h"
#include "wrapper/initializer_provider.h"

namespace game::wrapper {

/// Makes the managers at once, without the SDK, and attaches the development providers to
/// them: mock advertisements, analytics that drop every report, the built-in configuration,
/// texts that answer their keys, and the development consent, rating and reachability answers.
/// Nothing in the game attaches it; a development build may, in place of `ProviderPlover`.
class ProviderMock : public platform::engine::Behaviour, public ManagerSlots {
  TR_COMPONENT(ProviderMock, platform::engine::Behaviour)
 public:
  /// Least real seconds between two mock advertisements let through (process-wide, default 30).
  static float DelayBetweenAds();
  static void SetDelayBetweenAds(float seconds);
  /// Whether mock advertisements are drawn (process-wide, default false: each closes at once).
  static bool ShowAds();
  static void SetShowAds(bool value);

  /// Makes, attaches and initialises everything, then raises `OnInitialized`, inside this call.
  void Initialize() override;
};

/// The start-up provider made for another publisher's SDK: it starts nothing and never
/// raises `OnInitialized`.
class ProviderNuboSdk : public platform::engine::Behaviour, public ManagerSlots {
  TR_COMPONENT(ProviderNuboSdk, platform::engine::Behaviour)
 public:
  /// Does nothing.
  void Initialize() override {}
};

}  // namespace game::wrapper
