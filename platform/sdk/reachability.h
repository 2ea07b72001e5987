#pragma once
/// Network reachability: the platform's three states and the SDK's reachability service.

#include "platform/tasks/task.h"

namespace platform::sdk {

/// Whether and how the network can be reached.
enum class NetworkReachability : int {
  NotReachable = 0,                    ///< no network
  ReachableViaCarrierDataNetwork = 1,  ///< through the carrier's data network
  ReachableViaLocalAreaNetwork = 2,    ///< through a local network (Wi-Fi, cable)
};

/// The SDK's check of the network. The stand-in has no network of its own: a check ends one
/// frame after it starts, finding the answer its settings give.
class InternetReachabilityService {
 public:
  /// True once a check has completed.
  bool IsInternetStatusChecked() const { return checked_; }
  /// The result of the last completed check (not reachable before any).
  NetworkReachability InternetReachability() const { return reachability_; }
  /// Runs one check; the task ends when it has completed.
  platform::tasks::Task<> CheckInternetConnection();
  /// What the next checks find.
  void SetAnswer(NetworkReachability answer) { answer_ = answer; }

 private:
  bool checked_ = false;
  NetworkReachability reachability_ = NetworkReachability::NotReachable;
  NetworkReachability answer_ = NetworkReachability::ReachableViaLocalAreaNetwork;
};

}  // namespace platform::sdk
