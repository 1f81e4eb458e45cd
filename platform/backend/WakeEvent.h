// The wake-up of a real backend's event wait: an eventfd that the wait polls beside its
// connection to the window system. Wake makes the wait return (from any thread); WakeForSignal
// is what the termination signals' handler calls through IBackend::WakeFromSignal: one flag and
// one write, async-signal-safe. Terminating tells a transfer in progress that it should give up.
#pragma once

#include <sys/eventfd.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>

namespace zc {

class TWakeEvent {
 public:
  TWakeEvent() = default;
  TWakeEvent(const TWakeEvent&) = delete;
  TWakeEvent& operator=(const TWakeEvent&) = delete;
  ~TWakeEvent() {
    if (FFd >= 0) close(FFd);
  }

  // Creates the eventfd; false, with errno set, when it cannot.
  bool Open() {
    FFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return FFd >= 0;
  }
  int Fd() const { return FFd; }

  void Wake() noexcept {
    const uint64_t One = 1;
    const ssize_t R = write(FFd, &One, sizeof One);
    (void)R;
  }
  void WakeForSignal() noexcept {
    FTerminating = 1;
    Wake();
  }
  bool Terminating() const { return FTerminating != 0; }

  // Empties the counter once a poll found the eventfd readable.
  void Drain() noexcept {
    uint64_t Count;
    while (read(FFd, &Count, sizeof Count) == ssize_t(sizeof Count)) {
    }
  }

 private:
  int FFd = -1;
  volatile sig_atomic_t FTerminating = 0;
};

}  // namespace zc
