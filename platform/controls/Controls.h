// Controls: the visual component base classes, windowed controls (regions of their form's back
// buffer with their own clip and origin), graphic controls, mouse capture, focus and timers.
#pragma once

// Macros of Xlib named like names here, for a file that included Xlib first: saved, then
// restored at the end of this header.
#pragma push_macro("KeyPress")
#undef KeyPress

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/controls/Accessible.h"
#include "platform/controls/Classes.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/Graphics.h"

namespace zc {

enum TControlStyleItem : uint8_t {
  csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption,
  csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable,
  csNoStdEvents, csDisplayDragImage, csReflector, csActionClient, csMenuEvents
};
using TControlStyle = TSet<TControlStyleItem>;

enum TControlStateItem : uint8_t {
  csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating,
  csPaintCopy, csCustomPaint, csDestroyingHandle, csDocking
};
using TControlState = TSet<TControlStateItem>;

// Border of a windowed control (an edit's sunken or flat frame). Scoped: the label pack has an
// unscoped TBorderStyle of its own.
enum class TControlBorderStyle : uint8_t { bsNone, bsSingle };

// Window styles an emulated native window is built with.
constexpr uint32_t WS_TABSTOP = 0x00010000, WS_GROUP = 0x00020000, WS_BORDER = 0x00800000,
                   WS_VISIBLE = 0x10000000, WS_CHILD = 0x40000000, WS_POPUP = 0x80000000u;
constexpr uint32_t WS_EX_CLIENTEDGE = 0x00000200;
constexpr uint32_t ES_LEFT = 0x0, ES_CENTER = 0x1, ES_RIGHT = 0x2, ES_MULTILINE = 0x4,
                   ES_AUTOVSCROLL = 0x40, ES_AUTOHSCROLL = 0x80, ES_NOHIDESEL = 0x100,
                   ES_READONLY = 0x800, ES_WANTRETURN = 0x1000;

class TWinControl;

struct TCreateParams {
  std::string Caption;
  uint32_t Style = 0;
  uint32_t ExStyle = 0;
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  TWinControl* WndParent = nullptr;
};

// ---------------------------------------------------------------------------------------------
class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // Messages. Subclasses override WndProc, handle what they want and pass the rest on.
  intptr_t Perform(uint32_t Msg, uintptr_t WParam = 0, intptr_t LParam = 0);
  virtual void WndProc(TMessage& Message);
  // What the emulated native window does with a message no handler took (nothing here; the
  // editor inserts characters on WM_CHAR and moves the caret on WM_KEYDOWN).
  virtual void DefaultHandler(TMessage& Message);

  // Bounds in the parent's client coordinates. Every change sends WM_WINDOWPOSCHANGED (0, 0).
  int32_t Left() const { return FLeft; }
  int32_t Top() const { return FTop; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  void SetLeft(int32_t V) { SetBounds(V, FTop, FWidth, FHeight); }
  void SetTop(int32_t V) { SetBounds(FLeft, V, FWidth, FHeight); }
  void SetWidth(int32_t V) { SetBounds(FLeft, FTop, V, FHeight); }
  void SetHeight(int32_t V) { SetBounds(FLeft, FTop, FWidth, V); }
  virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }

