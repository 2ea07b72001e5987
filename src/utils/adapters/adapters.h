#pragma once
/// Component adapters: one way to set a text, a sprite or a colour, play or stop an animation or
/// fill a bar, whatever display component does the work on an object.

#include <memory>
#include <string>

#include "core/observers/renew.h"
#include "platform/anim/animator.h"
#include "platform/anim/legacy_animation.h"
#include "platform/anim/sequence_player.h"
#include "platform/engine/component.h"
#include "platform/math/math.h"
#include "platform/render/renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/render/texture.h"
#include "platform/tasks/task.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "utils/tweening/tweeners.h"

namespace game::utils {

/// Something with a colour.
class IColorAdapter {
 public:
  virtual ~IColorAdapter() = default;
  virtual platform::math::Color Color() const = 0;
  virtual void SetColor(platform::math::Color value) = 0;
};

/// Something that shows a text.
class ITextAdapter : public IColorAdapter {
 public:
  virtual std::string Text() const = 0;
  virtual void SetText(std::string value) = 0;
};

/// Something that shows a sprite.
class ISpriteAdapter : public IColorAdapter {
 public:
  virtual std::shared_ptr<platform::render::Sprite> Sprite() const = 0;
  virtual void SetSprite(std::shared_ptr<platform::render::Sprite> value) = 0;
};

/// Something that plays and stops an animation.
class IAnimationAdapter {
 public:
  virtual ~IAnimationAdapter() = default;
  virtual void Play() = 0;
  virtual void Stop() = 0;
};

/// A bar or gauge filled to a fraction; the task ends when the fill has arrived.
class IFill {
 public:
  virtual ~IFill() = default;
  virtual platform::tasks::Task<> Fill(float percents) = 0;
};

/// Thrown when an adapter has nothing to wrap.
class MissingAdapteeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// An adapter over the first other component of type T on its object, found once and kept.
template <class T>
class BaseComponentAdapter : public platform::engine::Behaviour {
  TR_COMPONENT(BaseComponentAdapter, platform::engine::Behaviour)

 protected:
  /// The wrapped component, or nullptr when the object has none.
  T* GetAdaptee() {
    if (auto* cached = dynamic_cast<T*>(cached_.get())) return cached;
    for (T* candidate : gameObject().template GetComponents<T>()) {
      auto* asComponent = dynamic_cast<platform::engine::Component*>(candidate);
      if (asComponent == this || asComponent == nullptr || !Accepts(*candidate)) continue;
      cached_ = asComponent;
      return candidate;
    }
    return nullptr;
  }
  /// The wrapped component; throws MissingAdapteeError when there is none.
  T& Adaptee(const char* what) {
    T* found = GetAdaptee();
    if (found == nullptr) throw MissingAdapteeError(std::string(what) + " on '" + name() + "' has nothing to wrap");
    return *found;
  }
  /// Lets forwarding adapters refuse others of their kind, so two never forward to each other.
  virtual bool Accepts(T& candidate) const {
    (void)candidate;
    return true;
  }

 private:
  platform::engine::Ref<platform::engine::Component> cached_;
};

/// Sprite and colour of a sprite renderer.
class SpriteAdapter : public BaseComponentAdapter<platform::render::SpriteRenderer>, public ISpriteAdapter {
  TR_COMPONENT(SpriteAdapter, BaseComponentAdapter<platform::render::SpriteRenderer>)

 public:
  std::shared_ptr<platform::render::Sprite> Sprite() const override;
  void SetSprite(std::shared_ptr<platform::render::Sprite> value) override;
  platform::math::Color Color() const override;
  void SetColor(platform::math::Color value) override;

 private:
  platform::render::SpriteRenderer& Renderer() const;
};

/// Text and colour of a styled world text.
class StyledTextAdapter : public BaseComponentAdapter<platform::render::TextMesh>, public ITextAdapter {
  TR_COMPONENT(StyledTextAdapter, BaseComponentAdapter<platform::render::TextMesh>)

 public:
  std::string Text() const override;
  void SetText(std::string value) override;
  platform::math::Color Color() const override;
  void SetColor(platform::math::Color value) override;

 private:
  platform::render::TextMesh& Mesh() const;
};

/// Text and colour of a UI text.
class UiTextAdapter : public BaseComponentAdapter<platform::ui::Text>, public ITextAdapter {
  TR_COMPONENT(UiTextAdapter, BaseComponentAdapter<platform::ui::Text>)

 public:
  std::string Text() const override;
  void SetText(std::string value) override;
  platform::math::Color Color() const override;
  void SetColor(platform::math::Color value) override;

 private:
  platform::ui::Text& Label() const;
};

/// Forwards text and colour to another text adapter on the object (never to another forwarder).
class TextAdapterBehaviour : public BaseComponentAdapter<ITextAdapter>, public ITextAdapter {
  TR_COMPONENT(TextAdapterBehaviour, BaseComponentAdapter<ITextAdapter>)

