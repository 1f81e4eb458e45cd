/*
 * Keeps the one installed backend in a slot the whole program shares, with a do-nothing backend
 * standing in until SetBackend installs another. Beside the slot sit a plain pointer to the client
 * above the backend and an atomic copy of the backend's address, which a signal handler can read
 * without touching the slot itself.
 */
#include "platform/backend/Backend.h"

#include <atomic>
#include <chrono>

namespace zc {

namespace {

// The backend of programs and tests that never installed one: windows exist only as numbers.
class TNullBackend : public IBackend {
 public:
  // Counts up before returning, so the first window is 1 and 0 stays "no window".
  TWindowId CreateWindow(const TWindowParams&) override { return ++FNext; }
  void DestroyWindow(TWindowId) override {}
  void ShowWindow(TWindowId, bool) override {}
  void SetWindowBounds(TWindowId, int32_t, int32_t, int32_t, int32_t) override {}
  void SetWindowTitle(TWindowId, const std::string&) override {}
  void SetTransientFor(TWindowId, TWindowId) override {}
  TPoint ClientOrigin(TWindowId) override { return {}; }
  void Present(TWindowId, const TSurface&, const TRect&) override {}
  void SetInputFocus(TWindowId) override {}
  void SetCursor(TWindowId, TCursor) override {}
  bool PollEvent(TBackendEvent&) override { return false; }
  // Throws even for a finite timeout, since no event can ever arrive here.
  bool WaitEvent(TBackendEvent&, int32_t) override { throw EBackendStop("no backend installed: a loop waits for input"); }
  void Wake() override {}
  void WakeFromSignal(int) noexcept override {}
  uint64_t TickCount() override {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  void Sleep(uint32_t) override {}
  void Beep(uint32_t) override {}
  TRect ScreenBounds() override { return Rect(0, 0, 1024, 768); }
  int32_t DeviceScale() override { return 1; }
  std::optional<std::string> ClipboardText() override { return FClip; }
  void SetClipboardText(const std::string& T) override { FClip = T; }

 private:
  TWindowId FNext = 0;
  std::string FClip;
};

// Built on first use, so a call during static initialization elsewhere still finds a backend.
std::unique_ptr<IBackend>& BackendSlot() {
  static std::unique_ptr<IBackend> B = std::make_unique<TNullBackend>();
  return B;
}

IBackendClient* GClient = nullptr;
std::atomic<IBackend*> GSignalTarget{nullptr};

}  // namespace

IBackend& Backend() { return *BackendSlot(); }

std::unique_ptr<IBackend> SetBackend(std::unique_ptr<IBackend> B) {
  // Cleared before the slot changes and set again after it, so a signal in between reads null
  // instead of a backend the caller may soon free.
  GSignalTarget = nullptr;
  std::unique_ptr<IBackend> Old = std::move(BackendSlot());
  BackendSlot() = B ? std::move(B) : std::make_unique<TNullBackend>();
  GSignalTarget = BackendSlot().get();
  return Old;
}

// Null until the first SetBackend and during a swap, so the caller must check it.
IBackend* SignalWakeTarget() noexcept { return GSignalTarget; }

void SetBackendClient(IBackendClient* C) { GClient = C; }
IBackendClient* BackendClient() { return GClient; }

}  // namespace zc
