// The command-line syntax as pure functions: names, values, the joining of split quoted
// values, the walk's consumption of parameters and its warnings, the search for help and
// version, and the reading of typed paths.
#include "cli/option_walk.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "cli/console_paths.h"
#include "platform/path_text.h"
#include "program/product_info.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

using Params = std::vector<std::string>;

// Each case puts the parameter at index 1 behind a dummy first word, so the index argument is
// exercised. The name is trimmed and upper-cased. A "--" word splits at its first "=" only, so
// "a=b.ico" stays whole in the value. A single-dash word such as "-i=a.ico" is not split: its name
// keeps the "=A.ICO". A word without a leading dash has an empty name and is its own value.
TEST(ParameterSyntax, NamesAndValues) {
  struct Case {
    std::string parameter, name, value;
  };
  const std::vector<Case> cases = {
      {"  -i ", "-I", "-i"},
      {"--Input=C:/Pics/a=b.ico", "--INPUT", "C:/Pics/a=b.ico"},
      {"--width", "--WIDTH", "--width"},
      {"--brightness=-5", "--BRIGHTNESS", "-5"},
      {"-i=a.ico", "-I=A.ICO", "-i=a.ico"},
      {"--help=anything", "--HELP", "anything"},
      {"--wm-text=", "--WM-TEXT", ""},
      {"picture.ico", "", "picture.ico"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const Params parameters = {"first", c.parameter};
    EXPECT_EQ(ParameterName(parameters, 1), c.name) << c.parameter;
    EXPECT_EQ(ParameterValue(parameters, 1), c.value) << c.parameter;
  }
  // An index past the end gives an empty name and value instead of failing, as index 3 of an empty
  // list shows.
  EXPECT_EQ(ParameterName(Params{}, 3), "");
  EXPECT_EQ(ParameterValue(Params{}, 3), "");
}

// JoinSplitValue takes the first piece and `next`, the index of the following parameter. It joins
// the piece with single spaces to later parameters, up to the one that ends in a quote. It moves
// `next` past what it consumed.
TEST(ParameterSyntax, JoiningAndQuoteStripping) {
  const Params parameters = {"\"My", "Pictures", "Today\"", "-q"};
  size_t next = 1;
  // "\"My" opens a quote that "Today\"" at index 2 closes, so indices 1 and 2 are consumed and
  // `next` ends at 3, the "-q".
  EXPECT_EQ(JoinSplitValue(parameters, "\"My", next), "\"My Pictures Today\"");
  EXPECT_EQ(next, 3u);

  // A quote that no later parameter closes is part of the value.
  next = 2;
  EXPECT_EQ(JoinSplitValue(Params{"x", "\"a", "b"}, "\"a", next), "\"a");
  // `next` stays at 2, so "b" is still read later as a word of its own.
  EXPECT_EQ(next, 2u);
  next = 1;
  // A piece that is already enclosed in quotes, or that has no quote, comes back as is and
  // consumes nothing, so `next` stays at 1.
  EXPECT_EQ(JoinSplitValue(parameters, "\"whole\"", next), "\"whole\"");
  EXPECT_EQ(JoinSplitValue(parameters, "plain", next), "plain");
  EXPECT_EQ(next, 1u);

  // Quotes are stripped only when the text both begins and ends with one. Here two leading and
  // three trailing quotes all go, while the inner ones stay. "\"Best\" icon" and "\"q\".ico" keep
  // theirs because they do not end in a quote.
  EXPECT_EQ(StripEnclosingQuotes("\"\"a \"b\" c\"\"\""), "a \"b\" c");
  EXPECT_EQ(StripEnclosingQuotes("\"\"\""), "");
  EXPECT_EQ(StripEnclosingQuotes("plain"), "plain");
  EXPECT_EQ(StripEnclosingQuotes("\"Best\" icon"), "\"Best\" icon");
  EXPECT_EQ(StripEnclosingQuotes("\"q\".ico"), "\"q\".ico");
}

// Each test starts from the settings that the console face resets to. Apply runs the walk into
// settings_ and run_, so later checks read what the walk set. Both members keep their state across
// several Apply calls in one test.
class Walk : public ::testing::Test {
 protected:
  Walk() { ResetSettings(settings_, /*consoleFace=*/true); }
  ConsoleOptions Apply(const Params& parameters) {
    return WalkOptions(parameters, settings_, run_);
  }
  Settings settings_;
  ConversionRun run_;
};

// Short options take the next word as their value, and "-C" is accepted in upper case. The split
// "\"a" "b.ico\"" becomes the input "a b.ico" with its quotes stripped. "$10" is read as 16 and
// also turns resizing on. "-i" marks a console run, and "loose" is kept as a further input.
TEST_F(Walk, ShortOptionsConsumeTheirValueAndLooseWordsAreInputs) {
  const ConsoleOptions options =
      Apply({"-i", "\"a", "b.ico\"", "-o", "out", "-C", "\"png\"", "--width=$10", "-q",
             "--pause=no", "--debug", "loose"});
  EXPECT_FALSE(options.Refused());
  EXPECT_TRUE(options.quiet);
  EXPECT_TRUE(options.pause);
  EXPECT_TRUE(run_.consoleFlag);
  EXPECT_EQ(run_.mode, RunMode::Debug);
  EXPECT_EQ(options.inputs, (Params{"a b.ico", "loose"}));
  EXPECT_EQ(run_.request.outputFolder, "out");
  EXPECT_EQ(run_.request.outputExtension, "png");
  EXPECT_EQ(settings_.imageWidth, 16);
  EXPECT_EQ(settings_.doImageResize, 1);
}

// The value of -c is taken as the bare next word, so its opening quote stays in the extension.
// "a.ico\"" is then read as written.
TEST_F(Walk, TheConversionOptionDoesNotJoin) {
  const ConsoleOptions options = Apply({"-c", "\"jpg", "-i", "a.ico\""});
  EXPECT_EQ(options.error, "");
  EXPECT_EQ(run_.request.outputExtension, "\"jpg");
  EXPECT_EQ(options.inputs, (Params{"a.ico\""}));
}

// The getopt forms are all accepted without warnings. "-qd" bundles quiet and debug, and "-cpng"
// and "-oout" attach their values. "--width 64" takes the next word, and "-20" counts as a value
// rather than an option. "-0" asks for NUL separation, and "-i-" gives the input "-". After "--"
// every word, even "--width=7", is an input. "50%" sets the height unit to percent and leaves the
// width unit at 0.
TEST_F(Walk, GetoptFormsOfShortAndLongOptions) {
  const ConsoleOptions options =
      Apply({"-qd", "-cpng", "-oout", "--width", "64", "--height", "50%", "--brightness", "-20",
             "--wm-text", "\"Best\" icon", "-0", "a.ico", "-i", "b.ico", "dir/", "-i-", "--",
             "-x.ico", "--width=7"});
  EXPECT_EQ(options.error, "");
  EXPECT_EQ(options.warnings, Params{});
  EXPECT_TRUE(options.quiet);
  EXPECT_TRUE(options.nulSeparated);
  EXPECT_EQ(run_.mode, RunMode::Debug);
  EXPECT_EQ(run_.request.outputExtension, "png");
  EXPECT_EQ(run_.request.outputFolder, "out");
  EXPECT_EQ(settings_.imageWidth, 64);
  EXPECT_EQ(settings_.imageHeight, 50);
  EXPECT_EQ(settings_.imageHeightUnit, 1);  // percent
  EXPECT_EQ(settings_.imageWidthUnit, 0);
  EXPECT_EQ(settings_.imageBrightness, -20);
  EXPECT_EQ(settings_.text, "\"Best\" icon");
  EXPECT_EQ(options.inputs, (Params{"a.ico", "b.ico", "dir/", "-", "-x.ico", "--width=7"}));
  EXPECT_TRUE(run_.consoleFlag);
}

// These forms are read but each leaves a warning, in walk order. "-c=png" is split here, unlike in
// ParameterName. The quoted words are joined into "a b", and -7 is clamped to the lower bound 0.
TEST_F(Walk, FormsThatAreReadOtherwiseThanWrittenAreNamed) {
  const ConsoleOptions options =
      Apply({"-c=png", "--wm-text=\"a", "b\"", "--threshold=-7", "-i", "x.ico"});
  EXPECT_FALSE(options.Refused());
  EXPECT_EQ(run_.request.outputExtension, "png");
  EXPECT_EQ(settings_.text, "a b");
  EXPECT_EQ(settings_.imageThreshold, 0);
  EXPECT_EQ(options.warnings,
            (Params{"-c=png is read as -c png",
                    "the words '\"a' 'b\"' are read as one value of --wm-text",
                    "--threshold=-7: outside 0 to 255, 0 is used"}));
}

// What the user most likely did not mean stops the walk before anything is read or
// written: unknown names and letters, unknown keywords, values that do not read. The
// error line is the run's own check of that setting, where it has one.
TEST_F(Walk, UnknownNamesKeywordsAndUnreadableValuesAreRefused) {
  // `error` holds the run's own error line where the setting has one, and stays empty otherwise.
  // `errorReason` holds the detailed text.
  struct Case {
    Params parameters;
    std::string error;
    std::string reason;
  };
  const Case cases[] = {
      {{"--exsiting=keep", "-q", "-i", "a.ico"}, "", "--exsiting=keep: unknown option; did you mean --existing?"},
      {{"--existing=kepp"}, "", "--existing=kepp: unknown value (ask, replace, keep, rename); did you mean keep?"},
      {{"--widht=5"}, "", "--widht=5: unknown option; did you mean --width?"},
      {{"-qz"}, "", "-qz: unknown option -z"},
      {{"-z", "-q"}, "", "-z: unknown option"},
      {{"-quiet"}, "", "-quiet: unknown option; did you mean --quiet?"},
      {{"--width=\"$10\""}, "Invalid width value", "--width=\"$10\": not a whole number, such as --width=64"},
      {{"--width=99999999999"}, "Invalid width value",
       "--width=99999999999: outside -2147483648 to 2147483647, the numbers a setting holds"},
      {{"--png-bpp=8bit"}, "Invalid png-bpp value", "--png-bpp=8bit: not a whole number, such as --png-bpp=0"},
      {{"--wm-font-color=red"}, "", "--wm-font-color=red: not a colour of six hexadecimal digits (RRGGBB, such as FF8000)"},
  };
  for (const Case& c : cases) {
    // The reset keeps one case's settings and console mark from leaking into the next. The asserts
    // show that a refusal leaves quiet unset and no inputs, even when "-q" and "-i" follow the bad
    // word.
    settings_ = Settings{};
    run_.consoleFlag = false;
    const ConsoleOptions options = Apply(c.parameters);
    EXPECT_EQ(options.error, c.error) << c.reason;
    EXPECT_EQ(options.errorReason, c.reason);
    EXPECT_FALSE(options.quiet);
    EXPECT_TRUE(options.inputs.empty());
  }
}

// After "=" the value is whatever was written; only a value in the next word must not
// look like an option.
TEST_F(Walk, AValueAfterEqualsMayBeginWithAHyphen) {
  // Values after "=" are taken whole, leading hyphens and inner spaces included.
  const ConsoleOptions options =
      Apply({"--wm-text=-- DRAFT --", "--output=-out", "--filename-mask=-%filename%.%ext%",
             "--input=--x.ico"});
  EXPECT_FALSE(options.Refused()) << options.errorReason;
  EXPECT_EQ(settings_.text, "-- DRAFT --");
  EXPECT_EQ(run_.request.outputFolder, "-out");
  EXPECT_EQ(settings_.filenameMask, "-%filename%.%ext%");
  EXPECT_EQ(options.inputs, (Params{"--x.ico"}));
}

// With no option at all, consoleFlag stays false, so the bare names are left for the window to
// open.
TEST_F(Walk, NamesAloneAreLeftToTheWindow) {
  const ConsoleOptions options = Apply({"a.ico", "b.ico"});
  EXPECT_EQ(options.inputs, (Params{"a.ico", "b.ico"}));
  EXPECT_FALSE(run_.consoleFlag);
}

// A missing value always gives the same error line. The reason names the option in lower case, as
// "--Width" shows, quotes the word that looked like an option, and gives an example form. "-qc"
// blames the bundled letter that needs the value. "--dither=" counts as missing.
TEST_F(Walk, SyntaxErrorsNameTheOptionAndAnExample) {
  struct Case {
    Params parameters;
    std::string reason;
  };
  const Case cases[] = {
      {{"--width"}, "--width needs a value: --width=64"},
      {{"--Width", "--height=5"}, "--width needs a value, not \"--height=5\": --width=64"},
      {{"-i"}, "-i needs a value: -i FILE"},
      {{"-i", "-o", "x"}, "-i needs a value, not \"-o\": -i FILE"},
      {{"--output", "-x"},
       "--output needs a value, not \"-x\": --output=FOLDER (write a name that begins with \"-\" as ./-x)"},
      {{"-qc"}, "-c needs a value: -c png"},
      {{"--dither="}, "--dither needs a value: --dither=fs"},
      {{"--wm-text", "-q"}, "--wm-text needs a value, not \"-q\": --wm-text=TEXT"},
      {{"--raw-width"}, "--raw-width needs a value: --raw-width=VALUE"},
  };
  for (const Case& c : cases) {
    const ConsoleOptions options = Apply(c.parameters);
    EXPECT_EQ(options.error, "Incorrect number of parameters") << c.reason;
    EXPECT_EQ(options.errorReason, c.reason);
  }
}

// No -i is given, so the run stays a window run while each value turns on its step. "%1010" is
// read as binary, giving 10. Keywords are trimmed and matched in any case: bayer16 is index 3 of
// fs, bayer4, bayer8, bayer16, and lanczos is index 5 of the resize list.
TEST_F(Walk, ValueFormsAndSwitches) {
  const ConsoleOptions options =
      Apply({"--WM-TEXT=\"Hello", "World\"", "--gamma=2.5", "--dither= Bayer16 ",
             "--fr-solid-top=%1010", "--threshold=7", "--wm-image-greyscale=0",
             "--no-subfolders", "--resize-algorithm=lanczos", "--tiff-compression=LZW",
             "--wm-image=m.png", "--raw-height=3"});
  EXPECT_EQ(options.error, "");
  EXPECT_FALSE(run_.consoleFlag);
  EXPECT_EQ(settings_.text, "Hello World");
  EXPECT_FLOAT_EQ(settings_.imageGamma, 2.5f);
  EXPECT_EQ(settings_.doImageColorCorrection, 1);
  EXPECT_EQ(settings_.imageDitherAlgorithm, 3);
  EXPECT_EQ(settings_.doImageDither, 1);
  EXPECT_EQ(settings_.solidTop, 10);
  EXPECT_EQ(settings_.doFrame, 1);
  EXPECT_EQ(settings_.imageThreshold, 7);
  EXPECT_EQ(settings_.doImageThreshold, 1);
  EXPECT_EQ(settings_.imageGreyscale, 1);
  EXPECT_EQ(settings_.keepSubfolders, 0);
  EXPECT_EQ(settings_.imageResizeAlgorithm, 5);
  EXPECT_EQ(settings_.tiffCompression, 6);
  EXPECT_EQ(settings_.doWatermark, 2);  // the later of text and image decides
}

// "--width=5" is applied first. "--height" then finds "-q", which looks like an option, so the
// walk stops there. The later "-q" and "-i" are never read, so quiet and consoleFlag stay false.
TEST_F(Walk, TheFirstErrorEndsTheWalk) {
  const ConsoleOptions options = Apply({"--width=5", "--height", "-q", "-i", "a.ico"});
  EXPECT_EQ(options.error, "Incorrect number of parameters");
  EXPECT_EQ(settings_.imageWidth, 5);
  EXPECT_FALSE(options.quiet);
  EXPECT_FALSE(run_.consoleFlag);
}

// -i marks the run as a console run before the walk finds that its value is missing.
TEST_F(Walk, TheInputOptionMarksAConsoleRunEvenWhenItsValueIsMissing) {
  EXPECT_EQ(Apply({"-q", "-i"}).error, "Incorrect number of parameters");
  EXPECT_TRUE(run_.consoleFlag);
}

// The profile path, split across two words, is joined and unquoted. Its WIDTH 30 overrides the
// earlier 10, and the later --height=50 overrides its HEIGHT 40. Its --INPUT is ignored, so
// consoleFlag stays false.
TEST_F(Walk, ProfilesApplyAtTheirPlace) {
  const testing::TempDir dir;
  testing::WriteFile(dir / "my profiles/p.ini", "[CLI]\n--HEIGHT=40\n--WIDTH=30\n--INPUT=x.ico\n");
  const ConsoleOptions options =
      Apply({"--width=10", "--height=20", "--profile=\"" + dir.path() + "my", "profiles/p.ini\"", "--height=50"});
  EXPECT_EQ(options.error, "");
  EXPECT_EQ(settings_.imageWidth, 30);
  EXPECT_EQ(settings_.imageHeight, 50);
  EXPECT_FALSE(run_.consoleFlag);
  // A missing profile refuses the walk before --width=99 is read, so the width keeps the 30 left
  // in settings_ by the previous Apply.
  EXPECT_EQ(Apply({"--profile=" + dir.path() + "none.ini", "--width=99"}).error,
            "Invalid profile file");
  EXPECT_EQ(settings_.imageWidth, 30);
}

// Warnings come only from parameters applied before the first refusal. The dither typo ends the
// walk, so "loose", "--width" and "--bogus" add nothing. A rotation of 400 wraps to 40, just as
// -90 becomes 270 and 1000 becomes 280 in the other test.
TEST_F(Walk, WarnsOnlyOfWhatItApplies) {
  const ConsoleOptions options =
      Apply({"--invert=0", "--rotation=400", "--dither=bayr8", "loose", "--width", "--bogus"});
  EXPECT_EQ(options.warnings,
            (std::vector<std::string>{"--invert takes no value; \"0\" is ignored and --invert applies",
                                      "--rotation=400: outside 0 to 360, 40 is used"}));
  EXPECT_EQ(options.errorReason,
            "--dither=bayr8: unknown value (fs, bayer4, bayer8, bayer16, cluster6, cluster8, cluster16); "
            "did you mean bayer8?");
  EXPECT_EQ(settings_.imageInvert, 1);
  EXPECT_EQ(settings_.imageRotation, 40);
}

TEST_F(Walk, AProfileIsRefusedAsTheCommandLineIsAndWarnedOfAlike) {
  const testing::TempDir dir;
  testing::WriteFile(dir / "typo.ini", "[CLI]\n--WIDTH=30\n--EXISTING=kepp\n--HEIGHT=9\n");
  testing::WriteFile(dir / "near.ini", "[CLI]\n--THRESHOLD=300\n--INPUT=x.ico\n--HEIGHT=9\n");
  ConsoleOptions options = Apply({"--profile=" + dir.path() + "typo.ini"});
  EXPECT_EQ(options.error, "Invalid profile file");
  EXPECT_EQ(options.errorReason,
            "profile " + dir.path() + "typo.ini, line 3: --existing=kepp: unknown value (ask, replace, keep, "
            "rename); did you mean keep?");
  options = Apply({"--profile=" + dir.path() + "near.ini"});
  EXPECT_FALSE(options.Refused());
  EXPECT_EQ(settings_.imageThreshold, 255);
  EXPECT_EQ(settings_.imageHeight, 9);
  EXPECT_EQ(options.warnings,
            (std::vector<std::string>{
                "profile " + dir.path() + "near.ini, line 2: --threshold=300: outside 0 to 255, 255 is used",
                "profile " + dir.path() + "near.ini, line 3: option --INPUT cannot be set in a profile, ignored"}));
}

// The writer runs on its own thread because opening a FIFO blocks until its other end is opened.
// The join comes only after Apply has read the profile.
TEST_F(Walk, ProfileFromAPipe) {
  const testing::TempDir dir;
  const std::string fifo = dir / "profile";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    std::ofstream(fifo) << "[CLI]\n--WIDTH=7\n";
  });
  const ConsoleOptions options = Apply({"--profile=" + fifo});
  writer.join();
  EXPECT_EQ(options.error, "");
  EXPECT_EQ(settings_.imageWidth, 7);
}

