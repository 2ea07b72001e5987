#pragma once
/// Waits on the current scheduler: frames, seconds on one of the three clocks, conditions and
/// fixed steps. Main thread only.
///
/// Every wait takes an optional CancellationToken. A token cancelled before the wait starts
/// gives an already canceled task; one cancelled while waiting resumes the waiter at the
/// scheduler's next Tick (never inside Cancel() itself) by throwing OperationCanceledError.

#include <cstdint>
#include <functional>

#include "platform/tasks/cancellation.h"
#include "platform/tasks/scheduler.h"
#include "platform/tasks/task.h"

namespace platform::tasks {

/// Resumes at the next Tick.
Task<> Yield(CancellationToken token = {});
/// Resumes at the next Tick (same as Yield).
Task<> NextFrame(CancellationToken token = {});
/// Resumes after `frames` Ticks; 0 completes at once, negative counts are refused.
Task<> DelayFrames(int frames, CancellationToken token = {});
/// Resumes at the first Tick whose clock of `kind` has advanced `seconds` since this call;
/// 0 waits for the next Tick. Negative or NaN delays are refused.
Task<> Delay(double seconds, TimeKind kind = TimeKind::Scaled, CancellationToken token = {});
/// Delay on scaled time with a token.
inline Task<> Delay(double seconds, CancellationToken token) { return Delay(seconds, TimeKind::Scaled, token); }
/// Resumes at the first Tick where `condition` holds. A condition that holds already
/// completes at once; one that throws fails the task with its exception.
Task<> WaitUntil(std::function<bool()> condition, CancellationToken token = {});
/// Resumes at the first Tick where `condition` no longer holds (at once when it does not).
Task<> WaitWhile(std::function<bool()> condition, CancellationToken token = {});
/// Resumes at the next TickFixed.
Task<> WaitForFixedUpdate(CancellationToken token = {});

}  // namespace platform::tasks
