#pragma once
/// Showing a list of sprites one after the other on the object's sprite renderer or UI image:
/// as a tween component over time (SpriteSheetTweener), or frame by frame (ImageAnimation,
/// SpriteAnimation).

#include <functional>
#include <memory>
#include <vector>

#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/tasks/cancellation.h"
#include "platform/tasks/task.h"
#include "platform/tween/values.h"
#include "platform/ui/image.h"
#include "corlune/tweening/tweeners.h"

namespace corlune::tweening {

/// A list of sprites, in order.
using SpriteList = std::vector<std::shared_ptr<platform::render::Sprite>>;

/// Steps a sprite along a list of sprites, evenly in time whatever the tween's ease.
class SpriteSheetPlugin final : public platform::tween::ValuePlugin<std::shared_ptr<platform::render::Sprite>, SpriteList> {
 public:
  /// The list with its first frame replaced by what was shown when the leg began.
  SpriteList StartFrom(const std::shared_ptr<platform::render::Sprite>& current, const SpriteList& end) const override;
  /// Frame floor(n * elapsed / duration), clamped; the last one for a leg of no length, none
  /// for an empty list.
  std::shared_ptr<platform::render::Sprite> Evaluate(const SpriteList& start, const SpriteList& end,
                                                     const platform::tween::LegTime& time) const override;
  /// The frame index for a leg moment; -1 for an empty list.
  static int FrameIndex(int count, float elapsed, float duration);
};

/// A tween component stepping its object's sprite through startValue over `duration`
/// (endValue is not used).
class SpriteSheetTweener : public TweenerBehaviour<SpriteList> {
  TR_COMPONENT(SpriteSheetTweener, TweenerBehaviour<SpriteList>)

 public:
  /// Where the frames go.
  class IRenderer {
   public:
    virtual ~IRenderer() = default;
    virtual std::shared_ptr<platform::render::Sprite> Sprite() const = 0;
    virtual void SetSprite(std::shared_ptr<platform::render::Sprite> sprite) = 0;
  };

  void Awake() override { Initialize(); }
  /// Finds the sprite renderer (first) or UI image of the object, once one exists.
  void Initialize();
  using TweenerBehaviour::Animate;
  /// Throws std::runtime_error "Hasn't renderer's" when the object has no display.
  platform::tween::Tween Animate() override;
  /// Shows the first frame (none for an empty list); does nothing without a display.
  void ResetValues() override;
  /// True once a display was found.
  bool HasRenderer() const { return currentRender_ != nullptr; }

 private:
  std::unique_ptr<IRenderer> currentRender_;
};

/// The base of the frame-by-frame sprite animations: each sprite stays `framesDelay` frames.
class BaseSpriteAnimation : public platform::engine::Behaviour {
  TR_COMPONENT(BaseSpriteAnimation, platform::engine::Behaviour)

 public:
  ~BaseSpriteAnimation() override;
  /// Starts the animation, cancelling one still running; returns at its first wait.
  void Animate();
  /// Cancels the running animation; it sets no further sprite.
  void Stop();
  /// Shows the first sprite.
  virtual void ResetValues() = 0;
  /// What shows a sprite.
  virtual std::function<void(const std::shared_ptr<platform::render::Sprite>&)> GetSetter() = 0;

  void OnEnable() override;
  void OnDisable() override { Stop(); }

  const SpriteList& Sprites() const { return sprites; }
  void SetSprites(SpriteList value) { sprites = std::move(value); }
  int FramesDelay() const { return framesDelay_; }
  void SetFramesDelay(int value) { framesDelay_ = value; }
  bool IsLoop() const { return isLoop; }
  void SetIsLoop(bool value) { isLoop = value; }
  platform::tween::LoopType GetLoopType() const { return loopType; }
  void SetLoopType(platform::tween::LoopType value) { loopType = value; }
  bool IsOnEnable() const { return isOnEnable_; }
  void SetIsOnEnable(bool value) { isOnEnable_ = value; }

  static void Fields(platform::engine::FieldList<BaseSpriteAnimation>& f) {
    f("sprites", &BaseSpriteAnimation::sprites);
    f("framesDelay", &BaseSpriteAnimation::framesDelay_);
    f("isOnEnable", &BaseSpriteAnimation::isOnEnable_);
    f("isLoop", &BaseSpriteAnimation::isLoop);
    f("loopType", &BaseSpriteAnimation::loopType);
  }

 protected:
  SpriteList sprites;
  bool isLoop = true;
  platform::tween::LoopType loopType = platform::tween::LoopType::Restart;

 private:
  platform::tasks::Task<> Run(platform::tasks::CancellationToken token);

  int framesDelay_ = 0;
  bool isOnEnable_ = true;
  std::unique_ptr<platform::tasks::CancellationTokenSource> cancellationTokenSource_;
};

/// Frame-by-frame sprites on the object's UI image.
class ImageAnimation : public BaseSpriteAnimation {
  TR_COMPONENT(ImageAnimation, BaseSpriteAnimation)

 public:
  platform::ui::Image* Image() const { return GetComponent<platform::ui::Image>(); }
  void ResetValues() override;
  std::function<void(const std::shared_ptr<platform::render::Sprite>&)> GetSetter() override;
};

/// Frame-by-frame sprites on the object's sprite renderer.
class SpriteAnimation : public BaseSpriteAnimation {
  TR_COMPONENT(SpriteAnimation, BaseSpriteAnimation)

 public:
  platform::render::SpriteRenderer* SpriteRenderer() const { return GetComponent<platform::render::SpriteRenderer>(); }
  void ResetValues() override;
  std::function<void(const std::shared_ptr<platform::render::Sprite>&)> GetSetter() override;
};

}  // namespace corlune::tweening
