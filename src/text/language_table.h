// The table of every interface text, addressed by a group name and a key. It is built
// once from the compiled-in English texts and then only read. Lookups ignore the case of
// the group and the key; a text that is not there comes back as kMissingText.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// What a lookup returns for a group or key that the table does not hold.
inline constexpr std::string_view kMissingText = "%NO_STRING_ERROR%";

// One pair of the built-in text data. A pair keyed "_GROUP_" opens a group named by its
// text; the pair keyed "_END_" ends the data; every other pair is an entry of the group
// opened last.
struct TextPair {
  std::string_view key;
  std::string_view text;
};

// The compiled-in English texts as one flat sequence of pairs, "_END_" last.
std::span<const TextPair> BuiltinTexts();

// One group of the table: its entries occupy the numbers first..last (last is first - 1
// for an empty group), sorted by key.
struct TextGroup {
  std::string name;  // upper-cased
  size_t first = 1;
  size_t last = 0;
  // Per first character of a key: the number of the first entry whose key begins with
  // it, 0 where no key does.
  std::array<size_t, 256> firstByChar{};
};

class LanguageTable {
 public:
  // (Re)builds the table from BuiltinTexts(); building again gives the same table.
  void LoadBuiltinTexts();

  // The text of `key` in `group`, both compared without regard to ASCII case;
  // kMissingText when either is missing. Remembers the group found, so that runs of
  // lookups in one group skip the group search. Not for concurrent use.
  std::string LookupText(std::string_view group, std::string_view key);

  size_t GroupCount() const { return groups_.empty() ? 0 : groups_.size() - 1; }
  size_t EntryCount() const { return keys_.empty() ? 0 : keys_.size() - 1; }

 private:
  // Groups and entries are numbered from 1; slot 0 of each vector stands for "none".
  std::vector<TextGroup> groups_;
  std::vector<std::string> keys_;   // upper-cased
  std::vector<std::string> texts_;
  size_t cachedGroup_ = 0;
};

// `text` with "%s1%".."%s4%" (in any case) replaced by a1..a4, one argument after the
// other, so an argument that holds a later placeholder has it filled too. An empty
// argument leaves its placeholder in place; an empty text comes back unchanged.
std::string FillPlaceholders(std::string_view text, std::string_view a1 = {},
                             std::string_view a2 = {}, std::string_view a3 = {},
                             std::string_view a4 = {});

}  // namespace tolvane
