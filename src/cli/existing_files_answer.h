// `--existing=ask` on the console: one question on the terminal before the run, as
// the window asks in a box, about the files in the output folder that outputs would
// replace.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "engine/run/conversion_plan.h"

namespace tolvane {

// Whether a question can be put on the terminal of descriptor `input` (standard input):
// it is a terminal, and the program is not in its background, where reading it would
// stop the program.
bool CanAskOn(int input);

// What the user wants done with `count` files in `folder` that outputs would replace:
// the question on `err`, the answer a line read from `input`: "r" or "replace", "k" or
// "keep", "n" or "rename" (also an empty line, as Enter chooses Rename in the window's
// box), "c" or "cancel"; anything else asks again. Nullopt for Cancel, at the end of
// the input, and as soon as `stopped` says so (a signal came).
std::optional<ExistingFiles> AskAboutExistingFiles(int32_t count, const std::string& folder,
                                                   std::FILE* err, int input,
                                                   const std::function<bool()>& stopped);

}  // namespace tolvane
