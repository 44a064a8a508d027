// Waiting for one key before the console face ends.
#pragma once

#include <cstdio>

namespace tolvane {

// Writes out what `out` holds, then waits until one key is pressed on the terminal of
// standard input, read at once (without Enter) and without echo. Returns at once when
// standard input is not a terminal (a script, a pipe, CI) or the program runs in the
// background of its terminal, so a pause never hangs such a run. Every signal that
// would end or stop the program while it waits leaves the terminal as it was: a stop
// (SIGTSTP, SIGTTIN, SIGTTOU) gives the terminal back until the program continues,
// any other ends the wait; Ctrl+C is no key but the interrupt (SIGINT). Returns 0 after a key (or when the terminal went away), else
// the number of the signal that ended the wait.
int WaitForKey(std::FILE* out);

}  // namespace tolvane
