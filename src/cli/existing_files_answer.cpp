/*
 * Asks on the error stream what to do with files that outputs would replace, and reads the answer
 * from a descriptor one byte at a time. Between short polls it checks a stop callback, so a signal
 * ends the wait within about a tenth of a second. CanAskOn tells whether the descriptor is a
 * terminal with the program in its foreground. AskAboutExistingFiles prints the count and the
 * choices, then repeats the prompt until a line matches a letter or a word in kAnswers; an empty
 * line means rename.
 */
#include "cli/existing_files_answer.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "program/stderr_lines.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

// How often a wait for the answer looks whether a signal came.
constexpr int kStopCheckMilliseconds = 100;

struct Answer {
  std::string_view letter;
  std::string_view word;
  std::optional<ExistingFiles> policy;  // nullopt: cancel
};
// Matching is exact after blanks are trimmed and letters lowered, so " Replace " and "R" both
// choose Replace, while "re" asks again.
constexpr std::array<Answer, 4> kAnswers = {{{"r", "replace", ExistingFiles::Replace},
                                             {"k", "keep", ExistingFiles::Keep},
                                             {"n", "rename", ExistingFiles::Rename},
                                             {"c", "cancel", std::nullopt}}};

enum class LineRead : uint8_t { Line, End, Stopped };

// One line from `input`, without its line feed.
LineRead ReadLine(int input, std::string& line, const std::function<bool()>& stopped) {
  line.clear();
  while (true) {
    if (stopped()) return LineRead::Stopped;
    pollfd ready{input, POLLIN, 0};
    const int polled = poll(&ready, 1, kStopCheckMilliseconds);
    // A poll cut short by a signal loops back to the stop check; any other poll failure ends the
    // input as end of file does.
    if (polled < 0 && errno != EINTR) return LineRead::End;
    if (polled <= 0) continue;
    char byte = 0;
    const ssize_t got = read(input, &byte, 1);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // Zero bytes read means the input ended, and any partial line gathered so far is dropped, so
    // the caller treats it as cancel.
    if (got <= 0) return LineRead::End;
    if (byte == '\n') return LineRead::Line;
    line.push_back(byte);
  }
}

}  // namespace

bool CanAskOn(int input) {
  if (isatty(input) == 0) return false;
  const pid_t foreground = tcgetpgrp(input);
  // A failed tcgetpgrp does not rule asking out; only a known foreground group other than the
  // program's own does.
  return foreground < 0 || foreground == getpgrp();
}

std::optional<ExistingFiles> AskAboutExistingFiles(int32_t count, const std::string& folder,
                                                   std::FILE* err, int input,
                                                   const std::function<bool()>& stopped) {
  std::fprintf(err,
               "tolvane: %d %s in %s would be replaced.\n"
               "  replace: overwrite them\n"
               "  keep:    leave them and skip those images\n"
               "  rename:  number the new files (name-2, ...)\n",
               count, count == 1 ? "file" : "files", ShownName(Stream::Err, folder, kLongestName).c_str());
  std::string line;
  while (true) {
    std::fputs("Replace, keep, rename or cancel? [r/k/n/c, Enter = rename] ", err);
    std::fflush(err);
    const LineRead read = ReadLine(input, line, stopped);
    if (read != LineRead::Line) {
      // The question's line ends where the answer did not.
      std::fputc('\n', err);
      return std::nullopt;
    }
    const std::string answer = AsciiLower(TrimBlanks(line));
    if (answer.empty()) return ExistingFiles::Rename;
    for (const Answer& known : kAnswers)
      if (answer == known.letter || answer == known.word) return known.policy;
  }
}

}  // namespace tolvane