  // The client area inside the control's own outer rectangle (outer top-left = 0, 0). Whole
  // control by default; windowed controls with a border and framed forms inset it.
  virtual TRect ClientArea() const;
  int32_t ClientWidth() const { return ClientArea().Width(); }
  int32_t ClientHeight() const { return ClientArea().Height(); }
  void SetClientWidth(int32_t V);
  void SetClientHeight(int32_t V);
  TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
  // Screen position of the client area's top-left.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool V);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible itself and every parent up to a top-level window that is shown.
  bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool V);

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle V) { FControlStyle = V; }
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState V) { FControlState = V; }

  TColor Color() const { return FColor; }
  void SetColor(TColor V);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool V);
  TFont& Font() { return *FFont; }
  const TFont& Font() const { return *FFont; }
  void SetFont(const TFont& V) { FFont->Assign(V); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool V);

  // Caption and Text are one string. SetText compares, stores and sends CM_TEXTCHANGED.
  const std::string& Caption() const { return FText; }
  void SetCaption(const std::string& V) { SetText(V); }
  const std::string& Text() const { return FText; }
  virtual void SetText(const std::string& V);
  // Counts the changes of the text: a holder of a copy can tell that it is still the text
  // without comparing the two.
  uint32_t TextVersion() const { return FTextVersion; }

  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor V);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& V) { FHint = V; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool V);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool V);
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign V);
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode V);
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
  bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
  // DrawText flags adjusted for the reading order (adds DT_RTLREADING, mirrors the alignment).
  uint32_t DrawTextBiDiModeFlags(uint32_t Flags) const;
  uint32_t DrawTextBiDiModeFlagsReadingOnly() const;

  // Painting. Invalidate asks for a repaint when the loop is idle; Repaint/Refresh paint now.
  virtual void Invalidate();
  void Update();   // paint pending invalid areas of this control's form now
  void Repaint();
  void Refresh() { Repaint(); }
  // The canvas draws straight into the form's back buffer at the control's outer top-left,
  // clipped to the control and its parents (and, while painting, to the area being painted).
  // Anything drawn outside painting is marked for presenting. With no form to draw into, drawing
  // does nothing.
  TCanvas& Canvas();
  virtual void Paint();
  // Paints the part of the control inside Area (top-level client coordinates) with its canvas
  // clipped to Area. The parent calls it for each child it paints.
  virtual void PaintArea(const TRect& Area);

  bool MouseCapture() const;
  void SetMouseCapture(bool V);
  void BringToFront();
  void SendToBack();
  // Rectangle of the control's outer area in its top-level window's client coordinates.
  TRect RectInTopLevel() const;
  TWinControl* TopLevel() const;

  // Input virtuals. Public so that code may click a control directly (the calculator does).
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;

  void SetName(const std::string& V) override;

  // ---- What the control is to a screen reader (platform/controls/Accessible.h).
  // The class's description with the program's settings over it.
  void DescribeAccessible(TAccessibleInfo& Info);
  // The program's settings (a name, a role, a live region), made on first use.
  TAccessibleOverrides& Accessible();
  // Does action Action (an index into Info.Actions) of the control, or of its item Item (>= 0).
  // The bridge calls it from the loop, never inside a request. False when there is no such action.
  virtual bool DoAccessibleAction(int32_t Action, int32_t Item);
  // Sets the number behind the control (Info.HasValue); false when it has none.
  virtual bool SetAccessibleValue(double V) { (void)V; return false; }

 protected:
  // What the class is: role, name, states and actions. The default is a control not exposed.
  virtual void GetAccessibleInfo(TAccessibleInfo& Info);
  // Colour, font, Ctl3D and hint inheritance from the parent.
  virtual void ParentChanged();
  void FontChanged();
  // Marks the control as painting Area (top-level client coordinates) for one scope: its canvas
  // is clipped to Area meanwhile. Ends quietly when the control is freed inside the scope.
  class TPaintingScope {
   public:
    TPaintingScope(TControl& C, const TRect& Area);
    ~TPaintingScope();
    TPaintingScope(const TPaintingScope&) = delete;
    TPaintingScope& operator=(const TPaintingScope&) = delete;

   private:
    TObjectGuard FGuard;
  };
  // The parent links its children (FParent, FAlign) itself.
  friend class TWinControl;

  std::string FText;
  uint32_t FTextVersion = 0;  // every write of FText counts it up
  int32_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TWinControl* FParent = nullptr;
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState FControlState;
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor = clWindow;
  bool FParentColor = true;
  bool FParentFont = true;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TCursor FCursor = crDefault;
  std::string FHint;
  TAlign FAlign = alNone;
  TBiDiMode FBiDiMode = bdLeftToRight;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TCanvas> FCanvas;
  bool FSettingParentFont = false;

 private:
  bool FPainting = false;
  TRect FPaintClip;  // extra clip of the paint in progress, in top-level coordinates
  std::unique_ptr<TAccessibleOverrides> FAccessible;
};

