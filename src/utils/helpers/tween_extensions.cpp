/*
 * Animates the number a text shows and pops a transform up from zero scale. A counter first reads
 * its start value back out of the current text, through the same pattern that later writes each
 * step, so ReadCount and FormatCount share one placeholder search and one set of brace rules.
 */
#include "utils/helpers/tween_extensions.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "platform/render/text_mesh.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/values.h"
#include "platform/ui/text.h"

namespace game::utils::TweenExtensions {

namespace {

constexpr std::string_view kDefaultPattern = "{0}";

// The placeholder "{0}" (or "{0:format}") of a pattern: where it starts and the position after it.
std::optional<std::pair<std::size_t, std::size_t>> FindPlaceholder(std::string_view pattern) {
  for (std::size_t i = 0; i + 2 < pattern.size(); ++i) {
    // A doubled brace is literal text and both characters are skipped, so "{{0}" holds no
    // placeholder.
    if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
      ++i;  // an escaped brace
      continue;
    }
    if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '0') {
      const std::size_t close = pattern.find('}', i + 2);
      if (close == std::string_view::npos) return std::nullopt;
      // Accepts "{0}", "{0:...}" and "{0,...}", but not "{01}". The format part is passed over and
      // not applied. For "x{0}!" the result is (1, 4).
      if (close == i + 2 || pattern[i + 2] == ':' || pattern[i + 2] == ',') return std::make_pair(i, close + 1);
    }
  }
  return std::nullopt;
}

// A fixed part of a pattern as it shows: doubled braces stand for one.
std::string Unescape(std::string_view part) {
  std::string out;
  for (std::size_t i = 0; i < part.size(); ++i) {
    out += part[i];
    // Skips the twin of a brace just copied: "{{a}}" becomes "{a}", while a single brace is kept.
    if ((part[i] == '{' || part[i] == '}') && i + 1 < part.size() && part[i + 1] == part[i]) ++i;
  }
  return out;
}

std::optional<float> ParseNumber(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // std::from_chars does not take a leading plus, so it is cut here and "+5" reads as 5.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one finite number: "12a", "inf" and "nan" all give nothing.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string_view PatternOrDefault(std::string_view pattern) { return pattern.empty() ? kDefaultPattern : pattern; }

platform::tween::Tween Counter(const platform::engine::Object& target, std::string shown,
                               std::function<void(std::string)> write, float endValue, float duration,
                               std::string_view pattern) {
  // An owned copy, because the tween writes through the pattern long after the caller's view may
  // have ended.
  std::string usedPattern(PatternOrDefault(pattern));
  // Read once, when the tween is made, so later changes to the text do not move the start.
  const float start = ReadCount(shown, usedPattern);
  return platform::tween::To([start] { return start; },
                             [write = std::move(write), usedPattern](float value) {
                               // Rounding up means 3.2 shows as 4 whether the count runs from 3 to
                               // 7 or from 7 to 3.
                               write(FormatCount(usedPattern, std::ceil(value)));
                             },
                             endValue, duration)
      .SetTarget(target);
}

}  // namespace

float ReadCount(std::string_view text, std::string_view pattern) {
  pattern = PatternOrDefault(pattern);
  if (const auto placeholder = FindPlaceholder(pattern)) {
    const std::string prefix = Unescape(pattern.substr(0, placeholder->first));
    const std::string suffix = Unescape(pattern.substr(placeholder->second));
    // The size check keeps prefix and suffix from overlapping: with "a{0}a" the text "a" matches
    // both ends, and the length taken below would wrap around.
    if (text.size() >= prefix.size() + suffix.size() && text.starts_with(prefix) && text.ends_with(suffix)) {
      if (auto inner = ParseNumber(text.substr(prefix.size(), text.size() - prefix.size() - suffix.size())))
        return *inner;
    }
  }
  // Text that was not written through the pattern still counts: a plain "7" under "x{0}" reads as
  // 7.
  return ParseNumber(text).value_or(0.0f);
}

std::string FormatCount(std::string_view pattern, float value) {
  pattern = PatternOrDefault(pattern);
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value + 0.0f);  // + 0: no "-0"
  const std::string number(buffer, result.ptr);
  const auto placeholder = FindPlaceholder(pattern);
  // Without a placeholder only the fixed text is shown and the value does not appear.
  if (!placeholder) return Unescape(pattern);
  return Unescape(pattern.substr(0, placeholder->first)) + number + Unescape(pattern.substr(placeholder->second));
}

platform::tween::Tween DoCounter(platform::render::TextMesh& text, float endValue, float duration,
                                 std::string_view pattern) {
  // The setter holds a plain pointer, so the tween must not outlive the text; Counter sets the
  // text as the tween's target for this.
  platform::render::TextMesh* target = &text;
  return Counter(text, text.text(), [target](std::string value) { target->SetText(std::move(value)); }, endValue,
                 duration, pattern);
}

platform::tween::Tween DoCounter(platform::ui::Text& text, float endValue, float duration, std::string_view pattern) {
  platform::ui::Text* target = &text;
  return Counter(text, text.text(), [target](std::string value) { target->SetText(std::move(value)); }, endValue,
                 duration, pattern);
}

platform::tween::Tween DoScaleFromZero(platform::engine::Transform& transform, float duration) {
  // Must be read before it is zeroed, as it becomes the tween's end value: a scale of 2 drops to 0
  // and grows back to 2.
  const platform::math::Vector3 scale = transform.localScale();
  transform.SetLocalScale(platform::math::Vector3::zero());
  return platform::tween::DOScale(transform, scale, duration);
}

}  // namespace game::utils::TweenExtensions
