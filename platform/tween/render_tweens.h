#pragma once
/// Tweens of render targets: sprite tints and fades, material colours and named floats, camera
/// lenses. Each tween has its component or material as target and dies with it.

#include <string>

#include "platform/math/math.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"

namespace platform::tween {

/// Tints a sprite renderer to `end`.
Tween DOColor(render::SpriteRenderer& renderer, const math::Color& end, float duration);
/// Fades a sprite renderer's alpha to `end`, keeping its colour.
Tween DOFade(render::SpriteRenderer& renderer, float end, float duration);

/// Tints a material ("_Color"). Every renderer sharing the material changes; tween a renderer's
/// own copy (`renderer.material()`) to change that renderer alone.
Tween DOColor(render::Material& material, const math::Color& end, float duration);
/// Fades a material's colour alpha to `end`.
Tween DOFade(render::Material& material, float end, float duration);
/// Tweens a named float of a material ("_Fade", a fill amount...). A property the material does
/// not have yet starts from 0 and is added.
Tween DOFloat(render::Material& material, std::string property, float end, float duration);

/// Tweens a perspective camera's vertical field of view (degrees).
Tween DOFieldOfView(render::Camera& camera, float end, float duration);
/// Tweens an orthographic camera's half height.
Tween DOOrthoSize(render::Camera& camera, float end, float duration);

}  // namespace platform::tween
