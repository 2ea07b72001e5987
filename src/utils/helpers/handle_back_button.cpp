/*
 * Turns a per-frame check of the back key into a shared stream, with the subject and the poll's
 * subscription held in one process-wide state.
 */
#include "utils/helpers/handle_back_button.h"

#include "platform/input/input.h"
#include "platform/rx/disposable.h"
#include "platform/rx/subject.h"
#include "platform/rx/time_sources.h"

namespace game::utils::HandleBackButton {

namespace {
struct State {
  platform::rx::Subject<platform::rx::Unit> escape;
  platform::rx::CompositeDisposable cancellationDisposable;
};

// The state is built on first call, so Escape can be subscribed to before Start.
State& S() {
  static State state;
  return state;
}
}  // namespace

platform::rx::Observable<platform::rx::Unit> Escape() { return S().escape.AsObservable(); }

// Each call adds another poll, so two calls would emit twice for one press.
void Start() {
  // The every-frame stream belongs to the engine's scheduler, so the poll ends with the engine.
  S().cancellationDisposable.Add(platform::rx::EveryUpdate().Subscribe([](const std::int64_t&) {
    if (platform::input::Input::GetBackKeyDown()) S().escape.OnNext(platform::rx::Unit{});
  }));
}

void Dispose() { S().cancellationDisposable.Dispose(); }

// Replaces just the disposable; the subject stays, so streams already handed out keep working.
void ResetForTests() { S().cancellationDisposable = platform::rx::CompositeDisposable(); }

}  // namespace game::utils::HandleBackButton
