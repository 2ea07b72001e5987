#include "wrapper/internet_reachability_provider_mock.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "platform/core/log.h"
#include "platform/tasks/threading.h"

namespace game::wrapper {

namespace {

// libcurl's global set-up is not safe to race with other threads, so it runs once, on the
// first check, before any request leaves the main thread.
bool CurlReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ready;
}

// The body of the answer is not needed, only that one came.
std::size_t DiscardBody(char*, std::size_t size, std::size_t count, void*) { return size * count; }

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

}  // namespace

bool InternetReachabilityProviderMock::RequestReachesEndpoint(const std::string& url, long timeoutMilliseconds) {
  if (!CurlReady()) {
    platform::core::Log::Error("Reachability check: libcurl could not start");
    return false;
  }
  std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
  if (!handle) return false;
  curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle.get(), CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(handle.get(), CURLOPT_TIMEOUT_MS, timeoutMilliseconds);
  curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L);  // worker threads must not get SIGALRM
  curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, &DiscardBody);
  const CURLcode result = curl_easy_perform(handle.get());
  if (result != CURLE_OK) {
    platform::core::Log::Info(std::string("Reachability check: ") + url + ": " + curl_easy_strerror(result));
  }
  return result == CURLE_OK;
}

platform::tasks::Task<> InternetReachabilityProviderMock::CheckInternetConnection() {
  CurlReady();
  // The request task is made in its own statement: GCC 12 destroys a lambda's captures twice
  // when the lambda is a temporary inside a co_await expression.
  platform::tasks::Task<bool> request = platform::tasks::RunOnWorker(
      [url = connectivityCheckUrl] { return RequestReachesEndpoint(url, kTimeoutMilliseconds); });
  const bool reached = co_await request;
  internetReachability_ = reached ? ::game::wrapper::NetworkReachability::ReachableViaLocalAreaNetwork
                                  : ::game::wrapper::NetworkReachability::NotReachable;
  isInternetStatusChecked_ = true;
}

}  // namespace game::wrapper
