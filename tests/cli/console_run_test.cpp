// Console conversion runs of the built program: what they write where, what they print
// in the normal, quiet and debug modes, their exit codes, profiles against options,
// list files, the single-instance guard and the pause at exit.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "console_sandbox.h"
#include "support/icon_writer.h"
#include "support/scoped_limit.h"

namespace tolvane::testing {
namespace {

using Lines = std::vector<std::string>;

const Lines kBanner = {"Kestrova 2.4", "Copyright (c) Orvandel",
                       "https://www.orvandel.example/tolvane", " "};

Lines Concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The lines from the first that begins with `from` up to the one before the first that
// begins with `to`.
Lines Between(const Lines& lines, const std::string& from, const std::string& to) {
  // Searches from `first` onward, so the end marker only counts after the start. With no line
  // beginning with `from` the result is empty, and with no line beginning with `to` it runs to the
  // last line. For example {"x", "Import a", "b", "~c"} with from "Import" and to "~" gives
  // {"Import a", "b"}.
  auto first = std::ranges::find_if(lines, [&](const std::string& l) { return l.starts_with(from); });
  auto last = std::find_if(first, lines.end(), [&](const std::string& l) { return l.starts_with(to); });
  return Lines(first, last);
}

// The value echoed after `label`, or "(none)".
std::string Echoed(const Lines& lines, const std::string& label) {
  // Only the first matching line counts. For example "JPG Quality: 95" with the label "JPG
  // Quality: " gives "95".
  for (const std::string& line : lines)
    if (line.starts_with(label)) return line.substr(label.size());
  return "(none)";
}

// Icons at three depths below in/ test recursion, and a text file tests what is not an icon.
// out/.keep makes out/ exist before each run, so it also shows up in every listing of out/.
class ConsoleRun : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_.WriteIcon("in/a.ico");
    sandbox_.WriteIcon("in/sub/b.ico");
    sandbox_.WriteIcon("in/sub/deeper/c.ico");
    sandbox_.Write("in/readme.txt", "not an icon");
    sandbox_.Write("out/.keep", "");
  }
  ConsoleSandbox sandbox_;
};

TEST_F(ConsoleRun, ListFileInAnyCaseImportsFilesAndFolders) {
  // The first entry is an absolute path ending in a carriage return and line feed, so the list
  // reader has to accept both line ends.
  std::string list = "\xEF\xBB\xBF" + sandbox_.work() + "in/a.ico\r\n";
  list += "in/sub\n";                              // a folder, relative to the current folder
  list += "missing.ico\n";
  list += std::string(70000, 'x') + "\n";          // longer than any path
  // The string is built with an explicit length of 12, so the embedded NUL and the bytes after it
  // stay in the list.
  list += std::string("\0\xff\xfe\x01garbage\n", 12);
  list += sandbox_.work() + "in/a.ico\n";          // listed twice, added once
  sandbox_.Write("list.LST", list);
  const RunOutcome outcome = sandbox_.Run({"-i", "list.LST", "-o", "out", "-c", "tga"});
  // Three files are added: a.ico once, though it is listed twice, and b.ico and c.ico from the
  // folder in/sub and its subfolder. The missing name, the overlong line and the garbage line add
  // nothing.
  EXPECT_EQ(Between(outcome.lines, "Import complete", "~"),
            (Lines{"Import complete, new files added: 3", "Converting...", "Conversion complete",
                   "Files converted: 3 of 3"}));
  EXPECT_EQ(TreeOf(sandbox_ / "out"), (Lines{".keep", "a.tga", "b.tga", "c.tga"}));
}

TEST_F(ConsoleRun, HugeListOfGarbageImportsWhatItCan) {
  std::string list;
  for (int i = 0; i < 1000000; ++i) list += "no/such/file/" + std::to_string(i) + ".ico\n";
  list += "in/a.ico\n";
  // 8 << 20 is 8388608 bytes, a last line with no line end.
  list += std::string(8 << 20, '\x01');  // a last line of 8 MiB without a line end
  sandbox_.Write("huge.txt", list);
  const RunOutcome outcome = sandbox_.Run({"-q", "-i", "huge.txt", "-o", "out"});
  EXPECT_EQ(outcome.output, "");
  // What names nothing is left out with a warning, the first ones each with its own.
  EXPECT_EQ(outcome.exitCode, 1);
  const Lines errors = SplitLines(outcome.errors);
  // There are 50 lines for single inputs and one summary line. The list has 1000000 missing names
  // plus the 8 MiB line, 1000001 skipped inputs in all, so 1000001 - 50 = 999951 are left for the
  // summary.
  ASSERT_EQ(errors.size(), 51u);
  EXPECT_EQ(errors.front(),
            "tolvane: warning: huge.txt, line 1: no/such/file/0.ico: no such file or folder, skipped");
  EXPECT_EQ(errors.back(), "tolvane: warning: 999951 more inputs skipped");
  // With no -c, the expected output is a.bmp.
  EXPECT_EQ(TreeOf(sandbox_ / "out"), (Lines{".keep", "a.bmp"}));
}

