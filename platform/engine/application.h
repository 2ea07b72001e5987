#pragma once
/// Application-wide settings: frame rate, screen size and safe area, quality level, system facts.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace platform::engine {

/// What the application is and where it keeps data.
class Application {
 public:
  /// -1: as fast as the display allows (vsync) in the window; ignored headless.
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static bool isPlaying();
  static bool isHeadless();
  /// The folder the game writes its data to (`--data-dir`, else $XDG_DATA_HOME/tablerun).
  static const std::filesystem::path& persistentDataPath();
  static std::string version();
  /// Asks the frame loop to stop after this frame.
  static void Quit();
  static bool quitRequested();
};

/// The screen (window or headless surface) in pixels.
class Screen {
 public:
  static int width();
  static int height();
  /// The part of the screen not covered by notches and system bars; never zero-sized headless.
  static math::Rect safeArea();
  static float dpi();
  static bool fullScreen();
  /// Headless: sets the surface size (and a safe area equal to it unless given). Window: the
  /// window backend keeps these up to date.
  static void SetSize(int width, int height);
  static void SetSafeArea(const math::Rect& area);
  static void SetDpi(float dpi);
  static void SetFullScreen(bool value);
};

/// Graphics quality levels by name; the level is an index into the names.
class QualitySettings {
 public:
  static const std::vector<std::string>& names();
  static int GetQualityLevel();
  static void SetQualityLevel(int level);
};

/// Facts about the machine that the game tunes itself by.
class SystemInfo {
 public:
  /// Graphics memory in megabytes (a fixed 2048 headless).
  static int graphicsMemorySize();
  static void SetGraphicsMemorySize(int megabytes);
  static std::string deviceModel();
};

}  // namespace platform::engine
