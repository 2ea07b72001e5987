// The colour helpers that change a renderer's or a UI graphic's colour.
#include "platform/render/renderer.h"
#include "platform/ui/graphic.h"
#include "corlune/extensions/color_extensions.h"

namespace corlune::extensions::ColorExtensions {

void SetAlpha(platform::render::SpriteRenderer& renderer, float a) { renderer.color = WithAlphaSetTo(renderer.color, a); }

void SetAlpha(platform::ui::Graphic& graphic, float a) { graphic.SetColor(WithAlphaSetTo(graphic.color(), a)); }

}  // namespace corlune::extensions::ColorExtensions