// ---------------------------------------------------------------------------------------------
// A control drawn on its parent's area with no window of its own (labels, bevels, speed buttons).
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner);
};

// ---------------------------------------------------------------------------------------------
// A control with an emulated native window: it can hold children, take the focus and receive
// keys. It is a region of its form's back buffer, not a separate native window.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  void WndProc(TMessage& Message) override;

  // Children in z-order, first = bottom. Painting draws graphic children first, then windowed.
  int32_t ControlCount() const { return int32_t(FControls.size()); }
  TControl* Controls(int32_t Index) const { return FControls.at(size_t(Index)); }
  void InsertControl(TControl* C);
  void RemoveControl(TControl* C);
  // Topmost visible child at P (client coordinates).
  TControl* ControlAtPos(TPoint P, bool AllowDisabled, bool AllowWinControls = true) const;
  bool ContainsControl(const TControl* C) const;

  // Emulated native window. HandleNeeded creates the parent's window first; a control without a
  // parent that is not a top-level window throws EInvalidOperation. Every creation delivers
  // WM_SIZE; a size change of an existing window delivers WM_SIZE too.
  bool HandleAllocated() const { return FHandle != 0; }
  void HandleNeeded();
  uintptr_t Handle();
  // Rebuilds the window (a style change): the window is destroyed and created again.
  void RecreateWnd();
  void DestroyHandle();
  // The parameters the window is created with; subclasses add to Params.Style.
  virtual void CreateParams(TCreateParams& Params);
  // The style of the current window (0 when there is none).
  uint32_t WindowStyle() const { return FWindowStyle; }

  // Focus.
  virtual bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();
  int32_t TabOrder() const;
  void SetTabOrder(int32_t V);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool V) { FTabStop = V; }
  // All focusable descendants in tab order.
  void GetTabOrderList(std::vector<TWinControl*>& List) const;
  TWinControl* FindNextControl(TWinControl* Current, bool GoForward, bool CheckTabStop, bool CheckParent) const;
  void SelectNext(TWinControl* Current, bool GoForward, bool CheckTabStop);

  // Key virtuals: the defaults fire the events. KeyDown comes first; KeyPress follows for keys
  // that make a character; a KeyPress that sets Key to 0 stops the key from reaching the text.
  virtual void KeyDown(uint16_t& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual void KeyUp(uint16_t& Key, TShiftState Shift);
  virtual void DoEnter();  // CM_ENTER's default: fires OnEnter
  virtual void DoExit();   // CM_EXIT's default: fires OnExit

  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool V);
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool V);
  TControlBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TControlBorderStyle V);
  // The non-client border the control draws itself (sunken with Ctl3D, flat without) and its
  // width: 2, 1, or 0 without a border.
  TEdgeStyle BorderEdge() const;
  int32_t BorderWidth() const;
  TRect ClientArea() const override;
  // Draws the border (sunken 3-D or flat) into the outer rectangle; for subclasses' Paint.
  void PaintBorder();
  // Fills the background in the control's colour, runs Paint, then paints the children.
  void PaintArea(const TRect& Area) override;

  void AlignControls();
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

  // ---- Top-level window hooks, overridden by forms. ----
  virtual bool IsTopLevelWindow() const { return false; }
  // The top-level's back buffer (empty for everything else).
  virtual TSurface BackBuffer() { return {}; }
  // R in the top-level window's client coordinates.
  virtual void InvalidateArea(const TRect& R);
  virtual void MarkDrawn(const TRect& R);
  // Paint what is invalid now (top-level only).
  virtual void PaintNow() {}
  // Focus bookkeeping of the top-level window.
  virtual TWinControl* FocusedChild() const { return nullptr; }
  virtual bool IsActiveWindow() const { return false; }
  virtual void FocusChild(TWinControl* C);
  // C (or the subtree under it) is leaving the top-level window: forget focus references.
  virtual void ChildRemoved(TControl* C) { (void)C; }

  // Origin of this control's client area in the top-level client coordinates.
  TPoint ClientOriginInTopLevel() const;

 protected:
  virtual void CreateWnd();
  virtual void DestroyWnd();
  // Creates windows of the children once this one exists.
  void CreateChildHandles();
  // A control that holds the focus (or contains the one that does) and is disabled or hidden
  // passes it on to the next control in tab order, or to its form when there is none.
  void RemoveFocus();
  void ParentChanged() override;
  // Paints the children that touch Area (top-level client coordinates) in z-order, graphic
  // controls first and windowed ones over them, each with its own clip and origin.
  void PaintControls(const TRect& Area);
  // Whether a visible windowed child covers all of Area (top-level client coordinates): every
  // windowed control fills its whole rectangle, so nothing drawn under it there would be seen.
  bool ChildCovers(const TRect& Area) const;
  // Children reorder themselves in FControls (BringToFront, SendToBack).
  friend class TControl;
  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FTabList;
  // The children by their top edge, so that painting finds those an area meets without looking
  // at every child; made again when asked after a child came, went, moved or was restacked.
  struct TChildSpan {
    int32_t Top, Bottom, Left, Right;
    uint32_t Order;  // index in FControls
  };
  mutable std::vector<TChildSpan> FChildSpans;
  mutable int32_t FTallestChild = 0;
  mutable bool FChildSpansValid = false;
  // The children whose bounds meet Local (this control's client coordinates), in z-order.
  void ChildrenMeeting(const TRect& Local, std::vector<TControl*>& Out) const;
  uintptr_t FHandle = 0;
  uint32_t FWindowStyle = 0;
  int32_t FSizedW = -1, FSizedH = -1;  // client size last reported by WM_SIZE
  bool FTabStop = false;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  TControlBorderStyle FBorderStyle = TControlBorderStyle::bsNone;
  bool FAligning = false;
};

