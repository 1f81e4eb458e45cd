// The headless backend: a 1024 x 768 screen in memory and scripted input, for tests.
//
// Usage:
//   THeadless& H = THeadless::Install();       // fresh backend + fresh application state
//   auto F = std::make_unique<TMyForm>(nullptr);
//   F->Show();
//   H.Click(F->Button1);                        // queued: move, press, release at its centre
//                                               // (aimed at controls: tests/support/HeadlessScript.h)
//   H.Key(VK_F4);                               // key-down, key-press (when it makes one), key-up
//   H.Type("12*3");                             // one Key per character
//   H.Call([&] { EXPECT_EQ(..., ...); });       // runs inside whichever loop consumes it, which
//                                               // then looks at its ModalResult before going on
//   H.RunUntilIdle();                           // handle everything queued, paint, present
// A modal loop (ShowModal inside a click) consumes the same queue; when the queue is empty and
// a loop would wait, EHeadlessStarved is thrown out of every loop to the test.
// Pixels: FormPixel reads what was presented of a form; ScreenPixel the composed screen.
// Scale: a headless backend made with a device scale S has a screen of device pixels (its size is
// given in them) and draws forms S times larger; screen points of the script and every pixel read
// back are device pixels, while a control's point is found from its logical place.
// Time: the clock only moves by Advance/PostAdvance (and by each Sleep's length); Sleep records
// its length and a picture of the screen at the moment it began, and returns at once. So two
// Clicks on one spot make a double click; put PostAdvance(1000) between them for two clicks.
// Timers (WM_TIMER) fire when the loop sees the clock past their time.
// Pauses that input may cut short (a key shown pressed) are recorded as sleeps too; by default
// the script waits until such a pause is over. What follows DuringPause(Ms) comes Ms into the
// pause running when that step is reached, so it may end the pause:
//   H.KeyDown('1'); H.Char('1');               // '1' shows pressed and pauses
//   H.DuringPause(40); H.KeyUp('1'); H.Key('2');  // '2' cuts the pause short at 40 ms
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"

namespace zc {

// Thrown when the script ran out while a loop waits for input: it leaves every loop to the test.
class EHeadlessStarved : public EBackendStop {
 public:
  using EBackendStop::EBackendStop;
};

class THeadless : public IBackend {
 public:
  explicit THeadless(int32_t ScreenWidth = 1024, int32_t ScreenHeight = 768, int32_t Scale = 1);
  ~THeadless() override;

  // Installs a new headless backend, resets the program above it (the registered backend
  // client: the application) and returns the backend.
  static THeadless& Install(int32_t ScreenWidth = 1024, int32_t ScreenHeight = 768, int32_t Scale = 1);
  // The same with a backend made by the caller (a subclass that counts or skips work).
  static THeadless& Install(std::unique_ptr<THeadless> Backend);

