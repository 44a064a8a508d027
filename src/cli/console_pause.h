// Waiting for one key before the console face ends.
#pragma once

namespace tolvane {

// Waits until one key is pressed on the terminal of standard input, read at once
// (without Enter) and without echo; the terminal's modes are restored afterwards.
// Returns at once when standard input is not a terminal (a script, a pipe, CI) or the
// program runs in the background of its terminal, so a pause never hangs such a run.
void WaitForKey();

}  // namespace tolvane
