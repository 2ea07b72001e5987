#pragma once
/// The reachability manager: whether the network can be reached.

#include <memory>

#include "platform/sdk/reachability.h"
#include "platform/tasks/task.h"

namespace game::wrapper {

/// The platform's reachability states.
using NetworkReachability = platform::sdk::NetworkReachability;

/// The game's door to network reachability.
class IInternetReachabilityManager {
 public:
  virtual ~IInternetReachabilityManager() = default;
  /// True once a check has completed.
  virtual bool IsInternetStatusChecked() const = 0;
  /// The result of the last check.
  virtual ::game::wrapper::NetworkReachability NetworkReachability() const = 0;
  /// Runs a check; the task ends when it has completed.
  virtual platform::tasks::Task<> CheckInternetConnection() = 0;
};

/// A back-end of the reachability manager.
class IInternetReachabilityProvider {
 public:
  virtual ~IInternetReachabilityProvider() = default;
  virtual bool IsInternetStatusChecked() const = 0;
  virtual ::game::wrapper::NetworkReachability InternetReachability() const = 0;
  virtual platform::tasks::Task<> CheckInternetConnection() = 0;
};

/// Forwards to its provider, which it makes when it is made.
class InternetReachabilityManager : public IInternetReachabilityManager {
 public:
  /// Uses the SDK's provider.
  InternetReachabilityManager();
  /// Uses `provider` (for builds without the SDK).
  explicit InternetReachabilityManager(std::unique_ptr<IInternetReachabilityProvider> provider);

  bool IsInternetStatusChecked() const override { return provider_->IsInternetStatusChecked(); }
  ::game::wrapper::NetworkReachability NetworkReachability() const override {
    return provider_->InternetReachability();
  }
  /// Runs the provider's check to its end.
  platform::tasks::Task<> CheckInternetConnection() override;

 private:
  std::unique_ptr<IInternetReachabilityProvider> provider_;
};

/// The reachability provider over the SDK's reachability service.
class InternetReachabilityPlover : public IInternetReachabilityProvider {
 public:
  bool IsInternetStatusChecked() const override;
  ::game::wrapper::NetworkReachability InternetReachability() const override;
  /// The service's own check.
  platform::tasks::Task<> CheckInternetConnection() override;
};

}  // namespace game::wrapper
