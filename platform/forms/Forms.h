// Forms, the application object with its message loop and modal loops, and the screen.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"

namespace zc {

enum class TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TPosition : uint8_t {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
  poMainFormCenter, poOwnerFormCenter
};
enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
enum TFormStateItem : uint8_t { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = TSet<TFormStateItem>;

using TModalResult = int32_t;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                       mrYes = 6, mrNo = 7, mrAll = 8;
constexpr int32_t IDOK = 1, IDCANCEL = 2;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

// A top-level window. Left/Top/Width/Height are the outer rectangle on the screen; the back
// buffer holds the client area (Width-8 x Height-27 for a framed form, the whole form for
// bsNone). A subclass builds its components in its constructor and then calls DoCreate(),
// which fires OnCreate. Forms start hidden; Show or ShowModal shows them.
class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;

  void WndProc(TMessage& Message) override;

  TFormBorderStyle BorderStyle() const { return FFormBorderStyle; }
  void SetBorderStyle(TFormBorderStyle V);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons V) { FBorderIcons = V; }
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition V) { FPosition = V; }
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool V) { FKeyPreview = V; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult V) { FModalResult = V; }
  TFormState FormState() const { return FFormState; }
  // The control that has (or gets, when the form is shown) the focus within this form.
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* C);
  bool Active() const;

  void SetText(const std::string& V) override;
  void SetVisible(bool V) override;
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  TRect ClientArea() const override;
  TPoint ClientOrigin() const override;
  bool CanFocus() const override;
  void SetFocus() override;

  void Show();
  void Hide();
  // Asks OnClose; a modal form ends its loop with mrCancel, the main form ends the application.
  void Close();
  // Disables the other forms, shows this one and runs a nested loop until ModalResult is set;
  // then hides it, enables the others again and returns the result.
  TModalResult ShowModal();
  // Fires OnCreate; subclasses call it at the end of their constructor.
  void DoCreate();

  // The window system moved the window's client area to screen point ClientX, ClientY: the
  // form's position follows without moving the window again.
  void WindowMoved(int32_t ClientX, int32_t ClientY);
  // Window of the backend (0 while the form has none).
  TWindowId WindowId() const { return FWindow; }
  const TBitmap& BackBufferBitmap() const { return FBuffer; }

  // Top-level hooks.
  bool IsTopLevelWindow() const override { return true; }
  TSurface BackBuffer() override { return FBuffer.Surface(); }
  void InvalidateArea(const TRect& R) override;
  void MarkDrawn(const TRect& R) override;
  void PaintNow() override;
  TWinControl* FocusedChild() const override { return FActiveControl; }
  bool IsActiveWindow() const override { return Active(); }
  void FocusChild(TWinControl* C) override;
  void ChildRemoved(TControl* C) override;
  // A popup (menu) form: a press on another form closes it with mrCancel.
  bool IsPopup() const { return FPopup; }
  void SetPopup(bool V) { FPopup = V; }
  // The screen rectangle (logical pixels) a borderless form opens under, and whether it may open
  // above it where there is no room below: a window system that places popups itself (Wayland)
  // places it by these rather than by the form's position. Set before the form is shown.
  void SetPopupAnchor(const TRect& ScreenRect, bool Flip);

  // Copies what was drawn but not presented yet to the screen.
  void Present();
  bool HasInvalidArea() const { return !FInvalid.empty(); }

  // Keyboard entry from the message loop (keys go to the active control, KeyPreview first).
  // DispatchKeyDown returns true when a dialog key (Tab, Enter, Escape) was used up: then no
  // character follows the key.
  bool DispatchKeyDown(uint16_t Key, TShiftState Shift);
  void DispatchKeyUp(uint16_t Key, TShiftState Shift);
  void DispatchChar(char Ch);
  // Tab, Shift+Tab, Enter (Default button), Escape (Cancel button); true when used.
  virtual bool DialogKey(uint16_t Key, TShiftState Shift);

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnPaint;
  TCloseEvent OnClose;
  // While this form runs the innermost modal loop: a mouse press on one of the program's other
  // forms, which the loop keeps disabled. The press itself goes nowhere.
  TNotifyEvent OnPressOutside;

  void Paint() override;

 protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void GetAccessibleInfo(TAccessibleInfo& Info) override;
  // Gives the focus to ActiveControl (or the first tab stop) when the form becomes active.
  void Activate();
  void Deactivate();

 private:
  friend class TApplication;
  void ResizeBuffer();
  void SendFocusChange(TWinControl* Old, TWinControl* New);
  // The control that keys go to: the active control when it can take the focus, else none.
  TWinControl* KeyTarget() const;

  TFormBorderStyle FFormBorderStyle = TFormBorderStyle::bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TPosition FPosition = poDesigned;
  bool FKeyPreview = false;
  TModalResult FModalResult = mrNone;
  TFormState FFormState;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FEnteredControl = nullptr;  // the one that last got CM_ENTER
  TWindowId FWindow = 0;
  TBitmap FBuffer;
  std::vector<TRect> FInvalid;   // to paint, client coordinates
  TRect FDrawn;                  // drawn but not presented yet
  bool FActive = false;
  bool FDisabledByModal = false;
  bool FPopup = false;
  TRect FPopupAnchor;
  bool FPopupFlip = false;
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

