#pragma once
/// The marker base of the game's JSON records.

namespace corlune::json::wrappers {

/// Marks a record as read and written by Json. Empty and without virtual members, so it adds
/// nothing to a record's size and leaves aggregate initialisation working; the mapping itself
/// comes from the record's static JsonMembers list.
struct IJsonSerializable {
  /// Lets records default their own comparison.
  constexpr bool operator==(const IJsonSerializable&) const = default;
};

}  // namespace corlune::json::wrappers
