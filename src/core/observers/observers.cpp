/*
 * Passes camera shakes from every observer to the subscribers through one shared stream, and
 * builds the tween that shows and lifts a floating score text.
 */
#include "core/observers/observers.h"

#include <cstdlib>
#include <string>

#include "platform/math/math.h"
#include "platform/tween/transform_tweens.h"

namespace game::observers {

platform::rx::Subject<ShakeParameters>& CameraShakeObserver::Stream() {
  static platform::rx::Subject<ShakeParameters> stream;
  return stream;
}

platform::rx::Observable<ShakeParameters> CameraShakeObserver::Shake() { return Stream().AsObservable(); }

void CameraShakeObserver::Publish() const { Stream().OnNext(parameters); }

platform::tween::Tween TextCollisionObserver::ShowAnimation(platform::render::TextMesh& text, int score, float speed,
                                                            float duration) {
  const bool negative = score < 0;
  // Widened before abs because the lowest int has no positive int counterpart. A score of -50
  // gives "-50", and 0 gives "+0" in white.
  text.SetText((negative ? "-" : "+") + std::to_string(std::abs(static_cast<long long>(score))));
  text.SetColor(negative ? platform::math::Color::red() : platform::math::Color::white());
  // The third argument is a distance: speed 2 over 0.5 seconds moves the text 1 unit.
  return platform::tween::DOMoveAlongAxis(text.transform(), platform::math::Vector3::up(), speed * duration, duration)
      .SetUpdate(platform::tween::UpdateLane::Unscaled)
      .SetLink(text.gameObject());
}

}  // namespace game::observers
