// Names of output files: the filename mask with its tokens (see name_tokens.h), the
// folder an output lands in, image-number tags and the numbers that keep a run's
// outputs apart.
#pragma once

#include <string>
#include <string_view>

#include "engine/run/file_context.h"
#include "engine/run/filename_mask.h"
#include "engine/steps/name_tokens.h"

namespace tolvane {

// Whether the output name of the file's images depends on what the chain makes of them
// (the mask names the output size or depth, or the input's name brings such a token
// in). A dry run renders an image only when it does.
bool NameDependsOnImage(const FileContext& context);

// The output file name (relative to the output folder) of the current image: the
// `Filename Mask` lower-cased (its literal text comes out in lower case), or
// "%filename%.%ext%" when empty, with each token present replaced in order. A token
// value may itself bring in a later token, which is then replaced too. One clock
// reading serves all date tokens. A "/" in the mask makes subfolders.
std::string ExpandMask(const FileContext& context);

// The folder an input's outputs land in: the output folder, then the input's subfolder
// when `Keep Subfolders` is on.
std::string OutputFolderOf(const ConversionPlan& plan, const std::string& subfolder);

// OutputFolderOf, then the expanded mask.
std::string BuildOutputPath(const FileContext& context);

// `path` with "[number]" before its ending "." and `extension` (compared without regard
// to ASCII case), or at its end when it has no such ending: the name of one image of a
// file whose every image is written ("x.png" gives "x[2].png", "x" gives "x[2]").
std::string TaggedPath(const std::string& path, std::string_view extension, int number);

// Where image `number` (from 0) of the file goes. Every output name of the file and
// of a run, real or dry, comes from here.
struct ImageNames {
  std::string outputPath{};  // BuildOutputPath: the name the file's outputs go by
  std::string wanted{};      // the image's own path: outputPath, tagged when the file is
  std::string problem{};     // why the expanded mask names no file inside the output
                             // folder (a name of "..", say); the paths are empty then
};
ImageNames NameImage(const FileContext& context, bool tagged, int number);

// `path` with "-number" before the extension of its file name ("a/x.png" gives
// "a/x-2.png"); at the end of a name without one. Keeps outputs of one run apart.
std::string NumberedPath(const std::string& path, int number);

}  // namespace tolvane
