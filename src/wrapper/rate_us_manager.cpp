/*
 * Passes rating requests to one owned provider and returns its answer unchanged. Initialize or
 * Attach must fill the slot before a Show call, because Provider throws on an empty one.
 */
#include "wrapper/rate_us_manager.h"

#include <stdexcept>

#include "platform/sdk/plover.h"

namespace game::wrapper {

using platform::sdk::Plover;

void RateUsManager::Initialize() { Attach(std::make_unique<RateUsProviderPlover>()); }

void RateUsManager::Attach(std::unique_ptr<IRateUsProvider> provider) {
  // The first provider wins: a later one is destroyed with the parameter, so Initialize after
  // Attach keeps the attached one.
  if (provider_ || !provider) return;
  provider_ = std::move(provider);
}

IRateUsProvider& RateUsManager::Provider() const {
  if (!provider_) throw std::logic_error("The rating manager has no provider: call Initialize first");
  return *provider_;
}

bool RateUsManager::ShowRateUs() { return Provider().ShowRateUs(); }
bool RateUsManager::ShowCustomRateUs(int rate) { return Provider().ShowCustomRateUs(rate); }

bool RateUsProviderPlover::ShowRateUs() { return Plover::showRateAppPopup(); }
bool RateUsProviderPlover::ShowCustomRateUs(int rate) { return Plover::showCustomRateAppPopup(rate); }

}  // namespace game::wrapper
