// Components, ownership, messages and the small value types every control uses.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/sysutils/SysUtils.h"

// ---------------------------------------------------------------------------------------------
// A set of up to 32 enumeration values, the framework's "set of" type.
template <typename E>
struct TSet {
  uint32_t Bits = 0;
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> L) {
    for (E V : L) Bits |= 1u << unsigned(V);
  }
  // The set whose bit mask is B (as carried in a message parameter).
  static constexpr TSet FromBits(uint32_t B) {
    TSet R;
    R.Bits = B;
    return R;
  }
  constexpr bool Contains(E V) const { return Bits & (1u << unsigned(V)); }
  constexpr TSet& Include(E V) { Bits |= 1u << unsigned(V); return *this; }
  constexpr TSet& Exclude(E V) { Bits &= ~(1u << unsigned(V)); return *this; }
  constexpr bool Empty() const { return Bits == 0; }
  constexpr TSet operator+(TSet O) const { return FromBits(Bits | O.Bits); }
  constexpr TSet operator-(TSet O) const { return FromBits(Bits & ~O.Bits); }
  constexpr TSet operator*(TSet O) const { return FromBits(Bits & O.Bits); }
  friend constexpr bool operator==(TSet, TSet) = default;
};

// ---------------------------------------------------------------------------------------------
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Raised by framework operations that are not allowed in the current state.
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

enum TComponentStateItem : uint8_t { csLoading, csReading, csWriting, csDestroying, csDesigning };
using TComponentState = TSet<TComponentStateItem>;

enum TOperation : uint8_t { opInsert, opRemove };

class TObjectGuard;

// A component belongs to its owner: the owner frees everything it owns when it is freed, last
// created first. A component freed early removes itself from its owner's list (and tells the
// owner through Notification, so references it keeps can be cleared).
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  int32_t ComponentCount() const { return int32_t(FComponents.size()); }
  TComponent* Components(int32_t Index) const { return FComponents.at(size_t(Index)); }
  // Finds an owned component by name (case-insensitive); nullptr when there is none.
  TComponent* FindComponent(const std::string& AName) const;

  const std::string& Name() const { return FName; }
  virtual void SetName(const std::string& V);
  intptr_t Tag() const { return FTag; }
  void SetTag(intptr_t V) { FTag = V; }
  TComponentState ComponentState() const { return FComponentState; }
  // Tests and loaders switch csLoading/csDesigning on and off with these.
  void SetComponentStateFlag(TComponentStateItem Item, bool On);

  void InsertComponent(TComponent* C);
  void RemoveComponent(TComponent* C);
  // Frees every owned component, last first. Destructors of classes whose parts the owned
  // components still use (windowed controls, forms) call it first thing.
  void DestroyComponents();

 protected:
  // Called on the owner (and on components that asked with FreeNotification) when AComponent
  // is inserted or is being freed.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

 public:
  // Asks to be told (Notification opRemove) when AComponent is freed, although not its owner.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

 protected:
  TComponentState FComponentState;

 private:
  friend class TObjectGuard;
  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  std::vector<TObjectGuard*> FGuards;
  std::string FName;
  intptr_t FTag = 0;
};

// Watches a component across a callback that may free it (FLTK's widget tracker):
//   TObjectGuard G(this); OnClick(this); if (!G.Alive()) return;
class TObjectGuard {
 public:
  explicit TObjectGuard(TComponent* C);
  ~TObjectGuard();
  TObjectGuard(const TObjectGuard&) = delete;
  TObjectGuard& operator=(const TObjectGuard&) = delete;
  bool Alive() const { return FComponent != nullptr; }
  TComponent* Get() const { return FComponent; }

 private:
  friend class TComponent;
  TComponent* FComponent;
};

// ---------------------------------------------------------------------------------------------
// Messages. Perform dispatches synchronously through the control's virtual WndProc.
struct TMessage {
  uint32_t Msg = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};

constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_SIZE = 0x0005;             // window created or resized; LParam = MakeLong(ClientW, ClientH)
constexpr uint32_t WM_SETFOCUS = 0x0007;         // the window got the keyboard focus
constexpr uint32_t WM_KILLFOCUS = 0x0008;        // the window lost the keyboard focus
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_WINDOWPOSCHANGED = 0x0047; // sent by SetBounds with 0, 0 after every change
constexpr uint32_t WM_GETDLGCODE = 0x0087;       // which navigation keys the control wants itself
constexpr uint32_t WM_KEYDOWN = 0x0100;          // WParam = virtual key, LParam = TShiftState bits
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;             // WParam = the 8-bit character
constexpr uint32_t WM_TIMER = 0x0113;            // WParam = timer id (see SetTimer)
constexpr uint32_t WM_MOUSEMOVE = 0x0200;        // WParam = TShiftState bits, LParam = MakeLong(X, Y)
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t WM_CANCELMODE = 0x001F;       // drop capture and pressed states

