/*
 * Ends a connection check after one yield, taking whatever answer is set by then, even one changed
 * mid-wait.
 */
#include "platform/sdk/reachability.h"

#include "platform/tasks/waits.h"

namespace platform::sdk {

platform::tasks::Task<> InternetReachabilityService::CheckInternetConnection() {
  co_await platform::tasks::Yield();
  reachability_ = answer_;
  checked_ = true;
}

}  // namespace platform::sdk
