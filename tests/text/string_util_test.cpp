#include "text/string_util.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(StringUtil, Utf16LeToUtf8KeepsEveryCharacterAndReplacesBrokenPairs) {
  struct Case {
    std::string utf16;
    std::string utf8;
  };
  const Case cases[] = {
      {std::string("A\0p\0p\0", 6), "App"},
      {std::string("\xC4\0\xAC\x20", 4), "Ä€"},
      {std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},  // U+1F600, a surrogate pair
      {std::string("\x3D\xD8"
                   "A\0",
                   4),
       "\xEF\xBF\xBD"
       "A"},                                         // a high surrogate alone
      {std::string("\x00\xDE", 2), "\xEF\xBF\xBD"},  // a low surrogate alone
      {std::string("A\0B", 3), "A"},                 // an odd last byte
  };
  for (const Case& c : cases) EXPECT_EQ(Utf16LeToUtf8(c.utf16), c.utf8);
}

}  // namespace
}  // namespace tolvane
