/*
 * Turns a plan's filename mask into output paths. ExpandMask lower-cases the mask, falls back to
 * the default and replaces its tokens. NameImage refuses a name that RelativeNameProblem objects
 * to, then puts the output folder (and kept subfolder) in front and tags it when the file writes
 * several images. TaggedPath and NumberedPath only edit a finished path.
 */
#include "engine/run/output_naming.h"

#include <algorithm>

#include "platform/unicode_case.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

constexpr std::string_view kDefaultMask = "%filename%.%ext%";

}  // namespace

std::string ExpandMask(const FileContext& context) {
  // Lower-casing comes before the tokens are replaced, so the values put in keep their own case.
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
  // The size check keeps substr in range; the ending matches regardless of case, so "x.PNG" with
  // extension "png" and number 2 gives "x[2].PNG".
  const bool hasEnding =
      path.size() >= ending.size() &&
      EqualsIgnoringCase(std::string_view(path).substr(path.size() - ending.size()), ending);
  const size_t at = hasEnding ? path.size() - ending.size() : path.size();
  return path.substr(0, at) + "[" + std::to_string(number) + "]" + path.substr(at);
}

ImageNames NameImage(const FileContext& context, bool tagged, int number) {
  const std::string name = ExpandMask(context);
  if (std::string problem = RelativeNameProblem(name); !problem.empty())
    return {.problem = "its output name \"" + name + "\" " + problem};
  ImageNames names{.outputPath = OutputFolderOf(context.plan, context.subfolder) + name};
  // Tags count from 1, so image 0 is written as "x[1].png".
  names.wanted = tagged ? TaggedPath(names.outputPath, context.image.format.extension,
                                     number + 1)
                        : names.outputPath;
  return names;
}

std::string NumberedPath(const std::string& path, int number) {
  const size_t nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
  size_t dot = path.rfind('.');
  // A dot in a folder part or at the start of the name is not an extension: "a.b/x" gives
  // "a.b/x-2", ".cfg" gives ".cfg-2".
  if (dot == std::string::npos || dot <= nameStart) dot = path.size();
  return path.substr(0, dot) + "-" + std::to_string(number) + path.substr(dot);
}

}  // namespace tolvane
