/*
 * Evaluates colour gradients by running one keyed lookup twice, once over the colour keys and once
 * over the alpha keys, with the second result replacing the alpha of the first.
 */
#include "platform/render/gradient.h"

#include <algorithm>

namespace platform::render {

namespace {

math::Color Lerp(math::Color a, math::Color b, float t) { return math::Color::Lerp(a, b, t); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

/// Interpolates keyed values at t; keys need not be sorted.
template <class Key, class Get, class Value>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Get get, Value none) {
  if (keys.empty()) return none;
  // Pointers are sorted instead of the keys, so the caller's vector keeps its order. The stable
  // sort keeps keys of equal time in authored order: the first is returned at that time, the last
  // starts the next blend.
  std::vector<const Key*> sorted;
  sorted.reserve(keys.size());
  for (const Key& k : keys) sorted.push_back(&k);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Key* a, const Key* b) { return a->time < b->time; });
  if (t <= sorted.front()->time) return get(*sorted.front());
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    if (t <= sorted[i]->time) {
      // Fixed takes the key ahead: with keys at 0, 0.5 and 1, t = 0.3 gives the one at 0.5.
      if (mode == GradientMode::Fixed) return get(*sorted[i]);
      const float span = sorted[i]->time - sorted[i - 1]->time;
      const float f = span > 0 ? (t - sorted[i - 1]->time) / span : 1.0f;
      return Lerp(get(*sorted[i - 1]), get(*sorted[i]), f);
    }
  }
  return get(*sorted.back());
}

}  // namespace

Gradient Gradient::Between(math::Color start, math::Color end) {
  Gradient g;
  g.colorKeys = {{start, 0}, {end, 1}};
  g.alphaKeys = {{start.a, 0}, {end.a, 1}};
  return g;
}

math::Color Gradient::Evaluate(float t) const {
  t = math::Mathf::Clamp01(t);
  math::Color c = Sample(colorKeys, t, mode, [](const GradientColorKey& k) { return k.color; }, math::Color::white());
  c.a = Sample(alphaKeys, t, mode, [](const GradientAlphaKey& k) { return k.alpha; }, 1.0f);
  return c;
}

}  // namespace platform::render
