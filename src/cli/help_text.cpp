/*
 * Turns a fixed table of help lines into the text of the help screen. Every line goes through
 * FillPlaceholders with the program's name as the first value. Lines marked in the table also get
 * a second value: either the first of the given input extensions, or the extension of the first
 * output format. The output keeps the table's order and has one string per table entry.
 */
#include "cli/help_text.h"

#include <array>

#include "engine/core/format_catalogue.h"
#include "text/language_table.h"

namespace tolvane {
namespace {

// What the second placeholder of a line stands for.
enum class Fill { None, InputExtension, FirstOutputFormat };

// Lines that fill nothing keep the default None and get an empty second value.
struct HelpLine {
  std::string_view text;
  Fill fill = Fill::None;
};

// Fifty entries fill the declared size exactly; more would not compile, and fewer would leave
// trailing entries with empty text that still become lines. A single space stands for a blank
// line.
constexpr std::array<HelpLine, 50> kHelpLines = {{
    {" "},
    {"Usage: %s1% -i <filename> [options]"},
    {" "},
    {"  %s1% -i example.%s2%", Fill::InputExtension},
    {"  %s1% -i /tmp/example.%s2%", Fill::InputExtension},
    {"  %s1% -i /tmp/example.%s2% -o /tmp/converted", Fill::InputExtension},
    {"  %s1% -i /tmp/filelist.txt"},
    {"  %s1% -i /tmp/*.%s2% -o /tmp/converted -c png", Fill::InputExtension},
    {"  find /tmp -name '*.%s2%' | %s1% -i - -o /tmp/converted", Fill::InputExtension},
    {"  %s1% -i /tmp/ -o /tmp/converted --jpg-quality=95"},
    {"  %s1% -i /tmp/ -o /tmp/converted -c %s2% --jpg-quality=95", Fill::FirstOutputFormat},
    {" "},
    {"Options:"},
    {" "},
    {"  -h, -?, --help            Display this help and exit"},
    {"  -i FILE, --input=FILE     Set input file/list/folder"},
    {"  FILE ...                  More inputs; \"-\" reads a list from standard input"},
    {"  -o PATH, --output=PATH    Set output folder"},
    {"  -c STR, --conversion=STR  Set output extension, STR = (jpg | bmp | ...)"},
    {" "},
    {"Advanced options:"},
    {" "},
    {"  --width=NUM               Set output image width"},
    {"  --height=NUM              Set output image height"},
    {"  --filename-mask=STR       Define output filename format"},
    {"  --flip-horizontal         Flip output image horizontally"},
    {"  --flip-vertical           Flip output image vertically"},
    {"  --brightness=NUM          Set output image brightness, NUM = -100..100"},
    {"  --contrast=NUM            Set output image contrast, NUM = -100..100"},
    {"  --gamma=NUM               Set output image gamma, NUM = 0.01..9.99"},
    {"  --invert                  Invert output image"},
    {"  --greyscale               Greyscale output image"},
    {"  --profile=FILE            Set configuration file with required settings"},
    {"  --jobs=NUM                Convert NUM files at once, 0 = one per core (default)"},
    {"  --max-images=NUM          Write at most NUM images of one file (default 4096)"},
    {"  --dry-run                 List the files a run would write, and write nothing"},
    {"  --image=N[,M...]          Convert only these images of each icon, from 1"},
    {"  --follow-links            Follow links to folders below an input folder"},
    {"  --existing=WORD           Files already there: replace, keep, rename or ask"},
    {"    ...                     Refer documentation for all available options"},
    {" "},
    {"Other options:"},
    {" "},
    {"  -q, --quiet               Don't print status messages to stdout"},
    {"  -d, --debug               Print debug information to stdout"},
    {"  -p, --pause               Pause at exit"},
    {"  --list                    List the images of each input, and convert nothing"},
    {"  -0, --null                Lists of paths end in NUL bytes (find -print0)"},
    {"  --                        End of options: all words after it are inputs"},
    {"  -v, --version             Display version information and exit"},
}};

}  // namespace

std::vector<std::string> HelpText(std::string_view programName,
                                  std::span<const std::string> inputExtensions) {
  // With no input extensions, lines marked InputExtension get an empty second value.
  const std::string_view inputExtension =
      inputExtensions.empty() ? std::string_view() : std::string_view(inputExtensions.front());
  std::vector<std::string> lines;
  // The result always has one string per table line, so this reserve is its final size.
  lines.reserve(kHelpLines.size());
  for (const HelpLine& line : kHelpLines) {
    // The view refers to the caller's extensions or to the catalogue, and it is used before the
    // next pass of the loop.
    std::string_view second;
    if (line.fill == Fill::InputExtension) second = inputExtension;
    // Only the "-c" example line asks for this. It shows the same format that a run uses when no
    // "-c" is given.
    if (line.fill == Fill::FirstOutputFormat) second = OutputFormats().front().extension;
    // Lines with Fill::None still pass through here, so the program's name is filled into every
    // line that names it.
    lines.push_back(FillPlaceholders(line.text, programName, second));
  }
  return lines;
}

}  // namespace tolvane
