#pragma once
/// Streams driven by the current task scheduler (`tasks::Scheduler::Current()` when
/// subscribed): timers and intervals (scaled time unless told otherwise), frame timers, and
/// every-frame and every-fixed-step streams. Main thread only.
///
/// A subscription to one of these lives until it is disposed or its scheduler ends; after the
/// scheduler ended, disposing is harmless.

#include <cstdint>

#include "platform/rx/observable.h"
#include "platform/tasks/scheduler.h"

namespace platform::rx {

using tasks::TimeKind;

/// Emits 0 once the clock of `kind` advanced `seconds` (at the earliest the next frame), then
/// completes. Negative or NaN delays are refused.
Observable<std::int64_t> Timer(double seconds, TimeKind kind = TimeKind::Scaled);
/// Emits 0, 1, 2, ... every `period` seconds of the clock of `kind`, at most once per frame,
/// without drift. A negative or NaN period is refused.
Observable<std::int64_t> Interval(double period, TimeKind kind = TimeKind::Scaled);
/// Emits 0 after `frames` frames (0 counts as 1), then completes.
Observable<std::int64_t> TimerFrame(int frames);
/// Emits 0, 1, 2, ... every `frames` frames (0 counts as 1).
Observable<std::int64_t> IntervalFrame(int frames);
/// Emits the frame count at every frame, when the scheduler raises OnUpdate.
Observable<std::int64_t> EveryUpdate();
/// Emits the frame count at every fixed step, when the scheduler raises OnFixedUpdate.
Observable<std::int64_t> EveryFixedUpdate();
/// Emits once at the next frame, then completes.
Observable<Unit> NextFrame();

}  // namespace platform::rx
