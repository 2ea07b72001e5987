/*
 * Answers the play-mode query by asking the engine's application flag on each call.
 */
#include "corlune/tools/runtime_tools.h"

#include "platform/engine/application.h"

namespace corlune::tools::RuntimeTools {

bool IsPlayMode() { return platform::engine::Application::isPlaying(); }

}  // namespace corlune::tools::RuntimeTools
