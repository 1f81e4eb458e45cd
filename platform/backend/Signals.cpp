/*
 * Counts the holds on the termination signals: the first swaps in one handler and keeps the old
 * dispositions, the last release restores them. The handler only stores the signal's number and
 * wakes the backend; the loops read the record afterwards.
 */
#include "platform/backend/Signals.h"

#include <signal.h>

#include <cerrno>
#include <csignal>

#include "platform/backend/Backend.h"

namespace zc {

namespace {

constexpr int kSignals[2] = {SIGINT, SIGTERM};
volatile std::sig_atomic_t GSignal = 0;
int GHolds = 0;
struct sigaction GOld[2];
bool GInstalled[2] = {false, false};

extern "C" void OnTerminationSignal(int Sig) {
  // The interrupted code may be about to read errno, which the wake-up's write can change.
  const int SavedErrno = errno;
  GSignal = Sig;
  if (IBackend* B = SignalWakeTarget()) B->WakeFromSignal(Sig);
  errno = SavedErrno;
}

}  // namespace

void HoldTerminationSignals() {
  if (GHolds++ > 0) return;
  struct sigaction A {};
  A.sa_handler = OnTerminationSignal;
  sigemptyset(&A.sa_mask);
  for (int Sig : kSignals) sigaddset(&A.sa_mask, Sig);  // one handler at a time
  A.sa_flags = SA_RESTART;  // waits for events are still interrupted; file reads are not
  for (int I = 0; I < 2; ++I) {
    struct sigaction Old {};
    if (sigaction(kSignals[I], nullptr, &Old) != 0) continue;
    // An ignored signal is left alone, and its GInstalled stays false so that the release skips
    // it.
    if (!(Old.sa_flags & SA_SIGINFO) && Old.sa_handler == SIG_IGN) continue;
    if (sigaction(kSignals[I], &A, &GOld[I]) == 0) GInstalled[I] = true;
  }
}

void ReleaseTerminationSignals() {
  if (GHolds == 0 || --GHolds > 0) return;
  for (int I = 0; I < 2; ++I)
    if (GInstalled[I]) sigaction(kSignals[I], &GOld[I], nullptr);
  GInstalled[0] = GInstalled[1] = false;
}

int PendingTerminationSignal() { return GSignal; }

void ClearTerminationSignal() { GSignal = 0; }

}  // namespace zc
