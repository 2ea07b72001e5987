#pragma once
/// Text, sprite and colour adapters over sprite renderers, world texts and UI texts.

#include <memory>
#include <string>

#include "platform/render/renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/text.h"
#include "utils/adapters/adapter_interfaces.h"

namespace game::utils {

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

}  // namespace game::utils
