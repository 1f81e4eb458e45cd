// Components, ownership, messages and the small value types every control uses.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/sysutils/SysUtils.h"

namespace zc {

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
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y)>;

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

// MessageBeep types.
constexpr uint32_t MB_OK = 0x00, MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
                   MB_ICONASTERISK = 0x40;

}  // namespace zc
