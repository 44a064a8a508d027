// The table of console cases: every tests/cli/cases/*.cases file, each case a command
// line run by the built program in its own sandbox, with the standard output, the
// standard-error lines, the exit code and, where given, the files it leaves behind.
// tests/cli/cases/README.md describes the format.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console_sandbox.h"
#include "platform/byte_order.h"
#include "support/ani_writer.h"
#include "support/icon_writer.h"
#include "support/pe_writer.h"

namespace tolvane::testing {
namespace {

const std::string kCasesFolder = std::string(TOLVANE_SOURCE_DIR) + "/tests/cli/cases/";
constexpr std::string_view kWorkMarker = "@WORK@";

// What a sandbox holds before the run.
struct Fixture {
  std::vector<std::string> icons;
  std::vector<std::pair<std::string, int>> iconsOfImages;  // name, number of images
  std::vector<std::string> folders;
  std::vector<std::pair<std::string, std::string>> files;  // name, content
  std::vector<std::pair<std::string, std::string>> links;  // name, target
  std::vector<std::string> pngs;                           // 16×16 PNG images
  std::vector<std::string> fifos;
  std::vector<std::vector<std::string>> programs;  // name, then its groups
  std::vector<std::vector<std::string>> cursors;   // name, then its frames' delays
};

struct ConsoleCase {
  std::string name{};     // the test's name: the file's stem and the case's title
  std::string where{};    // file and line, for messages
  std::string problem{};  // what is wrong with the case as written; empty when nothing
  Fixture shared{};
  Fixture own{};
  std::vector<std::string> arguments{};
  std::vector<std::string> environment{};  // "NAME=VALUE" added to the sandbox's
  std::string expectedOutput{};
  std::string expectedErrors{};
  std::optional<int> exitCode{};
  std::string stdoutPath{};
  bool stderrClosed = false;
  bool onTerminal = false;
  std::optional<std::string> stdinText{};
  bool lockEmpty = false;
  bool lockHeld = false;
  std::optional<std::vector<std::string>> tree{};
  bool treeUnchanged = false;
};

void PrintTo(const ConsoleCase& c, std::ostream* out) { *out << c.where; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits `text` at blanks. Single or double quotes group blanks into one word (the other
// quote is literal inside them); a backslash escapes anywhere: "\n", "\r", "\t", "\xNN",
// and any other character stands for itself ("\\", "\'", "\ ").
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      const char escaped = text[++i];
      inWord = true;
      if (escaped == 'n') word += '\n';
      else if (escaped == 'r') word += '\r';
      else if (escaped == 't') word += '\t';
      else if (escaped == 'x' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
        word += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
        i += 2;
      } else word += escaped;
    } else if (quote != 0) {
      if (c == quote) quote = 0;
      else word += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

// The words of `text` as one text, without the blanks between them (a file's content).
std::string JoinedWords(std::string_view text) {
  std::string joined;
  for (const std::string& word : Words(text)) joined += word;
  return joined;
}

std::string Slug(std::string_view text) {
  std::string slug;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) slug += static_cast<char>(std::tolower(c));
    else if (!slug.empty() && slug.back() != '_') slug += '_';
  }
  while (slug.ends_with('_')) slug.pop_back();
  return slug;
}

// Reads one line "key: value" of a case file into `c` (or, before the first case, into
// the fixture every case of the file shares); false for a key it does not know.
bool ReadCaseLine(std::string_view key, const std::string& value, ConsoleCase& c,
                  Fixture& fixture) {
  if (key == "run") c.arguments = Words(value);
  else if (key == "env") std::ranges::move(Words(value), std::back_inserter(c.environment));
  else if (key == "out") c.expectedOutput += value + "\n";
  else if (key == "out-file") c.expectedOutput += ReadFile(kCasesFolder + value);
  else if (key == "err") c.expectedErrors += value + "\n";
  else if (key == "exit") c.exitCode = std::stoi(value);
  else if (key == "stdout-to") c.stdoutPath = value;
  else if (key == "stderr-to" && value == "closed") c.stderrClosed = true;
  else if (key == "terminal" && value == "yes") c.onTerminal = true;
  else if (key == "stdin") c.stdinText = c.stdinText.value_or("") + JoinedWords(value);
  else if (key == "lock" && value == "empty") c.lockEmpty = true;
  else if (key == "lock" && value == "held") c.lockHeld = true;
  else if (key == "tree" && value == "unchanged") c.treeUnchanged = true;
  else if (key == "tree") c.tree = Words(value);
  else if (key == "icons") std::ranges::move(Words(value), std::back_inserter(fixture.icons));
  else if (key == "folders") std::ranges::move(Words(value), std::back_inserter(fixture.folders));
  else if (key == "png") std::ranges::move(Words(value), std::back_inserter(fixture.pngs));
  else if (key == "fifo") std::ranges::move(Words(value), std::back_inserter(fixture.fifos));
  else if (key == "program") fixture.programs.push_back(Words(value));
  else if (key == "ani") fixture.cursors.push_back(Words(value));
  else if (key == "icon-images") {
    const std::vector<std::string> words = Words(value);
    if (words.size() != 2) return false;
    fixture.iconsOfImages.emplace_back(words[0], std::stoi(words[1]));
  }
  else if (key == "file") {
    std::vector<std::string> words = Words(value);
    if (words.empty() || words.size() > 2) return false;
    words.resize(2);
    fixture.files.emplace_back(words[0], words[1]);
  } else if (key == "link") {
    const std::vector<std::string> words = Words(value);
    if (words.size() != 2) return false;
    fixture.links.emplace_back(words[0], words[1]);
  } else return false;
  return true;
}

std::vector<ConsoleCase> ReadCaseFile(const std::filesystem::path& path) {
  const std::string stem = path.stem().string();
  std::vector<ConsoleCase> cases;
  Fixture shared;
  ConsoleCase header;  // collects what stands before the first case
  const std::vector<std::string> lines = SplitLines(ReadFile(path.string()));
  for (size_t number = 1; number <= lines.size(); ++number) {
    const std::string& line = lines[number - 1];
    if (line.find_first_not_of(" \t") == std::string::npos || line.starts_with('#')) continue;
    const size_t colon = line.find(':');
    const std::string key = line.substr(0, colon);
    std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
    if (value.starts_with(' ')) value.erase(0, 1);
    const std::string where = path.filename().string() + ":" + std::to_string(number);
    if (key == "case") {
      cases.push_back({.name = stem + "_" + Slug(value), .where = where, .shared = shared});
      continue;
    }
    // Before the first case only the fixture that every case shares may stand.
    const bool fixtureKey = key == "icons" || key == "icon-images" || key == "folders" ||
                            key == "file" || key == "link" || key == "png" || key == "fifo" ||
                            key == "program" || key == "ani";
    ConsoleCase& current = cases.empty() ? header : cases.back();
    Fixture& fixture = cases.empty() ? shared : current.own;
    const bool read = (fixtureKey || !cases.empty()) && ReadCaseLine(key, value, current, fixture);
    if (!read && current.problem.empty())
      current.problem = where + ": cannot read \"" + line + "\"";
  }
  if (!header.problem.empty())
    cases.insert(cases.begin(), {.name = stem + "_header", .where = path.filename().string(),
                                 .problem = header.problem});
  return cases;
}

std::vector<ConsoleCase> AllCases() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kCasesFolder))
    if (entry.path().extension() == ".cases") files.push_back(entry.path());
  std::ranges::sort(files);
  std::vector<ConsoleCase> cases;
  for (const std::filesystem::path& file : files)
    std::ranges::move(ReadCaseFile(file), std::back_inserter(cases));
  return cases;
}

