// Events of the SDL backend: SDL's events turned into the backend's (windows, keys, the mouse,
// the wake-up), and the waits for them.
#include <SDL.h>

#include <algorithm>
#include <utility>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlInput.h"
#include "platform/backend/sdl/SdlX11.h"

namespace zc {

void TSdlBackend::Push(TBackendEvent E) { FPending.Push(E, SDL_GetTicks64()); }

bool TSdlBackend::PopPending(TBackendEvent& E) { return FPending.Pop(E); }

void TSdlBackend::Translate(const SDL_Event& Ev) {
  TBackendEvent E;
  switch (Ev.type) {
    case SDL_QUIT:  // SIGINT/SIGTERM, which the program has recorded: back to its loop
      E.Type = TBackendEventType::etWake;
      Push(E);
      return;
    case SDL_WINDOWEVENT: {
      TWindow* Win = Find(Ev.window.windowID);
      if (!Win) return;
      E.Window = Ev.window.windowID;
      switch (Ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE: E.Type = TBackendEventType::etClose; break;
        case SDL_WINDOWEVENT_MOVED:
          E.Type = TBackendEventType::etMoved;
          E.X = Ev.window.data1 * FRatio;
          E.Y = Ev.window.data2 * FRatio;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          Win->Stale = true;
          E.Type = TBackendEventType::etResized;
          E.X = Ev.window.data1 * FRatio;
          E.Y = Ev.window.data2 * FRatio;
          break;
        case SDL_WINDOWEVENT_EXPOSED: {
          // The window surface still holds the last picture: it is put again here, unless the
          // server reported the exposure before it had the last whole present (the one after a
          // window is mapped, typically), which shows the picture already. Without a picture
          // the core presents.
          const uint64_t Exposed = std::exchange(Win->ExposeSerial, 0);
          E.Type = TBackendEventType::etExpose;
          if (Win->Stale || !Win->LastSurface) break;
          if (!Exposed || Exposed >= Win->WholePresentSerial) UpdateSurface(*Win, nullptr, 0, true);
          return;
        }
        case SDL_WINDOWEVENT_HIDDEN:
          // Another client unmapped a window the program shows (we hide ours only after saying
          // so in Visible). Without a window manager nothing would map it again, and a modal
          // form nobody can see or give keys to would wedge the program: it comes back. Under
          // one, an unmap is the window manager's own (minimising) and stands.
          // Mapped through Xlib, not SDL_ShowWindow, which waits for the map and would wait
          // forever for a window that is being destroyed (its unmap comes first); the focus
          // follows once the server has mapped it.
          if (Win->Visible && !Win->Gone && !SdlX11WindowManagerRuns(Win->Handle)) SdlX11Map(Win->Handle);
          return;
        case SDL_WINDOWEVENT_SHOWN:
          if (FFocus == E.Window && Win->Visible && !Win->Gone) SDL_SetWindowInputFocus(Win->Handle);
          return;
        case SDL_WINDOWEVENT_ENTER: ApplyCursor(Win->Cursor); return;
        case SDL_WINDOWEVENT_FOCUS_GAINED: E.Type = TBackendEventType::etActivated; break;
        case SDL_WINDOWEVENT_LEAVE: E.Type = TBackendEventType::etMouseLeave; break;
        default: return;
      }
      Push(E);
      return;
    }
    case SDL_SYSWMEVENT: {
      // An exposure: SDL reports it next as a window event, which needs to know when it came.
      uint64_t Exposed = 0, Serial = 0;
      if (SdlX11Exposed(Ev.syswm.msg, Exposed, Serial)) {
        for (auto& [Id, W] : FWindows)
          if (W.XWindow == Exposed) W.ExposeSerial = std::max(W.ExposeSerial, Serial);
        return;
      }
      // Destroyed by another client: handled as its close, and never named in a request again.
      if (const uint64_t X = SdlX11DestroyedWindow(Ev.syswm.msg))
        for (auto& [Id, W] : FWindows)
          if (W.XWindow == X && !W.Gone) {
            W.Gone = true;
            W.Visible = false;
            E.Type = TBackendEventType::etDestroyed;
            E.Window = Id;
            Push(E);
          }
      return;
    }
    case SDL_MOUSEMOTION:
      if (Ev.motion.which == SDL_TOUCH_MOUSEID) return;
      E.Type = TBackendEventType::etMouseMove;
      E.Window = Ev.motion.windowID;
      E.X = Ev.motion.x * FRatio;
      E.Y = Ev.motion.y * FRatio;
      E.Shift = uint8_t(SdlModToShift(SDL_GetModState()) | FButtons);
      Push(E);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (Ev.button.which == SDL_TOUCH_MOUSEID) return;
      uint8_t Bit;
      switch (Ev.button.button) {
        case SDL_BUTTON_LEFT: E.Button = 0; Bit = kLeftBit; break;
        case SDL_BUTTON_RIGHT: E.Button = 1; Bit = kRightBit; break;
        case SDL_BUTTON_MIDDLE: E.Button = 2; Bit = kMiddleBit; break;
        default: return;
      }
      const bool Down = Ev.type == SDL_MOUSEBUTTONDOWN;
      // Double clicks are the framework's decision; SDL's click count is not used.
      FButtons = Down ? uint8_t(FButtons | Bit) : uint8_t(FButtons & ~Bit);
      E.Type = Down ? TBackendEventType::etMouseDown : TBackendEventType::etMouseUp;
      E.Window = Ev.button.windowID;
      E.X = Ev.button.x * FRatio;
      E.Y = Ev.button.y * FRatio;
      E.Shift = uint8_t(SdlModToShift(SDL_GetModState()) | FButtons);
      Push(E);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      E.Key = SdlKeyToVK(Ev.key.keysym.sym, Ev.key.keysym.mod);
      if (!E.Key) return;
      E.Type = Ev.type == SDL_KEYDOWN ? TBackendEventType::etKeyDown : TBackendEventType::etKeyUp;
      E.Window = Ev.key.windowID;
      E.Shift = uint8_t(SdlModToShift(Ev.key.keysym.mod) | FButtons);
      Push(E);
      return;
    case SDL_TEXTINPUT: {
      // Alt+letter is a menu key on Windows, not typed text (AltGr comes with Ctrl or as Mode).
      const uint16_t Mod = SDL_GetModState();
      if ((Mod & KMOD_ALT) && !(Mod & KMOD_CTRL)) return;
      E.Type = TBackendEventType::etChar;
      E.Window = Ev.text.windowID;
      for (char Ch : Utf8ToCp1252(Ev.text.text)) {
        const auto B = static_cast<unsigned char>(Ch);
        if (B < 0x20 || B == 0x7F) continue;  // control characters come from key-downs
        E.Char = Ch;
        Push(E);
      }
      return;
    }
    default:
      if (Ev.type == FWakeEvent && FWakeEvent != uint32_t(-1)) {
        E.Type = TBackendEventType::etWake;
        Push(E);
      }
      return;
  }
}

bool TSdlBackend::PollEvent(TBackendEvent& E) {
  SDL_Event Ev;
  while (FPending.Empty() && SDL_PollEvent(&Ev)) Translate(Ev);
  return PopPending(E);
}

bool TSdlBackend::WaitEvent(TBackendEvent& E, int32_t TimeoutMs) {
  if (PollEvent(E)) return true;
  // SDL blocks in the X connection's select() here (no polling), so an idle program uses no CPU.
  const uint64_t Deadline = SDL_GetTicks64() + uint64_t(std::max(TimeoutMs, 0));
  SDL_Event Ev;
  for (;;) {
    int Got;
    if (TimeoutMs < 0) {
      Got = SDL_WaitEvent(&Ev);
      if (!Got) return false;  // SDL's error: nothing will come
    } else {
      const uint64_t Now = SDL_GetTicks64();
      if (Now >= Deadline) return false;
      Got = SDL_WaitEventTimeout(&Ev, int(Deadline - Now));
    }
    if (Got) {
      Translate(Ev);
      if (PopPending(E)) return true;
    }
  }
}

}  // namespace zc
