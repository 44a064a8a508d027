#include "engine/run/output_naming.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>

#include "platform/clock.h"
#include "platform/unicode_case.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

constexpr std::string_view kDefaultMask = "%filename%.%ext%";
// Room for the dots, the unique part and ".part" within a 255-byte file name.
constexpr size_t kTemporaryStemBytes = 200;
// What marks the hidden temporary files of this program among other hidden files.
constexpr std::string_view kTemporaryMark = "tolvane-";

// `value` in decimal, padded on the left with "0" to `width` digits.
std::string ZeroPadded(long value, size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// Exactly five digits: shorter numbers are padded, longer ones keep their first five.
std::string FiveDigits(int32_t value) { return ZeroPadded(value, 5).substr(0, 5); }

using TokenValue = std::string (*)(const FileContext&, const std::tm&);

struct TokenDef {
  std::string_view token;
  TokenValue value;
};

// The order of this table is the order in which the mask's tokens are replaced.
constexpr std::array<TokenDef, 18> kTokens{{
    {"%filename%",
     [](const FileContext& c, const std::tm&) { return FileNameWithoutExtension(c.inputPath); }},
    {"%filename[u]%",
     [](const FileContext& c, const std::tm&) {
       return UnicodeUpper(FileNameWithoutExtension(c.inputPath));
     }},
    {"%filename[l]%",
     [](const FileContext& c, const std::tm&) {
       return UnicodeLower(FileNameWithoutExtension(c.inputPath));
     }},
    {"%filename[t]%",
     [](const FileContext& c, const std::tm&) {
       return UnicodeTitle(FileNameWithoutExtension(c.inputPath));
     }},
    {"%ext%", [](const FileContext& c, const std::tm&) { return c.plan.output.outputExtension; }},
    {"%ext[u]%",
     [](const FileContext& c, const std::tm&) { return UnicodeUpper(c.plan.output.outputExtension); }},
    {"%ext[t]%",
     [](const FileContext& c, const std::tm&) { return UnicodeTitle(c.plan.output.outputExtension); }},
    {"%yyyy%",
     [](const FileContext&, const std::tm& t) { return ZeroPadded(t.tm_year + 1900L, 4); }},
    {"%mm%", [](const FileContext&, const std::tm& t) { return ZeroPadded(t.tm_mon + 1L, 2); }},
    {"%dd%", [](const FileContext&, const std::tm& t) { return ZeroPadded(t.tm_mday, 2); }},
    {"%hh%", [](const FileContext&, const std::tm& t) { return ZeroPadded(t.tm_hour, 2); }},
    {"%ii%", [](const FileContext&, const std::tm& t) { return ZeroPadded(t.tm_min, 2); }},
    {"%ss%", [](const FileContext&, const std::tm& t) { return ZeroPadded(t.tm_sec, 2); }},
    {"%bpp%", [](const FileContext& c, const std::tm&) { return std::to_string(c.outputDepth); }},
    {"%width%", [](const FileContext& c, const std::tm&) { return std::to_string(c.outputWidth); }},
    {"%height%",
     [](const FileContext& c, const std::tm&) { return std::to_string(c.outputHeight); }},
    {"%rnd%",
     [](const FileContext& c, const std::tm&) { return FiveDigits(c.counters.randomNumber); }},
    {"%n%",
     [](const FileContext& c, const std::tm&) { return FiveDigits(c.counters.sequenceNumber); }},
}};

std::string Replace(std::string_view text, const TokenDef& def, const FileContext& context,
                    const std::tm& now) {
  return ReplaceAllIgnoringCase(text, def.token, def.value(context, now));
}

// Why `name` cannot be a path below the output folder; empty when it can: it must not
// begin with "/", and every part between two "/" must hold something other than "."
// and "..", so that a name never leaves the folder or names a folder.
std::string RelativeNameProblem(std::string_view name) {
  if (name.starts_with('/')) return "is an absolute path";
  size_t start = 0;
  while (true) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") return "would leave the output folder";
    if (part.empty() || part == ".") return "does not name a file";
    if (end == name.size()) return {};
    start = end + 1;
  }
}

}  // namespace

std::string FileNameWithoutExtension(std::string_view path) {
  const size_t separator = path.rfind('/');
  std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
  const size_t dot = name.find_last_of(". ");
  if (dot != std::string_view::npos && name[dot] == '.') name = name.substr(0, dot);
  return std::string(name);
}

