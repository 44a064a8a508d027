#include "engine/run/output_naming.h"

#include <algorithm>

#include "platform/unicode_case.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

constexpr std::string_view kDefaultMask = "%filename%.%ext%";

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

std::string ExpandMask(const FileContext& context) {
  std::string name = UnicodeLower(context.plan.naming.mask);
  if (name.empty()) name = kDefaultMask;
  return ReplaceTokens(std::move(name), context.image, TokenScan::Growing);
}

bool NameDependsOnImage(const FileContext& context) {
  // Two images that differ in every property the chain decides: their names differ
  // exactly when a token takes one of them. A clock that ticks between the two only
  // costs a render.
  FileContext one = context;
  one.image.outputWidth = one.image.outputHeight = one.image.outputDepth = 1;
  FileContext other = context;
  other.image.outputWidth = other.image.outputHeight = other.image.outputDepth = 2;
  return ExpandMask(one) != ExpandMask(other);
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
  names.wanted = tagged ? TaggedPath(names.outputPath, context.image.format.extension,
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

}  // namespace tolvane
