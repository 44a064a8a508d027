// The three standard streams as the program finds them at its start.
#pragma once

namespace tolvane {

// Opens every one of the descriptors 0 to 2 that the program was started without
// ("tolvane ... >&-") on /dev/null, so that no file the program opens later (the lock
// file, an output) takes its number and receives what is meant for the terminal. And a
// write to a pipe whose reader has gone ("tolvane ... | head -1") fails with EPIPE
// instead of ending the program: the run goes on without its lines. Call first thing.
void PrepareStandardStreams();

}  // namespace tolvane
