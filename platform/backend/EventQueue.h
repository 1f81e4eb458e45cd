// The queue of translated events every real backend keeps between the window system and the
// core: one raw event may become several neutral ones (a key press is a key-down and its
// characters), which wait here, stamped with the backend's clock, until the loop takes them.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/backend/Backend.h"

namespace zc {

class TEventQueue {
 public:
  void Push(TBackendEvent E, uint64_t Time) {
    E.Time = Time;
    FEvents.push_back(E);
  }
  // The oldest event; false when none waits.
  bool Pop(TBackendEvent& E) {
    if (FEvents.empty()) return false;
    E = FEvents.front();
    FEvents.pop_front();
    return true;
  }
  bool Empty() const { return FEvents.empty(); }

 private:
  std::deque<TBackendEvent> FEvents;
};

}  // namespace zc
