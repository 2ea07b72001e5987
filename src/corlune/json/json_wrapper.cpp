/*
 * Detects text that is empty or holds only JSON's whitespace characters.
 */
#include "corlune/json/json_wrapper.h"

namespace corlune::json::wrappers {

bool Json::IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace corlune::json::wrappers
