#pragma once
// Records what a stream delivered, for the stream tests.

#include <exception>
#include <string>
#include <vector>

#include "platform/rx/observable.h"

namespace platform::rx::testing {

/// Subscribes to a stream and keeps its values, its error message and whether it completed.
template <class T>
struct Recorder {
  std::vector<T> values;
  std::string error;
  bool completed = false;

  Disposable Attach(const Observable<T>& stream) {
    return stream.Subscribe([this](const T& value) { values.push_back(value); },
                            [this](std::exception_ptr failure) {
                              try {
                                std::rethrow_exception(failure);
                              } catch (const std::exception& e) {
                                error = e.what();
                              }
                            },
                            [this] { completed = true; });
  }
};

}  // namespace platform::rx::testing
