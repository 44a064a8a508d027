/*
 * Checks the progress output on standard error. ProgressTime formats a count of seconds,
 * ProgressText builds the line to fit a given number of columns, and ProgressLine writes that line
 * to a FILE. ProgressLine's second argument says whether the output is a terminal and the third
 * gives the number of files. Above erases the line, lets another line print, then redraws it;
 * Clear erases it. Output goes to a tmpfile that Written reads back.
 */
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "program/stderr_lines.h"

namespace tolvane {
namespace {

// Flushing first and then rewinding makes everything written so far readable from the start. At
// most 4096 bytes are read back.
std::string Written(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text(4096, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file));
  return text;
}

// Below an hour the format is m:ss. From an hour on it is h:mm:ss, and hours do not wrap at 24:
// 90062 seconds gives 25:01:02.
TEST(ProgressTimeTest, MinutesAndSecondsThenHours) {
  EXPECT_EQ(ProgressTime(0), "0:00");
  EXPECT_EQ(ProgressTime(61), "1:01");
  EXPECT_EQ(ProgressTime(3599), "59:59");
  EXPECT_EQ(ProgressTime(3600 * 25 + 62), "25:01:02");
}

// "\r\x1b[K" returns to the start of the line and erases it. It comes before the failure line and
// again at Clear, and the progress line is redrawn between them. "0:00" holds because the test
// runs within a second.
TEST(ProgressLineTest, DrawsInPlaceLetsLinesPassAboveAndClearsBeforeTheSummary) {
  std::FILE* err = std::tmpfile();
  ProgressLine line(err, true, 4);
  line.Show({.index = 1, .file = "/in/a.ico"});
  line.Above([&] { PrintFileFailure(err, "/in/b.ico", "broken"); });
  line.Clear();
  const std::string shown = "1/4 files (25%), 0:00 elapsed  /in/a.ico";
  EXPECT_EQ(Written(err), shown + "\r\x1b[K" + "tolvane: /in/b.ico: broken\n" + shown + "\r\x1b[K");
  std::fclose(err);
}

// A narrow terminal loses whole parts of the line, never a word of one; two columns
// stay free for the "^C" the terminal echoes; no estimate before a second has passed.
TEST(ProgressLineTest, ANarrowLineKeepsItsWordsAndTheEstimateWaitsForASecond) {
  using std::chrono::milliseconds;
  // The estimate is the elapsed time per file times the files left: 5 s / 12 files × 172 files ≈
  // 71.7 s, which rounds to 1:12. The percent is truncated: 12/184 is 6.5%, shown as 6%.
  const struct {
    int32_t done;
    milliseconds elapsed;
    size_t columns;
    const char* text;
  } cases[] = {
      {12, milliseconds(5000), 80, "12/184 files (6%), 0:05 elapsed, 1:12 left  /in/a.ico"},
      {12, milliseconds(5000), 63, "12/184 files (6%), 0:05 elapsed, 1:12 left  /in/a.ico"},
      {12, milliseconds(5000), 62, "12/184 files (6%), 0:05 elapsed, 1:12 left"},
      {12, milliseconds(5000), 40, "12/184 files (6%), 1:12 left"},
      {12, milliseconds(5000), 30, "12/184 (6%), 1:12 left"},
      {12, milliseconds(5000), 20, "12/184"},
      {12, milliseconds(5000), 5, "12"},
      {12, milliseconds(999), 40, "12/184 files (6%), 0:00 elapsed"},
      {0, milliseconds(5000), 80, "0/184 files (0%), 0:05 elapsed  /in/a.ico"},
      {184, milliseconds(5000), 80, "184/184 files (100%), 0:05 elapsed  /in/a.ico"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProgressText(c.done, 184, c.elapsed, "/in/a.ico", c.columns), c.text) << c.columns;
}

// The ESC byte is written as the four characters \x1B, not as a raw byte.
TEST(ProgressLineTest, ControlCharactersOfFileNamesAreEscaped) {
  std::FILE* err = std::tmpfile();
  ProgressLine line(err, true, 2);
  line.Show({.index = 2, .file = "/in/\x1b[2Jx.ico"});
  EXPECT_EQ(Written(err), "2/2 files (100%), 0:00 elapsed  /in/\\x1B[2Jx.ico");
  std::fclose(err);
}

// When the output is not a terminal, Show and Clear write nothing, and only the line printed
// through Above remains.
TEST(ProgressLineTest, WithoutATerminalOnlyTheLinesAboveAreWritten) {
  std::FILE* err = std::tmpfile();
  ProgressLine line(err, false, 4);
  line.Show({.index = 1, .file = "/in/a.ico"});
  line.Above([&] { PrintFileFailure(err, "/in/b.ico", "broken"); });
  line.Clear();
  EXPECT_EQ(Written(err), "tolvane: /in/b.ico: broken\n");
  std::fclose(err);
}

}  // namespace
}  // namespace tolvane
