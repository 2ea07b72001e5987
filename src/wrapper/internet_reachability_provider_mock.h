#pragma once
/// The development reachability check: a real HTTP request to a connectivity-check endpoint.

#include <string>

#include "wrapper/internet_reachability_manager.h"

namespace game::wrapper {

/// Checks the network with a GET request (libcurl, 3 s time-out) to an endpoint that answers
/// with the web status 204 (no content). A request that cannot reach the endpoint finds the
/// network not reachable; any answer at all finds it reachable through a local network.
class InternetReachabilityProviderMock : public IInternetReachabilityProvider {
 public:
  /// How long a check may take.
  static constexpr long kTimeoutMilliseconds = 3000;

  /// The connectivity-check endpoint (a setting).
  std::string connectivityCheckUrl = "http://connectivitycheck.gstatic.com/generate_204";

  bool IsInternetStatusChecked() const override { return isInternetStatusChecked_; }
  ::game::wrapper::NetworkReachability InternetReachability() const override { return internetReachability_; }
  /// Sends the request on a worker thread and resumes on the main thread once it has ended;
  /// then the status is checked.
  platform::tasks::Task<> CheckInternetConnection() override;

  /// The outcome of one GET request to `url`: true when any answer came back. Blocking; used
  /// by the check on a worker thread.
  static bool RequestReachesEndpoint(const std::string& url, long timeoutMilliseconds);

 private:
  bool isInternetStatusChecked_ = false;
  ::game::wrapper::NetworkReachability internetReachability_ = ::game::wrapper::NetworkReachability::NotReachable;
};

}  // namespace game::wrapper
