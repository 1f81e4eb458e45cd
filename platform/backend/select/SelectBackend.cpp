#include "platform/backend/select/SelectBackend.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/resource.h>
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
#if ZC_HAVE_WAYLAND
#include "platform/backend/wayland/WaylandModule.h"
#endif

namespace zc {

namespace {

// A backend made by a module (SDL's, Wayland's). Its calls return failures instead of throwing (exceptions do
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
  void SetPopupAnchor(TWindowId W, const TRect& Anchor, bool Flip) override { FB->SetPopupAnchor(W, Anchor, Flip); }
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
  bool ClipboardHasText() override { return FB->ClipboardHasText(); }
  std::optional<std::string> PrimaryText() override { return FB->PrimaryText(); }
  void SetPrimaryText(const std::string& Text) override { FB->SetPrimaryText(Text); }
  void FitDeviceScale(int32_t Width, int32_t Height) override { FB->FitDeviceScale(Width, Height); }

 private:
  // Deleted through its virtual destructor, so by the module's own runtime.
  std::unique_ptr<IModuleBackend> FB;
};

// A backend that could not start found no usable display: say how to get one.
[[noreturn]] void NoUsableDisplay(const std::exception& Ex) {
  throw std::runtime_error(std::string(Ex.what()) +
                           "; start the program on a desktop, or under a virtual X server (xvfb-run)");
}

// Whether an address-space limit (ulimit -v) leaves room to load SDL with its libraries. The
// loader maps them one by one and fails cleanly when one does not fit, but it ends the process
// (status 127) when the last bit, their thread-local data, does not: so the room is tried first.
bool RoomToLoadSdl() {
  rlimit L{};
  if (getrlimit(RLIMIT_AS, &L) != 0 || L.rlim_cur == RLIM_INFINITY) return true;
  constexpr size_t kRoom = size_t(15) << 20;  // SDL2 and its libraries take about 14 MiB of it
  void* P = mmap(nullptr, kRoom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (P == MAP_FAILED) return false;
  munmap(P, kRoom);
  return true;
}

// The backend of module File (Name names it in messages), made by its factory Symbol: nullptr
// with the module's reason in Why when the backend found no usable display. A module that cannot
// be loaded throws. It is looked for where it is installed (ModulePath.h), and stays loaded
// until the process ends: the libraries a module loads are not meant to be unloaded early.
std::unique_ptr<IBackend> CreateModuleBackend(const char* Name, const char* File, const char* Symbol,
                                              std::string& Why) {
  void* Module = nullptr;
  std::string LoadError;
  const std::vector<std::string> Paths = ModulePaths(File);
  for (const std::string& Path : Paths) {
    if (access(Path.c_str(), F_OK) != 0) continue;
    Module = dlopen(Path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (Module) break;
    LoadError = dlerror();
  }
  if (!Module)
    throw std::runtime_error(std::string("cannot load the ") + Name + " backend module " + File +
                             (LoadError.empty() ? " (not in " + Paths.front() + " or the other places)"
                                                : ": " + LoadError));
  using TCreate = IModuleBackend* (*)(char* Error, size_t ErrorSize);
  auto Create = reinterpret_cast<TCreate>(dlsym(Module, Symbol));
  if (!Create) throw std::runtime_error(std::string("the ") + Name + " backend module has no " + Symbol);
  char Error[512] = "";
  IModuleBackend* B = Create(Error, sizeof Error);
  if (!B) {
    Why = Error[0] ? Error : std::string("the ") + Name + " backend found no usable display";
    return nullptr;
  }
  return std::make_unique<TModuleBackend>(B);
}

std::unique_ptr<IBackend> LoadSdlBackend() {
  if (!RoomToLoadSdl())
    throw std::runtime_error("not enough memory to load the SDL backend (the address-space limit, ulimit -v, is too low)");
  std::string Why;
  std::unique_ptr<IBackend> B = CreateModuleBackend("SDL", "zc_sdl.so", kCreateSdlBackendSymbol, Why);
  if (!B) NoUsableDisplay(std::runtime_error(Why));
  return B;
}


bool IsSet(const char* V) { return V && *V; }

}  // namespace

bool HaveX11Backend() { return ZC_HAVE_XCB; }
bool HaveWaylandBackend() { return ZC_HAVE_WAYLAND; }

TBackendKind ChooseBackend(const char* ZcBackend, const char* Display, const char* WaylandDisplay) {
  if (IsSet(ZcBackend)) {
    const std::string_view Name(ZcBackend);
    if (Name == "sdl") return TBackendKind::Sdl;
    if (Name == "x11") {
      if (!HaveX11Backend()) throw std::runtime_error("ZC_BACKEND=x11: this build has no X11 backend; use ZC_BACKEND=sdl");
      return TBackendKind::X11;
    }
    if (Name == "wayland") {
      if (!HaveWaylandBackend())
        throw std::runtime_error("ZC_BACKEND=wayland: this build has no Wayland backend; use ZC_BACKEND=sdl");
      return TBackendKind::Wayland;
    }
    throw std::runtime_error("ZC_BACKEND='" + std::string(Name) + "' names no backend; use wayland, x11 or sdl");
  }
  if (IsSet(WaylandDisplay) && HaveWaylandBackend()) return TBackendKind::Wayland;
  return IsSet(Display) && HaveX11Backend() ? TBackendKind::X11 : TBackendKind::Sdl;
}

std::unique_ptr<IBackend> CreateBackend() {
  const char* ZcBackend = std::getenv("ZC_BACKEND");
  const char* Display = std::getenv("DISPLAY");
  TBackendKind Kind = ChooseBackend(ZcBackend, Display, std::getenv("WAYLAND_DISPLAY"));
#if ZC_HAVE_WAYLAND
  if (Kind == TBackendKind::Wayland) {
    std::string Why;
    if (std::unique_ptr<IBackend> B = CreateModuleBackend("Wayland", "zc_wayland.so", kCreateWaylandBackendSymbol, Why))
      return B;
    if (IsSet(ZcBackend)) NoUsableDisplay(std::runtime_error(Why));
    // Chosen only for WAYLAND_DISPLAY, which no compositor answers: the next in line.
    Kind = ChooseBackend(nullptr, Display, nullptr);
  }
#endif
  switch (Kind) {
    case TBackendKind::Wayland:
      break;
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

}  // namespace zc
