#pragma once
/// The one JSON value type of the code base, with parsing, printing and member look-up.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform::json {

/// A JSON value. Objects keep their keys in insertion order so scene files stay diffable.
using Json = nlohmann::ordered_json;

/// Base of every error this module raises, so callers can catch "bad JSON" in one place.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Text that is not valid JSON; the message names the source and where reading stopped.
class ParseError : public Error {
 public:
  /// `detail` is the reader's own explanation; `byte` is 1-based, `line` and `column` too.
  ParseError(std::string sourceName, std::size_t byte, std::size_t line, std::size_t column,
             std::string detail);

  /// The name given to Parse (a file path, "settings"...), or empty.
  const std::string& SourceName() const { return sourceName_; }
  /// The 1-based byte offset where the reader gave up.
  std::size_t Byte() const { return byte_; }
  /// The 1-based line of that byte.
  std::size_t Line() const { return line_; }
  /// The 1-based column (in bytes) of that byte within its line.
  std::size_t Column() const { return column_; }
  /// What the reader found wrong, without the position.
  const std::string& Detail() const { return detail_; }

 private:
  std::string sourceName_;
  std::size_t byte_;
  std::size_t line_;
  std::size_t column_;
  std::string detail_;
};

/// Parses JSON text; throws ParseError naming `sourceName` and the position of the fault.
Json Parse(std::string_view text, std::string_view sourceName = {});

/// Parses JSON text; returns nullopt instead of throwing when it is not valid JSON.
std::optional<Json> TryParse(std::string_view text);

/// Prints a value; `pretty` indents by two spaces. Key order is the value's own order, so the
/// same value always prints the same text. Throws Error for a string that is not valid UTF-8.
std::string Dump(const Json& value, bool pretty = true);

/// The member named `key`: an exact match first, else the first whose name matches ignoring
/// ASCII letter case. Nullptr when there is none or `object` is not an object.
const Json* FindMember(const Json& object, std::string_view key);

/// True when the two names are equal ignoring ASCII letter case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace platform::json