// The top-level form C is on, nullptr when none.
TCustomForm* GetParentForm(const TControl* C);

// ---------------------------------------------------------------------------------------------
class TApplication : public TComponent, public IBackendClient {
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  void Initialize();
  // Creates a form owned by the application; the first one becomes the main form.
  template <typename T>
  void CreateForm(T*& Reference) {
    Reference = new T(this);
    if (!FMainForm) FMainForm = Reference;
  }
  TCustomForm* MainForm() const { return FMainForm; }
  void SetMainForm(TCustomForm* F) { FMainForm = F; }

  // Shows the main form and runs the loop until it closes or Terminate is called. While it runs,
  // SIGINT and SIGTERM end it as Terminate does, every modal loop unwinding first (unless the
  // signal was ignored when they were first held, as a background job's SIGINT is); one that came
  // before, since the program held them (Signals.h), ends it before the main form shows.
  void Run();
  // The termination signal that ended the run (SIGINT, SIGTERM); 0 when none did.
  int TerminationSignal() const { return FTerminationSignal; }
  // Handles every pending message, then paints and presents; never waits.
  void ProcessMessages() override;
  // Waits for one message (or a timer), handles it; paints and presents when idle.
  void HandleMessage();
  void Terminate();
  bool Terminated() const { return FTerminated; }

