#include "ui/online/clean_extension.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(CleanExtensionTest, LowerCasesCutsToTwelveCharactersAndKeepsDigitsAndLetters) {
  const std::pair<std::string, std::string> cases[] = {
      {"JPG", "jpg"},
      {".PNG!", "png"},
      {"very-long-extension", "verylongex"},  // "very-long-ex" before stripping
      {"  mp3 ", "mp3"},
      {"", ""},
      {"...!?", ""},
      {"Ä1ö2ß3", "123"},
      {"ÄÄÄÄÄÄÄÄÄÄÄÄico", ""},  // twelve characters of two bytes each come first
      {"JP2\xff", "jp2"},        // not UTF-8: still cleaned byte by byte
  };
  for (const auto& [text, clean] : cases) EXPECT_EQ(CleanExtension(text), clean) << text;
}

}  // namespace
}  // namespace tolvane
