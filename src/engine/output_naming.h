// Names of output files: the filename mask with its tokens, the folder an output
// lands in, image-number tags and the numbers that keep a run's outputs apart, hidden
// names for temporary files, and the same tokens in the text watermark.
//
// Tokens, replaced in this order: %filename%, %filename[u]%, %filename[l]%,
// %filename[t]%, %ext%, %ext[u]%, %ext[t]%, %yyyy%, %mm%, %dd%, %hh%, %ii%, %ss%,
// %bpp%, %width%, %height%, %rnd%, %n%.
#pragma once

#include <string>
#include <string_view>

#include "engine/file_context.h"

namespace tolvane {

// The input file's name without its folder and without its last extension: the part
// after the last "/" or "\", less the text from its last "." on, unless a blank comes
// after that "." ("tray.ico" gives "tray", "my tray" stays "my tray").
std::string FileNameWithoutExtension(std::string_view path);

// The output file name (without folder) of the current image: the `Filename Mask`
// lower-cased (its literal text comes out in lower case), or "%filename%.%ext%" when
// empty, with each token present replaced in order. A token value may itself bring in
// a later token, which is then replaced too. One clock reading serves all date tokens.
std::string ExpandMask(const FileContext& context);

// The `Text` setting with its tokens replaced, its literal text keeping its case. A
// token is replaced only when the setting itself holds it, so tokens that appear
// through an earlier replacement stay as they are. A text with at most one "%" is
// returned unchanged.
std::string WatermarkText(const FileContext& context);

// The folder an input's outputs land in: the output folder, then the input's subfolder
// when `Keep Subfolders` is on.
std::string OutputFolderOf(const ConversionPlan& plan, const std::string& subfolder);

// OutputFolderOf, then the expanded mask.
std::string BuildOutputPath(const FileContext& context);

// `path` with "[number]" inserted before its last `extensionLength` + 1 characters: the
// name of one image of a file whose every image is written.
std::string TaggedPath(const std::string& path, size_t extensionLength, int number);

// The path image `number` (from 0) of the file is written to: BuildOutputPath, tagged
// when `tagged`.
std::string ImagePath(const FileContext& context, const std::string& outputPath, bool tagged,
                      int number);

// `path` with "-number" before the extension of its file name ("a/x.png" gives
// "a/x-2.png"); at the end of a name without one. Keeps outputs of one run apart.
std::string NumberedPath(const std::string& path, int number);

// The hidden name of a temporary file made for an output of `inputPath`: ".", the
// input's name without extension (cut to a length every file system takes), ".",
// `unique` and ".part". No glob or import of icons picks such a file up.
std::string TemporaryName(std::string_view inputPath, std::string_view unique);

// `text` with every occurrence of `token` (one of the tokens above, compared without
// regard to ASCII case) replaced by its value; `text` unchanged for an unknown token.
std::string ReplaceToken(std::string_view text, std::string_view token, const FileContext& context);

}  // namespace tolvane
