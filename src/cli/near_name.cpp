/*
 * Finds the known name that a typed one most likely meant. Each candidate close enough in length
 * is compared with the typed name, ignoring case, by optimal-string-alignment edit distance. A
 * unique smallest distance within a length-based allowance wins. If none is that close, the one
 * candidate that the typed text (three characters or more) begins wins instead. Ties give nothing.
 */
#include "cli/near_name.h"

#include <algorithm>
#include <vector>

#include "text/string_util.h"

namespace tolvane {
namespace {

constexpr size_t kShortestPrefix = 3;

// For example, "widht" has five characters and so may be two edits away from its candidate.
size_t AllowedEdits(size_t length) {
  if (length <= 1) return 0;
  if (length <= 4) return 1;
  if (length <= 8) return 2;
  return 3;
}

// Edits from `a` to `b` (optimal string alignment: insert, delete, replace, swap of
// neighbours). Both are short names; the caller has ruled out long texts.
size_t EditDistance(std::string_view a, std::string_view b) {
  // Three rows of the table are kept: twoBack for the swap of neighbours, then previous and
  // current. After the two swaps at the end of each pass, previous holds the newest row. An empty
  // `a` runs no pass and gives b.size().
  std::vector<size_t> twoBack(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      // A swap of neighbours counts as one edit: "WIDHT" to "WIDTH" costs 1 here rather than 2
      // replacements.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        current[j] = std::min(current[j], twoBack[j - 2] + 1);
    }
    std::swap(twoBack, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

// The one index that `found` accepts; nothing when none or several do.
template <typename Accepts>
std::optional<size_t> OnlyOne(size_t count, Accepts found) {
  std::optional<size_t> only;
  for (size_t i = 0; i < count; ++i) {
    if (!found(i)) continue;
    if (only) return std::nullopt;
    only = i;
  }
  return only;
}

}  // namespace

std::optional<size_t> NearestName(std::string_view typed,
                                  std::span<const std::string_view> candidates) {
  const std::string upperTyped = AsciiUpper(typed);
  const size_t allowed = AllowedEdits(typed.size());
  // Distances start one past the allowance, so a candidate skipped by the length bound can never
  // equal a `best` that is within the allowance.
  std::vector<size_t> distances(candidates.size(), allowed + 1);
  size_t best = allowed + 1;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const std::string_view candidate = candidates[i];
    const size_t lengthGap = std::max(candidate.size(), typed.size()) -
                             std::min(candidate.size(), typed.size());
    if (lengthGap > allowed) continue;  // cheap bound; also keeps long texts fast
    distances[i] = EditDistance(upperTyped, AsciiUpper(candidate));
    best = std::min(best, distances[i]);
  }
  if (best <= allowed)
    return OnlyOne(candidates.size(), [&](size_t i) { return distances[i] == best; });
  // The prefix fallback only runs when no candidate is within the allowance. The candidate must be
  // strictly longer than the typed text and begin with it, ignoring case.
  if (typed.size() < kShortestPrefix) return std::nullopt;
  return OnlyOne(candidates.size(), [&](size_t i) {
    return candidates[i].size() > typed.size() &&
           EqualsIgnoringCase(candidates[i].substr(0, typed.size()), typed);
  });
}

}  // namespace tolvane
