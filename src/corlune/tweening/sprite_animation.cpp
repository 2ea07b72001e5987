/*
 * Plays sprite lists in two independent ways. SpriteSheetTweener hands its list to the tween
 * library, with SpriteSheetPlugin choosing the frame from elapsed time and an IRenderer hiding
 * whether a sprite renderer or a UI image shows it. BaseSpriteAnimation instead runs a coroutine
 * that counts frames, and its subclasses supply the display through ResetValues and GetSetter.
 * Each run has its own cancellation source, kept in the component: Stop, a new Animate, disabling
 * and destruction all end a run by cancelling it.
 */
#include "corlune/tweening/sprite_animation.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/log.h"
#include "platform/tasks/waits.h"

namespace corlune::tweening {

using platform::render::Sprite;
using platform::tween::Tween;
namespace tw = platform::tween;
namespace tasks = platform::tasks;

// ---- SpriteSheetPlugin ------------------------------------------------------------------------

SpriteList SpriteSheetPlugin::StartFrom(const std::shared_ptr<Sprite>& current, const SpriteList& end) const {
  SpriteList start = end;
  // The full list is copied because Evaluate picks its frames from the start list; an empty list
  // has no first frame to replace.
  if (!start.empty()) start[0] = current;
  return start;
}

int SpriteSheetPlugin::FrameIndex(int count, float elapsed, float duration) {
  if (count <= 0) return -1;
  // A leg of no length (or a clock gone wrong) shows where it ends rather than dividing by 0.
  if (!(duration > 0) || !std::isfinite(elapsed)) return count - 1;
  // With 4 sprites over 2 seconds, 0.9 s gives floor(1.8) = 1. At exactly 2 s the result is 4, one
  // past the end, which the clamp below brings back to 3.
  const double frame = std::floor(static_cast<double>(count) * elapsed / duration);
  if (frame < 0) return 0;
  // Clamped while still a double, since converting a value outside int's range is undefined.
  if (frame > count - 1) return count - 1;
  return static_cast<int>(frame);
}

std::shared_ptr<Sprite> SpriteSheetPlugin::Evaluate(const SpriteList& start, const SpriteList& end,
                                                    const tw::LegTime& time) const {
  (void)end;
  const int index = FrameIndex(static_cast<int>(start.size()), time.elapsed, time.duration);
  return index < 0 ? nullptr : start[static_cast<std::size_t>(index)];
}

// ---- SpriteSheetTweener -----------------------------------------------------------------------

namespace {

// Shows frames on a sprite renderer it does not own: once the Ref comes back null, reads give no
// sprite and writes do nothing.
class RichSpriteRenderer final : public SpriteSheetTweener::IRenderer {
 public:
  explicit RichSpriteRenderer(platform::render::SpriteRenderer& renderer) : renderer_(&renderer) {}
  platform::render::SpriteRenderer* SpriteRenderer() const { return renderer_.get(); }
  std::shared_ptr<platform::render::Sprite> Sprite() const override {
    auto* r = renderer_.get();
    return r ? r->sprite : nullptr;
  }
  void SetSprite(std::shared_ptr<platform::render::Sprite> sprite) override {
    if (auto* r = renderer_.get()) r->sprite = std::move(sprite);
  }

 private:
  platform::engine::Ref<platform::render::SpriteRenderer> renderer_;
};

// The same for a UI image.
class RichImageRenderer final : public SpriteSheetTweener::IRenderer {
 public:
  explicit RichImageRenderer(platform::ui::Image& image) : image_(&image) {}
  platform::ui::Image* Image() const { return image_.get(); }
  std::shared_ptr<platform::render::Sprite> Sprite() const override {
    auto* i = image_.get();
    return i ? i->sprite : nullptr;
  }
  void SetSprite(std::shared_ptr<platform::render::Sprite> sprite) override {
    if (auto* i = image_.get()) i->sprite = std::move(sprite);
  }

