// The boundary between the program and the accessibility bridge module (zc_a11y.so), which
// speaks AT-SPI on the desktop's accessibility bus and is loaded only when a client asks for it.
//
// Only plain data crosses it: the module has its own copy of the C++ runtime, so no exception,
// std::string or allocation passes from one side to the other. Texts are UTF-8, valid until the
// next call to the same side. Every call on both interfaces is made on the GUI thread, except
// IA11yHost::Wake.
//
// Nodes are numbered: 0 is the application, every other number a control or an item of one
// (a menu's), given by the host and never reused while the program runs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zc {

constexpr uint32_t kA11yApp = 0;
constexpr uint32_t kA11yNoNode = 0xFFFFFFFFu;

// States of a node (bits of TA11yNode::States).
enum : uint32_t {
  kA11yEnabled = 1u << 0,
  kA11yFocusable = 1u << 1,
  kA11yFocused = 1u << 2,
  kA11yVisible = 1u << 3,
  kA11yShowing = 1u << 4,
  kA11yEditable = 1u << 5,
  kA11yReadOnly = 1u << 6,
  kA11yMultiLine = 1u << 7,
  kA11yActive = 1u << 8,     // a window that has the keyboard
  kA11yModal = 1u << 9,
  kA11ySelectable = 1u << 10,
  kA11ySelected = 1u << 11,
  kA11yDefault = 1u << 12,
};

// What a node offers beyond the basic description (bits of TA11yNode::Interfaces).
enum : uint32_t {
  kA11yHasText = 1u << 0,
  kA11yHasEditableText = 1u << 1,
  kA11yHasAction = 1u << 2,
  kA11yHasValue = 1u << 3,
  kA11yHasComponent = 1u << 4,
};

struct TA11yNode {
  uint8_t Role = 0;  // a TAccessibleRole, or kA11yRoleApplication for node 0
  uint32_t States = 0;
  uint32_t Interfaces = 0;
  uint32_t Parent = kA11yNoNode;
  int32_t IndexInParent = -1;
  int32_t ChildCount = 0;
  const char* Name = "";
  const char* Description = "";
  bool Live = false;
  int32_t X = 0, Y = 0, Width = 0, Height = 0;  // screen, device pixels
  // A frame's client area on the screen, device pixels: the origin of the window the window
  // system shows (its frame, where there is one, is the window manager's or compositor's).
  int32_t ClientX = 0, ClientY = 0;
  int32_t ActionCount = 0;
  double Value = 0, MinValue = 0, MaxValue = 0;
  // Text interface (characters, not bytes).
  const char* Text = "";
  int32_t Caret = 0, SelStart = 0, SelEnd = 0;
};
constexpr uint8_t kA11yRoleApplication = 0xFF;

// Changes to a node's text, named as the requests that make them.
enum class TA11yEdit : uint8_t { SetText, Insert, Delete, SetCaret, SetSelection, Copy, Cut, Paste };

class IA11yHost {
 public:
  // Fills N; false when the node no longer exists.
  virtual bool Describe(uint32_t Id, TA11yNode& N) = 0;
  virtual uint32_t ChildAt(uint32_t Id, int32_t Index) = 0;
  virtual const char* ActionName(uint32_t Id, int32_t Index) = 0;
  // Runs the action soon, from the loop (it may open a modal window): true when it exists.
  virtual bool DoAction(uint32_t Id, int32_t Index) = 0;
  // A change of the text: Insert puts Text at A, Delete removes [A, B), SetCaret moves to A,
  // SetSelection selects [A, B), Copy and Cut take [A, B), Paste pastes at A.
  virtual bool EditText(uint32_t Id, TA11yEdit Edit, int32_t A, int32_t B, const char* Text) = 0;
  virtual bool SetValue(uint32_t Id, double V) = 0;
  virtual bool GrabFocus(uint32_t Id) = 0;
  // The deepest node under screen point X, Y inside Id, or kA11yNoNode.
  virtual uint32_t NodeAt(uint32_t Id, int32_t X, int32_t Y) = 0;
  // From the bridge's own thread: requests are waiting; call IA11yBridge::Pump on the GUI thread.
  virtual void Wake() = 0;

 protected:
  ~IA11yHost() = default;
};

// Events the host reports.
enum class TA11yEventKind : uint8_t {
  Focus,         // the node took the keyboard focus
  StateChanged,  // its states changed
  NameChanged,
  TextInserted,  // Detail1 position, Detail2 length, Text the characters
  TextRemoved,
  CaretMoved,    // Detail1 position
  ChildrenChanged,
  WindowShown,
  WindowHidden,
  WindowActivated,
  WindowDeactivated,
};

struct TA11yEvent {
  TA11yEventKind Kind;
  uint32_t Id;
  int32_t Detail1 = 0, Detail2 = 0;
  const char* Text = "";
};

class IA11yBridge {
 public:
  virtual ~IA11yBridge() = default;
  // Answers the requests that came in; never waits.
  virtual void Pump() = 0;
  virtual void Emit(const TA11yEvent& E) = 0;
};

extern "C" {
// Connects to the accessibility bus at Address and registers the application Name with its
// registry; nullptr with a one-line reason in Error on failure. Freed by deleting it.
using TCreateA11yBridge = IA11yBridge* (*)(IA11yHost* Host, const char* Address, const char* Name, char* Error,
                                           size_t ErrorSize);
IA11yBridge* ZcCreateA11yBridge(IA11yHost* Host, const char* Address, const char* Name, char* Error,
                                size_t ErrorSize);
}

constexpr const char* kCreateA11yBridgeSymbol = "ZcCreateA11yBridge";

}  // namespace zc