  // ---- Script. Screen coordinates, or a point found when the event is consumed (false: its
  // target is gone and the event is dropped).
  using TPointSource = std::function<bool(TPoint& ScreenPos)>;
  void MouseMove(TPoint ScreenPos);
  void MouseDown(TPoint ScreenPos, TMouseButton Button = mbLeft, TShiftState Shift = {});
  void MouseUp(TPoint ScreenPos, TMouseButton Button = mbLeft, TShiftState Shift = {});
  void Click(TPoint ScreenPos, TMouseButton Button = mbLeft);
  void PostMouse(TBackendEventType Type, TPointSource Where, TMouseButton Button = mbLeft, TShiftState Shift = {});
  // Aimed at an object of the program (a control): its point comes from ScriptPoint(Target,
  // Offset), which the test support declares for the objects it knows (Offset from the outer
  // top-left, default the centre).
  template <class T>
  void MouseMove(T* Target, TPoint Offset = {-1, -1}) {
    PostMouse(TBackendEventType::etMouseMove, ScriptPoint(Target, Offset));
  }
  template <class T>
  void MouseDown(T* Target, TMouseButton Button = mbLeft, TPoint Offset = {-1, -1}) {
    PostMouse(TBackendEventType::etMouseDown, ScriptPoint(Target, Offset), Button);
  }
  template <class T>
  void MouseUp(T* Target, TMouseButton Button = mbLeft, TPoint Offset = {-1, -1}) {
    PostMouse(TBackendEventType::etMouseUp, ScriptPoint(Target, Offset), Button);
  }
  template <class T>
  void Click(T* Target, TMouseButton Button = mbLeft, TPoint Offset = {-1, -1}) {
    MouseMove(Target, Offset);
    MouseDown(Target, Button, Offset);
    MouseUp(Target, Button, Offset);
  }
  void KeyDown(uint16_t Key, TShiftState Shift = {});
  void KeyUp(uint16_t Key, TShiftState Shift = {});
  void Char(char Ch);
  // Key-down, the printable character it makes (Ch, or the one derived from Key), key-up.
  void Key(uint16_t Key, TShiftState Shift = {}, char Ch = 0);
  // Each character as a key: its virtual key (digits, letters, space, a few signs), Shift for
  // upper case, and the character itself (bytes above 127 included).
  void Type(const std::string& Text);
  void Call(std::function<void()> Fn);
  void PostAdvance(uint32_t Ms);
  // The steps after this one come Ms after the start of the pause that is waiting when it is
  // reached (the clock moves there), until the pause ends. Reached with no pause waiting, it stops
  // the script with EHeadlessStarved: the test expected a pause that did not happen.
  void DuringPause(uint32_t Ms);
  // A close request from the window Window() names when the step is consumed (0: dropped).
  void PostClose(std::function<TWindowId()> Window);
  // The same for a form: its window comes from ScriptWindow(F) (test support).
  template <class T>
  void CloseRequest(T* F) {
    PostClose(ScriptWindow(F));
  }
  // An event straight from a window (also for windows that no longer exist).
  void PostRaw(const TBackendEvent& E);

  // Runs the loop of the backend client until the queue is empty, then paints and presents.
  void RunUntilIdle();
  bool QueueEmpty() const { return FQueue.empty(); }
  void Advance(uint32_t Ms) { FClock += Ms; }

  // ---- Reading.
  // Presented pixel of a window's client area (explicit colour), -1 outside or when hidden.
  TColor WindowPixel(TWindowId W, int32_t X, int32_t Y) const;
  // The same for anything with a window (a form): F->WindowId().
  template <class T>
  TColor FormPixel(const T* F, int32_t X, int32_t Y) const {
    return F ? WindowPixel(F->WindowId(), X, Y) : -1;
  }
  // Pixel of the composed screen (desktop, then visible windows bottom to top).
  TColor ScreenPixel(int32_t X, int32_t Y) const;
  void ComposeScreen(TBitmap& Out) const;
  bool SaveScreenPNG(const std::string& FileName) const;
  int32_t BeepCount() const { return int32_t(FBeeps.size()); }
  const std::vector<uint32_t>& Beeps() const { return FBeeps; }
  struct TSleepRecord {
    uint32_t Ms;
    std::shared_ptr<TBitmap> Screen;  // the composed screen when the sleep began
  };
  const std::vector<TSleepRecord>& Sleeps() const { return FSleeps; }
  // Forgets the recorded beeps and sleeps, so long runs (soak, random input) stay flat in memory.
  void ClearRecords() {
    FBeeps.clear();
    FSleeps.clear();
  }
  // False: a sleep records its length only, without a picture of the screen (long runs).
  bool RecordSleepScreens = true;
  TCursor WindowCursor(TWindowId W) const;
  template <class T>
  TCursor CursorOf(const T* F) const {
    return F ? WindowCursor(F->WindowId()) : crDefault;
  }
  bool WindowVisible(TWindowId W) const;
  // What the window was created as, with its owner and bounds as last set; nullptr when unknown.
  const TWindowParams* WindowParams(TWindowId W) const;
  // The desktop a test sets up: monitors (empty: one, the whole screen), and the settings.
  std::vector<TMonitorInfo> MonitorList;
  uint32_t DoubleClickMs = 500, CaretBlinkMs = 530;
  TWindowId FocusWindow() const { return FFocus; }
  static constexpr TColor DesktopColor = 0x808000;

