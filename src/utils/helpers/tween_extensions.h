#pragma once
/// Tween shortcuts: counting the number a text shows to a new value, and popping a transform
/// up from zero scale. Both tweens use the library's defaults; callers add their own settings.

#include <string>
#include <string_view>

#include "platform/engine/transform.h"
#include "platform/tween/tween.h"

namespace platform::render {
class TextMesh;
}
namespace platform::ui {
class Text;
}

namespace game::utils::TweenExtensions {

/// The number a text shows when it was written through `pattern` ("x{0}" wrote "x7": 7). The
/// text is read through the pattern's fixed parts when it has them, else as it stands; 0 when
/// it holds no number. Numbers are read culture-free ("12.5").
float ReadCount(std::string_view text, std::string_view pattern);
/// The pattern with its "{0}" replaced by `value` in its shortest form ("12", "12.5").
std::string FormatCount(std::string_view pattern, float value);

/// Tweens a float from the number the world text shows now (read through `pattern`) to
/// `endValue` over `duration`, writing at every step the pattern ("{0}" when empty) with the
/// value rounded up to a whole number. The tween dies with the text.
platform::tween::Tween DoCounter(platform::render::TextMesh& text, float endValue, float duration,
                                 std::string_view pattern = {});
/// The same for a UI text.
platform::tween::Tween DoCounter(platform::ui::Text& text, float endValue, float duration,
                                 std::string_view pattern = {});

/// Remembers the local scale, sets it to zero and returns a tween of it back over `duration`.
platform::tween::Tween DoScaleFromZero(platform::engine::Transform& transform, float duration);

}  // namespace game::utils::TweenExtensions
