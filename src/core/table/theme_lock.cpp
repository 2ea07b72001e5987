/*
 * Maps value types to their merge functions, so fields known only by type can be merged inside.
 */
#include "core/table/theme_lock.h"

#include <unordered_map>

namespace game::level {

namespace {
std::unordered_map<std::type_index, LockMerge>& Merges() {
  static std::unordered_map<std::type_index, LockMerge> merges;
  return merges;
}
}  // namespace

const LockMerge* FindLockMerge(std::type_index type) {
  auto it = Merges().find(type);
  return it == Merges().end() ? nullptr : &it->second;
}

// Registering a type again changes nothing: `emplace` keeps the first entry.
void AddLockMerge(std::type_index type, LockMerge merge) { Merges().emplace(type, std::move(merge)); }

}  // namespace game::level
