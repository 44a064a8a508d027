// What a fallible call gives back: the value it made or let through, or the reason it
// refused or failed, worded for the user ("resource tree loops at offset 0x1A0",
// "cannot write the file: No space left on device").
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace tolvane {

// A refusal converts to a Checked<T> of any T, so a check returns either its value or
// Refusal{"why"}. One that the system caused keeps its error number, so that a caller
// can tell a full disk from a file that failed on its own.
struct Refusal {
  std::string reason;
  int systemError = 0;  // errno behind the refusal; 0 when it was not the system's
};

template <typename T>
class Checked {
 public:
  Checked(T value) : value_(std::move(value)) {}
  Checked(Refusal refusal)
      : reason_(std::move(refusal.reason)), systemError_(refusal.systemError) {}

  explicit operator bool() const { return value_.has_value(); }
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

  // Why the call refused or failed; empty when it gave a value.
  const std::string& reason() const { return reason_; }
  // The system's error number behind the refusal; 0 when none.
  int systemError() const { return systemError_; }
  // The same refusal, to hand on to the caller's caller.
  Refusal refusal() const { return {reason_, systemError_}; }

 private:
  std::optional<T> value_;
  std::string reason_;
  int systemError_ = 0;
};

// What a fallible call that makes nothing returns: done, or its reason.
struct Done {};
using Outcome = Checked<Done>;

}  // namespace tolvane
