// The console's texts and its answers to command lines that do not convert: help,
// version, the one-shot commands, syntax errors, failed checks and their exit codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_sandbox.h"

namespace tolvane::testing {
namespace {

using Lines = std::vector<std::string>;

// The exact standard output of every help form. Blank lines are one space, not empty, and no empty
// line follows the last one, because SplitLines drops a final line feed.
const Lines kHelp = {
    " ",
    "Usage: tolvane -i <filename> [options]",
    " ",
    "  tolvane -i example.ico",
    "  tolvane -i /tmp/example.ico",
    "  tolvane -i /tmp/example.ico -o /tmp/converted",
    "  tolvane -i /tmp/filelist.txt",
    "  tolvane -i /tmp/ -o /tmp/converted --jpg-quality=95",
    "  tolvane -i /tmp/ -o /tmp/converted -c bmp --jpg-quality=95",
    " ",
    "Options:",
    " ",
    "  -h, -?, --help            Display this help and exit",
    "  -i FILE, --input=FILE     Set input file/list/folder",
    "  -o PATH, --output=PATH    Set output folder",
    "  -c STR, --conversion=STR  Set output extension, STR = (jpg | bmp | ...)",
    " ",
    "Advanced options:",
    " ",
    "  --width=NUM               Set output image width",
    "  --height=NUM              Set output image height",
    "  --filename-mask=STR       Define output filename format",
    "  --flip-horizontal         Flip output image horizontally",
    "  --flip-vertical           Flip output image vertically",
    "  --brightness=NUM          Set output image brightness, NUM = -100..100",
    "  --contrast=NUM            Set output image contrast, NUM = -100..100",
    "  --gamma=NUM               Set output image gamma, NUM = 0.01..9.99",
    "  --invert                  Invert output image",
    "  --greyscale               Greyscale output image",
    "  --profile=FILE            Set configuration file with required settings",
    "  --jobs=NUM                Convert NUM files at once, 0 = one per core (default)",
    "    ...                     Refer documentation for all available options",
    " ",
    "Other options:",
    " ",
    "  -q, --quiet               Don't print status messages to stdout",
    "  -d, --debug               Print debug information to stdout",
    "  -p, --pause               Pause at exit",
    "  -v, --version             Display version information and exit",
};

// One command line, the lines it must print on standard output, and the exit code it must end
// with.
struct CommandCase {
  std::vector<std::string> arguments;
  Lines expected;
  int exitCode;
};

// Googletest prints parameters through this. Brackets show empty arguments and spaces, so " -V "
// shows as "[ -V ]".
void PrintTo(const CommandCase& c, std::ostream* out) {
  for (const std::string& argument : c.arguments) *out << "[" << argument << "] ";
}

class OneShotCommand : public ::testing::TestWithParam<CommandCase> {};

// One-shot commands print only to standard output and nothing to standard error.
TEST_P(OneShotCommand, PrintsItsTextAndEnds) {
  const ConsoleSandbox sandbox;
  const RunOutcome outcome = sandbox.Run(GetParam().arguments);
  EXPECT_EQ(outcome.lines, GetParam().expected);
  // Line ends are bare line feeds, not carriage return plus line feed.
  EXPECT_EQ(outcome.output.find('\r'), std::string::npos);
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(outcome.exitCode, GetParam().exitCode);
}

// Option names are matched without regard to case and to surrounding spaces. A help option wins
// over a following input. "-t" and "-U" end with 2 and print nothing.
INSTANTIATE_TEST_SUITE_P(
    Commands, OneShotCommand,
    ::testing::Values(
        CommandCase{{"-h"}, kHelp, 0}, CommandCase{{"-?"}, kHelp, 0},
        CommandCase{{"--HELP"}, kHelp, 0}, CommandCase{{"--help=anything", "-i", "x.ico"}, kHelp, 0},
        CommandCase{{"-v"}, {"2.4"}, 0}, CommandCase{{"--Version"}, {"2.4"}, 0},
        CommandCase{{" -V "}, {"2.4"}, 0},
        // Screenshots into a folder that does not exist, and the uninstall page, which
        // is not there yet.
        CommandCase{{"-t", "shots"}, {}, 2}, CommandCase{{"-U"}, {}, 2}));

// The version option elsewhere than first, a lone name, and options without an input
// leave the work to the windowed face, which says on standard error that it needs a
// display (the tests have none).
class WindowHandOver : public ::testing::TestWithParam<std::vector<std::string>> {};

// Nothing may reach standard output; the only sign of the handover is the display message and exit
// code 2.
TEST_P(WindowHandOver, PrintsNothingOnTheConsole) {
  const ConsoleSandbox sandbox;
  const RunOutcome outcome = sandbox.Run(GetParam());
  EXPECT_EQ(outcome.output, "");
  EXPECT_NE(outcome.errors.find("needs a display"), std::string::npos) << outcome.errors;
  EXPECT_EQ(outcome.exitCode, 2);
}

// The empty list checks that a run with no arguments at all also goes to the windowed face.
INSTANTIATE_TEST_SUITE_P(Commands, WindowHandOver,
                         ::testing::Values(std::vector<std::string>{"-q", "-v"},
                                           std::vector<std::string>{"picture.ico"},
                                           std::vector<std::string>{"-i=picture.ico"},
                                           std::vector<std::string>{"-o", "out", "--width=5"},
                                           std::vector<std::string>{}));

// Command lines that end before anything is imported. The sandbox holds in/a.ico,
// in/sub/b.ico, an empty icon, a non-image text file, an icon-named folder and out/.
class RejectedCommand : public ::testing::TestWithParam<CommandCase> {};

// Each rejected command must leave the work folder exactly as it was: no output files and no new
// folders.
TEST_P(RejectedCommand, PrintsItsErrorLineAndWritesNothing) {
  ConsoleSandbox sandbox;
  sandbox.WriteIcon("in/a.ico");
  sandbox.WriteIcon("in/sub/b.ico");
  // Exists but has no bytes, so checks that look only at names or existence would accept it.
  sandbox.Write("in/empty.ico", "");
  // A text file with an image extension, used as input and as a watermark image.
  sandbox.Write("notes.png", "not a picture");
  // An empty jpg-quality value in the profile, which must fail just as it does on the command
  // line.
  sandbox.Write("profile.ini", "[CLI]\n--JPG-QUALITY=\n");
  // Makes out/ exist, since Write creates folders only for files.
  sandbox.Write("out/.keep", "");
  // A folder with an icon's name, which must not pass as an input file.
  sandbox.Write("folder.ico/.keep", "");
  // The snapshot includes the .keep files, so any file created or removed by the run shows up in
  // the comparison.
  const std::vector<std::string> before = TreeOf(sandbox.work());

  const RunOutcome outcome = sandbox.Run(GetParam().arguments);
  EXPECT_EQ(outcome.lines, GetParam().expected);
  EXPECT_EQ(outcome.exitCode, GetParam().exitCode);
  EXPECT_EQ(TreeOf(sandbox.work()), before);
}

// The same line for every syntax error: a missing value, an empty or quoted-empty value, or a
// value that starts with "-".
const std::string kSyntax = "Error: Incorrect number of parameters";
// The only case here that ends with 1 instead of 2: parsing and checks pass, but nothing is
// imported.
const Lines kNothingFound = {"Conversion stopped",
                             "No input file(s) found. Please, add valid file(s) and try again!"};

// Every case ends at parsing. For example, "-i -o out" counts "-o" as the missing input value, and
// "--output=-x" rejects a value that starts with a dash.
INSTANTIATE_TEST_SUITE_P(
    SyntaxErrors, RejectedCommand,
    ::testing::Values(
        CommandCase{{"-i"}, {kSyntax}, 2},
        CommandCase{{"-i", "-o", "out"}, {kSyntax}, 2},
        CommandCase{{"--input"}, {kSyntax}, 2},
        CommandCase{{"--input="}, {kSyntax}, 2},
        CommandCase{{"-i", "\"\""}, {kSyntax}, 2},
        CommandCase{{"-i", "in", "-c"}, {kSyntax}, 2},
        CommandCase{{"-i", "in", "--output=-x"}, {kSyntax}, 2},
        // A long option takes its value after "=", never from the next parameter.
        CommandCase{{"--width", "5", "-i", "in"}, {kSyntax}, 2},
        CommandCase{{"-i", "in", "--wm-text=--x"}, {kSyntax}, 2},
        CommandCase{{"--raw-width=", "-i", "in"}, {kSyntax}, 2},
        // The walk ends at the error: the input to its right is never seen.
        CommandCase{{"--jpg-quality=", "-i", "in", "-p"}, {kSyntax}, 2},
        CommandCase{{"-p", "-i"}, {kSyntax}, 2},
        CommandCase{{"--profile=missing.ini", "-i", "in"}, {"Error: Invalid profile file"}, 2},
        CommandCase{{"--profile=in", "-i", "in"}, {"Error: Invalid profile file"}, 2},
        CommandCase{{"--profile=\"\"", "-i", "in"}, {"Error: Invalid profile file"}, 2}));

// Checks run after parsing. "../" paths are "Incorrect", absent ones are "Invalid", and "-c" takes
// only lowercase names it knows. Width and height each need the other. Gamma rejects a comma
// decimal, nan and infinity.
INSTANTIATE_TEST_SUITE_P(
    FailedChecks, RejectedCommand,
    ::testing::Values(
        CommandCase{{"-q", "-i", "missing.ico"}, {"Error: Invalid input file"}, 2},
        CommandCase{{"-q", "-i", "in/empty.ico"}, {"Error: Invalid input file"}, 2},
        CommandCase{{"-q", "-i", "folder.ico"}, {"Error: Invalid input file"}, 2},
        CommandCase{{"-q", "-i", "../in"}, {"Error: Incorrect input folder"}, 2},
        CommandCase{{"-q", "-i", "nowhere"}, {"Error: Invalid input folder"}, 2},
        CommandCase{{"-q", "-i", "in", "-o", "../out"}, {"Error: Incorrect output folder"}, 2},
        CommandCase{{"-q", "-i", "in", "-o", "nowhere"}, {"Error: Invalid output folder"}, 2},
        CommandCase{{"-q", "-i", "in/a.ico", "-o", "in/a.ico"}, {"Error: Invalid output folder"}, 2},
        CommandCase{{"-q", "-i", "in", "-c", "JPG"}, {"Error: Invalid conversion type"}, 2},
        CommandCase{{"-q", "-i", "in", "-c", "jpeg"}, {"Error: Invalid conversion type"}, 2},
        CommandCase{{"-q", "-i", "in", "-c", "ico", "--ico-bpp=7"}, {"Error: Invalid ico-bpp value"}, 2},
        CommandCase{{"-q", "-i", "in", "--bmp-bpp=%11"}, {"Error: Invalid bmp-bpp value"}, 2},
        CommandCase{{"-q", "-i", "in", "-c", "jpg", "--jpg-quality=high"}, {"Error: Invalid jpg-quality value"}, 2},
        CommandCase{{"-q", "-i", "in", "-c", "jpg", "--profile=profile.ini"}, {"Error: Invalid jpg-quality value"}, 2},
        CommandCase{{"-q", "-i", "in", "-c", "webp", "--webp-quality=101"}, {"Error: Invalid webp-quality value"}, 2},
        CommandCase{{"-q", "-i", "in", "--width=10"}, {"Error: Invalid height value"}, 2},
        CommandCase{{"-q", "-i", "in", "--height=10"}, {"Error: Invalid width value"}, 2},
        CommandCase{{"-q", "-i", "in", "--brightness=101"}, {"Error: Invalid brightness value"}, 2},
        CommandCase{{"-q", "-i", "in", "--contrast=-101"}, {"Error: Invalid contrast value"}, 2},
        CommandCase{{"-q", "-i", "in", "--gamma=10"}, {"Error: Invalid gamma value"}, 2},
        CommandCase{{"-q", "-i", "in", "--gamma=0,5"}, {"Error: Invalid gamma value"}, 2},
        CommandCase{{"-q", "-i", "in", "--gamma=nan"}, {"Error: Invalid gamma value"}, 2},
        CommandCase{{"-q", "-i", "in", "--gamma=-Infinity"}, {"Error: Invalid gamma value"}, 2},
        CommandCase{{"-q", "-i", "in", "--wm-text=x", "--wm-font=No Such Face Qq"}, {"Error: Invalid watermark font"}, 2},
        CommandCase{{"-q", "-i", "in", "--wm-text=x", "--wm-font-size=0"}, {"Error: Invalid watermark font"}, 2},
        CommandCase{{"-q", "-i", "in", "--wm-image=missing.png"}, {"Error: Invalid watermark image"}, 2},
        CommandCase{{"-q", "-i", "in", "--wm-image=in/empty.ico"}, {"Error: Invalid watermark image"}, 2},
        CommandCase{{"-q", "-i", "in", "--wm-image=notes.png"}, {"Error: Invalid watermark image"}, 2},
        // An input that names a file of another kind imports nothing.
        CommandCase{{"-q", "-i", "notes.png", "-o", "out"}, kNothingFound, 1}));

// The first failing check ends the echo: the lines up to it are printed.
TEST(ConsoleChecks, DebugEchoStopsAtTheFailingSetting) {
  // Only one icon is needed; the run fails before anything is converted.
  ConsoleSandbox sandbox;
  sandbox.WriteIcon("in/a.ico");
  const RunOutcome outcome =
      sandbox.Run({"-d", "-q", "-i", "in", "-o", "in", "--width=20", "--width-unit=percent"});
  // The echo shows each setting in turn, with defaults (bmp, all frames, BPP 0) filled in. It
  // stops at height, because a percent width still needs a height.
  EXPECT_EQ(outcome.lines, (Lines{"Input: in", "Output: in", "Conversion: bmp",
                                  "ICO Frame Loading: all", "BMP BPP: 0", "BMP Compression: none",
                                  "BMP Color Table: auto", "Width: 20 percent",
                                  "Height: 0 pixels", "Error: Invalid height value"}));
  // A failed check ends with 2, the same exit code as a syntax error.
  EXPECT_EQ(outcome.exitCode, 2);
}

}  // namespace
}  // namespace tolvane::testing
