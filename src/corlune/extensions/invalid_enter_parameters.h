#pragma once
/// The error raised when two sequences that must have equal lengths do not.

#include <exception>

namespace corlune::extensions {

/// Two sequences handed over together differ in length.
class InvalidEnterParameters : public std::exception {
 public:
  InvalidEnterParameters() = default;
  /// The default message, naming the error type.
  const char* what() const noexcept override { return "Exception of type 'InvalidEnterParameters' was thrown."; }
};

}  // namespace corlune::extensions
