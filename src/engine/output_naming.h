// Names of output files: the filename mask with its tokens, the folder an output
// lands in, throw-away names for temporary files, and the same tokens in the text
// watermark.
//
// Tokens, replaced in this order: %filename%, %filename[u]%, %filename[l]%,
// %filename[t]%, %ext%, %ext[u]%, %ext[t]%, %yyyy%, %mm%, %dd%, %hh%, %ii%, %ss%,
// %bpp%, %width%, %height%, %rnd%, %n%.
#pragma once

#include <string>
#include <string_view>

#include "engine/conversion_run.h"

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

// Output folder, then the input's subfolder when `Keep Subfolders` is on, then the
// expanded mask.
std::string BuildOutputPath(const FileContext& context);

// A name for a temporary file in the folder of the output: "tolvane", a unique name
// part, "." and the output extension.
std::string BuildTempPath(const FileContext& context);

// `prefix`, the local clock's seconds since 1970 with each digit d written as the
// letter "a" + d, five random letters from "a" to "z", then `suffix`. Safe to call
// from several threads at once.
std::string MakeUniqueName(std::string_view prefix, std::string_view suffix);

// `text` with every occurrence of `token` (one of the tokens above, compared without
// regard to ASCII case) replaced by its value; `text` unchanged for an unknown token.
std::string ReplaceToken(std::string_view text, std::string_view token, const FileContext& context);

}  // namespace tolvane
