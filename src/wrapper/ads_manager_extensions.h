#pragma once
/// One rewarded video as an awaitable task.

#include <string>

#include "platform/tasks/task.h"
#include "wrapper/ads_manager.h"

namespace game::wrapper {

/// Shows a rewarded video for `placement` and yields whether its reward was earned:
/// - no manager: the toast "Ads manager is null", false;
/// - rewarded videos switched off: true at once, nothing shown;
/// - a video available: shows it and yields the first close value it receives (every close of
///   a rewarded video reaches it, as it reaches every subscriber);
/// - none available: the localised "notification_noads" as a toast, false.
/// There is no time-out. The close handler is removed on every way out, failures included.
platform::tasks::Task<bool> ShowRewardedAsync(IAdsManager* adsManager, std::string placement);

}  // namespace game::wrapper
