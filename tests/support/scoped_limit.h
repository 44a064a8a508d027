// Lowers one resource limit of this process while it lives (a file size, an address
// space); programs started meanwhile inherit it.
#pragma once

#include <sys/resource.h>

namespace tolvane::testing {

class ScopedLimit {
 public:
  ScopedLimit(int resource, rlim_t value) : resource_(resource) {
    getrlimit(resource_, &saved_);
    rlimit limited = saved_;
    limited.rlim_cur = value;
    setrlimit(resource_, &limited);
  }
  ~ScopedLimit() { setrlimit(resource_, &saved_); }
  ScopedLimit(const ScopedLimit&) = delete;
  ScopedLimit& operator=(const ScopedLimit&) = delete;

 private:
  int resource_;
  rlimit saved_{};
};

}  // namespace tolvane::testing