// Help or version is found in any position where the word stands as an option, even after an
// error. The first one found wins, so "-?" comes before "--version". "-h" after -i is not taken as
// its value. "-vdir" is no option, "\"-h" is consumed by -c, a word inside a joined quoted value
// is skipped, and "h" and "--helpme" are not names.
TEST(HelpOrVersion, WinsWhereverItStandsAsAnOption) {
  struct Case {
    Params parameters;
    std::optional<ConsoleOption> expected;
  };
  const std::vector<Case> cases = {
      {{"-i", "a.ico", "--help"}, ConsoleOption::Help},
      {{"-q", "-V"}, ConsoleOption::Version},
      {{"--width", "-?", "--version"}, ConsoleOption::Help},  // right of an error
      {{"-i", "-h"}, ConsoleOption::Help},                    // no value of -i
      {{"--profile=missing.ini", "-v"}, ConsoleOption::Version},
      {{"-o", "-vdir"}, std::nullopt},                        // "-VDIR" is no option
      {{"-c", "\"-h"}, std::nullopt},                         // the value of -c
      {{"--wm-text=\"a", "-h", "b\""}, std::nullopt},         // inside a joined value
      {{"-i", "a.ico", "h", "--helpme"}, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindHelpOrVersion(c.parameters), c.expected) << c.parameters.back();
}

// Only the last part after "/" counts, and a backslash is no separator, so "dir\\.hidden" has an
// extension while "dir/.hidden" does not. A dot at the start or end, or an extension that contains
// a space, gives false.
TEST(ConsolePaths, FileOrFolder) {
  struct Case {
    std::string path;
    bool file;
  };
  for (const Case& c : std::vector<Case>{{"a.ico", true},
                                         {"/x/y/list.TXT", true},
                                         {"dir.d/name", false},
                                         {"dir/", false},
                                         {"dir/.hidden", false},
                                         {".hidden", false},
                                         {"my file.ico", true},
                                         {"name.ext more", false},
                                         {"..", false},
                                         {"../icons", false},
                                         {"trailing.", false},
                                         {"a\\b.ico", true},
                                         {"back\\slash", false},
                                         {"dir\\.hidden", true},
                                         {"", false}})
    EXPECT_EQ(HasFileExtension(c.path), c.file) << c.path;
}

// A relative folder is joined onto the current one with a trailing slash. A leading "./" is
// dropped, while ".\\" and "../" are kept literally. An absolute folder only gains the slash, and
// an empty one gives the current folder. FolderPart keeps text up to the last slash and is empty
// when there is none.
TEST(ConsolePaths, FoldersAreCompletedFromTheCurrentFolder) {
  EXPECT_EQ(CompleteFolder("icons", "/home/me/"), "/home/me/icons/");
  EXPECT_EQ(CompleteFolder("./icons/", "/home/me/"), "/home/me/icons/");
  EXPECT_EQ(CompleteFolder(".\\icons", "/home/me/"), "/home/me/.\\icons/");
  EXPECT_EQ(CompleteFolder("../out", "/home/me/"), "/home/me/../out/");
  EXPECT_EQ(CompleteFolder("", "/home/me/"), "/home/me/");
  EXPECT_EQ(CompleteFolder("/abs/dir", "/home/me/"), "/abs/dir/");
  EXPECT_EQ(FolderPart("in/sub/a.ico"), "in/sub/");
  EXPECT_EQ(FolderPart("a.ico"), "");
}

// The cases show the hundreds digit as the first part and the tens as the second. A nonzero units
// digit adds a third part, so 241 gives "2.4.1".
TEST(ProductInfo, VersionTextFromTheBuildNumber) {
  EXPECT_EQ(VersionText(240), "2.4");
  EXPECT_EQ(VersionText(241), "2.4.1");
  EXPECT_EQ(VersionText(300), "3.0");
  EXPECT_EQ(ProgramTitle(), "Kestrova 2.4");
}

}  // namespace
}  // namespace tolvane
