// Timers: WM_TIMER to a control at its interval, on the backend clock, sent by the message loop.
#include "platform/controls/Controls.h"

#include <algorithm>
#include <utility>

namespace zc {

namespace {

struct TTimerRec {
  TControl* Target;
  uint32_t Id;
  uint32_t Interval;
  uint64_t Due;
};
std::vector<TTimerRec>& Timers() {
  static std::vector<TTimerRec> T;
  return T;
}

}  // namespace

void SetTimer(TControl* Target, uint32_t Id, uint32_t IntervalMs) {
  if (!Target) return;
  uint64_t Due = Backend().TickCount() + std::max<uint32_t>(IntervalMs, 1);
  for (auto& T : Timers())
    if (T.Target == Target && T.Id == Id) {
      T.Interval = IntervalMs;
      T.Due = Due;
      return;
    }
  Timers().push_back({Target, Id, std::max<uint32_t>(IntervalMs, 1), Due});
}

void KillTimer(TControl* Target, uint32_t Id) {
  auto& L = Timers();
  L.erase(std::remove_if(L.begin(), L.end(), [&](const TTimerRec& T) { return T.Target == Target && T.Id == Id; }), L.end());
}

void KillTimers(TControl* Target) {
  auto& L = Timers();
  L.erase(std::remove_if(L.begin(), L.end(), [&](const TTimerRec& T) { return T.Target == Target; }), L.end());
}

void ProcessTimers() {
  uint64_t Now = Backend().TickCount();
  std::vector<std::pair<TControl*, uint32_t>> Due;
  for (auto& T : Timers())
    if (T.Due <= Now) {
      Due.push_back({T.Target, T.Id});
      T.Due = Now + T.Interval;
    }
  for (const auto& D : Due) {
    // Named copies, not structured bindings: clang 14 cannot capture bindings in a lambda.
    TControl* const Target = D.first;
    const uint32_t Id = D.second;
    // A handler may have killed this timer or freed its target meanwhile.
    bool Live = std::any_of(Timers().begin(), Timers().end(),
                            [&](const TTimerRec& T) { return T.Target == Target && T.Id == Id; });
    if (Live) Target->Perform(WM_TIMER, Id, 0);
  }
}

int32_t MsUntilNextTimer() {
  if (Timers().empty()) return -1;
  uint64_t Now = Backend().TickCount(), Next = UINT64_MAX;
  for (auto& T : Timers()) Next = std::min(Next, T.Due);
  return Next <= Now ? 0 : int32_t(std::min<uint64_t>(Next - Now, 0x7FFFFFFF));
}

}  // namespace zc