constexpr uint32_t EM_GETSEL = 0x00B0;
constexpr uint32_t EM_SETSEL = 0x00B1;
constexpr uint32_t EM_GETRECT = 0x00B2;          // LParam = TRect* to fill
constexpr uint32_t EM_SETRECT = 0x00B3;
constexpr uint32_t EM_SETRECTNP = 0x00B4;        // LParam = const TRect*: the text area, no redraw

constexpr uint32_t CM_BASE = 0xB000;
constexpr uint32_t CM_ENABLEDCHANGED = 0xB003;
constexpr uint32_t CM_COLORCHANGED = 0xB004;
constexpr uint32_t CM_FONTCHANGED = 0xB005;
constexpr uint32_t CM_CTL3DCHANGED = 0xB007;
constexpr uint32_t CM_PARENTCTL3DCHANGED = 0xB008;
constexpr uint32_t CM_PARENTCOLORCHANGED = 0xB009;
constexpr uint32_t CM_PARENTFONTCHANGED = 0xB00A;
constexpr uint32_t CM_SHOWHINTCHANGED = 0xB00E;
constexpr uint32_t CM_VISIBLECHANGED = 0xB011;
constexpr uint32_t CM_TEXTCHANGED = 0xB012;      // Caption/Text changed through SetText
constexpr uint32_t CM_MOUSEENTER = 0xB013;       // pointer moved onto the control (LParam 0) or a child (LParam = child)
constexpr uint32_t CM_MOUSELEAVE = 0xB014;
constexpr uint32_t CM_BORDERCHANGED = 0xB01C;
constexpr uint32_t CM_ENTER = 0xB01A;            // focus entered the control (default fires OnEnter)
constexpr uint32_t CM_EXIT = 0xB01B;             // focus left the control (default fires OnExit)
constexpr uint32_t CM_DIALOGKEY = 0xB019;        // to the form: Tab, Enter, Escape the control did not want
constexpr uint32_t CM_SETMODALRESULT = 0xB0F0;   // to the top-level window: WParam = modal result

// WM_GETDLGCODE results.
constexpr intptr_t DLGC_WANTARROWS = 0x0001;
constexpr intptr_t DLGC_WANTTAB = 0x0002;
constexpr intptr_t DLGC_WANTALLKEYS = 0x0004;     // Enter and Escape too
constexpr intptr_t DLGC_WANTCHARS = 0x0080;

constexpr intptr_t MakeLong(int32_t Lo, int32_t Hi) {
  return intptr_t(uint32_t(uint16_t(Lo)) | (uint32_t(uint16_t(Hi)) << 16));
}
constexpr int32_t LoWordSigned(intptr_t L) { return int16_t(uint16_t(L)); }
constexpr int32_t HiWordSigned(intptr_t L) { return int16_t(uint16_t(uint32_t(L) >> 16)); }

// ---------------------------------------------------------------------------------------------
// Keyboard and mouse.
enum TShiftStateItem : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y)>;

// Virtual-key codes.
constexpr uint16_t VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04, VK_BACK = 0x08, VK_TAB = 0x09,
                   VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13,
                   VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22,
                   VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
                   VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_NUMPAD0 = 0x60, VK_NUMPAD9 = 0x69,
                   VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D,
                   VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F2 = 0x71, VK_F3 = 0x72,
                   VK_F4 = 0x73, VK_F5 = 0x74, VK_F6 = 0x75, VK_F7 = 0x76, VK_F8 = 0x77, VK_F9 = 0x78,
                   VK_F10 = 0x79, VK_F11 = 0x7A, VK_F12 = 0x7B;
// Keys of the main block named by their US-layout sign.
constexpr uint16_t VK_OEM_MINUS = 0xBD, VK_OEM_4 = 0xDB /* [ */, VK_OEM_5 = 0xDC /* \ */,
                   VK_OEM_6 = 0xDD /* ] */;

// The control character a key-down makes by itself: Enter 13 (with Ctrl 10), Escape 27,
// Backspace 8 (with Ctrl 127), Tab 9, and with Ctrl: a letter 1-26, [ 27, \ 28, ] 29, 6 30, - 31,
// 2 0. Nothing for keys whose character comes as text input, for Alt combinations and for keys
// that make none.
std::optional<char> KeyToControlChar(uint16_t Key, TShiftState Shift);

// Upper case for 'a'..'z' only.
char UpCase(char C);

// ---------------------------------------------------------------------------------------------
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };
enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TBiDiMode : uint8_t { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };

using TCursor = int16_t;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
                  crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16,
                  crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21,
                  crSizeAll = -22;

// MessageBeep types.
constexpr uint32_t MB_OK = 0x00, MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
                   MB_ICONASTERISK = 0x40;
