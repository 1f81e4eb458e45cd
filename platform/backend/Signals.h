// The termination signals (SIGINT, SIGTERM) and the wake-up of the event wait, owned in one
// place. The handler records the signal and makes the installed backend's wait return
// (IBackend::WakeFromSignal); the loops look at the record when they come back. Backends install
// no handler of their own for these signals.
//
// A program holds the signals from the first thing its main does, for its whole life, so that a
// signal at any moment of start-up is recorded and ends it as one in the loop does; the
// application's loop holds them too while it runs (tests start it without a main of theirs).
// A signal ignored when they are first held (SIGINT of a background job) stays ignored.
#pragma once

namespace zc {

// Installs the handler where nobody holds the signals yet; counted, each hold ends with a release,
// and the last release puts back what was there.
void HoldTerminationSignals();
void ReleaseTerminationSignals();
// The signal recorded since the last clear, 0 for none.
int PendingTerminationSignal();
void ClearTerminationSignal();

}  // namespace zc
