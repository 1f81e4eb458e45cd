// A short wait that the user's input cuts short: a key stays shown pressed for its moment while
// the program goes on answering the window system, and typing ahead is never held back.
#include "platform/forms/Forms.h"

#include <algorithm>

#include "platform/forms/FormList.h"

namespace zc {

namespace {

bool IsModifierKey(uint16_t Key) {
  switch (Key) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_CAPITAL: case VK_LWIN: case VK_RWIN:
    case VK_NUMLOCK: case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

// What an event is to a pause. The user's input waits, in order, for the loop after the pause;
// input that asks for something new also ends it: a key (a modifier alone asks nothing yet), a
// button press, a request to close. Moves and releases only wait their turn; the rest (exposures,
// wake-ups, the window moved or resized) is handled during the pause.
enum class TPauseRole { HandledNow, Waits, EndsPause };

TPauseRole RoleOf(const TBackendEvent& E) {
  switch (E.Type) {
    case TBackendEventType::etKeyDown:
      return IsModifierKey(E.Key) ? TPauseRole::Waits : TPauseRole::EndsPause;
    case TBackendEventType::etChar:
    case TBackendEventType::etMouseDown:
    case TBackendEventType::etClose:
    case TBackendEventType::etDestroyed:
      return TPauseRole::EndsPause;
    case TBackendEventType::etMouseMove:
    case TBackendEventType::etMouseUp:
    case TBackendEventType::etMouseLeave:
    case TBackendEventType::etKeyUp:
      return TPauseRole::Waits;
    default:
      return TPauseRole::HandledNow;
  }
}

bool EndsPause(const TBackendEvent& E) { return RoleOf(E) == TPauseRole::EndsPause; }

}  // namespace

bool TApplication::WaitUnlessInput(uint32_t Ms) {
  for (TCustomForm* F : AllForms()) F->Present();
  IBackend& B = Backend();
  B.BeginPause(Ms);
  // Input that came before the pause began (typed ahead) ends it at once.
  if (std::any_of(FDeferred.begin(), FDeferred.end(), EndsPause)) return true;
  const uint64_t End = B.TickCount() + Ms;
  bool Answered = false;  // a timer or an event was handled: paint what it changed
  for (;;) {
    CheckTerminationSignal();
    if (FTerminated) return true;
    const uint64_t Now = B.TickCount();
    if (Now >= End) return false;
    if (Answered) {
      PaintForms();
      Answered = false;
    }
    int32_t Wait = int32_t(End - Now);
    if (const int32_t Timer = MsUntilNextTimer(); Timer >= 0) Wait = std::min(Wait, Timer);
    TBackendEvent E;
    if (!B.WaitEventInPause(E, Wait)) {
      Protect(ProcessTimers);
      Answered = true;
      continue;
    }
    if (const TPauseRole Role = RoleOf(E); Role != TPauseRole::HandledNow) {
      FDeferred.push_back(E);
      if (Role == TPauseRole::EndsPause) return true;
      continue;
    }
    HandleEvent(E);
    Answered = true;
  }
}

bool SleepUnlessInput(uint32_t Ms) {
  if (!Application) {
    Sleep(Ms);
    return false;
  }
  return Application->WaitUnlessInput(Ms);
}

}  // namespace zc
