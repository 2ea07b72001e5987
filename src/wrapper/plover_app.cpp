#include "wrapper/plover_app.h"

#include "platform/sdk/plover.h"

#ifndef TABLERUN_PLOVER_APP_KEY
#error "TABLERUN_PLOVER_APP_KEY must be defined by the build (see src/wrapper/CMakeLists.txt)"
#endif

namespace game::wrapper {

// The publisher issues one key per store platform and a secret with each; the build carries
// only the key of the platform it targets. The secrets stay with the publisher.
std::string_view PloverApp::ApplicationKey() { return TABLERUN_PLOVER_APP_KEY; }

void PloverApp::init() {
  PloverConfig config;
  config.appKey = std::string(ApplicationKey());
  platform::sdk::Plover::init(std::move(config));
}

}  // namespace game::wrapper
