// What the framework's controls are to a screen reader: the base rules and those of the labels,
// buttons and edits.
#include "platform/controls/Accessible.h"

#include "platform/controls/Buttons.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Edits.h"
#include "platform/controls/StdCtrls.h"

namespace zc {

IAccessibilityEvents* GAccessibility = nullptr;

std::string WithoutAccelerators(const std::string& S) {
  std::string R;
  R.reserve(S.size());
  for (size_t I = 0; I < S.size(); ++I) {
    // Skips the marker and copies the next character without testing it, which is how "&&" leaves
    // one "&". "A&&&B" becomes "A&B", and a lone "&" at the end is dropped.
    if (S[I] == '&' && I + 1 < S.size()) ++I;
    else if (S[I] == '&') continue;
    R += S[I];
  }
  return R;
}

// The class describes itself first and the overrides go on top. An empty text or arNone counts as
// not set, so an override can't blank a name, and Live can be switched on here but not off.
void TControl::DescribeAccessible(TAccessibleInfo& Info) {
  GetAccessibleInfo(Info);
  if (!FAccessible) return;
  if (FAccessible->Role != TAccessibleRole::arNone) Info.Role = FAccessible->Role;
  if (!FAccessible->Name.empty()) Info.Name = FAccessible->Name;
  if (!FAccessible->Description.empty()) Info.Description = FAccessible->Description;
  Info.Live = Info.Live || FAccessible->Live;
}

// Made at the first call, so a control nobody customises carries just a null pointer. The control
// keeps ownership of the result.
TAccessibleOverrides& TControl::Accessible() {
  if (!FAccessible) FAccessible = std::make_unique<TAccessibleOverrides>();
  return *FAccessible;
}

void TControl::GetAccessibleInfo(TAccessibleInfo& Info) { (void)Info; }

bool TControl::DoAccessibleAction(int32_t Action, int32_t Item) {
  TAccessibleInfo Info;
  DescribeAccessible(Info);
  // Every listed action of the control itself means a click; the description is built only to
  // check the index. A class that lists no actions therefore refuses them all.
  if (Item >= 0 || Action < 0 || size_t(Action) >= Info.Actions.size() || !Enabled()) return false;
  Click();
  return true;
}

void TCustomLabel::GetAccessibleInfo(TAccessibleInfo& Info) {
  Info.Role = TAccessibleRole::arLabel;
  Info.Name = FShowAccelChar ? WithoutAccelerators(Caption()) : Caption();
}

void TButton::GetAccessibleInfo(TAccessibleInfo& Info) {
  Info.Role = TAccessibleRole::arPushButton;
  Info.Name = WithoutAccelerators(Caption());
  Info.Default = FDefault;
  Info.Actions = {"click"};
}

void TSpeedButton::GetAccessibleInfo(TAccessibleInfo& Info) {
  Info.Role = TAccessibleRole::arPushButton;
  // A button with only a glyph has no caption to read, so its hint names it.
  Info.Name = WithoutAccelerators(Caption().empty() ? Hint() : Caption());
  Info.Actions = {"click"};
}

void TCustomEdit::GetAccessibleInfo(TAccessibleInfo& Info) {
  Info.Role = FMultiLine ? TAccessibleRole::arText : TAccessibleRole::arEntry;
  Info.Actions = {"menu"};
}

bool TCustomEdit::DoAccessibleAction(int32_t Action, int32_t Item) {
  // Action 0 is the "menu" entry listed above; the inherited method would click instead.
  if (Action != 0 || Item >= 0 || !Showing()) return false;
  // The context menu where the keyboard would open it.
  const TRect C = CaretRect();
  ShowContextMenu({C.Left, C.Bottom});
  return true;
}

}  // namespace zc
