/*
 * Turns filename-mask and watermark tokens into text drawn from the image's context and the local
 * clock. A fixed table pairs each lowercase token with a function that computes its value.
 * ReplaceTokens walks that table in order and, for each token it finds, replaces every occurrence
 * without regard to case. Counters always come out as exactly five digits.
 */
#include "engine/steps/name_tokens.h"

#include <array>
#include <ctime>

#include "platform/clock.h"
#include "platform/path_text.h"
#include "platform/unicode_case.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

// `value` in decimal, padded on the left with "0" to `width` digits.
std::string ZeroPadded(long value, size_t width) {
  std::string digits = std::to_string(value);
  // For example, 42 at width 5 gives "00042", and 123456 at width 5 stays "123456".
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// Exactly five digits: shorter numbers are padded, longer ones keep their first five.
std::string FiveDigits(int32_t value) { return ZeroPadded(value, 5).substr(0, 5); }

// The extension comes from the output format's catalogue row, not from the input path.
std::string Extension(const StepContext& c) { return std::string(c.format.extension); }

using TokenValue = std::string (*)(const StepContext&, const std::tm&);

// The tokens are written in lower case because the Original scan searches a lower-cased copy of
// the text.
struct TokenDef {
  std::string_view token;
  TokenValue value;
};

// The order of this table is the order in which tokens are replaced.
constexpr std::array<TokenDef, 18> kTokens{{
    {"%filename%",
     [](const StepContext& c, const std::tm&) { return FileNameWithoutExtension(c.inputPath); }},
    {"%filename[u]%",
     [](const StepContext& c, const std::tm&) {
       // The case functions work on the whole name without its extension, with Unicode rules
       // rather than ASCII.
       return UnicodeUpper(FileNameWithoutExtension(c.inputPath));
     }},
    {"%filename[l]%",
     [](const StepContext& c, const std::tm&) {
       return UnicodeLower(FileNameWithoutExtension(c.inputPath));
     }},
    {"%filename[t]%",
     [](const StepContext& c, const std::tm&) {
       return UnicodeTitle(FileNameWithoutExtension(c.inputPath));
     }},
    {"%ext%", [](const StepContext& c, const std::tm&) { return Extension(c); }},
    {"%ext[u]%", [](const StepContext& c, const std::tm&) { return UnicodeUpper(Extension(c)); }},
    {"%ext[t]%", [](const StepContext& c, const std::tm&) { return UnicodeTitle(Extension(c)); }},
    {"%yyyy%",
     [](const StepContext&, const std::tm& t) { return ZeroPadded(t.tm_year + 1900L, 4); }},
    {"%mm%", [](const StepContext&, const std::tm& t) { return ZeroPadded(t.tm_mon + 1L, 2); }},
    {"%dd%", [](const StepContext&, const std::tm& t) { return ZeroPadded(t.tm_mday, 2); }},
    {"%hh%", [](const StepContext&, const std::tm& t) { return ZeroPadded(t.tm_hour, 2); }},
    {"%ii%", [](const StepContext&, const std::tm& t) { return ZeroPadded(t.tm_min, 2); }},
    {"%ss%", [](const StepContext&, const std::tm& t) { return ZeroPadded(t.tm_sec, 2); }},
    {"%bpp%", [](const StepContext& c, const std::tm&) { return std::to_string(c.outputDepth); }},
    {"%width%", [](const StepContext& c, const std::tm&) { return std::to_string(c.outputWidth); }},
    {"%height%",
     [](const StepContext& c, const std::tm&) { return std::to_string(c.outputHeight); }},
    {"%rnd%",
     [](const StepContext& c, const std::tm&) { return FiveDigits(c.counters.randomNumber); }},
    {"%n%",
     [](const StepContext& c, const std::tm&) { return FiveDigits(c.counters.sequenceNumber); }},
}};

}  // namespace

std::string ReplaceTokens(std::string text, const StepContext& context, TokenScan scan) {
  // The copy is lowered once, before any replacement, so that a mask written as "%FileName%" still
  // matches "%filename%"; the Growing scan never reads it.
  const std::string original = scan == TokenScan::Original ? AsciiLower(text) : std::string();
  const std::tm now = LocalNow();
  for (const TokenDef& def : kTokens) {
    // With a mask of "%filename%" and an input named "a%ext%b", the Growing scan then finds
    // "%ext%" in "a%ext%b" and fills in the extension, while the Original scan finds it only if
    // the mask itself held it.
    const std::string_view scanned = scan == TokenScan::Original ? original : text;
    // The search only decides whether the token is replaced at all; the replacement then runs over
    // the current text.
    if (scanned.find(def.token) != std::string_view::npos)
      text = ReplaceAllIgnoringCase(text, def.token, def.value(context, now));
  }
  return text;
}

}  // namespace tolvane
