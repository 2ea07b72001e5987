/*
 * Lets a tween with an unusable duration still be made, by logging the problem and using 0.
 */
#include "platform/tween/values.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace platform::tween::detail {

float CheckedDuration(float seconds, const char* what) {
  // NaN fails the comparison, infinity the isfinite test.
  if (seconds >= 0 && std::isfinite(seconds)) return seconds;
  core::Log::Error(std::string(what) + ": the duration must be zero or more seconds; the tween takes 0.");
  return 0;
}

}  // namespace platform::tween::detail
