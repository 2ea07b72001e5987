#pragma once
/// Pools of scene objects: `ObjectPool<T>`, the general pool of instances of a component type
/// that queues returned instances and hands them out again, and `UniversalObjectsPool<T>`,
/// which copies every instance from one template and places it where the pool is told.
///
/// The pool keeps weak handles: instances belong to their scenes, and one destroyed while it
/// waits in the pool (with a canvas that went with its scene, say) is skipped, never handed out.

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/ref.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "platform/math/math.h"

namespace game::utils {

/// Queues returned instances and hands them out again before making new ones. An instance's
/// object is activated when it is rented and deactivated when it is returned.
template <class T>
  requires std::is_base_of_v<platform::engine::Component, T>
class ObjectPool {
 public:
  /// An empty pool.
  ObjectPool() = default;
  virtual ~ObjectPool() = default;
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  /// An instance from the queue (destroyed ones are dropped), or a new one when none is left.
  T* Rent() {
    T* instance = nullptr;
    while (!queue_.empty() && instance == nullptr) {
      instance = queue_.front().get();
      queue_.pop_front();
    }
    if (instance == nullptr) instance = CreateInstance();
    OnBeforeRent(*instance);
    return instance;
  }

  /// Puts an instance back (deactivated). A destroyed instance is dropped; nullptr or an
  /// instance that is already waiting in the pool is refused with std::invalid_argument.
  void Return(T* instance) {
    if (instance == nullptr) throw std::invalid_argument("ObjectPool::Return: the instance is missing");
    if (instance->destroyRequested()) return;
    for (const auto& waiting : queue_)
      if (waiting.get() == instance) throw std::invalid_argument("ObjectPool::Return: the instance is already in the pool");
    OnBeforeReturn(*instance);
    queue_.emplace_back(instance);
  }

  /// Instances waiting in the pool, destroyed ones not counted.
  int Count() const {
    int live = 0;
    for (const auto& waiting : queue_)
      if (waiting.alive()) ++live;
    return live;
  }

  /// Destroys every waiting instance and empties the pool.
  void Clear() {
    for (auto& waiting : queue_)
      if (T* instance = waiting.get()) OnClear(*instance);
    queue_.clear();
  }

 protected:
  /// Makes a new instance when the queue has none.
  virtual T* CreateInstance() = 0;
  /// Called before an instance is handed out: activates its object.
  virtual void OnBeforeRent(T& instance) { instance.gameObject().SetActive(true); }
  /// Called before an instance goes back into the queue: deactivates its object.
  virtual void OnBeforeReturn(T& instance) { instance.gameObject().SetActive(false); }
  /// Called for each waiting instance by Clear: destroys its object.
  virtual void OnClear(T& instance) { platform::engine::Destroy(&instance.gameObject()); }

 private:
  std::deque<platform::engine::Ref<T>> queue_;
};

/// A pool of copies of one template (a live component or an object template resource), each
/// rented instance put at the pool's position and rotation.
template <class T>
  requires std::is_base_of_v<platform::engine::Component, T>
class UniversalObjectsPool : public ObjectPool<T> {
 public:
  /// Copies of a live component's object; `startPoolSize` instances are made and wait inactive.
  UniversalObjectsPool(T* prefab, int startPoolSize) : cachedPrefab_(prefab) { Prefill(startPoolSize); }
  /// Copies of an object template whose root carries a T.
  UniversalObjectsPool(std::shared_ptr<const platform::engine::Template> prefab, int startPoolSize)
      : cachedTemplate_(std::move(prefab)) {
    Prefill(startPoolSize);
  }

  /// Sets where later rents are put: world position and Euler angles in degrees.
  void SetTransform(const platform::math::Vector3& pos, const platform::math::Vector3& rot) {
    position = pos;
    rotation = rot;
  }

  /// World position of every rented instance.
  platform::math::Vector3 position{};
  /// World rotation (Euler degrees) of every rented instance.
  platform::math::Vector3 rotation{};

 protected:
  /// A new copy of the template at the root of the active scene. Without a template it throws
  /// UnassignedReferenceError "Init before rent from pool" (MissingReferenceError when the
  /// template object was destroyed).
  T* CreateInstance() override {
    if (cachedTemplate_) {
      platform::engine::SceneObject* copy = platform::engine::Instantiate(*cachedTemplate_);
      T* instance = copy != nullptr ? copy->GetComponent<T>() : nullptr;
      if (instance == nullptr) {
        if (copy != nullptr) platform::engine::DestroyImmediate(copy);
        throw std::invalid_argument("The pool's template has no component of the pooled type");
      }
      return instance;
    }
    if (!cachedPrefab_.assigned()) throw platform::engine::UnassignedReferenceError("Init before rent from pool");
    const T* prefab = cachedPrefab_.get();
    if (prefab == nullptr) throw platform::engine::MissingReferenceError("Init before rent from pool");
    return platform::engine::Instantiate(*prefab);
  }

  /// Places the instance at `position` and `rotation` (world space), then activates its object.
  void OnBeforeRent(T& instance) override {
    instance.transform().SetPositionAndRotation(position, platform::math::Quaternion::Euler(rotation));
    instance.gameObject().SetActive(true);
  }

 private:
  // Rents every start instance before returning any, so each one is newly made.
  void Prefill(int startPoolSize) {
    std::vector<T*> made;
    for (int i = 0; i < startPoolSize; ++i) made.push_back(this->Rent());
    for (T* instance : made) this->Return(instance);
  }

  platform::engine::Ref<T> cachedPrefab_;
  std::shared_ptr<const platform::engine::Template> cachedTemplate_;
};

}  // namespace game::utils
