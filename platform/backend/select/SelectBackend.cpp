#include "platform/backend/select/SelectBackend.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/select/ModulePath.h"
#include "platform/backend/sdl/SdlModule.h"
#if ZC_HAVE_XCB
#include "platform/backend/xcb/XcbBackend.h"
#endif

namespace {

// A backend made by the SDL module. Its calls return failures instead of throwing (exceptions do
// not cross the module boundary); here they become the exceptions the framework expects.
class TModuleBackend final : public IBackend {
 public:
  explicit TModuleBackend(IModuleBackend* B) : FB(B) {}

  TWindowId CreateWindow(const TWindowParams& Params) override {
    const TWindowId W = FB->CreateWindow(Params);
    if (!W) throw std::runtime_error(FB->LastError());
    return W;
  }
  void DestroyWindow(TWindowId W) override { FB->DestroyWindow(W); }
  void ShowWindow(TWindowId W, bool Visible) override { FB->ShowWindow(W, Visible); }
  void SetWindowBounds(TWindowId W, int32_t Left, int32_t Top, int32_t ClientWidth, int32_t ClientHeight) override {
    FB->SetWindowBounds(W, Left, Top, ClientWidth, ClientHeight);
  }
  void SetWindowTitle(TWindowId W, const std::string& Title) override { FB->SetWindowTitle(W, Title); }
  void SetTransientFor(TWindowId W, TWindowId Owner) override { FB->SetTransientFor(W, Owner); }
  TPoint ClientOrigin(TWindowId W) override { return FB->ClientOrigin(W); }
  void Present(TWindowId W, const TSurface& BackBuffer, const TRect& R) override { FB->Present(W, BackBuffer, R); }
  void SetInputFocus(TWindowId W) override { FB->SetInputFocus(W); }
  void SetCursor(TWindowId W, int16_t Cursor) override { FB->SetCursor(W, Cursor); }
  bool PollEvent(TBackendEvent& E) override { return FB->PollEvent(E); }
  bool WaitEvent(TBackendEvent& E, int32_t TimeoutMs) override { return FB->WaitEvent(E, TimeoutMs); }
  void Wake() override { FB->Wake(); }
  void WakeFromSignal(int Signal) noexcept override { FB->WakeFromSignal(Signal); }
  uint64_t TickCount() override { return FB->TickCount(); }
  void Sleep(uint32_t Ms) override { FB->Sleep(Ms); }
  void Beep(uint32_t Type) override { FB->Beep(Type); }
  TRect ScreenBounds() override { return FB->ScreenBounds(); }
  int32_t DeviceScale() override { return FB->DeviceScale(); }
  std::optional<std::string> ClipboardText() override { return FB->ClipboardText(); }
  void SetClipboardText(const std::string& Text) override { FB->SetClipboardText(Text); }
  std::vector<TMonitorInfo> Monitors() override { return FB->Monitors(); }
  uint32_t DoubleClickTime() override { return FB->DoubleClickTime(); }
  uint32_t CaretBlinkTime() override { return FB->CaretBlinkTime(); }

 private:
  // Deleted through its virtual destructor, so by the module's own runtime.
  std::unique_ptr<IModuleBackend> FB;
};

// A backend that could not start found no usable display: say how to get one.
[[noreturn]] void NoUsableDisplay(const std::exception& Ex) {
  throw std::runtime_error(std::string(Ex.what()) +
                           "; start the program on a desktop, or under a virtual X server (xvfb-run)");
}

std::unique_ptr<IBackend> LoadSdlBackend() {
  // Where it is installed (ModulePath.h). The module stays loaded until the process ends: the
  // libraries SDL loads are not meant to be unloaded early.
  void* Module = nullptr;
  std::string Why;
  const std::vector<std::string> Paths = ModulePaths("zc_sdl.so");
  for (const std::string& Path : Paths) {
    if (access(Path.c_str(), F_OK) != 0) continue;
    Module = dlopen(Path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (Module) break;
    Why = dlerror();
  }
  if (!Module)
    throw std::runtime_error("cannot load the SDL backend module zc_sdl.so" +
                             (Why.empty() ? " (not in " + Paths.front() + " or the other places)" : ": " + Why));
  auto Create = reinterpret_cast<TCreateSdlBackend>(dlsym(Module, kCreateSdlBackendSymbol));
  if (!Create) throw std::runtime_error(std::string("the SDL backend module has no ") + kCreateSdlBackendSymbol);
  char Error[512] = "";
  IModuleBackend* B = Create(Error, sizeof Error);
  if (!B) NoUsableDisplay(std::runtime_error(Error[0] ? Error : "the SDL backend found no usable display"));
  return std::make_unique<TModuleBackend>(B);
}


bool IsSet(const char* V) { return V && *V; }

}  // namespace

bool HaveX11Backend() { return ZC_HAVE_XCB; }

TBackendKind ChooseBackend(const char* ZcBackend, const char* Display) {
  if (IsSet(ZcBackend)) {
    const std::string_view Name(ZcBackend);
    if (Name == "sdl") return TBackendKind::Sdl;
    if (Name == "x11") {
      if (!HaveX11Backend()) throw std::runtime_error("ZC_BACKEND=x11: this build has no X11 backend; use ZC_BACKEND=sdl");
      return TBackendKind::X11;
    }
    throw std::runtime_error("ZC_BACKEND='" + std::string(Name) + "' names no backend; use x11 or sdl");
  }
  return IsSet(Display) && HaveX11Backend() ? TBackendKind::X11 : TBackendKind::Sdl;
}

std::unique_ptr<IBackend> CreateBackend() {
  switch (ChooseBackend(std::getenv("ZC_BACKEND"), std::getenv("DISPLAY"))) {
    case TBackendKind::X11:
#if ZC_HAVE_XCB
      try {
        return std::make_unique<TXcbBackend>();
      } catch (const std::exception& Ex) {
        NoUsableDisplay(Ex);
      }
#else
      break;
#endif
    case TBackendKind::Sdl:
      break;
  }
  return LoadSdlBackend();
}
