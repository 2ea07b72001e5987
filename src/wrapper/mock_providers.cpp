/*
 * Both rating calls write the same preference and ignore the rate, so the stored value cannot tell
 * which ran.
 */
#include "wrapper/mock_providers.h"

#include "platform/storage/preferences.h"

namespace game::wrapper {

bool RateUsProviderMock::ShowRateUs() {
  platform::storage::Preferences::Default().SetInt(kPreferenceKey, 1);
  return false;
}

bool RateUsProviderMock::ShowCustomRateUs(int) {
  platform::storage::Preferences::Default().SetInt(kPreferenceKey, 1);
  return false;
}

}  // namespace game::wrapper
