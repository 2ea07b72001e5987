#pragma once
/// `HandleBackButton`: the process-wide stream of presses of the device back key (Escape).

#include "platform/rx/observable.h"

namespace game::utils::HandleBackButton {

/// Emits once for every frame in which the back key went down (holding it emits once).
platform::rx::Observable<platform::rx::Unit> Escape();

/// Starts polling the key every frame; the root scene calls it once at start-up. After
/// Dispose it has no effect.
void Start();

/// Ends the poll for good: a later Start adds nothing.
void Dispose();

/// Forgets the poll and the disposal, so the next Start polls again (tests make one engine each).
void ResetForTests();

}  // namespace game::utils::HandleBackButton
