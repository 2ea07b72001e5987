#include "wrapper/ads_manager_extensions.h"

#include "platform/core/event.h"
#include "utils/messages_view.h"
#include "wrapper/localization_manager.h"
#include "wrapper/uni_wrapper.h"

namespace game::wrapper {

using game::utils::MessagesView;

namespace {
std::string NoAdsText() {
  ILocalizationManager* localization = UniWrapper::LocalizationManager();
  return localization ? localization->GetLocalizedString("notification_noads") : std::string("notification_noads");
}
}  // namespace

platform::tasks::Task<bool> ShowRewardedAsync(IAdsManager* adsManager, std::string placement) {
  if (adsManager == nullptr) {
    MessagesView::Message("Ads manager is null", 0);
    co_return false;
  }
  if (!adsManager->IsRewardedEnable()) co_return true;
  if (!adsManager->IsRewardedAvailable(placement)) {
    MessagesView::Message(NoAdsText(), 0);
    co_return false;
  }
  // Only the handler holds the completion source: if the manager's event goes away, the source
  // goes with it and this frame is released instead of waiting on a source it keeps alive itself.
  platform::tasks::Task<bool> closed;
  platform::core::ScopedEventToken handler;
  {
    platform::tasks::CompletionSource<bool> source;
    closed = source.GetTask();
    handler = platform::core::ScopedEventToken(adsManager->OnRewardedStateClose(),
                                               [source](bool isComplete) mutable { source.TrySetResult(isComplete); });
  }
  adsManager->ShowRewardedVideo(placement);
  const bool result = co_await closed;
  handler.Reset();
  co_return result;
}

}  // namespace game::wrapper
