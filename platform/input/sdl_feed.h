#pragma once
/// Turns SDL events into fed input. Header-only on purpose: only the window backend, which links
/// SDL anyway, includes it, so `platform_input` itself never depends on SDL.
///
/// SDL reports mouse positions in window points from the top-left corner and touches as
/// fractions of the window; input wants drawable pixels from the bottom-left corner
/// (`Screen::width()` x `Screen::height()`), so the two differ by the high-DPI scale and a flip.
/// Only SDL's types and constants are used (no SDL function), so tests can build events by hand.

#include <SDL.h>

#include <cstdint>
#include <map>

#include "platform/engine/application.h"
#include "platform/input/input.h"

namespace platform::input {

namespace sdl_detail {
/// SDL's 64-bit touch finger ids mapped to small ids 1.. while the finger is down.
inline std::map<std::int64_t, int>& TouchIds() {
  static std::map<std::int64_t, int> ids;
  return ids;
}
inline int AcquireTouchId(std::int64_t sdlId) {
  auto& ids = TouchIds();
  if (auto it = ids.find(sdlId); it != ids.end()) return it->second;
  int next = 1;
  for (bool taken = true; taken; ++next) {
    taken = false;
    for (const auto& [key, value] : ids)
      if (value == next) taken = true;
    if (!taken) break;
  }
  ids[sdlId] = next;
  return next;
}
inline math::Vector2 FromWindowPoint(int x, int y, int windowWidth, int windowHeight) {
  const float sx = windowWidth > 0 ? static_cast<float>(engine::Screen::width()) / static_cast<float>(windowWidth) : 1.0f;
  const float sy = windowHeight > 0 ? static_cast<float>(engine::Screen::height()) / static_cast<float>(windowHeight) : 1.0f;
  return {static_cast<float>(x) * sx, static_cast<float>(engine::Screen::height()) - static_cast<float>(y) * sy};
}
inline math::Vector2 FromTouchFraction(float x, float y) {
  return {x * static_cast<float>(engine::Screen::width()), (1.0f - y) * static_cast<float>(engine::Screen::height())};
}
inline bool MapKey(SDL_Keycode code, Key& out) {
  switch (code) {
    case SDLK_ESCAPE: out = Key::Escape; return true;
    case SDLK_AC_BACK: out = Key::Escape; return true;
    case SDLK_RETURN: out = Key::Return; return true;
    case SDLK_KP_ENTER: out = Key::Return; return true;
    case SDLK_BACKSPACE: out = Key::Backspace; return true;
    case SDLK_DELETE: out = Key::Delete; return true;
    case SDLK_LEFT: out = Key::Left; return true;
    case SDLK_RIGHT: out = Key::Right; return true;
    case SDLK_HOME: out = Key::Home; return true;
    case SDLK_END: out = Key::End; return true;
    case SDLK_TAB: out = Key::Tab; return true;
    default: return false;
  }
}
}  // namespace sdl_detail

/// Feeds one SDL event to the current engine's input. `windowWidth` / `windowHeight` are the
/// window's size in points (`SDL_GetWindowSize`). Returns true when the event was input.
inline bool FeedSdlEvent(const SDL_Event& e, int windowWidth, int windowHeight) {
  using namespace sdl_detail;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // touches arrive as finger events too
      if (e.button.button != SDL_BUTTON_LEFT) return true;
      Input::FeedPointer(0, e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                         FromWindowPoint(e.button.x, e.button.y, windowWidth, windowHeight));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      Input::FeedPointer(0, PointerPhase::Move, FromWindowPoint(e.motion.x, e.motion.y, windowWidth, windowHeight));
      return true;
    case SDL_MOUSEWHEEL: {
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      Input::FeedScroll(FromWindowPoint(e.wheel.mouseX, e.wheel.mouseY, windowWidth, windowHeight),
                        {static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
      return true;
    }
    case SDL_FINGERDOWN:
      Input::FeedPointer(AcquireTouchId(e.tfinger.fingerId), PointerPhase::Down, FromTouchFraction(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERMOTION:
      if (auto it = TouchIds().find(e.tfinger.fingerId); it != TouchIds().end())
        Input::FeedPointer(it->second, PointerPhase::Move, FromTouchFraction(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERUP:
      if (auto it = TouchIds().find(e.tfinger.fingerId); it != TouchIds().end()) {
        Input::FeedPointer(it->second, PointerPhase::Up, FromTouchFraction(e.tfinger.x, e.tfinger.y));
        TouchIds().erase(it);
      }
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Key key;
      if (!MapKey(e.key.keysym.sym, key)) return false;
      Input::FeedKey(key, e.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_TEXTINPUT:
      Input::FeedText(e.text.text);
      return true;
    default:
      return false;
  }
}

}  // namespace platform::input
