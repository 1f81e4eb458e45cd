// How controls describe themselves to assistive technology (a screen reader), and the one point
// through which they report changes to a bridge that speaks to it.
//
// A control says what it is (role), what it is called, what it holds and what can be done with it
// (actions), in the framework's own terms; the bridge (platform/accessibility) turns that into the
// desktop's protocol. With no bridge loaded, GAccessibility is null and every report is one test
// of a pointer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zc {

class TControl;

enum class TAccessibleRole : uint8_t {
  arNone,      // not exposed (decoration); its children are
  arFrame,     // a top-level window
  arAlert,     // a message box
  arDialog,
  arPushButton,
  arLabel,
  arEntry,     // a one-line edit
  arText,      // a multi-line edit
  arPopupMenu,
  arMenuItem,
  arPanel,
};

// An element of a control that has no control of its own (a menu's items).
struct TAccessibleItem {
  std::string Name;
  bool Enabled = true;
  bool Selected = false;  // the item the keyboard is on
};

struct TAccessibleInfo {
  TAccessibleRole Role = TAccessibleRole::arNone;
  std::string Name;          // Windows-1252, as every text of the framework
  std::string Description;
  bool Live = false;         // its changes are announced as they happen (a result display)
  bool Default = false;      // the button Enter presses
  bool Modal = false;
  std::vector<std::string> Actions;  // names of what DoAccessibleAction does, "click" first
  bool HasValue = false;     // a number behind the text
  double Value = 0, MinValue = 0, MaxValue = 0;
  std::vector<TAccessibleItem> Items;
};

// What a program (or a form) says about a control over what its class would say.
struct TAccessibleOverrides {
  std::string Name;
  std::string Description;
  TAccessibleRole Role = TAccessibleRole::arNone;  // None: the class's own
  bool Live = false;
};

// Reports of the framework to the accessibility bridge. All calls on the GUI thread.
class IAccessibilityEvents {
 public:
  virtual ~IAccessibilityEvents() = default;
  // C is being freed: forget it.
  virtual void ControlDestroyed(TControl* C) = 0;
  // C took the keyboard focus.
  virtual void FocusChanged(TControl* C) = 0;
  // Removed was replaced by Inserted at byte Pos of C's text.
  virtual void TextChanged(TControl* C, int32_t Pos, const std::string& Removed, const std::string& Inserted) = 0;
  virtual void CaretMoved(TControl* C, int32_t Pos) = 0;
  // Name, caption or item list changed (a label's caption, a button's text).
  virtual void NameChanged(TControl* C) = 0;
  // Enabled, visible, read-only or the selected item changed.
  virtual void StateChanged(TControl* C) = 0;
  // A top-level window was shown or hidden, activated or deactivated.
  virtual void WindowShown(TControl* Form, bool Shown) = 0;
  virtual void WindowActivated(TControl* Form, bool Active) = 0;
};

// A caption as read aloud: "&Undo" is "Undo", "&&" one "&".
std::string WithoutAccelerators(const std::string& S);

// The bridge in charge, null when none is loaded.
extern IAccessibilityEvents* GAccessibility;

}  // namespace zc
