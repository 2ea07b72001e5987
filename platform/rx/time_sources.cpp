/*
 * Builds streams out of the timers and events of the scheduler that is current when someone
 * subscribes. Arguments are checked when the stream is made, while the timer or event handler is
 * set up anew for each subscription. One-shot streams hold a single timer that disposing cancels;
 * repeating ones go through Repeater, which arms its next timer before it emits; the per-frame
 * ones hang a handler on a scheduler event. The observer travels in a lease that the pending
 * callback holds.
 */
#include "platform/rx/time_sources.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace platform::rx {
namespace {

using tasks::Scheduler;
using tasks::TimerHandle;

// NaN needs its own test because every ordered comparison with it is false, so `seconds < 0` alone
// would let it through. Zero passes.
void CheckSeconds(const char* what, double seconds) {
  if (std::isnan(seconds) || seconds < 0) {
    throw std::invalid_argument(std::string(what) + ": seconds must be a non-negative number, got " +
                                std::to_string(seconds));
  }
}

void CheckFrames(const char* what, int frames) {
  if (frames < 0) throw std::invalid_argument(std::string(what) + ": frame count must not be negative");
}

/// One repeating timer: reschedules itself from the previous due point, so periods do not drift.
struct Repeater : std::enable_shared_from_this<Repeater> {
  Scheduler* scheduler = nullptr;
  std::shared_ptr<ObserverLease<std::int64_t>> observer;
  TimerHandle handle;
  std::int64_t count = 0;
  bool frameBased = false;
  double period = 0;
  std::int64_t framePeriod = 1;
  // An absolute time on the clock of `kind`, not a delay; frame-based repeaters do not schedule by
  // it.
  double due = 0;
  TimeKind kind = TimeKind::Scaled;
  bool stopped = false;

  void Arm() {
    // The action keeps this repeater alive while armed; the scheduler drops it on cancel or
    // when it ends.
    auto self = shared_from_this();
    if (frameBased) {
      handle = scheduler->ScheduleFrames(framePeriod, [self] { self->Fire(); });
    } else {
      // Adding to the old due point keeps late frames from piling up: subscribed at 10 with period
      // 0.5, it is due at 10.5 and then at 11.0, even if the first action only ran at 10.6.
      due += period;
      handle = scheduler->ScheduleAt(due, kind, [self] { self->Fire(); });
    }
  }
  void Fire() {
    if (stopped) return;
    // Disposing from inside OnNext resets `observer`; this copy keeps the lease alive until the
    // call returns.
    auto keep = observer;
    // Armed before emitting, so a dispose inside OnNext cancels the timer that would come next.
    Arm();
    (*keep)->OnNext(count++);
  }
  void Stop() {
    stopped = true;
    handle.Cancel();
    observer.reset();
  }
};

Observable<std::int64_t> Repeating(bool frameBased, double period, std::int64_t framePeriod, TimeKind kind) {
  return Observable<std::int64_t>::Create([=](std::shared_ptr<IObserver<std::int64_t>> observer) {
    auto repeater = std::make_shared<Repeater>();
    repeater->scheduler = &Scheduler::Current();
    repeater->observer = Lease(std::move(observer));
    repeater->frameBased = frameBased;
    repeater->period = period;
    repeater->framePeriod = framePeriod;
    repeater->kind = kind;
    // Starting from the present clock time puts the first value one full period after subscribing.
    repeater->due = repeater->scheduler->Clock().Get(kind);
    repeater->Arm();
    // Weak: the armed timer owns the repeater, so a scheduler that ends frees it.
    return Disposable::Create([weak = std::weak_ptr<Repeater>(repeater)] {
      // The locked pointer keeps the repeater alive through Stop, since cancelling drops the
      // action that owns it.
      if (auto live = weak.lock()) live->Stop();
    });
  });
}

Disposable OnceThen(TimerHandle handle) {
  return Disposable::Create([handle]() mutable { handle.Cancel(); });
}

template <class Hook>
Observable<std::int64_t> EveryHook(Hook hook) {
  return Observable<std::int64_t>::Create([hook](std::shared_ptr<IObserver<std::int64_t>> observer) {
    Scheduler& scheduler = Scheduler::Current();
    core::Event<>& event = hook(scheduler);
    const core::EventToken token = event.Add([lease = Lease(std::move(observer)), &scheduler] {
      (*lease)->OnNext(scheduler.Clock().frameCount);
    });
    return Disposable::Create([remove = event.Remover(token)] { remove(); });
  });
}

}  // namespace

Observable<std::int64_t> Timer(double seconds, TimeKind kind) {
  CheckSeconds("Timer", seconds);
  return Observable<std::int64_t>::Create([seconds, kind](std::shared_ptr<IObserver<std::int64_t>> observer) {
    return OnceThen(Scheduler::Current().Schedule(seconds, kind, [lease = Lease(std::move(observer))] {
      (*lease)->OnNext(0);
      (*lease)->OnCompleted();
    }));
  });
}

Observable<std::int64_t> Interval(double period, TimeKind kind) {
  CheckSeconds("Interval", period);
  return Repeating(false, period, 1, kind);
}

Observable<std::int64_t> TimerFrame(int frames) {
  CheckFrames("TimerFrame", frames);
  return Observable<std::int64_t>::Create([frames](std::shared_ptr<IObserver<std::int64_t>> observer) {
    return OnceThen(Scheduler::Current().ScheduleFrames(frames, [lease = Lease(std::move(observer))] {
      (*lease)->OnNext(0);
      (*lease)->OnCompleted();
    }));
  });
}

Observable<std::int64_t> IntervalFrame(int frames) {
  CheckFrames("IntervalFrame", frames);
  return Repeating(true, 0, frames < 1 ? 1 : frames, TimeKind::Scaled);
}

Observable<std::int64_t> EveryUpdate() {
  // The return type is spelled out because a deduced one would drop the reference, and EveryHook
  // must bind to the scheduler's own event.
  return EveryHook([](Scheduler& scheduler) -> core::Event<>& { return scheduler.OnUpdate(); });
}

Observable<std::int64_t> EveryFixedUpdate() {
  return EveryHook([](Scheduler& scheduler) -> core::Event<>& { return scheduler.OnFixedUpdate(); });
}

Observable<Unit> NextFrame() {
  return Observable<Unit>::Create([](std::shared_ptr<IObserver<Unit>> observer) {
    return OnceThen(Scheduler::Current().ScheduleFrames(1, [lease = Lease(std::move(observer))] {
      (*lease)->OnNext(Unit{});
      (*lease)->OnCompleted();
    }));
  });
}

}  // namespace platform::rx
