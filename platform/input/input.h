#pragma once
/// Fingers, the back key and typed text: what the player's hands do, one frame at a time.
///
/// Coordinates: drawable pixels with the origin at the BOTTOM-LEFT corner of the screen, x to the
/// right and y up, the same space as `Screen::width()` / `Screen::height()` and the UI's overlay
/// canvases. The window backend converts SDL's top-left window points before feeding them.
///
/// Events are fed at any time (the window backend while pumping SDL, tests directly) and queued;
/// the `FrameStage::Input` hook (order -100) applies them in arrival order, raising the finger
/// events as it goes, so a press and a release fed in the same frame are both seen, in order.
/// The mouse is finger 0; touches get ids from 1 up.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/engine/engine.h"
#include "platform/math/math.h"

namespace platform::input {

/// What happened to a pointer in one fed event.
enum class PointerPhase {
  Down,    ///< touched the screen, or the left mouse button went down
  Move,    ///< moved (the mouse also moves while no button is held: hovering)
  Up,      ///< left the screen, or the button was released
  Cancel,  ///< the system took the touch away; handled like Up without a click
};

/// The keys the game and the widgets react to.
enum class Key {
  Escape,  ///< the device back key
  Return,
  Backspace,
  Delete,
  Left,
  Right,
  Home,
  End,
  Tab,
};

/// The order of the frame's handling of inputs that the UI event system replays.
enum class PointerEventKind { Down, Move, Up, Cancel, Scroll };

/// One pointer event as applied this frame, for consumers that need the exact order.
struct PointerEvent {
  PointerEventKind kind = PointerEventKind::Move;  ///< what happened
  int fingerId = 0;                                ///< 0 for the mouse
  math::Vector2 position;                          ///< where, in pixels (bottom-left origin)
  math::Vector2 scrollDelta;                       ///< wheel steps for Scroll, +y away from the user
  bool pressed = false;                            ///< the pointer is held after this event
};

/// One finger on the screen (or the mouse while its button is held).
struct Finger {
  int id = 0;                         ///< 0 for the mouse, 1.. for touches
  math::Vector2 screenPosition;       ///< where it is now
  math::Vector2 lastScreenPosition;   ///< where it was at the end of the previous frame
  math::Vector2 startScreenPosition;  ///< where it went down
  bool down = false;                  ///< it went down during this frame
  bool up = false;                    ///< it went up during this frame (still listed until the next)
  bool set = false;                   ///< it is held now
  bool startedOverGui = false;        ///< the UI was under it when it went down
  float age = 0;                      ///< unscaled seconds since it went down
  /// Movement since the previous frame.
  math::Vector2 screenDelta() const { return screenPosition - lastScreenPosition; }
};

/// The per-engine input state. Reach it through `Input` (or `engine.GetService<InputService>()`).
class InputService : public engine::EngineService {
 public:
  explicit InputService(engine::Engine& engine);
  ~InputService() override;
  InputService(const InputService&) = delete;
  InputService& operator=(const InputService&) = delete;

  /// Queues a pointer event (applied in the next Input stage).
  void FeedPointer(int fingerId, PointerPhase phase, math::Vector2 position);
  /// Queues a wheel scroll at a position.
  void FeedScroll(math::Vector2 position, math::Vector2 delta);
  /// Queues a key press or release.
  void FeedKey(Key key, bool down);
  /// Queues typed text (UTF-8).
  void FeedText(std::string_view utf8);

  /// Applies the queued events; the Input hook calls it once a frame.
  void Process();

  /// Fingers held now or released this frame, in the order they went down.
  const std::vector<Finger>& fingers() const { return fingers_; }
  /// The finger with that id, or nullptr.
  const Finger* FindFinger(int id) const;
  /// The pointer events applied this frame, in order.
  const std::vector<PointerEvent>& frameEvents() const { return frameEvents_; }
  /// Where the mouse (or the last touch) was last seen.
  math::Vector2 mousePosition() const { return mousePosition_; }

  /// The key is held.
  bool GetKey(Key key) const;
  /// The key went down this frame.
  bool GetKeyDown(Key key) const;
  /// The key went up this frame.
  bool GetKeyUp(Key key) const;
  /// Text typed this frame.
  const std::string& inputString() const { return text_; }