  // ---- IBackend.
  TWindowId CreateWindow(const TWindowParams& Params) override;
  void DestroyWindow(TWindowId W) override;
  void ShowWindow(TWindowId W, bool Visible) override;
  void SetWindowBounds(TWindowId W, int32_t Left, int32_t Top, int32_t ClientWidth, int32_t ClientHeight) override;
  void SetWindowTitle(TWindowId W, const std::string& Title) override;
  void SetTransientFor(TWindowId W, TWindowId Owner) override;
  TPoint ClientOrigin(TWindowId W) override;
  void Present(TWindowId W, const TSurface& BackBuffer, const TRect& R) override;
  void SetInputFocus(TWindowId W) override { FFocus = W; }
  void SetCursor(TWindowId W, TCursor Cursor) override;
  bool PollEvent(TBackendEvent& E) override;
  bool WaitEvent(TBackendEvent& E, int32_t TimeoutMs) override;
  void Wake() override {}
  // Script steps run in order, so a signal raised inside a Call is seen when the step is done.
  void WakeFromSignal(int) noexcept override {}
  uint64_t TickCount() override { return FClock; }
  void Sleep(uint32_t Ms) override;
  void BeginPause(uint32_t Ms) override;
  bool WaitEventInPause(TBackendEvent& E, int32_t TimeoutMs) override;
  void Beep(uint32_t Type) override { FBeeps.push_back(Type); }
  TRect ScreenBounds() override {
    for (const TMonitorInfo& M : MonitorList)
      if (M.Primary) return M.Bounds;
    return MonitorList.empty() ? Rect(0, 0, FScreenW, FScreenH) : MonitorList.front().Bounds;
  }
  std::vector<TMonitorInfo> Monitors() override {
    if (MonitorList.empty()) return {{Rect(0, 0, FScreenW, FScreenH), true}};
    return MonitorList;
  }
  uint32_t DoubleClickTime() override { return DoubleClickMs; }
  uint32_t CaretBlinkTime() override { return CaretBlinkMs; }
  int32_t DeviceScale() override { return FScale; }
  std::optional<std::string> ClipboardText() override { return FClipboard; }
  void SetClipboardText(const std::string& Text) override { FClipboard.emplace(Text); }
  // Until the next SetClipboardText, reading the clipboard fails (as a transfer that broke off).
  void SetClipboardUnreadable() { FClipboard.reset(); }
  std::optional<std::string> PrimaryText() override { return FPrimary; }
  void SetPrimaryText(const std::string& Text) override { FPrimary = Text; }

 private:
  struct TWindow {
    TWindowParams Params;
    bool Visible = false;
    TCursor Cursor = crDefault;
    TBitmap Pixels;  // presented client area
  };
  // A queued step: makes at most one event when consumed.
  struct TStep {
    std::function<bool(TBackendEvent&)> Make;  // false: nothing to deliver (a dropped event)
    bool PauseMark = false;                    // a DuringPause step
  };
  // Takes the next step that delivers an event.
  bool NextStep(TBackendEvent& E);
  // The pause that began last: its start, its end, and whether script steps come during it.
  struct TPause {
    bool Waiting = false, Open = false;
    uint64_t Start = 0, End = 0;
  } FPause;
  void PushKey(TBackendEventType T, uint16_t Key, TShiftState Shift, char Ch);
  bool ToWindow(TPoint ScreenPos, TBackendEvent& E) const;
  TPoint OriginOf(const TWindow& W) const;

  int32_t FScreenW, FScreenH, FScale;
  std::map<TWindowId, TWindow> FWindows;
  std::vector<TWindowId> FZOrder;  // bottom first
  TWindowId FNextId = 1;
  TWindowId FFocus = 0;
  std::deque<TStep> FQueue;
  uint64_t FClock = 1000000;
  uint8_t FButtons = 0;            // held mouse buttons
  std::vector<uint32_t> FBeeps;
  std::vector<TSleepRecord> FSleeps;
  std::optional<std::string> FClipboard = std::string();
  std::string FPrimary;
};

}  // namespace zc
