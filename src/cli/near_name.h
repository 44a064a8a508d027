// The known name that a mistyped one most likely meant, for "did you mean" hints.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace tolvane {

// The index of the candidate nearest to `typed`, letters compared without regard to
// case, when it is near enough to be a slip of the keyboard: within one edit for names
// of up to four characters, two up to eight and three beyond (an edit inserts, deletes
// or replaces a character or swaps two neighbours; a name of one character must match
// exactly). Failing that, the one candidate that `typed` (three characters or more)
// begins. Nothing when no candidate is near or two are equally near.
std::optional<size_t> NearestName(std::string_view typed,
                                  std::span<const std::string_view> candidates);

}  // namespace tolvane
