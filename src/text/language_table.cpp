/*
 * Builds the LanguageTable from the flat built-in pair data and answers lookups that ignore case.
 * A first pass counts groups and entries up to "_END_" so that the vectors can be sized. A second
 * pass numbers the entries from 1 and gives each group its range; each range is then sorted and
 * split back into keys and texts, and the first entry for each leading character is recorded. A
 * lookup finds the group, caching it, jumps to the first key with the same leading character, and
 * scans forward through the sorted keys.
 */
#include "text/language_table.h"

#include <algorithm>

#include "text/string_util.h"

namespace tolvane {
namespace {

constexpr std::string_view kGroupMarker = "_GROUP_";
constexpr std::string_view kEndMarker = "_END_";

// Joins an upper-cased key and its text with this character, which sorts below every
// printable one, so sorting the joined strings sorts by key.
constexpr char kKeySeparator = '\x01';

size_t CharCode(std::string_view key) {
  // Gives the key's first byte as an index from 0 to 255 into firstByChar; an empty key gives 0.
  return key.empty() ? 0 : static_cast<unsigned char>(key.front());
}

}  // namespace

void LanguageTable::LoadBuiltinTexts() {
  const std::span<const TextPair> data = BuiltinTexts();

  size_t groupCount = 0;
  size_t entryCount = 0;
  for (const TextPair& pair : data) {
    if (pair.key == kEndMarker) break;
    if (pair.key == kGroupMarker)
      ++groupCount;
    else
      ++entryCount;
  }

  // Slot 0 is the "none" group. Entries that come before the first "_GROUP_" fall in its range,
  // which is never sorted or searched.
  groups_.assign(groupCount + 1, TextGroup{});
  std::vector<std::string> joined(entryCount + 1);
  size_t c = 0;
  size_t g = 0;
  for (const TextPair& pair : data) {
    if (pair.key == kEndMarker) break;
    if (pair.key == kGroupMarker) {
      // The range of the group being closed ends at the current count. For example, after two
      // entries a marker sets last = 2 and the new group's first = 3.
      groups_[g].last = c;
      ++g;
      groups_[g].name = AsciiUpper(pair.text);
      groups_[g].first = c + 1;
    } else {
      ++c;
      joined[c] = AsciiUpper(pair.key);
      joined[c].push_back(kKeySeparator);
      joined[c].append(pair.text);
    }
  }
  groups_[g].last = c;

  keys_.assign(entryCount + 1, std::string{});
  texts_.assign(entryCount + 1, std::string{});
  for (size_t n = 1; n <= groupCount; ++n) {
    TextGroup& group = groups_[n];
    // An empty group has first = last + 1, so there is nothing to sort.
    if (group.first > group.last) continue;
    const auto begin = joined.begin() + static_cast<std::ptrdiff_t>(group.first);
    const auto end = joined.begin() + static_cast<std::ptrdiff_t>(group.last) + 1;
    // Sorting only within the group's range keeps each group's entries inside its own numbers. The
    // separator sorts below printable characters, so "AB" comes before "AB C".
    std::sort(begin, end);
    for (size_t i = group.first; i <= group.last; ++i) {
      const size_t split = joined[i].find(kKeySeparator);
      keys_[i] = joined[i].substr(0, split);
      texts_[i] = joined[i].substr(split + 1);
      // Because the keys are sorted, the first index for a character is where the leading
      // character changes.
      if (i == group.first || CharCode(keys_[i]) != CharCode(keys_[i - 1]))
        group.firstByChar[CharCode(keys_[i])] = i;
    }
  }
  // A rebuild can renumber the groups, so the cached group is dropped.
  cachedGroup_ = 0;
}

std::string LanguageTable::LookupText(std::string_view group, std::string_view key) {
  const std::string upperGroup = AsciiUpper(group);
  const std::string upperKey = AsciiUpper(key);

  if (cachedGroup_ == 0 || groups_[cachedGroup_].name != upperGroup) {
    cachedGroup_ = 0;
    for (size_t n = 1; n < groups_.size(); ++n) {
      if (groups_[n].name == upperGroup) {
        cachedGroup_ = n;
        break;
      }
    }
  }
  if (cachedGroup_ == 0) return std::string(kMissingText);

  const TextGroup& found = groups_[cachedGroup_];
  // A start of 0 means no key begins with that character, so the loop does not run. Because the
  // keys are ascending, the scan stops at the first key that sorts after `upperKey`, even if that
  // key has a different leading character.
  for (size_t i = found.firstByChar[CharCode(upperKey)]; i != 0 && i <= found.last; ++i) {
    const int order = std::string_view(upperKey).compare(keys_[i]);
    if (order == 0) return texts_[i];
    if (order < 0) break;
  }
  return std::string(kMissingText);
}

std::string FillPlaceholders(std::string_view text, std::string_view a1, std::string_view a2,
                             std::string_view a3, std::string_view a4) {
  std::string result(text);
  if (result.empty()) return result;
  const std::string_view placeholders[] = {"%s1%", "%s2%", "%s3%", "%s4%"};
  const std::string_view arguments[] = {a1, a2, a3, a4};
  for (size_t n = 0; n < 4; ++n) {
    if (!arguments[n].empty())
      result = ReplaceAllIgnoringCase(result, placeholders[n], arguments[n]);
  }
  return result;
}

}  // namespace tolvane