  // Reports the exception being handled (call from a catch block): its message in a modal
  // box captioned with the title. EBackendStop is rethrown, never shown.
  void HandleException(TObject* Sender);
  void ShowException(const std::string& Message);
  // A modal message box with an OK button (Enter, Space and Escape close it). Returns IDOK.
  int32_t MessageBox(const std::string& Text, const std::string& Caption, uint32_t Flags = 0);

  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& V) { FTitle = V; }
  // The form that gets keyboard input: the innermost modal form while one is open.
  TCustomForm* ActiveForm() const;
  int32_t ModalLevel() const { return int32_t(FModalStack.size()); }
  // Runs Fn inside the loop's protection: exceptions go to HandleException.
  void Protect(const std::function<void()>& Fn);

  // Runs each time the loop has handled what was queued and painted, before it waits.
  TNotifyEvent OnIdle;
  // Called with the exception's message before it is shown; tests may record it.
  std::function<void(TObject* Sender, const std::string& Message)> OnException;

  // Frees every form and puts the application back to its starting state (tests).
  void Reset() override;
  // What the loop does when the queue is empty: frees released forms, paints what is invalid.
  void Idle();
  // Waits up to Ms with what was drawn on screen, answering meanwhile what needs no input
  // (exposures, the window system, timers, painting). The user's next input (a key, a button
  // press, a close request) ends the wait at once; that input and whatever came before it (moves,
  // releases) are kept, in order, for the loop to handle after the caller. True when input or a
  // termination ended the wait.
  bool WaitUnlessInput(uint32_t Ms);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TCustomForm;
  // One backend event: dispatched inside the loop's protection, then what it drew presented.
  void HandleEvent(const TBackendEvent& E);
  void DispatchEvent(const TBackendEvent& E);
  void DispatchMouse(TCustomForm* F, const TBackendEvent& E);
  // Terminates when a termination signal has arrived since the last look.
  void CheckTerminationSignal();
  void PushModal(TCustomForm* F);
  void PopModal(TCustomForm* F);
  void SetActiveForm(TCustomForm* F);
  void FormDestroyed(TCustomForm* F);
  // Frees F when the loop is idle again (a form closed with caFree).
  void Release(TCustomForm* F);
  TCustomForm* FMainForm = nullptr;
  TCustomForm* FActiveForm = nullptr;
  std::vector<TCustomForm*> FModalStack;
  bool FTerminated = false;
  int FTerminationSignal = 0;
  std::string FTitle;
  // Double-click tracking.
  uint64_t FLastClickTime = 0;
  TPoint FLastClickPos;
  uint8_t FLastClickButton = 255;
  std::unique_ptr<TObjectGuard> FLastClickGuard;
  // The control the left button was pressed on, until the release.
  std::unique_ptr<TObjectGuard> FPressGuard;
  // Sends WM_CANCELMODE to the control pressed and forgets it (a modal loop starts meanwhile).
  void CancelPress();
  // The last key-down made a control character: text input for that key is not typed.
  bool FKeyMadeControlChar = false;
  // The last key-down was the keypad's decimal key: its character is the decimal separator.
  bool FKeypadDecimal = false;
  std::vector<std::unique_ptr<TObjectGuard>> FToRelease;
  // Input that came during WaitUnlessInput: handled before the backend's next event.
  std::deque<TBackendEvent> FDeferred;
  bool NextEvent(TBackendEvent& E);
  // Paints what is invalid in every form.
  void PaintForms();
};

// ---------------------------------------------------------------------------------------------
// One monitor of the desktop, in logical pixels.
struct TMonitor {
  int32_t MonitorNum = 0;  // index in Screen->Monitors; the primary monitor is 0
  TRect BoundsRect;
  bool Primary = false;
};

class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent* AOwner) : TComponent(AOwner) {}
  // The primary monitor's size (the screen the forms are placed on).
  int32_t Width() const;
  int32_t Height() const;
  // The monitors as the backend sees them now, the primary one first.
  int32_t MonitorCount() const;
  TMonitor Monitors(int32_t Index) const;
  // The monitor that holds most of R; for R on none of them, the nearest one.
  TMonitor MonitorFromRect(const TRect& R) const;
  // Width and Height are logical (96-dpi) pixels; the screen has DeviceScale device pixels for
  // each, so PixelsPerInch is 96 times that.
  int32_t PixelsPerInch() const;
  int32_t DeviceScale() const;
  int32_t FormCount() const;
  TCustomForm* Forms(int32_t Index) const;
  TCustomForm* ActiveForm() const;
  TWinControl* ActiveControl() const;
};

extern TApplication* Application;
extern TScreen* Screen;

// Rings the bell (counted by the headless backend).
void MessageBeep(uint32_t Type);
// Presents what was drawn, then blocks the thread for Ms (recorded, not waited, when headless).
void Sleep(uint32_t Ms);
// Presents what was drawn, then waits up to Ms unless the user's input comes first
// (TApplication::WaitUnlessInput): the program goes on answering meanwhile. True when input came.
bool SleepUnlessInput(uint32_t Ms);

}  // namespace zc
