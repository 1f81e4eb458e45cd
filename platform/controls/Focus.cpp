// Focus, tab order and the key virtuals of windowed controls.
#include "platform/controls/Controls.h"

#include <algorithm>
#include <vector>

namespace zc {

// The walk up the parents stops below the top-level window, so that window must be enabled but its
// own visibility is not tested.
bool TWinControl::CanFocus() const {
  TWinControl* T = TopLevel();
  if (!T || !T->Enabled()) return false;
  for (const TControl* C = this; C && C != T; C = C->Parent())
    if (!C->Visible() || !C->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const {
  TWinControl* T = TopLevel();
  if (!T || !T->IsActiveWindow()) return false;
  // The top-level window itself counts as focused only while none of its children holds the focus.
  if (T == this) return T->FocusedChild() == nullptr;
  return T->FocusedChild() == this;
}

void TWinControl::SetFocus() {
  TWinControl* T = TopLevel();
  if (!T || !CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  T->FocusChild(this);
}

void TWinControl::FocusChild(TWinControl*) {}

// Returns -1 without a parent, or when the parent's tab list does not hold this control.
int32_t TWinControl::TabOrder() const {
  if (!FParent) return -1;
  auto& L = FParent->FTabList;
  auto It = std::find(L.begin(), L.end(), this);
  return It == L.end() ? -1 : int32_t(It - L.begin());
}

void TWinControl::SetTabOrder(int32_t V) {
  if (!FParent) return;
  auto& L = FParent->FTabList;
  auto It = std::find(L.begin(), L.end(), this);
  if (It == L.end()) return;
  L.erase(It);
  // Clamped after the erase, so the largest index is the end of the shortened list: among four
  // siblings, 10 becomes 3, the last place.
  V = std::clamp<int32_t>(V, 0, int32_t(L.size()));
  L.insert(L.begin() + V, this);
}

// Appends depth first: each control comes directly before its own descendants, and List is not
// cleared.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  for (TWinControl* W : FTabList) {
    List.push_back(W);
    W->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* Current, bool GoForward, bool CheckTabStop, bool CheckParent) const {
  std::vector<TWinControl*> L;
  GetTabOrderList(L);
  if (L.empty()) return nullptr;
  int32_t N = int32_t(L.size());
  auto It = std::find(L.begin(), L.end(), Current);
  // When Current is not in the list, the start is chosen so that the first step wraps onto the
  // first control going forward (N - 1 to 0) or onto the last going backward (0 to N - 1).
  int32_t Start = It == L.end() ? (GoForward ? N - 1 : 0) : int32_t(It - L.begin());
  int32_t I = Start;
  for (int32_t Step = 0; Step < N; ++Step) {
    I = GoForward ? (I + 1) % N : (I + N - 1) % N;
    TWinControl* C = L[size_t(I)];
    // Back at Current after a full circle: no other control qualified, so the result is null.
    if (C == Current) break;
    if ((!CheckTabStop || C->TabStop()) && (!CheckParent || C->Parent() == this) && C->CanFocus()) return C;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* Current, bool GoForward, bool CheckTabStop) {
  if (TWinControl* C = FindNextControl(Current, GoForward, CheckTabStop, false)) C->SetFocus();
}

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

// Key is a reference, so a handler's change to it is seen by the caller.
void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// Does nothing unless the focus lies within this control, so focus held elsewhere in the window
// stays where it is.
void TWinControl::RemoveFocus() {
  TWinControl* T = TopLevel();
  if (!T || T == this) return;
  TWinControl* Focus = T->FocusedChild();
  if (!Focus || !ContainsControl(Focus)) return;
  // The next control in tab order that can take the focus (none inside this one, which can't
  // now), or the form itself.
  T->FocusChild(T->FindNextControl(Focus, true, true, false));
}

}  // namespace zc
