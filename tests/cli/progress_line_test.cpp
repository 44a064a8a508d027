#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "program/stderr_lines.h"

namespace tolvane {
namespace {

std::string Written(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text(4096, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file));
  return text;
}

TEST(ProgressTimeTest, MinutesAndSecondsThenHours) {
  EXPECT_EQ(ProgressTime(0), "0:00");
  EXPECT_EQ(ProgressTime(61), "1:01");
  EXPECT_EQ(ProgressTime(3599), "59:59");
  EXPECT_EQ(ProgressTime(3600 * 25 + 62), "25:01:02");
}

TEST(ProgressLineTest, DrawsInPlaceLetsLinesPassAboveAndClearsBeforeTheSummary) {
  std::FILE* err = std::tmpfile();
  ProgressLine line(err, true, 4);
  line.Show({.index = 1, .file = "/in/a.ico"});
  line.Above([&] { PrintFileFailure(err, "/in/b.ico", "broken"); });
  line.Clear();
  const std::string shown = "1/4 files (25%), 0:00 elapsed, 0:00 left  /in/a.ico";
  EXPECT_EQ(Written(err), shown + "\r\x1b[K" + "tolvane: /in/b.ico: broken\n" + shown + "\r\x1b[K");
  std::fclose(err);
}

TEST(ProgressLineTest, ControlCharactersOfFileNamesAreEscaped) {
  std::FILE* err = std::tmpfile();
  ProgressLine line(err, true, 2);
  line.Show({.index = 2, .file = "/in/\x1b[2Jx.ico"});
  EXPECT_EQ(Written(err), "2/2 files (100%), 0:00 elapsed  /in/\\x1B[2Jx.ico");
  std::fclose(err);
}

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
