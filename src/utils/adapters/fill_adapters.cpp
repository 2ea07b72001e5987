/*
 * Tweens an image's fill amount, a slider's value or a material float to the given target, and
 * each task waits for its tween to complete. Awake has to fetch the component first; without one,
 * Fill returns at once and changes nothing.
 */
#include "utils/adapters/fill_adapters.h"

#include "platform/tween/render_tweens.h"
#include "platform/tween/ui_tweens.h"

namespace game::utils {

namespace tw = platform::tween;

void ImageAdapter::Awake() { image_ = GetComponent<platform::ui::Image>(); }
platform::tasks::Task<> ImageAdapter::Fill(float percents) {
  auto* image = image_.get();
  if (image == nullptr) co_return;
  const tw::Tween tween = tw::DOFillAmount(*image, percents, fillDuration).SetLink(gameObject());
  co_await tween.AwaitCompletion();
}

void SliderAdapter::Awake() { slider_ = GetComponent<platform::ui::Slider>(); }
platform::tasks::Task<> SliderAdapter::Fill(float percents) {
  auto* slider = slider_.get();
  if (slider == nullptr) co_return;
  const tw::Tween tween = tw::DOValue(*slider, percents, fillDuration);
  co_await tween.AwaitCompletion();
}

void MeshAdapter::Awake() { renderer_ = GetComponent<platform::render::MeshRenderer>(); }
platform::tasks::Task<> MeshAdapter::Fill(float percents) {
  auto* renderer = renderer_.get();
  // The renderer check must stay first, since the material is reached through it.
  if (renderer == nullptr || !renderer->sharedMaterial()) co_return;
  const tw::Tween tween = tw::DOFloat(*renderer->sharedMaterial(), fill.Property, percents, fill.Duration);
  co_await tween.AwaitCompletion();
}

}  // namespace game::utils
