#pragma once
/// The failures the content and the player service raise, named as the game names them.

#include <stdexcept>
#include <string>

namespace game::meta {

/// An argument outside the values an operation accepts; carries the parameter's name and the
/// value it was given (as text), and the message the game shows or logs.
class ArgumentOutOfRangeError : public std::out_of_range {
 public:
  /// `message` may be empty: the error then reads "<parameter>: <value> is out of range".
  ArgumentOutOfRangeError(std::string paramName, std::string actualValue, const std::string& message = {})
      : std::out_of_range(message.empty() ? paramName + ": " + actualValue + " is out of range" : message),
        paramName_(std::move(paramName)),
        actualValue_(std::move(actualValue)) {}

  /// The name of the refused parameter ("assetType", "levelType", ...).
  const std::string& ParamName() const { return paramName_; }
  /// The refused value, written as text.
  const std::string& ActualValue() const { return actualValue_; }

 private:
  std::string paramName_;
  std::string actualValue_;
};

/// An operation that cannot run in the current state ("Invalid index 3", "This item wasn't bought").
class InvalidOperationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A failure whose message is shown to the player as it stands: an already localised
/// notification, or the empty message of a rewarded advertisement closed without its reward.
class NotificationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace game::meta
