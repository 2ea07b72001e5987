#pragma once
/// The component adapters' interfaces: one way to set a text, a sprite or a colour, play or stop
/// an animation or fill a bar, whatever display component does the work on an object; and the base
/// of the adapters that wrap another component.

#include <stdexcept>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/math/math.h"
#include "platform/render/texture.h"
#include "platform/tasks/task.h"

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

}  // namespace game::utils
