#include "utils/helpers/reactive_extensions.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/engine/streams.h"

namespace game::utils::ReactiveExtensions {

using platform::rx::CompositeDisposable;
using platform::rx::Disposable;

const Disposable& AddTo(const Disposable& disposable, platform::engine::Component* component,
                        DisposableTypes disposableType) {
  if (component == nullptr || component->destroyRequested()) {
    disposable.Dispose();
    return disposable;
  }
  return AddTo(disposable, &component->gameObject(), disposableType);
}

const Disposable& AddTo(const Disposable& disposable, platform::engine::SceneObject* object,
                        DisposableTypes disposableType) {
  if (object == nullptr || object->destroyRequested()) {
    disposable.Dispose();
    return disposable;
  }
  if (disposableType != DisposableTypes::Destroy && disposableType != DisposableTypes::Disable)
    throw std::out_of_range("disposableType: " + std::to_string(static_cast<int>(disposableType)) +
                            " is not a DisposableTypes value");
  if (disposableType == DisposableTypes::Destroy) return platform::engine::AddTo(disposable, *object);

  // The group ends both the tied disposable and the watch on the object. Destruction counts as
  // disabling: an object that goes away takes what was tied to it along.
  auto group = std::make_shared<CompositeDisposable>();
  group->Add(disposable);
  group->Add(platform::engine::OnDeactivatedAsObservable(*object).Subscribe(
      [group](const platform::rx::Unit&) { group->Dispose(); }, [group] { group->Dispose(); }));
  return disposable;
}

}  // namespace game::utils::ReactiveExtensions
