#include "platform/json/mapping.h"

#include <charconv>

namespace platform::json::detail {

double WidenFloat(float value) {
  // The shortest text that reads back as this float is also what a reader of the file expects
  // to see; going through it keeps 0.1f from turning into 0.10000000149011612.
  char buffer[32];
  const auto printed = std::to_chars(buffer, buffer + sizeof buffer, value);
  double widened = static_cast<double>(value);
  if (printed.ec == std::errc()) std::from_chars(buffer, printed.ptr, widened);
  return widened;
}

}  // namespace platform::json::detail
