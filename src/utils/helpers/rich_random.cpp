#include "utils/helpers/rich_random.h"

#include <algorithm>
#include <vector>

namespace game::utils {

namespace {

struct Entry {
  float chance;
  int position;
};

// The positive chances, smallest first, equal ones in their given order.
std::vector<Entry> Ordered(std::span<const float> chances) {
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < chances.size(); ++i)
    if (chances[i] > 0) entries.push_back({chances[i], static_cast<int>(i)});
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.chance < b.chance; });
  return entries;
}

int Walk(const std::vector<Entry>& entries, float roll) {
  float sum = 0;
  for (const Entry& e : entries) {
    sum += e.chance;
    if (sum >= roll) return e.position;
  }
  return 0;
}

}  // namespace

namespace RichRandom {

std::pair<int, float> GetRandomFromChances(std::span<const float> chances) {
  const std::vector<Entry> entries = Ordered(chances);
  // Summed in walking order, so the walk's last running sum is exactly the roll's upper end.
  float total = 0;
  for (const Entry& e : entries) total += e.chance;
  const float roll = platform::math::Random::Range(0.0f, total);
  return {Walk(entries, roll), roll};
}

std::pair<int, float> GetRandomFromChances(std::initializer_list<float> chances) {
  return GetRandomFromChances(std::span<const float>(chances.begin(), chances.size()));
}

int PickFromChances(std::span<const float> chances, float roll) { return Walk(Ordered(chances), roll); }

}  // namespace RichRandom

namespace RandomExtensions {

platform::math::RandomSource& Skip(platform::math::RandomSource& random, int count, int from, int to) {
  for (int i = 0; i < count; ++i) static_cast<void>(random.Range(from, to));
  return random;
}

}  // namespace RandomExtensions

}  // namespace game::utils
