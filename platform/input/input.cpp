/*
 * Turns input fed at arbitrary moments into a consistent per-frame state. The Feed methods only
 * append to a queue; Process, run by the engine's Input stage, clears the previous frame's
 * results, then applies the queue in arrival order and raises events along the way. Pointer
 * entries go through ApplyPointer, which maintains the finger list and the frame's event log. Key
 * state lives in three bit masks, for held, pressed and released.
 */
#include "platform/input/input.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/engine/time.h"

namespace platform::input {

namespace {
// One bit per key, so Left, enumerator 4, is 16. The 32-bit masks have room for enumerators 0 to
// 31.
std::uint32_t Bit(Key key) { return 1u << static_cast<unsigned>(key); }
}  // namespace

InputService::InputService(engine::Engine& engine) : engine_(engine) {
  // The hook captures this, so the destructor has to remove it before the service goes away.
  hook_ = engine_.AddHook(engine::FrameStage::Input, [this] { Process(); }, -100);
}

InputService::~InputService() { engine_.RemoveHook(hook_); }

// Arguments are checked when fed, so the exception reaches the caller that supplied them and not
// the later Process call.
void InputService::FeedPointer(int fingerId, PointerPhase phase, math::Vector2 position) {
  if (fingerId < 0) throw std::invalid_argument("Finger ids are 0 (the mouse) or positive, got " + std::to_string(fingerId));
  if (!math::IsFinite(position)) throw std::invalid_argument("Pointer position must be finite");
  Queued q{Queued::Kind::Pointer};
  q.fingerId = fingerId;
  q.phase = phase;
  q.position = position;
  queue_.push_back(std::move(q));
}

void InputService::FeedScroll(math::Vector2 position, math::Vector2 delta) {
  if (!math::IsFinite(position) || !math::IsFinite(delta)) throw std::invalid_argument("Scroll values must be finite");
  Queued q{Queued::Kind::Scroll};
  q.position = position;
  q.delta = delta;
  queue_.push_back(std::move(q));
}

void InputService::FeedKey(Key key, bool down) {
  Queued q{Queued::Kind::Key};
  q.key = key;
  q.down = down;
  queue_.push_back(std::move(q));
}

void InputService::FeedText(std::string_view utf8) {
  Queued q{Queued::Kind::Text};
  // Copied because the caller's view may be gone by the time the queue is applied.
  q.text = std::string(utf8);
  queue_.push_back(std::move(q));
}

// The pointer leads into fingers_ and is valid only until that list gains or loses an element.
Finger* InputService::Find(int id) {
  for (auto& f : fingers_)
    if (f.id == id) return &f;
  return nullptr;
}

const Finger* InputService::FindFinger(int id) const {
  for (const auto& f : fingers_)
    if (f.id == id) return &f;
  return nullptr;
}

bool InputService::GetKey(Key key) const { return (held_ & Bit(key)) != 0; }
bool InputService::GetKeyDown(Key key) const { return (pressedThisFrame_ & Bit(key)) != 0; }
bool InputService::GetKeyUp(Key key) const { return (releasedThisFrame_ & Bit(key)) != 0; }

void InputService::Process() {
  // Fingers released last frame leave the list; the rest start a new frame.
  std::erase_if(fingers_, [](const Finger& f) { return f.up; });
  const float dt = engine::Time::unscaledDeltaTime();
  // Runs before the new events, so screenDelta covers all of this frame's movement and a finger
  // pressed this frame keeps age 0 until the next.
  for (auto& f : fingers_) {
    f.down = false;
    f.lastScreenPosition = f.screenPosition;
    f.age += dt;
  }
  frameEvents_.clear();
  pressedThisFrame_ = releasedThisFrame_ = 0;
  text_.clear();

  // Handlers may feed more events (tests do); those wait for the next frame.
  std::vector<Queued> batch;
  batch.swap(queue_);
  for (const Queued& q : batch) {
    switch (q.kind) {
      case Queued::Kind::Pointer:
        ApplyPointer(q);
        break;
      case Queued::Kind::Scroll:
        mousePosition_ = q.position;
        frameEvents_.push_back({PointerEventKind::Scroll, 0, q.position, q.delta, Find(0) && Find(0)->set});
        break;
      case Queued::Kind::Key:
        if (q.down) {
          // A repeated press of a held key is ignored, so GetKeyDown reports only the first. The
          // masks are updated before backKey_ is raised, so its handlers already see the key as
          // down.
          if (!GetKey(q.key)) {
            pressedThisFrame_ |= Bit(q.key);
            held_ |= Bit(q.key);
            if (q.key == Key::Escape) backKey_.Invoke();
          }
        } else if (GetKey(q.key)) {
          releasedThisFrame_ |= Bit(q.key);
          held_ &= ~Bit(q.key);
        }
        break;
      case Queued::Kind::Text:
        text_ += q.text;
        break;
    }
  }

  // Copies: a handler may change the list (a finger fed from a handler waits, but be safe).
  std::vector<Finger> held;
  // A finger pressed and released in the same batch is no longer set here, so it gets down and up
  // events but no update.
  for (const auto& f : fingers_)
    if (f.set) held.push_back(f);
  for (const auto& f : held) fingerUpdate_.Invoke(f);
}

void InputService::ApplyPointer(const Queued& q) {
  if (q.fingerId == 0 || fingers_.empty()) mousePosition_ = q.position;
  Finger* finger = Find(q.fingerId);
  switch (q.phase) {
    case PointerPhase::Down: {
      if (finger != nullptr && finger->set) {
        // A second press without a release (a lost event): treat it as a move.
        core::Log::Debug("Finger " + std::to_string(q.fingerId) + " pressed again without a release");
        finger->screenPosition = q.position;
        frameEvents_.push_back({PointerEventKind::Move, q.fingerId, q.position, {}, true});
        return;
      }
      // A finger released earlier in this frame is still listed; removing it keeps ids unique when
      // the same id is pressed again.
      if (finger != nullptr) std::erase_if(fingers_, [&](const Finger& f) { return f.id == q.fingerId; });
      Finger f;
      f.id = q.fingerId;
      f.screenPosition = f.lastScreenPosition = f.startScreenPosition = q.position;
      f.down = f.set = true;
      f.startedOverGui = overUi_ ? overUi_(q.position) : false;
      fingers_.push_back(f);
      frameEvents_.push_back({PointerEventKind::Down, q.fingerId, q.position, {}, true});
      fingerDown_.Invoke(f);
      return;
    }
    case PointerPhase::Move:
      if (finger != nullptr && finger->set) finger->screenPosition = q.position;
      // Movement without a press is logged as hovering, with pressed false, and creates no finger.
      frameEvents_.push_back({PointerEventKind::Move, q.fingerId, q.position, {}, finger != nullptr && finger->set});
      return;
    case PointerPhase::Up:
    case PointerPhase::Cancel: {
      const PointerEventKind kind = q.phase == PointerPhase::Up ? PointerEventKind::Up : PointerEventKind::Cancel;
      if (finger == nullptr || !finger->set) return;  // a release without a press carries nothing
      finger->screenPosition = q.position;
      finger->set = false;
      finger->up = true;
      // Handlers get a copy, so a change to the list can't invalidate their argument. The released
      // finger itself stays listed until the next Process erases it.
      const Finger copy = *finger;
      frameEvents_.push_back({kind, q.fingerId, q.position, {}, false});
      fingerUp_.Invoke(copy);
      return;
    }
  }
}

InputService& Input::service() { return engine::Engine::Current().GetService<InputService>(); }

void Input::InjectTap(math::Vector2 position, int fingerId) {
  service().FeedPointer(fingerId, PointerPhase::Down, position);
  service().FeedPointer(fingerId, PointerPhase::Up, position);
}

// Both entries are applied in one Process, after which GetKeyDown and GetKeyUp are true for that
// frame while GetKey is false.
void Input::InjectKeyPress(Key key) {
  service().FeedKey(key, true);
  service().FeedKey(key, false);
}

}  // namespace platform::input
