/*
 * Passes the support-page request straight on to the SDK.
 */
#include "wrapper/common.h"

#include "platform/sdk/plover.h"

namespace game::wrapper {

void Common::OpenSupportPage() { platform::sdk::Plover::OpenSupportPage(); }

}  // namespace game::wrapper
