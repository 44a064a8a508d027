// What a check of outside input gives back: the value it let through, or the reason it
// refused, worded for the user ("resource tree loops at offset 0x1A0").
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace tolvane {

// A refusal converts to a Checked<T> of any T, so a check returns either its value or
// Refusal{"why"}.
struct Refusal {
  std::string reason;
};

template <typename T>
class Checked {
 public:
  Checked(T value) : value_(std::move(value)) {}
  Checked(Refusal refusal) : reason_(std::move(refusal.reason)) {}

  explicit operator bool() const { return value_.has_value(); }
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

  // Why the check refused; empty when it let the value through.
  const std::string& reason() const { return reason_; }

 private:
  std::optional<T> value_;
  std::string reason_;
};

}  // namespace tolvane
