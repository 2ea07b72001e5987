/*
 * Passes reachability questions from the manager to a provider, by default the one over the SDK.
 * That provider keeps no state: each call asks the SDK's service afresh.
 */
#include "wrapper/internet_reachability_manager.h"

#include <stdexcept>

#include "platform/sdk/plover.h"

namespace game::wrapper {

using platform::sdk::PloverInternal;

InternetReachabilityManager::InternetReachabilityManager()
    : provider_(std::make_unique<InternetReachabilityPlover>()) {}

InternetReachabilityManager::InternetReachabilityManager(std::unique_ptr<IInternetReachabilityProvider> provider)
    : provider_(std::move(provider)) {
  // Tests the member, because the parameter is already empty after the move. The header's
  // forwarding methods can then use provider_ without a null check.
  if (!provider_) throw std::invalid_argument("InternetReachabilityManager needs a provider");
}

platform::tasks::Task<> InternetReachabilityManager::CheckInternetConnection() {
  co_await provider_->CheckInternetConnection();
}

bool InternetReachabilityPlover::IsInternetStatusChecked() const {
  return PloverInternal::InternetReachabilityService().IsInternetStatusChecked();
}
NetworkReachability InternetReachabilityPlover::InternetReachability() const {
  return PloverInternal::InternetReachabilityService().InternetReachability();
}
// Hands back the service's own task, with no coroutine of its own around it.
platform::tasks::Task<> InternetReachabilityPlover::CheckInternetConnection() {
  return PloverInternal::InternetReachabilityService().CheckInternetConnection();
}

}  // namespace game::wrapper
