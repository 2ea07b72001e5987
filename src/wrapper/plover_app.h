#pragma once
/// Builds the SDK's start record and starts the SDK.

#include <string_view>

#include "platform/sdk/plover_config.h"

namespace game::wrapper {

/// The SDK's start record, as the wrapper fills it.
using PloverConfig = platform::sdk::PloverConfig;

/// Starts the publisher SDK with this build's application key.
class PloverApp {
 public:
  PloverApp() = delete;
  /// Makes a start record with its defaults and the application key, and hands it to the SDK.
  static void init();
  /// The application key of this build (a build setting: TABLERUN_PLOVER_APP_KEY).
  static std::string_view ApplicationKey();
};

}  // namespace game::wrapper