TEST_F(ConsoleRun, FilesThatFailAreCountedAndGiveExitCodeOne) {
  // 13 bytes: a six-byte header, then "garbage".
  sandbox_.Write("in/broken.ico", std::string("\0\0\1\0\1\0garbage", 13));
  RunOutcome outcome = sandbox_.Run({"-i", "in", "-o", "out", "-q"});
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(outcome.exitCode, 1);

  outcome = sandbox_.Run({"-i", "in", "-o", "out"});
  // The four are the .ico files. The three good icons convert and broken.ico fails, while
  // readme.txt is not counted.
  EXPECT_EQ(outcome.lines.back(), "Files converted: 3 of 4");
  EXPECT_EQ(outcome.exitCode, 1);

  // -d still prints its per-file lines under -q. The run ends with "Conversion stopped" after the
  // error line.
  outcome = sandbox_.Run({"-q", "-d", "-i", "in/broken.ico", "-o", "out"});
  EXPECT_EQ(Between(outcome.lines, "Processing: ", "~"),
            (Lines{"Processing: in/broken.ico", "File Format: ICO",
                   "[ERROR] Unable to convert the file!", "Conversion stopped"}));
  EXPECT_EQ(outcome.exitCode, 1);
}

TEST_F(ConsoleRun, DebugPrintsTheWorkersLinesPerFile) {
  RunOutcome outcome = sandbox_.Run({"-d", "-i", "in/a.ico", "-o", "out", "-c", "ppm"});
  EXPECT_EQ(Between(outcome.lines, "Converting...", "Conversion complete"),
            (Lines{"Converting...", "Processing: in/a.ico", "File Format: ICO",
                   "[OK] Saving As: " + sandbox_.work() + "out/a.ppm"}));
  // A cursor file is reported as format CUR where the icons give ICO.
  sandbox_.Write("in/arrow.cur", CursorOf({BitmapEntrySpec{}}, 5, 7));
  outcome = sandbox_.Run({"-d", "-i", "in/arrow.cur", "-o", "out", "-c", "ppm"});
  EXPECT_EQ(Between(outcome.lines, "Converting...", "Conversion complete"),
            (Lines{"Converting...", "Processing: in/arrow.cur", "File Format: CUR",
                   "[OK] Saving As: " + sandbox_.work() + "out/arrow.ppm"}));
}

// `format` is passed to -c, `options` are added after it, and `rows` are the echo lines expected
// after the two fixed ones.
struct FormatEcho {
  std::string format;
  std::vector<std::string> options;
  Lines rows;
};

// gtest prints a parameter through this, so a failing case is named by its format alone.
void PrintTo(const FormatEcho& echo, std::ostream* out) { *out << echo.format; }

class FormatSettingsEcho : public ::testing::TestWithParam<FormatEcho> {};

TEST_P(FormatSettingsEcho, EchoesTheRowsOfTheChosenFormatOnly) {
  ConsoleSandbox sandbox;
  sandbox.WriteIcon("a.ico");
  std::vector<std::string> arguments = {"-q", "-d", "-i", "a.ico", "-c", GetParam().format};
  arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
  const RunOutcome outcome = sandbox.Run(arguments);
  EXPECT_EQ(outcome.exitCode, 0);
  // The echo block runs from "Conversion: " up to, but not including, "Flip Horizontal: ". It
  // always begins with the format and "ICO Frame Loading: all".
  EXPECT_EQ(Between(outcome.lines, "Conversion: ", "Flip Horizontal: "),
            Concat({"Conversion: " + GetParam().format, "ICO Frame Loading: all"},
                   GetParam().rows));
}

