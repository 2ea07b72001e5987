// Fingers, keys and the SDL conversion.

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/input/sdl_feed.h"

namespace {

using platform::input::Finger;
using platform::input::Input;
using platform::input::Key;
using platform::input::PointerPhase;
using platform::math::Vector2;

// Owns an engine with a 1000×2000 screen, the size against which the SDL tests work out their
// pixel positions. Input events are fed first and show up in the finger and key state after the
// next Frame.
class InputTest : public ::testing::Test {
 protected:
  platform::engine::Engine engine{[] {
    platform::engine::EngineOptions o;
    o.screenWidth = 1000;
    o.screenHeight = 2000;
    o.dataDirectory = std::filesystem::temp_directory_path() / "tablerun-input-tests";
    return o;
  }()};
  std::vector<std::string> journal;

  // Call it before the frame that applies the events, because the callbacks write to the journal
  // only as they fire.
  void Listen() {
    Input::onFingerDown().Add([this](const Finger& f) { journal.push_back("down " + std::to_string(f.id)); });
    Input::onFingerUp().Add([this](const Finger& f) { journal.push_back("up " + std::to_string(f.id)); });
  }
};

TEST_F(InputTest, FingersKeepTheirStartAndLeaveTheFrameAfterRelease) {
  Listen();
  Input::FeedPointer(1, PointerPhase::Down, {100, 200});
  engine.Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_TRUE(Input::fingers()[0].down);
  EXPECT_TRUE(Input::fingers()[0].set);

  Input::FeedPointer(1, PointerPhase::Move, {700, 250});
  engine.Frame();
  // The reference is read only until the next Frame, which updates the list.
  const Finger& moved = Input::fingers()[0];
  EXPECT_FALSE(moved.down);
  EXPECT_EQ(moved.screenPosition, (Vector2{700, 250}));
  EXPECT_EQ(moved.startScreenPosition, (Vector2{100, 200}));
  // The delta is measured from where the finger went down, not from the last frame: (700, 250) −
  // (100, 200) = (600, 50).
  EXPECT_EQ(moved.screenDelta(), (Vector2{600, 50}));
  EXPECT_GT(moved.age, 0);

  Input::FeedPointer(1, PointerPhase::Up, {720, 260});
  engine.Frame();
  // A released finger stays for one frame with `up` true and `set` false, so code that polls once
  // per frame can see the release.
  ASSERT_EQ(Input::touchCount(), 1);  // still listed in the frame it went up
  EXPECT_TRUE(Input::fingers()[0].up);
  EXPECT_FALSE(Input::fingers()[0].set);
  engine.Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"down 1", "up 1"}));
}

TEST_F(InputTest, EventsWithinOneFrameAreAppliedInOrder) {
  Listen();
  Input::FeedPointer(0, PointerPhase::Down, {10, 10});
  Input::FeedPointer(2, PointerPhase::Down, {20, 20});
  // Finger 0 goes down and up within a single frame, and both callbacks must still fire.
  Input::FeedPointer(0, PointerPhase::Up, {10, 10});
  Input::FeedPointer(5, PointerPhase::Up, {30, 30});  // never pressed: nothing
  engine.Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"down 0", "down 2", "up 0"}));
  auto& service = Input::service();
  // Four events were fed, but the release of finger 5 is dropped because that finger was never
  // down.
  ASSERT_EQ(service.frameEvents().size(), 3u);
  EXPECT_EQ(service.frameEvents()[2].kind, platform::input::PointerEventKind::Up);
}

TEST_F(InputTest, FingersAskTheUiWhetherTheyStartedOverIt) {
  // Screen y grows upwards, so this stands for a UI covering the upper half: y = 1500 is over it
  // and y = 500 is not.
  Input::service().SetOverUiQuery([](Vector2 p) { return p.y > 1000; });
  Input::FeedPointer(1, PointerPhase::Down, {10, 1500});
  Input::FeedPointer(2, PointerPhase::Down, {10, 500});
  engine.Frame();
  EXPECT_TRUE(Input::service().FindFinger(1)->startedOverGui);
  EXPECT_FALSE(Input::service().FindFinger(2)->startedOverGui);
}

