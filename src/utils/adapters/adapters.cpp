/*
 * Gives texts, sprites, colours, animations and fills one set of calls and passes each call to the
 * component that does the work. The display adapters, the forwarders and TweenerAdapter look their
 * target up on first use through BaseComponentAdapter and keep it. The others fetch theirs in
 * Awake, AnimatorAdapter just when none was assigned. Without a target, the display adapters and
 * forwarders throw MissingAdapteeError, while the players and fills do nothing beyond
 * AnimatorAdapter's warning in Fill.
 */
#include "utils/adapters/adapters.h"

#include "platform/core/log.h"
#include "platform/tween/render_tweens.h"
#include "platform/tween/ui_tweens.h"

namespace game::utils {

namespace tw = platform::tween;
using platform::math::Color;

// ---- Display adapters -------------------------------------------------------------------------

platform::render::SpriteRenderer& SpriteAdapter::Renderer() const {
  // The lookup stores what it finds in cached_, so it is not const; the cast lets the const
  // getters share it with the setters.
  return const_cast<SpriteAdapter*>(this)->Adaptee("SpriteAdapter");
}
std::shared_ptr<platform::render::Sprite> SpriteAdapter::Sprite() const { return Renderer().sprite; }
void SpriteAdapter::SetSprite(std::shared_ptr<platform::render::Sprite> value) { Renderer().sprite = std::move(value); }
Color SpriteAdapter::Color() const { return Renderer().color; }
void SpriteAdapter::SetColor(platform::math::Color value) { Renderer().color = value; }

// Throws when the object has no TextMesh, so the four accessors below need no null check.
platform::render::TextMesh& StyledTextAdapter::Mesh() const {
  return const_cast<StyledTextAdapter*>(this)->Adaptee("StyledTextAdapter");
}
std::string StyledTextAdapter::Text() const { return Mesh().text(); }
void StyledTextAdapter::SetText(std::string value) { Mesh().SetText(std::move(value)); }
Color StyledTextAdapter::Color() const { return Mesh().color(); }
void StyledTextAdapter::SetColor(platform::math::Color value) { Mesh().SetColor(value); }

platform::ui::Text& UiTextAdapter::Label() const { return const_cast<UiTextAdapter*>(this)->Adaptee("UiTextAdapter"); }
std::string UiTextAdapter::Text() const { return Label().text(); }
void UiTextAdapter::SetText(std::string value) { Label().SetText(std::move(value)); }
Color UiTextAdapter::Color() const { return Label().color(); }
void UiTextAdapter::SetColor(platform::math::Color value) { Label().SetColor(value); }

// ---- Forwarders -------------------------------------------------------------------------------

bool TextAdapterBehaviour::Accepts(ITextAdapter& candidate) const {
  // A null cast result means the candidate is not a forwarder, so it can be the target. Were
  // forwarders accepted, two on one object could call each other without end.
  return dynamic_cast<TextAdapterBehaviour*>(&candidate) == nullptr;
}
ITextAdapter& TextAdapterBehaviour::Target() const {
  return const_cast<TextAdapterBehaviour*>(this)->Adaptee("TextAdapterBehaviour");
}
std::string TextAdapterBehaviour::Text() const { return Target().Text(); }
void TextAdapterBehaviour::SetText(std::string value) { Target().SetText(std::move(value)); }
Color TextAdapterBehaviour::Color() const { return Target().Color(); }
void TextAdapterBehaviour::SetColor(platform::math::Color value) { Target().SetColor(value); }

bool AnimationAdapterBehaviour::Accepts(IAnimationAdapter& candidate) const {
  return dynamic_cast<AnimationAdapterBehaviour*>(&candidate) == nullptr;
}
void AnimationAdapterBehaviour::Play() { Adaptee("AnimationAdapterBehaviour").Play(); }
void AnimationAdapterBehaviour::Stop() { Adaptee("AnimationAdapterBehaviour").Stop(); }

// ---- Animation players ------------------------------------------------------------------------

void AnimationAdapter::Awake() { animation_ = GetComponent<platform::anim::LegacyAnimation>(); }
void AnimationAdapter::Play() {
  // Before Awake, or without a legacy animation on the object, the reference is empty and the call
  // does nothing.
  if (auto* a = animation_.get()) a->Play();
}
void AnimationAdapter::Stop() {
  if (auto* a = animation_.get()) a->Stop();
}

void SequenceAdapter::Awake() { player_ = GetComponent<platform::anim::SequencePlayer>(); }
void SequenceAdapter::Play() {
  if (auto* p = player_.get()) p->Play();
}
void SequenceAdapter::Stop() {
  if (auto* p = player_.get()) p->Stop();
}
void SequenceAdapter::Refresh() {
  auto* p = player_.get();
  if (p == nullptr) return;
  // The time is set to 0 before Evaluate so that the first frame is the one shown, and Stop comes
  // last so that the sequence does not run on from there.
  p->Play();
  p->SetTime(0);
  p->Evaluate();
  p->Stop();
}

void TweenerAdapter::Play() {
  if (auto* t = GetAdaptee()) t->Animate();
}
void TweenerAdapter::Stop() {
  // The false asks for a stop without a reset.
  if (auto* t = GetAdaptee()) t->Stop(false);
}

// ---- Fills ------------------------------------------------------------------------------------

void ImageAdapter::Awake() { image_ = GetComponent<platform::ui::Image>(); }
platform::tasks::Task<> ImageAdapter::Fill(float percents) {
  auto* image = image_.get();
  if (image == nullptr) co_return;
  // The link ties the tween to this object.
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
  // The renderer is tested first because the material is read through it; if either is missing,
  // the task ends at once.
  if (renderer == nullptr || !renderer->sharedMaterial()) co_return;
  const tw::Tween tween = tw::DOFloat(*renderer->sharedMaterial(), fill.Property, percents, fill.Duration);
  co_await tween.AwaitCompletion();
}

}  // namespace game::utils

namespace game::observers {

void AnimatorAdapter::Awake() {
  // An animator assigned beforehand wins; the object's own is just the fallback.
  if (!animator.assigned()) animator = GetComponent<platform::anim::Animator>();
}

void AnimatorAdapter::Play() {
  auto* a = animator.get();
  if (a == nullptr || propertyName.empty()) return;
  // Stop disables the animator, so it has to be enabled again before a state can play.
  a->SetEnabled(true);
  a->Play(propertyName);
}

void AnimatorAdapter::Stop() {
  if (auto* a = animator.get()) a->SetEnabled(false);
}

// Sets the value in one step instead of tweening it, so the task has no fill time to wait for. The
// same propertyName that Play uses as a state name serves here as the float parameter's name.
platform::tasks::Task<> AnimatorAdapter::Fill(float percents) {
  if (auto* a = animator.get()) {
    a->SetFloat(propertyName, percents);
  } else {
    platform::core::Log::Warning("AnimatorAdapter on '" + name() + "': no animator to fill");
  }
  // With no co_await in the body, this statement is what makes the function a coroutine.
  co_return;
}

}  // namespace game::observers