  /// Raised when a finger goes down, after its state was updated.
  core::Event<const Finger&>& onFingerDown() { return fingerDown_; }
  /// Raised when a finger goes up (or is cancelled).
  core::Event<const Finger&>& onFingerUp() { return fingerUp_; }
  /// Raised once a frame for every held finger, after the frame's events were applied.
  core::Event<const Finger&>& onFingerUpdate() { return fingerUpdate_; }
  /// Raised when the back key (Escape) goes down.
  core::Event<>& onBackKey() { return backKey_; }

  /// Who answers "is the UI under this point?" for `Finger::startedOverGui`; the UI installs it.
  /// An empty function means no UI.
  void SetOverUiQuery(std::function<bool(math::Vector2)> query) { overUi_ = std::move(query); }

 private:
  struct Queued {
    enum class Kind { Pointer, Scroll, Key, Text } kind;
    int fingerId = 0;
    PointerPhase phase = PointerPhase::Move;
    math::Vector2 position;
    math::Vector2 delta;
    Key key = Key::Escape;
    bool down = false;
    std::string text;
  };
  void ApplyPointer(const Queued& q);
  Finger* Find(int id);

  engine::Engine& engine_;
  engine::HookToken hook_;
  std::vector<Queued> queue_;
  std::vector<Finger> fingers_;
  std::vector<PointerEvent> frameEvents_;
  math::Vector2 mousePosition_;
  std::uint32_t held_ = 0, pressedThisFrame_ = 0, releasedThisFrame_ = 0;
  std::string text_;
  std::function<bool(math::Vector2)> overUi_;
  core::Event<const Finger&> fingerDown_, fingerUp_, fingerUpdate_;
  core::Event<> backKey_;
};

/// Static access to the current engine's input, and the injection API for tests.
class Input {
 public:
  /// The running engine's input service (made on first use).
  static InputService& service();

  /// Queues a pointer event (the window backend and tests); applied in the next Input stage.
  static void FeedPointer(int fingerId, PointerPhase phase, math::Vector2 position) {
    service().FeedPointer(fingerId, phase, position);
  }
  /// Queues a wheel scroll at a position.
  static void FeedScroll(math::Vector2 position, math::Vector2 delta) { service().FeedScroll(position, delta); }
  /// Queues a key press or release.
  static void FeedKey(Key key, bool down) { service().FeedKey(key, down); }
  /// Queues typed text (UTF-8).
  static void FeedText(std::string_view utf8) { service().FeedText(utf8); }

  /// Test helper: a press and a release at one point, both applied in the next frame.
  static void InjectTap(math::Vector2 position, int fingerId = 0);
  /// Test helper: a key pressed and released within the next frame.
  static void InjectKeyPress(Key key);

  /// Fingers held now or released this frame.
  static const std::vector<Finger>& fingers() { return service().fingers(); }
  /// How many fingers are listed.
  static int touchCount() { return static_cast<int>(service().fingers().size()); }
  /// Where the mouse was last seen.
  static math::Vector2 mousePosition() { return service().mousePosition(); }
  /// The key is held.
  static bool GetKey(Key key) { return service().GetKey(key); }
  /// The key went down this frame.
  static bool GetKeyDown(Key key) { return service().GetKeyDown(key); }
  /// The key went up this frame.
  static bool GetKeyUp(Key key) { return service().GetKeyUp(key); }
  /// The back key went down this frame.
  static bool GetBackKeyDown() { return service().GetKeyDown(Key::Escape); }
  /// Raised when a finger goes down.
  static core::Event<const Finger&>& onFingerDown() { return service().onFingerDown(); }
  /// Raised when a finger goes up.
  static core::Event<const Finger&>& onFingerUp() { return service().onFingerUp(); }
  /// Raised once a frame per held finger.
  static core::Event<const Finger&>& onFingerUpdate() { return service().onFingerUpdate(); }
  /// Raised when the back key goes down.
  static core::Event<>& onBackKey() { return service().onBackKey(); }
};

}  // namespace platform::input
