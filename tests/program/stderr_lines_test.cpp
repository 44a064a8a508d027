// Outside text reaches the terminal escaped and bounded.
#include "program/stderr_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane {
namespace {

TEST(EscapeForTerminal, KeepsPrintableUtf8AndEscapesTheRest) {
  struct Case {
    std::string text, expected;
  };
  const Case cases[] = {
      {"--jpg-quality", "--jpg-quality"},
      {"écran", "écran"},
      {"a\tb\nc\rd\\e", "a\\tb\\nc\\rd\\\\e"},
      {std::string("bell\x07" "esc\x1B[31m"), "bell\\x07esc\\x1B[31m"},
      {"\xFF\xFE", "\\xFF\\xFE"},
      {"\xC3", "\\xC3"},                      // cut sequence
      {"\xC0\xAF", "\\xC0\\xAF"},             // overlong "/"
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},    // surrogate
      {"\xC2\x9B", "\\xC2\\x9B"},             // C1 control
      {std::string("nul\0byte", 8), "nul\\x00byte"},
  };
  // Streaming the expected text names the failing case in the test output.
  for (const Case& c : cases) EXPECT_EQ(EscapeForTerminal(c.text), c.expected) << c.expected;
}

TEST(EscapeForTerminal, CutsLongText) {
  // The second argument caps how much of the text is kept: ten characters survive and an ellipsis
  // marks the cut.
  const std::string escaped = EscapeForTerminal(std::string(100000, 'a'), 10);
  EXPECT_EQ(escaped, "aaaaaaaaaa...");
}

TEST(StderrLines, WarningAndFailureLines) {
  char buffer[256] = {};
  // fmemopen writes into the zero-filled buffer, so after fclose the buffer holds a terminated
  // string. Both lines carry the program prefix, and the file name is escaped like any other
  // outside text.
  std::FILE* stream = fmemopen(buffer, sizeof buffer, "w");
  ASSERT_NE(stream, nullptr);
  PrintWarning(stream, "unknown option --jpg-qualty");
  PrintFileFailure(stream, "icons/a\nb.ico", "no image could be read");
  std::fclose(stream);
  EXPECT_STREQ(buffer,
               "tolvane: warning: unknown option --jpg-qualty\n"
               "tolvane: icons/a\\nb.ico: no image could be read\n");
}

}  // namespace
}  // namespace tolvane