std::string WithWorkFolder(std::string text, const std::string& work) {
  for (size_t at = text.find(kWorkMarker); at != std::string::npos;
       at = text.find(kWorkMarker, at + work.size()))
    text.replace(at, kWorkMarker.size(), work);
  return text;
}

// Images of 16×16, 32×32 ... 16N×16N in a colour of their own.
std::vector<BitmapEntrySpec> Sized(int count, uint8_t colour) {
  std::vector<BitmapEntrySpec> images;
  for (int i = 1; i <= count; ++i)
    images.push_back({.width = 16 * i, .height = 16 * i, .pixel = [colour](int, int) {
                        return Rgba{colour, 90, 200, 255};
                      }});
  return images;
}

// A program from the words of a "program:" line: each group as "LABEL:N" (a number
// labels it by number, anything else by name), N images as Sized gives them; the word
// "loops" points the tree's first name back at its root.
std::string ProgramOf(const std::vector<std::string>& words) {
  PeContents contents;
  uint16_t nextIcon = 1;
  bool loops = false;
  for (size_t i = 1; i < words.size(); ++i) {
    if (words[i] == "loops") {
      loops = true;
      continue;
    }
    const size_t colon = words[i].find(':');
    const std::string label = words[i].substr(0, colon);
    const int count = std::stoi(words[i].substr(colon + 1));
    const bool numbered = label.find_first_not_of("0123456789") == std::string::npos;
    const ResourceName name = numbered ? ResourceName{static_cast<uint16_t>(std::stoi(label))}
                                       : ResourceName{0, label};
    AddIconGroup(contents, name, IconOf(Sized(count, static_cast<uint8_t>(40 * i))), nextIcon);
    nextIcon = static_cast<uint16_t>(nextIcon + count);
  }
  PeFile file = WritePe(contents);
  if (loops) PutU32(file.bytes, file.nameDirectoryAt.begin()->second + 16 + 4, 0x80000000);
  return file.bytes;
}

