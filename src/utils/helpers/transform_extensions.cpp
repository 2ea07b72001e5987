/*
 * Moves a transform towards an aim with two parts that run side by side: a per-frame subscription
 * sets the position, while an awaited delay of the same duration decides when the task ends and
 * the subscription is dropped.
 */
#include "utils/helpers/transform_extensions.h"

#include <memory>

#include "platform/engine/streams.h"
#include "platform/engine/time.h"
#include "platform/math/mathf.h"
#include "platform/rx/time_sources.h"
#include "platform/tasks/waits.h"

namespace game::utils::TransformExtensions {

using platform::engine::Ref;
using platform::engine::Transform;
using platform::math::Vector3;
namespace Mathf = platform::math::Mathf;

platform::tasks::Task<> DoMoveToTransform(Ref<Transform> transform, Ref<Transform> aim, float duration,
                                          platform::tasks::CancellationToken token, platform::tween::Ease ease) {
  if (!transform.alive() || !aim.alive()) co_return;
  const Vector3 start = transform->position();
  // Held by pointer because the callback's captures are const, yet the time has to add up across
  // frames.
  auto elapsed = std::make_shared<float>(0.0f);
  platform::rx::Disposable follow =
      platform::rx::EveryUpdate().Subscribe([transform, aim, duration, ease, start, elapsed](const std::int64_t&) {
        Transform* moving = transform.get();
        Transform* target = aim.get();
        if (moving == nullptr || target == nullptr) return;
        *elapsed += platform::engine::Time::deltaTime();
        // A zero duration has no way to go: the object is on the aim from the first frame.
        const float t = duration > 0 ? *elapsed / duration : 1.0f;
        // The outer clamp cuts off eases that overshoot, so the object does not pass the aim.
        const float fraction = Mathf::Clamp01(platform::tween::Evaluate(ease, Mathf::Clamp01(t), 0.0f, 0.0f));
        moving->SetPosition(start + (target->position() - start) * fraction);
      });
  platform::engine::AddTo(follow, transform->gameObject());
  try {
    co_await platform::tasks::Delay(duration > 0 ? duration : 0.0, token);
  } catch (...) {
    // A cancelled wait throws, and without this the subscription would go on moving the object
    // after the task failed.
    follow.Dispose();
    throw;
  }
  follow.Dispose();
}

}  // namespace game::utils::TransformExtensions