TEST_F(InputTest, TheBackKeyIsADownEdge) {
  int presses = 0;
  Input::onBackKey().Add([&] { ++presses; });
  Input::FeedKey(Key::Escape, true);
  engine.Frame();
  EXPECT_TRUE(Input::GetBackKeyDown());
  EXPECT_TRUE(Input::GetKey(Key::Escape));
  // An edge needs a change of state, so pressing a key that is already down yields none.
  Input::FeedKey(Key::Escape, true);  // held: no second edge
  engine.Frame();
  EXPECT_FALSE(Input::GetBackKeyDown());
  Input::FeedKey(Key::Escape, false);
  engine.Frame();
  EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
  // An injected press goes down and up within one frame: the down edge is visible, yet the key is
  // no longer held afterwards.
  Input::InjectKeyPress(Key::Escape);
  engine.Frame();
  EXPECT_TRUE(Input::GetBackKeyDown());
  EXPECT_FALSE(Input::GetKey(Key::Escape));
  // Only the first press and the injected one count; the repeat and the release add nothing.
  EXPECT_EQ(presses, 2);
}

TEST_F(InputTest, BadPointerValuesAreRefused) {
  // The check happens while feeding, so a refused event never reaches the frame.
  EXPECT_THROW(Input::FeedPointer(-1, PointerPhase::Down, {0, 0}), std::invalid_argument);
  EXPECT_THROW(Input::FeedPointer(0, PointerPhase::Down, {std::nanf(""), 0}), std::invalid_argument);
  engine.Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

// Builds a left-button event in window points from the top left, as SDL reports it. `which` tells
// a real mouse from the one SDL simulates for touches.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

TEST_F(InputTest, SdlMouseBecomesFingerZeroInPixelsFromTheBottom) {
  // A 500x1000-point window on a 1000x2000-pixel drawable (high DPI).
  SDL_Event down = MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100);
  EXPECT_TRUE(platform::input::FeedSdlEvent(down, 500, 1000));
  // SDL can report a touch a second time as a mouse event with this id. It must be ignored, or it
  // would move finger 0 to (20, 1980).
  SDL_Event synthetic = MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);
  platform::input::FeedSdlEvent(synthetic, 500, 1000);
  engine.Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::fingers()[0].id, 0);
  // Points are doubled to pixels and y is flipped: (100, 100) becomes (200, 200) from the top, and
  // 2000 − 200 = 1800 from the bottom.
  EXPECT_EQ(Input::fingers()[0].screenPosition, (Vector2{200, 1800}));
}

TEST_F(InputTest, SdlTouchesGetSmallIdsAndKeysMapToKeys) {
  SDL_Event touch{};
  touch.type = SDL_FINGERDOWN;
  // SDL's finger ids may be large, so they are mapped to small ones; the first touch gets 1, as 0
  // belongs to the mouse.
  touch.tfinger.fingerId = 987654321;
  touch.tfinger.x = 0.25f;
  touch.tfinger.y = 0.25f;
  platform::input::FeedSdlEvent(touch, 500, 1000);
  SDL_Event escape{};
  escape.type = SDL_KEYDOWN;
  escape.key.keysym.sym = SDLK_ESCAPE;
  platform::input::FeedSdlEvent(escape, 500, 1000);
  engine.Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::fingers()[0].id, 1);
  // Touch coordinates are fractions of the window: 0.25 × 1000 = 250, and 2000 − 0.25 × 2000 =
  // 1500 from the bottom.
  EXPECT_EQ(Input::fingers()[0].screenPosition, (Vector2{250, 1500}));
  EXPECT_TRUE(Input::GetBackKeyDown());

  // The release carries the same SDL id, which is how it finds finger 1 again.
  touch.type = SDL_FINGERUP;
  platform::input::FeedSdlEvent(touch, 500, 1000);
  escape.key.repeat = 1;  // SDL repeats a held key: still one press
  platform::input::FeedSdlEvent(escape, 500, 1000);
  engine.Frame();
  EXPECT_TRUE(Input::fingers()[0].up);
  EXPECT_FALSE(Input::GetBackKeyDown());
  SDL_Event other{};
  other.type = SDL_KEYDOWN;
  other.key.keysym.sym = SDLK_F5;  // not ours: left to the window
  // The result tells the caller whether the event was consumed, so false leaves an unmapped key
  // for other handling.
  EXPECT_FALSE(platform::input::FeedSdlEvent(other, 500, 1000));
}

}  // namespace