// An animated cursor from the words of an "ani:" line: a 32×32 cursor frame for each
// delay (in jiffies); "frames=N" declares N frames in its header whatever it holds.
std::string AnimatedCursorOf(const std::vector<std::string>& words) {
  AniContents contents;
  for (size_t i = 1; i < words.size(); ++i) {
    if (words[i].starts_with("frames=")) {
      contents.frameCount = static_cast<uint32_t>(std::stoul(words[i].substr(7)));
      continue;
    }
    contents.frames.push_back(CursorOf({{.width = 32, .height = 32, .pixel = [i](int x, int) {
                                           return Rgba{static_cast<uint8_t>(60 * i),
                                                       static_cast<uint8_t>(x * 8), 30, 255};
                                         }}}));
    contents.rates.push_back(static_cast<uint32_t>(std::stoul(words[i])));
  }
  return AniBytes(contents);
}

void Prepare(const ConsoleSandbox& sandbox, const Fixture& fixture) {
  for (const std::string& icon : fixture.icons) sandbox.WriteIcon(icon);
  for (const auto& [name, count] : fixture.iconsOfImages) {
    std::vector<BitmapEntrySpec> images;
    for (int i = 1; i <= count; ++i) images.push_back({.width = 16 * i, .height = 16 * i});
    sandbox.Write(name, IconOf(images));
  }
  for (const std::string& folder : fixture.folders)
    std::filesystem::create_directories(sandbox / folder);
  for (const auto& [name, content] : fixture.files)
    sandbox.Write(name, WithWorkFolder(content, sandbox.work()));
  for (const std::string& name : fixture.pngs)
    sandbox.Write(name, PngEntryData(MakeImage(16, 16, 32, Rgba{0, 128, 255, 255})));
  for (const std::string& name : fixture.fifos) mkfifo((sandbox / name).c_str(), 0600);
  for (const std::vector<std::string>& words : fixture.programs)
    sandbox.Write(words[0], ProgramOf(words));
  for (const std::vector<std::string>& words : fixture.cursors)
    sandbox.Write(words[0], AnimatedCursorOf(words));
  for (const auto& [name, target] : fixture.links) {
    std::filesystem::create_directories((sandbox / name).substr(0, (sandbox / name).rfind('/')));
    std::filesystem::create_symlink(WithWorkFolder(target, sandbox.work()), sandbox / name);
  }
}

class ConsoleCases : public ::testing::TestWithParam<ConsoleCase> {};

TEST_P(ConsoleCases, RunsAsWritten) {
  const ConsoleCase& c = GetParam();
  ASSERT_EQ(c.problem, "");
  ASSERT_TRUE(c.exitCode.has_value()) << c.where << ": the case has no exit code";
  ConsoleSandbox sandbox;
  Prepare(sandbox, c.shared);
  Prepare(sandbox, c.own);
  const std::vector<std::string> before = TreeOf(sandbox.work());

  std::vector<std::string> arguments;
  for (const std::string& argument : c.arguments)
    arguments.push_back(WithWorkFolder(argument, sandbox.work()));
  for (const std::string& variable : c.environment)
    sandbox.extraEnvironment.push_back(WithWorkFolder(variable, sandbox.work()));
  if (c.stdinText) sandbox.stdinText = WithWorkFolder(*c.stdinText, sandbox.work());
  sandbox.stderrClosed = c.stderrClosed;
  sandbox.outputsOnTerminal = c.onTerminal;
  // Another copy holds the lock: this test, for the time of the run.
  const int lock = c.lockHeld ? open((sandbox.runtime() + "Kestrova 2.4.lock").c_str(),
                                     O_RDWR | O_CREAT | O_CLOEXEC, 0600)
                              : -1;
  if (lock >= 0) flock(lock, LOCK_EX | LOCK_NB);
  const RunOutcome outcome = sandbox.Run(arguments, c.stdoutPath);
  if (lock >= 0) close(lock);

  if (c.stdoutPath.empty()) {
    EXPECT_EQ(outcome.output, WithWorkFolder(c.expectedOutput, sandbox.work()));
  }
  EXPECT_EQ(outcome.errors, WithWorkFolder(c.expectedErrors, sandbox.work()));
  EXPECT_EQ(outcome.exitCode, *c.exitCode);
  if (c.lockEmpty) {
    EXPECT_EQ(ReadFile(sandbox.runtime() + "Kestrova 2.4.lock"), "");
  }
  if (c.treeUnchanged) {
    EXPECT_EQ(TreeOf(sandbox.work()), before);
  }
  if (c.tree) {
    EXPECT_EQ(TreeOf(sandbox.work()), *c.tree);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ConsoleCases, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<ConsoleCase>& info) {
                           return info.param.name;
                         });

TEST(ConsoleCaseWords, SplitsQuotesAndEscapes) {
  EXPECT_EQ(Words(R"(-i "my icons/a.ico"  '--wm-text="Hello' World\" '' \x07\\\t)"),
            (std::vector<std::string>{"-i", "my icons/a.ico", "--wm-text=\"Hello", "World\"", "",
                                      "\x07\\\t"}));
}

}  // namespace
}  // namespace tolvane::testing