// A windowed control that paints itself on its canvas.
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}
};

// ---------------------------------------------------------------------------------------------
// Mouse capture: the control that gets every mouse message until the button is released.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* C);
// The windowed control that holds the capture (a graphic control's parent), nullptr when none.
TWinControl* GetCapture();
void ReleaseCapture();
// The control under the pointer (the one that last got CM_MOUSEENTER); the loop moves it.
TControl* GetMouseControl();
void SetMouseControl(TControl* C);

// The top-level window a control is on, nullptr when it is on none.
TWinControl* GetParentTopLevel(const TControl* C);

// Timers: WM_TIMER (WParam = Id) is sent to Target every IntervalMs, measured on the backend
// clock, by the message loop. Setting an existing Id restarts it. Freed controls lose theirs.
void SetTimer(TControl* Target, uint32_t Id, uint32_t IntervalMs);
void KillTimer(TControl* Target, uint32_t Id);
// Every timer of Target (a control being freed).
void KillTimers(TControl* Target);
// For the message loop: sends every due WM_TIMER; ms until the next one (-1 when none).
void ProcessTimers();
int32_t MsUntilNextTimer();

// A modal popup menu (the editor's context menu) at a screen point. Returns the index of the
// chosen item or -1. Disabled items are drawn grey and cannot be chosen. The forms layer installs
// the implementation; without one nothing shows and -1 comes back.
struct TPopupItem {
  std::string Caption;
  bool Enabled = true;
};
using TPopupMenuHandler = std::function<int32_t(const std::vector<TPopupItem>& Items, TPoint ScreenPos)>;
void SetPopupMenuHandler(TPopupMenuHandler H);
int32_t ShowPopupMenu(const std::vector<TPopupItem>& Items, TPoint ScreenPos);

// Clipboard text, through the backend: "" when it holds none, nullopt when it could not be read.
std::optional<std::string> ClipboardText();
void SetClipboardText(const std::string& S);
// Whether the clipboard offers text, without reading it (true when that cannot be told).
bool ClipboardHasText();
// The primary selection (the text selected last, which a middle click pastes), as the clipboard's.
std::optional<std::string> PrimaryText();
void SetPrimaryText(const std::string& S);

// Draws a dotted focus rectangle (every other pixel) just inside R, in the canvas coordinates.
void DrawFocusRect(TCanvas& Canvas, const TRect& R);

}  // namespace zc
#pragma pop_macro("KeyPress")
