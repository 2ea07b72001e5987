/*
 * Puts the module's own error types in front of the nlohmann reader and printer and provides the
 * member look-up the record mapping relies on. A parse failure carries only a byte offset, so
 * Parse works out line and column by scanning the text before that offset and rethrows it as
 * ParseError.
 */
#include "platform/json/json.h"

#include <algorithm>

namespace platform::json {

namespace {

std::string PositionMessage(const std::string& sourceName, std::size_t byte, std::size_t line,
                            std::size_t column, const std::string& detail) {
  std::string message = sourceName.empty() ? std::string("JSON") : sourceName;
  message += ": parse error at line " + std::to_string(line) + ", column " + std::to_string(column) +
             " (byte " + std::to_string(byte) + "): " + detail;
  return message;
}

// nlohmann's message is "[json.exception.parse_error.101] parse error at line 1, column 2: what";
// we report the position ourselves, so only "what" is kept.
std::string ReaderDetail(const char* what) {
  // The search for ": " starts at "column " so that an earlier colon cannot match; without that
  // word it starts at the front. With no ": " at all the whole message is kept.
  const std::string_view text(what);
  const auto column = text.find("column ");
  const auto colon = text.find(": ", column == std::string_view::npos ? 0 : column);
  if (colon == std::string_view::npos) return std::string(text);
  return std::string(text.substr(colon + 2));
}

// Bytes outside A-Z pass through unchanged, so letters in multi-byte UTF-8 sequences match only
// when identical.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

ParseError::ParseError(std::string sourceName, std::size_t byte, std::size_t line, std::size_t column,
                       std::string detail)
    : Error(PositionMessage(sourceName, byte, line, column, detail)),
      sourceName_(std::move(sourceName)),
      byte_(byte),
      line_(line),
      column_(column),
      detail_(std::move(detail)) {}

Json Parse(std::string_view text, std::string_view sourceName) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& error) {
    // The reader's byte is 1-based and may point one past the end at an unexpected end of input.
    const std::size_t byte = std::max<std::size_t>(error.byte, 1);
    const std::size_t stop = std::min(byte - 1, text.size());
    const std::string_view before = text.substr(0, stop);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const auto lastNewline = before.rfind('\n');
    const std::size_t column = lastNewline == std::string_view::npos ? stop + 1 : stop - lastNewline;
    throw ParseError(std::string(sourceName), byte, line, column, ReaderDetail(error.what()));
  }
}

std::optional<Json> TryParse(std::string_view text) {
  Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::string Dump(const Json& value, bool pretty) {
  try {
    return value.dump(pretty ? 2 : -1);
  } catch (const nlohmann::json::type_error& error) {
    throw Error(std::string("cannot write JSON: ") + ReaderDetail(error.what()));
  }
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // The size test must come first, because std::equal gets no end for b and would read past a
  // shorter one.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

const Json* FindMember(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  // The returned pointer refers into the object, so it must not be used after the object is
  // changed or destroyed.
  if (const auto exact = object.find(key); exact != object.end()) return &*exact;
  for (const auto& [name, value] : object.items()) {
    if (EqualsIgnoreCase(name, key)) return &value;
  }
  return nullptr;
}

}  // namespace platform::json
