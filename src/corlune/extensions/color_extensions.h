#pragma once
/// The studio's colour helpers: alpha changes, random colours, hex text and brightness steps.

#include <string>
#include <string_view>

#include "platform/math/color.h"

namespace platform::render {
class SpriteRenderer;
}
namespace platform::ui {
class Graphic;
}

namespace corlune::extensions::ColorExtensions {

/// The step of Lighter and Darker.
inline constexpr float LightOffset = 0.0625f;

/// The colour with its alpha replaced by a.
platform::math::Color WithAlphaSetTo(const platform::math::Color& color, float a);
/// Replaces the alpha of the sprite renderer's colour, keeping red, green and blue.
void SetAlpha(platform::render::SpriteRenderer& renderer, float a);
/// Replaces the alpha of a UI graphic's colour, keeping red, green and blue.
void SetAlpha(platform::ui::Graphic& graphic, float a);

/// An HTML colour text ("#RRGGBB", "#RGB", a colour name...) as a colour; all four components 0
/// when it does not parse.
platform::math::Color ToColor(std::string_view source);

/// Red, green and blue each drawn from [0.4, 1] (the engine's random source), alpha 1.
platform::math::Color RandomBright();
/// Red from [0.4, 0.6], green and blue from [0.4, 0.8], alpha 1.
platform::math::Color RandomDim();
/// Red, green and blue each from [0.1, 0.9], alpha 1.
platform::math::Color RandomColor();

/// "#RRGGBB", each channel times 255 truncated to an integer and written as at least two
/// upper-case hex digits (a channel outside [0, 1] gives more digits, as the integer format
/// does); alpha left out.
std::string ToHex(const platform::math::Color& color);

/// Red, green and blue plus LightOffset; alpha kept; no clamping.
platform::math::Color Lighter(const platform::math::Color& color);
/// Red, green and blue minus LightOffset; alpha kept; no clamping.
platform::math::Color Darker(const platform::math::Color& color);
/// Red, green and blue plus offset; alpha kept.
platform::math::Color BrightnessOffset(const platform::math::Color& color, float offset);

}  // namespace corlune::extensions::ColorExtensions