// Each row is the echoed setting, which can differ from the text given. EXACT echoes as exact,
// --png-bpp=$18 echoes 24, and an option of another format (--jpg-quality with gif) adds no row.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatSettingsEcho,
    ::testing::Values(
        FormatEcho{"bmp", {"--bmp-compression=rle", "--bmp-color-table=EXACT"},
                   {"BMP BPP: 0", "BMP Compression: rle", "BMP Color Table: exact"}},
        FormatEcho{"exr", {"--exr-compression=ZLIB6"}, {"EXR BPP: 0", "EXR Compression: piz"}},
        FormatEcho{"gif", {"--jpg-quality=0"}, {"GIF BPP: 0"}},
        FormatEcho{"jpg", {"--jpg-bpp=8", "--jpg-chroma=high", "--jpg-save-as=progressive",
                           "--jpg-quality=95"},
                   {"JPG BPP: 8", "JPG Quality: 95", "JPG Chroma Subsampling: high",
                    "JPG Save As: progressive"}},
        FormatEcho{"png", {"--png-interlaced", "--png-compression=zip", "--png-bpp=$18"},
                   {"PNG BPP: 24", "PNG Compression: zlib1", "PNG Interlaced: 1"}},
        FormatEcho{"tiff", {"--tiff-compression=none", "--tiff-color-mode=cmyk"},
                   {"TIFF BPP: 0", "TIFF Compression: none", "TIFF Color Mode: cmyk"}},
        FormatEcho{"webp", {"--webp-quality=80"}, {"WEBP BPP: 0", "WEBP Quality: 80"}}));