 private:
  platform::engine::Ref<platform::ui::Image> image_;
};

// The plugin has no state of its own, so one instance serves every tweener; it is created on first
// use.
const std::shared_ptr<const SpriteSheetPlugin>& SharedPlugin() {
  static const auto plugin = std::make_shared<const SpriteSheetPlugin>();
  return plugin;
}

}  // namespace

void SpriteSheetTweener::Initialize() {
  // The first display found is kept for good. When none is found the field stays null, so
  // Animate's call searches again and picks up a display added after Awake.
  if (currentRender_) return;
  if (auto* renderer = GetComponent<platform::render::SpriteRenderer>()) {
    currentRender_ = std::make_unique<RichSpriteRenderer>(*renderer);
  } else if (auto* image = GetComponent<platform::ui::Image>()) {
    currentRender_ = std::make_unique<RichImageRenderer>(*image);
  }
}

Tween SpriteSheetTweener::Animate() {
  Initialize();
  if (!currentRender_) throw std::runtime_error("Hasn't renderer's");
  // The sprite on display when the leg begins becomes its frame 0 (see StartFrom), so the first
  // frame is put back before the new tween is made.
  ResetValues();
  KillTweener();
  IRenderer* display = currentRender_.get();
  // The display lives as long as this component; the tween dies with the object.
  platform::engine::Ref<SpriteSheetTweener> self(this);
  std::function<std::shared_ptr<Sprite>()> getter = [self, display]() -> std::shared_ptr<Sprite> {
    return self.get() ? display->Sprite() : nullptr;
  };
  std::function<void(const std::shared_ptr<Sprite>&)> setter = [self, display](const std::shared_ptr<Sprite>& s) {
    if (self.get()) display->SetSprite(s);
  };
  std::shared_ptr<const tw::ValuePlugin<std::shared_ptr<Sprite>, SpriteList>> plugin = SharedPlugin();
  // startValue is passed as the tween's end value; the plugin derives the list it steps through
  // from it.
  Tween leg = tw::To(plugin, std::move(getter), std::move(setter), startValue, duration).SetTarget(*this);
  return PlayWithDelay(leg);
}

void SpriteSheetTweener::ResetValues() {
  if (!currentRender_) return;
  currentRender_->SetSprite(startValue.empty() ? nullptr : startValue.front());
}

// ---- BaseSpriteAnimation ----------------------------------------------------------------------

BaseSpriteAnimation::~BaseSpriteAnimation() {
  // A waiting run can outlive the component; cancelling tells it to finish without touching
  // members.
  if (cancellationTokenSource_) cancellationTokenSource_->Cancel();
}

void BaseSpriteAnimation::OnEnable() {
  // OnDisable cancels the run, so enabling again starts over from the first sprite, or leaves the
  // animation stopped when the flag is off.
  if (isOnEnable_) Animate();
}

void BaseSpriteAnimation::Stop() {
  if (cancellationTokenSource_) cancellationTokenSource_->Cancel();
}

void BaseSpriteAnimation::Animate() {
  // One animation at a time: the one before stops before this one shows its first sprite.
  Stop();
  // Stored before Run starts, because a run that never waits (no loop, framesDelay 0) reaches its
  // end inside this call and cancels the source it finds in the field.
  cancellationTokenSource_ = std::make_unique<tasks::CancellationTokenSource>();
  tasks::Task<> run = Run(cancellationTokenSource_->Token());
  run.Forget();
}

tasks::Task<> BaseSpriteAnimation::Run(tasks::CancellationToken own) {
  // Linked with destruction, so a resumed loop never touches a destroyed component: every
  // resume checks the token before anything else.
  tasks::CancellationTokenSource linked = tasks::CancellationTokenSource::CreateLinked(own, GetCancellationTokenOnDestroy());
  const tasks::CancellationToken token = linked.Token();
  ResetValues();
  // Fetched once per run, so a display added later is picked up by the next Animate.
  const auto setter = GetSetter();
  bool cancelled = false;
  try {
    while (gameObject().activeInHierarchy()) {
      // Checked at every pass, as the type can change during a run. An unsupported type ends the
      // run, leaving the sprite already shown.
      if (loopType != tw::LoopType::Restart && loopType != tw::LoopType::Yoyo) {
        platform::core::Log::Warning("Don't support " + std::string(tw::Name(loopType)));
        break;
      }
      const int n = static_cast<int>(sprites.size());
      std::vector<int> order;
      for (int i = 0; i < n; ++i) order.push_back(i);
      if (loopType == tw::LoopType::Yoyo) {
        // For 4 sprites a Yoyo pass is 0 1 2 3 3 2 1: the last sprite is held for two turns, and
        // sprite 0 comes back as the start of the next pass.
        for (int i = n - 1; i >= 1; --i) order.push_back(i);
      }
      bool waited = false;
      for (const int i : order) {
        if (token.IsCancellationRequested()) break;
        setter(sprites[static_cast<std::size_t>(i)]);
        // Each turn lasts framesDelay_ frames. With 0 or less there is no wait, and the whole pass
        // runs within one frame, ending on its last sprite.
        for (int f = 0; f < framesDelay_; ++f) {
          co_await tasks::Yield(token);
          waited = true;
          // This leaves just the frame loop; the same check in the sprite loop and after it
          // carries the cancellation outwards before another sprite is set.
          if (token.IsCancellationRequested()) break;
        }
      }
      if (token.IsCancellationRequested()) break;
      if (!isLoop) break;
      // A pass that never waited (no frames to hold, or no sprites) still hands the frame
      // loop back once, so a looping animation cannot hang the game.
      if (!waited) {
        co_await tasks::Yield(token);
        if (token.IsCancellationRequested()) break;
      }
    }
  } catch (const tasks::OperationCanceledError&) {
    // Cancellation can arrive as an exception from a wait or be seen in the token; both lead to
    // the same exit below.
    cancelled = true;
  }
  // A cancelled run must not touch the members: the component may be destroyed, or Animate may
  // have stored the next run's source, and cancelling that would stop the new animation.
  if (cancelled || token.IsCancellationRequested()) co_return;
  // Ended by itself: cancel this run's source if it is still the component's current one.
  if (cancellationTokenSource_ && !cancellationTokenSource_->IsCancellationRequested()) {
    cancellationTokenSource_->Cancel();
  }
}

// ---- ImageAnimation and SpriteAnimation -------------------------------------------------------

void ImageAnimation::ResetValues() {
  // An empty list clears the image instead of leaving the old sprite.
  if (auto* image = Image()) image->sprite = sprites.empty() ? nullptr : sprites.front();
}

std::function<void(const std::shared_ptr<Sprite>&)> ImageAnimation::GetSetter() {
  // The setter captures a Ref to the image and not the component, so it stays harmless if the
  // image goes away during a run.
  platform::engine::Ref<platform::ui::Image> image(Image());
  return [image](const std::shared_ptr<Sprite>& s) {
    if (auto* i = image.get()) i->sprite = s;
  };
}

void SpriteAnimation::ResetValues() {
  // As for images, an empty list clears the renderer's sprite.
  if (auto* renderer = SpriteRenderer()) renderer->sprite = sprites.empty() ? nullptr : sprites.front();
}

std::function<void(const std::shared_ptr<Sprite>&)> SpriteAnimation::GetSetter() {
  // The renderer is looked up here once and checked again at every frame set.
  platform::engine::Ref<platform::render::SpriteRenderer> renderer(SpriteRenderer());
  return [renderer](const std::shared_ptr<Sprite>& s) {
    if (auto* r = renderer.get()) r->sprite = s;
  };
}

}  // namespace corlune::tweening
