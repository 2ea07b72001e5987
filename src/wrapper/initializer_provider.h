/*
 * Joins start-up to the rest of the wrapper: one interface gives callers the managers and the
 * event that says they can be used, and gives start-up code the setters. ManagerSlots implements
 * the storage half and leaves Initialize pure, so a concrete provider derives from it and supplies
 * the start sequence. That sequence has to fill the slots, initialise the managers and then invoke
 * the event, since neither class here raises it or checks that a slot is filled. A getter called
 * too early simply returns null.
 */
#pragma once
/// The start-up provider: starts a back-end and owns the wrapper's managers.

#include <memory>

#include "platform/core/event.h"
#include "wrapper/ads_manager.h"
#include "wrapper/analytics_manager.h"
#include "wrapper/common.h"
#include "wrapper/config_manager.h"
#include "wrapper/gdpr_manager.h"
#include "wrapper/internet_reachability_manager.h"
#include "wrapper/localization_manager.h"
#include "wrapper/rate_us_manager.h"

namespace game::wrapper {

/// A start-up provider. Its manager slots are empty until its back-end is ready; it then
/// fills them and raises `OnInitialized`.
class IInitializerProvider {
 public:
  virtual ~IInitializerProvider() = default;
  /// Raised once every manager exists and is initialised.
  virtual platform::core::Event<>& OnInitialized() = 0;
  /// Starts the back-end.
  virtual void Initialize() = 0;
  // A borrowed pointer: the slot keeps ownership, so the caller must not delete it. The getters
  // below follow the same rule.
  virtual IAdsManager* AdsManager() const = 0;
  // Takes ownership of the manager; a null value empties the slot again.
  virtual void SetAdsManager(std::unique_ptr<IAdsManager> value) = 0;
  virtual IAnalyticsManager* AnalyticsManager() const = 0;
  virtual void SetAnalyticsManager(std::unique_ptr<IAnalyticsManager> value) = 0;
  virtual IConfigManager* ConfigManager() const = 0;
  virtual void SetConfigManager(std::unique_ptr<IConfigManager> value) = 0;
  virtual ILocalizationManager* LocalizationManager() const = 0;
  virtual void SetLocalizationManager(std::unique_ptr<ILocalizationManager> value) = 0;
  virtual IGDPRManager* GdprManager() const = 0;
  virtual void SetGdprManager(std::unique_ptr<IGDPRManager> value) = 0;
  virtual IRateUsManager* RateUsManager() const = 0;
  virtual void SetRateUsManager(std::unique_ptr<IRateUsManager> value) = 0;
  // The type is written in full because the method has the same name and hides it inside this
  // class.
  virtual ::game::wrapper::Common* Common() const = 0;
  virtual void SetCommon(std::unique_ptr<::game::wrapper::Common> value) = 0;
  virtual ::game::wrapper::InternetReachabilityManager* InternetReachabilityManager() const = 0;
  virtual void SetInternetReachabilityManager(std::unique_ptr<::game::wrapper::InternetReachabilityManager> value) = 0;
};

/// The manager slots and the initialised event, as every start-up provider stores them.
class ManagerSlots : public IInitializerProvider {
 public:
  // Subscribers and the provider that raises the event share this one object, so it is handed out
  // by reference.
  platform::core::Event<>& OnInitialized() override { return onInitialized_; }
  IAdsManager* AdsManager() const override { return adsManager_.get(); }
  // The move assignment destroys a manager already in the slot, so a pointer taken earlier from
  // AdsManager() dangles after a second call. The other setters behave alike.
  void SetAdsManager(std::unique_ptr<IAdsManager> value) override { adsManager_ = std::move(value); }
  IAnalyticsManager* AnalyticsManager() const override { return analyticsManager_.get(); }
  void SetAnalyticsManager(std::unique_ptr<IAnalyticsManager> value) override { analyticsManager_ = std::move(value); }
  IConfigManager* ConfigManager() const override { return configManager_.get(); }
  void SetConfigManager(std::unique_ptr<IConfigManager> value) override { configManager_ = std::move(value); }
  ILocalizationManager* LocalizationManager() const override { return localizationManager_.get(); }
  void SetLocalizationManager(std::unique_ptr<ILocalizationManager> value) override {
    localizationManager_ = std::move(value);
  }
  IGDPRManager* GdprManager() const override { return gdprManager_.get(); }
  void SetGdprManager(std::unique_ptr<IGDPRManager> value) override { gdprManager_ = std::move(value); }
  IRateUsManager* RateUsManager() const override { return rateUsManager_.get(); }
  void SetRateUsManager(std::unique_ptr<IRateUsManager> value) override { rateUsManager_ = std::move(value); }
  ::game::wrapper::Common* Common() const override { return common_.get(); }
  void SetCommon(std::unique_ptr<::game::wrapper::Common> value) override { common_ = std::move(value); }
  ::game::wrapper::InternetReachabilityManager* InternetReachabilityManager() const override {
    return internetReachabilityManager_.get();
  }
  void SetInternetReachabilityManager(std::unique_ptr<::game::wrapper::InternetReachabilityManager> value) override {
    internetReachabilityManager_ = std::move(value);
  }

 private:
  // Declared before the managers and therefore destroyed after them, as members go in reverse
  // order of declaration.
  platform::core::Event<> onInitialized_;
  std::unique_ptr<IAdsManager> adsManager_;
  std::unique_ptr<IAnalyticsManager> analyticsManager_;
  std::unique_ptr<IConfigManager> configManager_;
  std::unique_ptr<ILocalizationManager> localizationManager_;
  std::unique_ptr<IGDPRManager> gdprManager_;
  std::unique_ptr<IRateUsManager> rateUsManager_;
  std::unique_ptr<::game::wrapper::Common> common_;
  std::unique_ptr<::game::wrapper::InternetReachabilityManager> internetReachabilityManager_;
};

}  // namespace game::wrapper