TEST(ConsoleEcho, EchoesEveryStepSettingInOrder) {
  ConsoleSandbox sandbox;
  sandbox.WriteIcon("a.ico");
  sandbox.Write("mark.png", PngEntryData(MakeImage(4, 4, 32, kWhite)));
  // The options are given in no particular order, while the echo below follows a fixed order.
  // Settings not given echo their defaults, such as "Frame right: 0", and with both a text and an
  // image watermark given the echo reports an image.
  const RunOutcome outcome = sandbox.Run(
      {"-q", "-d", "-i", "a.ico", "--rotation=90", "--rotation-type=advanced",
       "--rotation-back-color=FF0000", "--width=$20", "--height=50", "--height-unit=PERCENT",
       "--keep-aspect-ratio", "--resize-type=largeimages", "--resize-algorithm=box",
       "--flip-vertical", "--brightness=-5", "--contrast=%101", "--gamma=1.5", "--invert",
       "--greyscale", "--threshold=128", "--dither=bayer8", "--fr-solid-left=1",
       "--fr-solid-top-color=00FF00", "--fr-solid-opacity=9", "--wm-text=ignored",
       "--wm-image=mark.png", "--wm-image-greyscale=0", "--wm-image-position=topleft",
       "--wm-image-x-offset=-3", "--wm-image-rotation=45", "--wm-image-size=fixed",
       "--filename-mask=\"%filename%-x.%ext%\"", "--file-timestamp=custom",
       "--file-timestamp-custom=1700000000", "--no-subfolders", "--raw-width=12"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(Between(outcome.lines, "Image Rotation Type: ", "Processing: "),
            (Lines{"Image Rotation Type: advanced", "Image Rotation: 90",
                   "Image Rotation Back Color: FF0000", "Width: 32 pixels", "Height: 50 percent",
                   "Keep Aspect Ratio: 1", "Image Resize Type: largeimages",
                   "Image Resize Algorithm: box", "Flip Horizontal: 0", "Flip Vertical: 1",
                   "Brightness: -5", "Contrast: 5", "Gamma: 1.50", "Invert: 1", "Greyscale: 1",
                   "Image Threshold: 128", "Image Dithering Algorithm: bayer8", "Frame: solid",
                   "Frame left: 1", "Frame right: 0", "Frame top: 0", "Frame bottom: 0",
                   "Frame left color: 000000", "Frame right color: 000000",
                   "Frame top color: 00FF00", "Frame bottom color: 000000", "Frame opacity: 9",
                   "Watermark: image", "Watermark image: mark.png", "Watermark greyscale: 1",
                   "Watermark opacity: 255", "Watermark boundary: image",
                   "Watermark position: topleft", "Watermark offset (x/y): -3/10",
                   "Watermark rotation: 45", "Watermark size/mode: fixed",
                   "Filename Mask: %filename%-x.%ext%", "File Timestamp: custom",
                   "Custom Timestamp: 1700000000", "Keep Subfolders: 0",
                   "Existing Files: replace", "Follow Links: 0", "Jobs: 0"}));
}

// Options and profiles take effect strictly from left to right.
class ProfileOrder : public ::testing::Test {
 protected:
  // Only the CLI group is read, and its name matches in any case. Keys match in any case and may
  // have spaces around "=", so fifty.ini yields 50 rather than the 5 of its [General] group.
  void SetUp() override {
    sandbox_.WriteIcon("a.ico");
    sandbox_.Write("fifty.ini", "[General]\n--JPG-QUALITY=5\n[cli]\n--jpg-quality = 50\n");
    sandbox_.Write("sixty.ini", "[CLI]\n--JPG-QUALITY=60\n");
  }
  // Adds `options` after a fixed debug run to jpg and returns the echoed quality, or "(none)".
  std::string Quality(std::vector<std::string> options) {
    std::vector<std::string> arguments = {"-q", "-d", "-i", "a.ico", "-c", "jpg"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return Echoed(sandbox_.Run(arguments).lines, "JPG Quality: ");
  }
  ConsoleSandbox sandbox_;
};

TEST_F(ProfileOrder, LaterOptionsAndProfilesOverrideEarlierOnes) {
  // With neither an option nor a profile, the echo shows 95.
  EXPECT_EQ(Quality({}), "95");
  EXPECT_EQ(Quality({"--profile=fifty.ini"}), "50");
  EXPECT_EQ(Quality({"--jpg-quality=70", "--profile=fifty.ini"}), "50");
  EXPECT_EQ(Quality({"--profile=fifty.ini", "--jpg-quality=70"}), "70");
  EXPECT_EQ(Quality({"--profile=sixty.ini", "--profile=fifty.ini"}), "50");
  EXPECT_EQ(Quality({"--profile=fifty.ini", "--profile=sixty.ini"}), "60");
  EXPECT_EQ(Quality({"--jpg-quality=70", "--jpg-quality=80"}), "80");
}

TEST_F(ProfileOrder, ProfileValuesFollowTheProfileRules) {
  sandbox_.Write("rules.ini",
                 "[CLI]\n"
                 "--INVERT=0\n"                        // a flag is on whatever its value
                 "--WM-TEXT=\"quoted\"\n"              // text values keep their quotes
                 "--FILENAME-MASK=\"%filename%.%ext%\"\n"  // except the mask
                 "--PROFILE=sixty.ini\n"               // profiles do not nest
                 "--INPUT=elsewhere.ico\n"             // nor set the input
                 "--BRIGHTNESS=\n"                     // an empty value reads as 0
                 "--RAW-LOAD-AS=whatever\n");
  // The expected echoes show that --PROFILE and --INPUT inside a profile are ignored. Quality
  // stays 95, not sixty.ini's 60, and the input stays a.ico.
  const RunOutcome outcome =
      sandbox_.Run({"-q", "-d", "-i", "a.ico", "-c", "jpg", "--profile=rules.ini"});
  const Lines& lines = outcome.lines;
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(Echoed(lines, "Input: "), "a.ico");
  EXPECT_EQ(Echoed(lines, "JPG Quality: "), "95");
  EXPECT_EQ(Echoed(lines, "Brightness: "), "0");
  EXPECT_EQ(Echoed(lines, "Invert: "), "1");
  EXPECT_EQ(Echoed(lines, "Gamma: "), "1.00");
  EXPECT_EQ(Echoed(lines, "Watermark text: "), "\"quoted\"");
  EXPECT_EQ(Echoed(lines, "Filename Mask: "), "%filename%.%ext%");
}

TEST_F(ProfileOrder, ProfileWithoutGroupChangesNothingAndAProfileAloneStartsNoRun) {
  // The file has no CLI group, so nothing in it is read.
  sandbox_.Write("window.ini", "[Output]\nJPG Quality = 10\n");
  EXPECT_EQ(Quality({"--profile=window.ini"}), "95");
  sandbox_.Write("input.ini", "[CLI]\n--INPUT=a.ico\n");
  // The profile's --INPUT is ignored here too, so the run has no input and reports it on standard
  // error with nothing on standard output.
  const RunOutcome outcome = sandbox_.Run({"--profile=input.ini"});
  EXPECT_EQ(outcome.output, "");
  EXPECT_NE(outcome.errors.find("no input"), std::string::npos);
}

// A slip of the finger in an option that keeps files safe must not replace them: the run
// stops before it reads or writes anything.
TEST(ConsoleTypos, MisspeltOptionsLeaveExistingFilesByteIdentical) {
  ConsoleSandbox sandbox;
  sandbox.Write("in/classic.ico", IconOf({{.width = 16, .height = 16}, {.width = 32, .height = 32}}));
  sandbox.Write("oe/classic[1].png", "first from before");
  sandbox.Write("oe/classic[2].png", "second from before");
  const Lines before = TreeOf(sandbox.work());
  // A misspelt value, a misspelt option name, a misspelt size option and an unknown letter bundled
  // after -q each end the run with exit code 2.
  for (const std::string typo : {"--existing=kepp", "--exsiting=keep", "--widht=5", "-qz"}) {
    const RunOutcome outcome =
        sandbox.Run({"-q", "-i", "in/classic.ico", "-o", "oe", "-c", "png", typo});
    EXPECT_EQ(outcome.exitCode, 2) << typo;
    EXPECT_EQ(outcome.output, "") << typo;
    EXPECT_TRUE(outcome.errors.starts_with("tolvane: ")) << outcome.errors;
    EXPECT_EQ(ReadFile(sandbox / "oe/classic[1].png"), "first from before");
    EXPECT_EQ(ReadFile(sandbox / "oe/classic[2].png"), "second from before");
    // The whole tree is compared, not just the two files, so a stray output or temporary file
    // fails the test as well.
    EXPECT_EQ(TreeOf(sandbox.work()), before);
  }
}

// The guard is the window's: a console run goes on beside another copy, while the
// windows (and options that leave the work to the window) end with 3.
TEST(ConsoleGuard, OnlyTheWindowsWaitForTheGuard) {
  ConsoleSandbox sandbox;
  sandbox.WriteIcon("a.ico");
  // The lock file sits in the sandbox's runtime folder under the name the program uses for its
  // guard.
  const std::string lockPath = sandbox.runtime() + "Kestrova 2.4.lock";
  const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  // This process holds the exclusive lock, and LOCK_NB makes the test fail at once if the lock
  // cannot be had.
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  // The line names the process that holds the lock: this test.
  std::string name;
  // /proc/self/comm holds this process's command name, which the program names in its message.
  std::getline(std::ifstream("/proc/self/comm"), name);
  const std::string held = "tolvane: Kestrova 2.4 is already running: process " +
                           std::to_string(getpid()) + " (" + name + ") holds its lock " +
                           lockPath + "\n";
  // The console conversion runs although the lock is held and prints nothing under -q.
  RunOutcome outcome = sandbox.Run({"-q", "-i", "a.ico"});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
  EXPECT_EQ(outcome.output + outcome.errors, "");
  EXPECT_TRUE(std::filesystem::exists(sandbox / "a.bmp"));
  // Help and version answer all the same, wherever they stand; the windowed commands
  // and the window wait for the guard.
  outcome = sandbox.Run({"-i", "a.ico", "--version"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.output, "2.4\n");
  outcome = sandbox.Run({"-h"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.lines.at(1), "Usage: tolvane -i <filename> [options]");
  // No arguments, -t with a folder, -u and -o alone each wait for the guard, so each ends with 3
  // and the held-lock line. The argument count tells the cases apart in a failure.
  for (const Lines& arguments : {Lines{}, Lines{"-t", "."}, Lines{"-u"}, Lines{"-o", "x"}}) {
    outcome = sandbox.Run(arguments);
    EXPECT_EQ(outcome.exitCode, 3) << arguments.size();
    EXPECT_EQ(outcome.errors, held);
  }
  // Closing the descriptor releases the lock.
  close(fd);
}

TEST(ConsolePause, WithoutATerminalThePauseDoesNotWait) {
  ConsoleSandbox sandbox;
  sandbox.WriteIcon("a.ico");
  // With no terminal as input, the prompt is printed and the run ends without reading a key.
  const RunOutcome outcome = sandbox.Run({"-q", "-p", "-i", "a.ico"});
  EXPECT_EQ(outcome.lines, (Lines{"Press any key to exit."}));
  EXPECT_EQ(outcome.exitCode, 0);
}

// Waits for `pid` to end, giving up (and stopping it) after a minute so that a broken
// pause fails the test instead of hanging it.
bool EndsSoon(int pid) {
  // 600 checks 100 ms apart make the one-minute limit. WNOHANG returns 0 while the child still
  // runs.
  for (int i = 0; i < 600; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The process is killed, then reaped, so no zombie outlives the test.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return false;
}

// A pseudo-terminal whose far end becomes the program's standard input.
class PauseOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_.WriteIcon("a.ico");
    // O_NOCTTY keeps the pseudo-terminal from becoming this test's controlling terminal.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    // `terminal_` is the far end handed to Start as the program's standard input. `master_` is
    // where the test types and reads echo.
    terminal_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal_, 0);
  }
  void TearDown() override {
    if (terminal_ >= 0) close(terminal_);
    if (master_ >= 0) close(master_);
  }

  // Starts a run that pauses at its end.
  int Start() { return sandbox_.Start({"-q", "-p", "-i", "a.ico"}, terminal_); }

  // Waits until the terminal's line editing is `editing`, for at most a minute.
  bool WaitForEditing(bool editing) {
    // 600 checks 100 ms apart, as in EndsSoon.
    for (int i = 0; i < 600; ++i) {
      termios modes{};
      if (tcgetattr(terminal_, &modes) == 0 && ((modes.c_lflag & ICANON) != 0) == editing)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // True when the terminal has line editing and echo back.
  bool Restored() {
    termios modes{};
    // Both line editing and echo have to be on again.
    return tcgetattr(terminal_, &modes) == 0 && (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO);
  }

  ConsoleSandbox sandbox_;
  int master_ = -1;
  int terminal_ = -1;
};

TEST_F(PauseOnTerminal, OneKeyWithoutEnterEndsTheRun) {
  const int pid = Start();
  // The program is waiting once it has turned line editing off on its terminal.
  ASSERT_TRUE(WaitForEditing(false));
  termios modes{};
  ASSERT_EQ(tcgetattr(terminal_, &modes), 0);
  // During the wait, both line editing and echo are off.
  EXPECT_FALSE(modes.c_lflag & (ICANON | ECHO));
  // 0 from WNOHANG means the child is still alive, so it is waiting for the key.
  ASSERT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the program did not wait";
  ASSERT_EQ(write(master_, "k", 1), 1);
  EXPECT_TRUE(EndsSoon(pid));
  EXPECT_EQ(sandbox_.OutputSoFar(), "Press any key to exit.\n");
  EXPECT_TRUE(Restored());

  // Nothing was echoed back to the terminal.
  fcntl(master_, F_SETFL, O_NONBLOCK);
  char echoed[16];
  EXPECT_LE(read(master_, echoed, sizeof echoed), 0);
}

TEST_F(PauseOnTerminal, ASignalEndsTheWaitAndGivesTheTerminalBack) {
  // The program ends by each signal: SIGQUIT would leave a core file.
  const ScopedLimit noCore(RLIMIT_CORE, 0);
  // For each signal the program ends by that signal, with only the prompt printed and the terminal
  // modes restored.
  for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGALRM}) {
    const int pid = Start();
    ASSERT_TRUE(WaitForEditing(false)) << signal;
    ASSERT_EQ(kill(pid, signal), 0);
    const RunOutcome outcome = sandbox_.Finish(pid);
    EXPECT_EQ(outcome.signal, signal);
    EXPECT_EQ(outcome.output, "Press any key to exit.\n") << signal;
    EXPECT_TRUE(Restored()) << signal;
  }
}

TEST_F(PauseOnTerminal, AStopGivesTheTerminalBackUntilTheProgramContinues) {
  const int pid = Start();
  ASSERT_TRUE(WaitForEditing(false));
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  int status = 0;
  // WUNTRACED makes waitpid report the stop and not only an exit.
  ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
  EXPECT_TRUE(WIFSTOPPED(status));
  // The terminal has its line editing and echo back while the program is stopped.
  EXPECT_TRUE(Restored());
  ASSERT_EQ(kill(pid, SIGCONT), 0);
  // After SIGCONT the program turns line editing off again before a key can end it.
  ASSERT_TRUE(WaitForEditing(false));
  ASSERT_EQ(write(master_, "k", 1), 1);
  EXPECT_TRUE(EndsSoon(pid));
  EXPECT_TRUE(Restored());
}

}  // namespace
}  // namespace tolvane::testing