std::string ExpandMask(const FileContext& context) {
  std::string name = UnicodeLower(context.plan.naming.mask);
  if (name.empty()) name = kDefaultMask;
  const std::tm now = LocalNow();
  for (const TokenDef& def : kTokens)
    if (name.find(def.token) != std::string::npos) name = Replace(name, def, context, now);
  return name;
}

bool NameDependsOnImage(const FileContext& context) {
  // Two images that differ in every property the chain decides: their names differ
  // exactly when a token takes one of them. A clock that ticks between the two only
  // costs a render.
  FileContext one = context;
  one.outputWidth = one.outputHeight = one.outputDepth = 1;
  FileContext other = context;
  other.outputWidth = other.outputHeight = other.outputDepth = 2;
  return ExpandMask(one) != ExpandMask(other);
}

std::string WatermarkText(const FileContext& context) {
  const std::string& setting = context.plan.steps.watermark.text;
  if (std::ranges::count(setting, '%') <= 1) return setting;
  const std::string lowered = AsciiLower(setting);
  const std::tm now = LocalNow();
  std::string text = setting;
  for (const TokenDef& def : kTokens)
    if (lowered.find(def.token) != std::string::npos) text = Replace(text, def, context, now);
  return text;
}

std::string OutputFolderOf(const ConversionPlan& plan, const std::string& subfolder) {
  return plan.naming.keepSubfolders ? plan.output.outputFolder + subfolder
                                    : plan.output.outputFolder;
}

std::string BuildOutputPath(const FileContext& context) {
  return OutputFolderOf(context.plan, context.subfolder) + ExpandMask(context);
}

std::string TaggedPath(const std::string& path, std::string_view extension, int number) {
  const std::string ending = "." + std::string(extension);
  const bool hasEnding =
      path.size() >= ending.size() &&
      EqualsIgnoringCase(std::string_view(path).substr(path.size() - ending.size()), ending);
  const size_t at = hasEnding ? path.size() - ending.size() : path.size();
  return path.substr(0, at) + "[" + std::to_string(number) + "]" + path.substr(at);
}

std::string MaskProblem(std::string_view mask) {
  if (mask.empty()) return {};
  if (mask.size() >= kMaxMaskBytes)
    return "is longer than " + std::to_string(kMaxMaskBytes - 1) + " bytes";
  return RelativeNameProblem(mask);
}

bool IsUsableMask(std::string_view mask) { return MaskProblem(mask).empty(); }

ImageNames NameImage(const FileContext& context, bool tagged, int number) {
  const std::string name = ExpandMask(context);
  if (std::string problem = RelativeNameProblem(name); !problem.empty())
    return {.problem = "its output name \"" + name + "\" " + problem};
  ImageNames names{.outputPath = OutputFolderOf(context.plan, context.subfolder) + name};
  names.wanted = tagged ? TaggedPath(names.outputPath, context.plan.output.outputExtension,
                                     number + 1)
                        : names.outputPath;
  return names;
}

std::string NumberedPath(const std::string& path, int number) {
  const size_t nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= nameStart) dot = path.size();
  return path.substr(0, dot) + "-" + std::to_string(number) + path.substr(dot);
}

std::string TemporaryName(std::string_view inputPath, std::string_view unique) {
  std::string stem = FileNameWithoutExtension(inputPath);
  if (stem.size() > kTemporaryStemBytes) stem.resize(kTemporaryStemBytes);
  return "." + stem + "." + std::string(kTemporaryMark) + std::string(unique) + ".part";
}

bool IsTemporaryName(std::string_view name) {
  constexpr std::string_view kEnd = ".part";
  constexpr size_t kUniqueLetters = 6;
  if (!name.starts_with('.') || !name.ends_with(kEnd)) return false;
  name.remove_suffix(kEnd.size());
  if (name.size() < 1 + 1 + kTemporaryMark.size() + kUniqueLetters) return false;
  const std::string_view unique = name.substr(name.size() - kUniqueLetters);
  name.remove_suffix(kUniqueLetters);
  return name.ends_with("." + std::string(kTemporaryMark)) &&
         std::ranges::all_of(unique, [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

std::string ReplaceToken(std::string_view text, std::string_view token,
                         const FileContext& context) {
  const auto def = std::ranges::find_if(
      kTokens, [token](const TokenDef& d) { return EqualsIgnoringCase(d.token, token); });
  if (def == kTokens.end()) return std::string(text);
  return Replace(text, *def, context, LocalNow());
}

}  // namespace tolvane