 public:
  std::string Text() const override;
  void SetText(std::string value) override;
  platform::math::Color Color() const override;
  void SetColor(platform::math::Color value) override;

 protected:
  bool Accepts(ITextAdapter& candidate) const override;

 private:
  ITextAdapter& Target() const;
};

/// Forwards play and stop to another animation adapter on the object (never to another forwarder).
class AnimationAdapterBehaviour : public BaseComponentAdapter<IAnimationAdapter>, public IAnimationAdapter {
  TR_COMPONENT(AnimationAdapterBehaviour, BaseComponentAdapter<IAnimationAdapter>)

 public:
  void Play() override;
  void Stop() override;

 protected:
  bool Accepts(IAnimationAdapter& candidate) const override;
};

/// Plays and stops the default clip of the object's legacy animation.
class AnimationAdapter : public platform::engine::Behaviour, public IAnimationAdapter {
  TR_COMPONENT(AnimationAdapter, platform::engine::Behaviour)

 public:
  void Awake() override;
  void Play() override;
  void Stop() override;

 private:
  platform::engine::Ref<platform::anim::LegacyAnimation> animation_;
};

/// Plays and stops the object's sequence player; Refresh shows its first frame and stops.
class SequenceAdapter : public platform::engine::Behaviour, public IAnimationAdapter, public game::observers::IRenew {
  TR_COMPONENT(SequenceAdapter, platform::engine::Behaviour)

 public:
  void Awake() override;
  void Play() override;
  void Stop() override;
  void Refresh() override;

 private:
  platform::engine::Ref<platform::anim::SequencePlayer> player_;
};

/// Plays a tween component with Animate() and stops it without a reset.
class TweenerAdapter : public BaseComponentAdapter<corlune::tweening::BaseTweenerBehaviour>, public IAnimationAdapter {
  TR_COMPONENT(TweenerAdapter, BaseComponentAdapter<corlune::tweening::BaseTweenerBehaviour>)

 public:
  void Play() override;
  void Stop() override;
};

/// The base of the fill components.
class BaseFill : public platform::engine::Behaviour, public IFill {
  TR_COMPONENT(BaseFill, platform::engine::Behaviour)
};

/// A material float and how long a fill of it takes.
struct FillWrapper {
  std::string Property;  ///< the material's float property
  float Duration = 0;    ///< seconds
  static void Fields(platform::engine::FieldList<FillWrapper>& f) {
    f("Property", &FillWrapper::Property);
    f("Duration", &FillWrapper::Duration);
  }
};

/// Fills a UI image's fill amount over fillDuration.
class ImageAdapter : public BaseFill {
  TR_COMPONENT(ImageAdapter, BaseFill)

 public:
  void Awake() override;
  platform::tasks::Task<> Fill(float percents) override;
  float fillDuration = 0;  ///< seconds
  static void Fields(platform::engine::FieldList<ImageAdapter>& f) { f("fillDuration", &ImageAdapter::fillDuration); }

 private:
  platform::engine::Ref<platform::ui::Image> image_;
};

/// Fills a UI slider's value over fillDuration.
class SliderAdapter : public BaseFill {
  TR_COMPONENT(SliderAdapter, BaseFill)

 public:
  void Awake() override;
  platform::tasks::Task<> Fill(float percents) override;
  float fillDuration = 0.25f;  ///< seconds
  static void Fields(platform::engine::FieldList<SliderAdapter>& f) { f("fillDuration", &SliderAdapter::fillDuration); }

 private:
  platform::engine::Ref<platform::ui::Slider> slider_;
};

/// Fills a float of the mesh renderer's shared material (every renderer sharing it changes).
class MeshAdapter : public BaseFill {
  TR_COMPONENT(MeshAdapter, BaseFill)

 public:
  void Awake() override;
  platform::tasks::Task<> Fill(float percents) override;
  FillWrapper fill;  ///< which float and how fast
  static void Fields(platform::engine::FieldList<MeshAdapter>& f) { f("fill", &MeshAdapter::fill); }

 private:
  platform::engine::Ref<platform::render::MeshRenderer> renderer_;
};

}  // namespace game::utils

namespace game::observers {

/// Plays animator states by name and fills an animator float parameter.
class AnimatorAdapter : public platform::engine::Behaviour,
                        public game::utils::IAnimationAdapter,
                        public game::utils::IFill {
  TR_COMPONENT(AnimatorAdapter, platform::engine::Behaviour)

 public:
  void Awake() override;
  /// Enables the animator and plays the state propertyName (nothing when it is empty).
  void Play() override;
  void Stop() override;
  /// Sets the float parameter propertyName; without an animator it warns and completes.
  platform::tasks::Task<> Fill(float percents) override;

  platform::engine::Ref<platform::anim::Animator> animator;  ///< the own object's when not set
  std::string propertyName;                                  ///< It can be animation or parameter
  static void Fields(platform::engine::FieldList<AnimatorAdapter>& f) {
    f("animator", &AnimatorAdapter::animator);
    f("propertyName", &AnimatorAdapter::propertyName);
  }
};

}  // namespace game::observers
