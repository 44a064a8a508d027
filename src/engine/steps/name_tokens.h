// The tokens that a filename mask and a watermark text name, and the values they stand
// for under an image's context. Replaced in this order: %filename%, %filename[u]%,
// %filename[l]%, %filename[t]%, %ext%, %ext[u]%, %ext[t]%, %yyyy%, %mm%, %dd%, %hh%,
// %ii%, %ss%, %bpp%, %width%, %height%, %rnd%, %n%.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/steps/step.h"

namespace tolvane {

// Which text a token must appear in to be replaced.
enum class TokenScan : uint8_t {
  Growing,   // the text as replaced so far: a token value may bring in a later token
  Original,  // the text as given (compared in ASCII lower case): tokens that a
             // replacement brings in stay as they are
};

// `text` with each token that `scan` finds replaced by its value, in the order above,
// compared without regard to ASCII case. One clock reading serves all date tokens.
std::string ReplaceTokens(std::string text, const StepContext& context, TokenScan scan);

}  // namespace tolvane
