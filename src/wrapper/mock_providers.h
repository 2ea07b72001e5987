#pragma once
/// Development back-ends of the managers that need no publisher SDK: analytics that drop every
/// report, the configuration with its built-in defaults, texts that answer their keys, and
/// simple consent and rating answers.

#include <string>

#include "platform/engine/component.h"
#include "wrapper/analytics_manager.h"
#include "wrapper/config_manager.h"
#include "wrapper/gdpr_manager.h"
#include "wrapper/localization_manager.h"
#include "wrapper/rate_us_manager.h"

namespace game::wrapper {

/// Drops every report.
class AnalyticsProviderMock : public platform::engine::Behaviour, public IAnalyticsProvider {
  TR_COMPONENT(AnalyticsProviderMock, platform::engine::Behaviour)
 public:
  void TrackRewardedOffer(std::string_view) override {}
  void TrackLevelStarted(int) override {}
  void TrackLevelStarted(int, std::string_view) override {}
  void TrackLevelStarted(int, std::string_view, const ExtraData&) override {}
  void TrackLevelCompleted(int) override {}
  void TrackLevelCompleted(int, std::string_view) override {}
  void TrackLevelCompleted(int, std::string_view, const ExtraData&) override {}
  void TrackLevelFailed(int) override {}
  void TrackLevelFailed(int, std::string_view) override {}
  void TrackLevelFailed(int, std::string_view, const ExtraData&) override {}
  void TrackLevelExtraStarted(std::string_view, int) override {}
  void TrackLevelExtraStarted(std::string_view, int, std::string_view, const ExtraData&) override {}
  void TrackLevelExtraCompleted(std::string_view, int) override {}
  void TrackLevelExtraCompleted(std::string_view, int, std::string_view, const ExtraData&) override {}
  void TrackLevelExtraFailed(std::string_view, int) override {}
  void TrackLevelExtraFailed(std::string_view, int, std::string_view, const ExtraData&) override {}
  void TrackChunkStarted(std::string_view, int) override {}
  void TrackChunkStarted(std::string_view, int, const ExtraData&) override {}
  void TrackChunkCompleted() override {}
  void TrackChunkCompleted(const ExtraData&) override {}
  void TrackChunkFailed() override {}
  void TrackChunkFailed(const ExtraData&) override {}
  void TrackTutorialCompleted() override {}
  void TrackTutorialStep(std::string_view, int) override {}
  void TrackItem(std::string_view) override {}
  void TrackItem(std::string_view, GameItemSourceType, int, const ExtraData&) override {}
  void TrackItemLoss(std::string_view) override {}
  void TrackItemLoss(std::string_view, GameItemSourceType, int, const ExtraData&) override {}
  void TrackSoftIncome(int, int) override {}
  void TrackSoftIncome(std::string_view, std::string_view, int, int) override {}
  void TrackSoftOutcome(int, int) override {}
  void TrackSoftOutcome(std::string_view, std::string_view, int, int) override {}
  void TrackHardIncome(int, int) override {}
  void TrackHardIncome(std::string_view, std::string_view, int, int) override {}
  void TrackHardOutcome(int, int) override {}
  void TrackHardOutcome(std::string_view, std::string_view, int, int) override {}
  void TrackScreen(std::string_view) override {}
  void TrackClick(std::string_view, std::string_view) override {}
  void TrackLivesOutcome(int, int, std::string_view) override {}
  void TrackLivesIncome(int, int, std::string_view) override {}
  void TrackApplicationLoaded() override {}
};

/// Serves a document of built-in defaults. It serves the same document type as the SDK's
/// provider, so the configuration manager can hold it.
class ConfigProviderMock : public platform::engine::Behaviour, public IConfigProvider<PloverGameConfig> {
  TR_COMPONENT(ConfigProviderMock, platform::engine::Behaviour)
 public:
  /// The version text it reports.
  static constexpr std::string_view kVersion = "1.0.0.0";
  /// Makes a new document of built-in defaults.
  void Initialize() override { uniWrapperGameConfig = PloverGameConfig(); }
  const PloverGameConfig& GetConfig() override { return uniWrapperGameConfig; }
  std::string GetConfigVersion() override { return std::string(kVersion); }
  /// Stored only.
  bool DisableAutoBanner() override { return disableAutoBanner_; }
  void SetDisableAutoBanner(bool value) override { disableAutoBanner_ = value; }

  /// The document served.
  PloverGameConfig uniWrapperGameConfig;

 private:
  bool disableAutoBanner_ = false;
};

/// Answers every key with the key itself.
class LocalizationProviderMock : public platform::engine::Behaviour, public ILocalizationProvider {
  TR_COMPONENT(LocalizationProviderMock, platform::engine::Behaviour)
 public:
  /// Makes a configuration document (kept, never read).
  void Initialize() override { uniWrapperGameConfig = UniWrapperGameConfig(); }
  std::string GetLocalizedString(std::string_view key, std::optional<std::string>, std::optional<std::string>,
                                 std::optional<std::string>, std::optional<std::string>,
                                 std::optional<std::string>) override {
    return std::string(key);
  }

  /// A document made at initialisation.
  UniWrapperGameConfig uniWrapperGameConfig;
};

/// Consent always applies; the privacy-policy link is a setting.
class DGPRProviderMock : public IGDPRProvider {
 public:
  /// The address of an outside privacy-policy page.
  std::string privacyPolicyLink = "https://www.example.com/tablerun/privacy-policy";
  void Initialize() override {}
  std::optional<bool> IsGdprApplicable() override { return true; }
  void RevokeGdprConsent() override {}
  std::string GetPrivacyPolicyLink() override { return privacyPolicyLink; }
};

/// Never shows a prompt; notes in the preferences that one was asked for.
class RateUsProviderMock : public IRateUsProvider {
 public:
  /// The preference set to 1 when a prompt is asked for.
  static constexpr std::string_view kPreferenceKey = "ShowRateUsDevBuild";
  /// Stores the preference and answers false.
  bool ShowRateUs() override;
  /// Stores the preference and answers false.
  bool ShowCustomRateUs(int rate) override;
};

}  // namespace game::wrapper
