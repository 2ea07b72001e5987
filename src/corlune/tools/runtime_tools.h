#pragma once
/// Facts about where the code runs: inside the editor, in a cloud build, in play mode.

namespace corlune::tools::RuntimeTools {

/// Whether the code runs inside the editor: always false in the game as built, so editor-only
/// branches of callers never run.
constexpr bool IsEditor() { return false; }

/// A build-time switch: true in this build.
inline constexpr bool IsCloudBuild = true;

/// The engine's flag that the application is playing.
bool IsPlayMode();

}  // namespace corlune::tools::RuntimeTools
