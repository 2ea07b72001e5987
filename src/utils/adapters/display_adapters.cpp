/*
 * Gives sprite renderers, world texts and UI texts common accessors for content and colour. Each
 * accessor goes through a private helper (Renderer, Mesh, Label or Target) that finds the
 * component on first use, keeps it, and throws MissingAdapteeError when there is none.
 */
#include "utils/adapters/display_adapters.h"


namespace game::utils {

using platform::math::Color;

platform::render::SpriteRenderer& SpriteAdapter::Renderer() const {
  // The cast is needed because the lookup writes its cache, while the getters that call it are
  // const.
  return const_cast<SpriteAdapter*>(this)->Adaptee("SpriteAdapter");
}
std::shared_ptr<platform::render::Sprite> SpriteAdapter::Sprite() const { return Renderer().sprite; }
void SpriteAdapter::SetSprite(std::shared_ptr<platform::render::Sprite> value) { Renderer().sprite = std::move(value); }
Color SpriteAdapter::Color() const { return Renderer().color; }
void SpriteAdapter::SetColor(platform::math::Color value) { Renderer().color = value; }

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
  // Another forwarder is refused, so a chain of text adapters ends at one that holds a real text.
  return dynamic_cast<TextAdapterBehaviour*>(&candidate) == nullptr;
}
// Returns the interface, so a call takes two hops: with a UiTextAdapter as target, SetText goes
// there first and then to its label.
ITextAdapter& TextAdapterBehaviour::Target() const {
  return const_cast<TextAdapterBehaviour*>(this)->Adaptee("TextAdapterBehaviour");
}
std::string TextAdapterBehaviour::Text() const { return Target().Text(); }
void TextAdapterBehaviour::SetText(std::string value) { Target().SetText(std::move(value)); }
Color TextAdapterBehaviour::Color() const { return Target().Color(); }
void TextAdapterBehaviour::SetColor(platform::math::Color value) { Target().SetColor(value); }

}  // namespace game::utils
