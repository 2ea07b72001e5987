#pragma once
/// The game's JSON conversions run on a worker thread, with the result handed back on the main loop.

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "platform/tasks/scheduler.h"
#include "platform/tasks/task.h"
#include "platform/tasks/threading.h"
#include "corlune/json/json_wrapper.h"

namespace game::utils {

/// Json's conversions off the main thread. The argument is captured by value in the task, the
/// conversion runs on a worker (touching only that copy and the never-changing mapping rules),
/// and the task completes on the main thread at the scheduler's next Tick. A conversion error
/// is kept and raised after the hop back, so the awaiting main-thread code sees it unchanged.
class JsonParallel {
 public:
  JsonParallel() = delete;

  /// `value` as compact JSON text, converted on a worker.
  template <class T>
  static platform::tasks::Task<std::string> AsJson(T value) {
    return Convert<std::string>([value = std::move(value)] { return corlune::json::wrappers::Json::AsJson(value); });
  }

  /// The value written in `text` (nullopt for an empty text), converted on a worker. Invalid
  /// text fails the task with platform::json::ParseError, on the main thread.
  template <class T>
  static platform::tasks::Task<std::optional<T>> FromJson(std::string text) {
    return Convert<std::optional<T>>(
        [text = std::move(text)] { return corlune::json::wrappers::Json::FromJson<T>(text); });
  }

 private:
  template <class R, class F>
  static platform::tasks::Task<R> Convert(F convert) {
    // Taken on the calling (main) thread, so both hops use the same scheduler.
    platform::tasks::Scheduler& scheduler = platform::tasks::Scheduler::Current();
    std::optional<R> result;
    std::exception_ptr error;
    co_await platform::tasks::SwitchToThreadPool(scheduler);
    try {
      result.emplace(convert());
    } catch (...) {
      error = std::current_exception();
    }
    co_await platform::tasks::SwitchToMainThread(scheduler);
    if (error) std::rethrow_exception(error);
    co_return std::move(*result);
  }
};

}  // namespace game::utils
