// The host: nodes for the forms and controls, their descriptions, the requests of the bridge, and
// the framework's reports turned into events; and the start of it all after the first frame.
#include "platform/accessibility/Accessibility.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/accessibility/A11yStatus.h"
#include "platform/backend/CharSets.h"
#include "platform/backend/select/ModulePath.h"
#include "platform/controls/Edits.h"
#include "platform/forms/Forms.h"

namespace zc {

namespace {

// Presents the program's forms and controls to the bridge as a tree of numbered nodes, and reports
// their changes as events. NodeOf hands out the numbers, and FIds and FControls map both ways
// until ControlDestroyed. Describe computes a node afresh on request, while FStates keeps the
// states last reported, so that ReportStates can send just the differences. Requested actions wait
// in FPending until Serve has pumped the bridge. StartAccessibilityWhenAsked creates the host on
// an idle call and puts Serve in that handler's place; StopAccessibility undoes both.
constexpr uint32_t kItemBits = 8;  // a node is (control number << 8) | (item + 1)

uint32_t ControlPart(uint32_t Id) { return Id >> kItemBits; }
// Gives -1 for the control itself: id 0x503 is item 2 of control 5, and 0x500 is control 5.
int32_t ItemPart(uint32_t Id) { return int32_t(Id & ((1u << kItemBits) - 1)) - 1; }

// Asks the control anew each time and caches nothing, so an answer reflects the control as it is
// at that moment.
TAccessibleInfo InfoOf(TControl* C) {
  TAccessibleInfo I;
  C->DescribeAccessible(I);
  return I;
}

// C or a window it is on is being freed: its description is no longer to be trusted.
bool Going(const TControl* C) {
  // Checks the parents too, because a child can still look intact while its window is being torn
  // down. A null C gives false.
  for (; C; C = C->Parent())
    if (C->ComponentState().Contains(csDestroying)) return true;
  return false;
}

bool IsTextRole(TAccessibleRole R) { return R == TAccessibleRole::arEntry || R == TAccessibleRole::arText; }

// Outer rectangle of C on the screen, in logical pixels.
TRect ScreenRect(TControl* C) {
  if (auto* F = dynamic_cast<TCustomForm*>(C)) {
    // ClientOrigin is where the client area begins, so its offset within the form is taken off
    // again. With the origin at (110, 130) and the area at (5, 25), the form's corner is (105,
    // 105).
    const TPoint O = F->ClientOrigin();
    const TRect A = F->ClientArea();
    return Bounds(O.X - A.Left, O.Y - A.Top, F->Width(), F->Height());
  }
  TCustomForm* F = GetParentForm(C);
  // A control on no form has no place on the screen and gets an empty rectangle.
  if (!F) return {};
  const TPoint O = F->ClientOrigin();
  TRect R = C->RectInTopLevel();
  OffsetRect(R, O.X, O.Y);
  return R;
}

}  // namespace

TAccessibilityHost::TAccessibilityHost(std::string AppName) : FAppName(std::move(AppName)) { GAccessibility = this; }

// Clears the global pointer first, so nobody reaches the host through it while the bridge shuts
// down, and leaves it alone if another host has taken it over. The bridge holds a pointer to this
// host and so goes while the members still exist.
TAccessibilityHost::~TAccessibilityHost() {
  if (GAccessibility == this) GAccessibility = nullptr;
  FBridge.reset();
}

// Gives C a number at the first request and the same one until C is destroyed. Control 5 itself
// (Item -1) is 5 << 8 = 1280, and its item 2 is 1283. The low byte has room for item indexes up to
// 254. FNext just counts up, so a freed control's number does not pass to a new one.
uint32_t TAccessibilityHost::NodeOf(TControl* C, int32_t Item) {
  if (!C) return kA11yNoNode;
  auto It = FIds.find(C);
  uint32_t N;
  if (It != FIds.end()) {
    N = It->second;
  } else {
    N = FNext++;
    FIds.emplace(C, N);
    FControls.emplace(N, C);
  }
  return (N << kItemBits) | uint32_t(Item + 1);
}

// Bridge requests may name a control that is already gone; ControlDestroyed has erased its number
// by then, and the result is nullptr.
TControl* TAccessibilityHost::ControlOf(uint32_t Id) const {
  auto It = FControls.find(ControlPart(Id));
  return It == FControls.end() ? nullptr : It->second;
}

// Lists the visible children in control order. A child with role arNone is left out and its own
// children take its place, so two buttons on such a panel appear directly under the form. ParentOf
// skips the same controls; the two must agree, or Describe would not find a node among its
// siblings.
void TAccessibilityHost::AddChildren(TControl* C, std::vector<uint32_t>& Out) {
  auto* W = dynamic_cast<TWinControl*>(C);
  if (!W) return;
  for (int32_t I = 0; I < W->ControlCount(); ++I) {
    TControl* Child = W->Controls(I);
    if (!Child->Visible()) continue;
    if (InfoOf(Child).Role == TAccessibleRole::arNone) AddChildren(Child, Out);
    else Out.push_back(NodeOf(Child));
  }
}

std::vector<uint32_t> TAccessibilityHost::Children(uint32_t Id) {
  std::vector<uint32_t> Out;
  if (Id == kA11yApp) {
    for (int32_t I = 0; Screen && I < Screen->FormCount(); ++I)
      if (TCustomForm* F = Screen->Forms(I); F->Visible()) Out.push_back(NodeOf(F));
    return Out;
  }
  TControl* C = ControlOf(Id);
  // Items are leaves, so a node with an item part has no children.
  if (!C || ItemPart(Id) >= 0) return Out;
  const TAccessibleInfo Info = InfoOf(C);
  // Items come before child controls, which makes an item's index among the children the same as
  // its item number.
  for (size_t I = 0; I < Info.Items.size(); ++I) Out.push_back(NodeOf(C, int32_t(I)));
  AddChildren(C, Out);
  return Out;
}

uint32_t TAccessibilityHost::ParentOf(uint32_t Id) {
  if (Id == kA11yApp) return kA11yNoNode;
  TControl* C = ControlOf(Id);
  if (!C) return kA11yNoNode;
  // An item's parent is the control that lists it.
  if (ItemPart(Id) >= 0) return NodeOf(C);
  for (TWinControl* P = C->Parent(); P; P = P->Parent())
    if (InfoOf(P).Role != TAccessibleRole::arNone) return NodeOf(P);
  // No ancestor with a role is left, as for a form, so the application is the parent.
  return kA11yApp;
}

// Info must be C's current description and Item, if not negative, within its items; Describe
// checks that before calling.
uint32_t TAccessibilityHost::StatesOf(TControl* C, const TAccessibleInfo& Info, int32_t Item) {
  uint32_t S = 0;
  if (Item >= 0) {
    const TAccessibleItem& I = Info.Items[size_t(Item)];
    // An item has no visibility of its own and shows whenever its control does.
    S |= kA11ySelectable | kA11yVisible | (C->Showing() ? uint32_t(kA11yShowing) : 0u);
    if (I.Enabled) S |= kA11yEnabled;
    if (I.Selected) S |= kA11ySelected;
    return S;
  }
  if (C->Enabled()) S |= kA11yEnabled;
  if (C->Visible()) S |= kA11yVisible;
  if (C->Showing()) S |= kA11yShowing;
  if (Info.Modal) S |= kA11yModal;
  if (Info.Default) S |= kA11yDefault;
  if (auto* F = dynamic_cast<TCustomForm*>(C)) {
    if (F->Active()) S |= kA11yActive;
    // An active form holds the focus itself as long as no control on it does.
    if (F->Active() && !F->ActiveControl()) S |= kA11yFocused;
  } else if (auto* W = dynamic_cast<TWinControl*>(C)) {
    if (W->TabStop() || W->CanFocus()) S |= kA11yFocusable;
    TCustomForm* F = GetParentForm(W);
    // A control can stay its form's focused one while another window is active; the state is given
    // only in the active form.
    if (W->Focused() && F && F->Active()) S |= kA11yFocused;
  }
  if (auto* E = dynamic_cast<TCustomEdit*>(C)) {
    S |= E->ReadOnly() ? kA11yReadOnly : kA11yEditable;
    if (Info.Role == TAccessibleRole::arText) S |= kA11yMultiLine;
  }
  return S;
}

// The texts in N point into the host's own strings (FName, FDescription, FText), so they hold
// until the next call of Describe and must be copied to be kept. Returns false for a node that is
// gone or going.
bool TAccessibilityHost::Describe(uint32_t Id, TA11yNode& N) {
  N = TA11yNode{};
  if (Id == kA11yApp) {
    N.Role = kA11yRoleApplication;
    N.Name = FAppName.c_str();
    N.ChildCount = int32_t(Children(kA11yApp).size());
    return true;
  }
  TControl* C = ControlOf(Id);
  // Must come before InfoOf, which would otherwise ask a control that is being destroyed.
  if (!C || Going(C)) return false;
  const int32_t Item = ItemPart(Id);
  const TAccessibleInfo Info = InfoOf(C);
  // The menu may have lost rows since the bridge learned this id.
  if (Item >= int32_t(Info.Items.size())) return false;
  N.Parent = ParentOf(Id);
  const std::vector<uint32_t> Siblings = Children(N.Parent);
  const auto At = std::find(Siblings.begin(), Siblings.end(), Id);
  // Found by searching the parent's list; -1 means the node is not in it, as with a hidden
  // control.
  N.IndexInParent = At == Siblings.end() ? -1 : int32_t(At - Siblings.begin());
  N.ChildCount = int32_t(Children(Id).size());
  N.States = StatesOf(C, Info, Item);
  N.Interfaces = kA11yHasComponent;
  // The framework measures in logical pixels and the node in device pixels, so positions and sizes
  // are multiplied at the end.
  const int32_t Scale = Screen ? Screen->DeviceScale() : 1;
  TRect R = ScreenRect(C);
  if (Item >= 0) {
    const TAccessibleItem& I = Info.Items[size_t(Item)];
    N.Role = uint8_t(TAccessibleRole::arMenuItem);
    FName = Cp1252ToUtf8(I.Name);
    FDescription.clear();
    if (!Info.Actions.empty()) N.ActionCount = 1;
    // The menu's rows are evenly spaced inside its frame.
    const int32_t Rows = int32_t(Info.Items.size()), Inner = R.Height() - 6;
    // Multiplying before dividing keeps rounding from adding up, and the last row ends exactly at
    // the frame. In a menu 66 high with 3 rows Inner is 60, and item 1 runs from 23 to 43 below
    // the top. Rows cannot be 0, since Item was checked against the count.
    R = Rect(R.Left + 3, R.Top + 3 + Inner * Item / Rows, R.Right - 3, R.Top + 3 + Inner * (Item + 1) / Rows);
  } else {
    N.Role = uint8_t(Info.Role);
    FName = Cp1252ToUtf8(Info.Name);
    FDescription = Cp1252ToUtf8(Info.Description);
    N.Live = Info.Live;
    // A control with items leaves its actions to them, in step with ActionName.
    if (Info.Items.empty()) N.ActionCount = int32_t(Info.Actions.size());
    if (Info.HasValue) {
      N.Interfaces |= kA11yHasValue;
      N.Value = Info.Value;
      N.MinValue = Info.MinValue;
      N.MaxValue = Info.MaxValue;
    }
    if (auto* E = dynamic_cast<TCustomEdit*>(C)) {
      N.Interfaces |= kA11yHasText | kA11yHasEditableText;
      FText = Cp1252ToUtf8(E->Text());
      // Caret and selection count characters: the control's text has one byte for each, though
      // FText is UTF-8 and may be longer.
      N.Caret = E->CaretPos();
      N.SelStart = E->SelStart();
      N.SelEnd = E->SelStart() + E->SelLength();
    } else if (Info.Role == TAccessibleRole::arLabel) {
      N.Interfaces |= kA11yHasText;
      FText = FName;
    } else {
      FText.clear();
    }
  }
  if (N.ActionCount) N.Interfaces |= kA11yHasAction;
  N.Name = FName.c_str();
  N.Description = FDescription.c_str();
  N.Text = FText.c_str();
  N.X = R.Left * Scale;
  N.Y = R.Top * Scale;
  N.Width = R.Width() * Scale;
  N.Height = R.Height() * Scale;
  N.ClientX = N.X;
  N.ClientY = N.Y;
  // Only a form has a client origin apart from its outer corner; other nodes keep the two equal.
  if (auto* F = dynamic_cast<TCustomForm*>(C); F && Item < 0) {
    const TPoint O = F->ClientOrigin();
    N.ClientX = O.X * Scale;
    N.ClientY = O.Y * Scale;
  }
  // emplace leaves an existing entry alone. A description thus sets the starting point for a new
  // node, but does not swallow a change that ReportStates has yet to send.
  FStates.emplace(Id, N.States);
  return true;
}

uint32_t TAccessibilityHost::ChildAt(uint32_t Id, int32_t Index) {
  const std::vector<uint32_t> C = Children(Id);
  return Index >= 0 && size_t(Index) < C.size() ? C[size_t(Index)] : kA11yNoNode;
}

// Returns "" for an unknown node or index, which DoAction uses as its test. The pointer holds
// until the next call, which reuses FActionName.
const char* TAccessibilityHost::ActionName(uint32_t Id, int32_t Index) {
  TControl* C = ControlOf(Id);
  FActionName.clear();
  if (!C) return "";
  const TAccessibleInfo Info = InfoOf(C);
  // A menu's items share its one action; the menu itself has none.
  const bool ForItem = ItemPart(Id) >= 0;
  // True when the node is an item of a control without items, or a control that has items; neither
  // offers an action.
  if (ForItem != !Info.Items.empty()) return "";
  if (Index >= 0 && size_t(Index) < Info.Actions.size()) FActionName = Info.Actions[size_t(Index)];
  return FActionName.c_str();
}

// Queues the action for Serve; true means accepted, not carried out.
bool TAccessibilityHost::DoAction(uint32_t Id, int32_t Index) {
  if (!*ActionName(Id, Index)) return false;
  TControl* C = ControlOf(Id);
  // C is not null here: ActionName returns an empty name for an unknown control.
  if (!C->Enabled()) return false;
  // The guard notices if the control is freed before the queue is worked off.
  FPending.push_back({std::make_unique<TObjectGuard>(C), Index, ItemPart(Id)});
  return true;
}

bool TAccessibilityHost::EditText(uint32_t Id, TA11yEdit Edit, int32_t A, int32_t B, const char* Text) {
  auto* E = dynamic_cast<TCustomEdit*>(ControlOf(Id));
  if (!E || ItemPart(Id) >= 0) return false;
  // Bytes equal characters in the control's text, so the bridge's character offsets need no
  // conversion.
  const int32_t Len = int32_t(E->Text().size());
  A = std::clamp(A, 0, Len);
  // A negative B means the end of the text. With Len 10 and A 4, B = -1 becomes 10 and B = 2 is
  // raised to 4, an empty range.
  B = std::clamp(B < 0 ? Len : B, A, Len);
  // Moving the caret, selecting and copying leave the text as it is, so a read-only edit allows
  // them.
  const bool Changes = Edit != TA11yEdit::SetCaret && Edit != TA11yEdit::SetSelection && Edit != TA11yEdit::Copy;
  if (Changes && E->ReadOnly()) return false;
  // Changing the text can run the program's handlers, which may free the edit; the guard supplies
  // the result below.
  TObjectGuard G(E);
  auto Select = [&](int32_t From, int32_t To) {
    E->SetSelStart(From);
    E->SetSelLength(To - From);
  };
  switch (Edit) {
    case TA11yEdit::SetText: E->SetText(Utf8ToCp1252(Text ? Text : "")); break;
    // Selecting the empty range at A first makes SetSelText insert without replacing what was
    // selected.
    case TA11yEdit::Insert: Select(A, A); E->SetSelText(Utf8ToCp1252(Text ? Text : "")); break;
    case TA11yEdit::Delete: Select(A, B); E->ClearSelection(); break;
    case TA11yEdit::SetCaret: Select(A, A); break;
    case TA11yEdit::SetSelection: Select(A, B); break;
    case TA11yEdit::Copy: Select(A, B); E->CopyToClipboard(); break;
    case TA11yEdit::Cut: Select(A, B); E->CutToClipboard(); break;
    case TA11yEdit::Paste: Select(A, A); E->PasteFromClipboard(); break;
  }
  return G.Alive();
}

bool TAccessibilityHost::SetValue(uint32_t Id, double V) {
  TControl* C = ControlOf(Id);
  return C && ItemPart(Id) < 0 && C->SetAccessibleValue(V);
}

bool TAccessibilityHost::GrabFocus(uint32_t Id) {
  TControl* C = ControlOf(Id);
  auto* W = dynamic_cast<TWinControl*>(C);
  // Also covers an unknown id, as the cast of a null pointer is null.
  if (!W || ItemPart(Id) >= 0 || !W->CanFocus()) return false;
  bool Done = false;
  Application->Protect([&] {
    W->SetFocus();
    // Reached only if SetFocus returns normally, so an exception leaves the result false.
    Done = true;
  });
  return Done;
}

// X and Y are device pixels on the screen. Goes down to the deepest node under the point, and
// returns kA11yNoNode if no child of Id contains it. Where children overlap, the first in order
// wins. At scale 2, (300, 200) is tested as (150, 100).
uint32_t TAccessibilityHost::NodeAt(uint32_t Id, int32_t X, int32_t Y) {
  const int32_t Scale = Screen ? Screen->DeviceScale() : 1;
  for (uint32_t Child : Children(Id)) {
    TControl* C = ControlOf(Child);
    // Items are passed over, so a point on a menu's row finds the menu.
    if (!C || ItemPart(Child) >= 0) continue;
    if (ScreenRect(C).Contains({X / Scale, Y / Scale})) {
      const uint32_t Deeper = NodeAt(Child, X, Y);
      return Deeper == kA11yNoNode ? Child : Deeper;
    }
  }
  return kA11yNoNode;
}

void TAccessibilityHost::Wake() { Backend().Wake(); }

void TAccessibilityHost::Serve() {
  // Keeps a Serve called from within Pump from pumping again.
  if (FServing) return;
  for (;;) {
    FServing = true;
    if (FBridge) FBridge->Pump();
    std::vector<TPendingAction> Actions;
    // Swapping leaves FPending empty for requests that arrive while these actions run; the next
    // round takes them.
    Actions.swap(FPending);
    // Cleared before the actions run, so that a modal loop inside one can call Serve and keep the
    // bridge answered.
    FServing = false;
    if (Actions.empty()) return;
    // After the answers have gone: an action may open a modal window and run a loop of its own.
    for (TPendingAction& A : Actions) {
      // Looked up again for each action, as an earlier one may have freed the control.
      auto* C = dynamic_cast<TControl*>(A.Guard->Get());
      if (C) Application->Protect([&] { C->DoAccessibleAction(A.Action, A.Item); });
    }
    // A wait inside an action (a key's pause) may have taken the wake-up of requests that came
    // meanwhile: answer them now, before the loop waits again.
  }
}

void TAccessibilityHost::Emit(TA11yEventKind Kind, uint32_t Id, int32_t D1, int32_t D2, const std::string& Utf8) {
  if (!FBridge) return;
  // The event borrows the text's buffer, which lasts for the duration of this call.
  TA11yEvent E{Kind, Id, D1, D2, Utf8.c_str()};
  FBridge->Emit(E);
}

void TAccessibilityHost::ReportStates(uint32_t Id) {
  TA11yNode N;
  const auto Was = FStates.find(Id);
  // Read before Describe, which would enter a new node into FStates and hide that it is new.
  // kA11yNoNode stands for "not seen yet".
  const uint32_t Old = Was == FStates.end() ? kA11yNoNode : Was->second;
  if (!Describe(Id, N)) return;
  FStates[Id] = N.States;
  if (Old == kA11yNoNode) return;  // first seen: nothing changed for anyone
  // The XOR leaves the bits that differ, and one event goes out for each. From 0101 to 0110, bit 0
  // is reported as 0 and bit 1 as 1.
  for (uint32_t Bit = 0; Bit < 32; ++Bit)
    if (((Old ^ N.States) >> Bit) & 1) Emit(TA11yEventKind::StateChanged, Id, int32_t(Bit), int32_t((N.States >> Bit) & 1));
}

// Uses C just as a key and asks it nothing, since it is being destroyed. A control that never got
// a number has nothing to forget.
void TAccessibilityHost::ControlDestroyed(TControl* C) {
  auto It = FIds.find(C);
  if (It == FIds.end()) return;
  const uint32_t N = It->second;
  // Both maps are cleared before the events go out, so a question about this id gets no control.
  FControls.erase(N);
  FIds.erase(It);
  // A window freed while shown leaves the application's children now.
  if (FShownWindows.erase(N << kItemBits)) {
    Emit(TA11yEventKind::ChildrenChanged, kA11yApp, 0, int32_t(N << kItemBits), "remove");
    Emit(TA11yEventKind::WindowHidden, N << kItemBits);
  }
  // Compares the control part, so a focus on one of its items is dropped too.
  if (ControlPart(FFocus) == N) FFocus = kA11yNoNode;
  // Removes the entries of the control and of all its items.
  std::erase_if(FStates, [&](const auto& S) { return ControlPart(S.first) == N; });
}

void TAccessibilityHost::FocusChanged(TControl* C) {
  if (Going(C)) return;
  const uint32_t Id = NodeOf(C);
  if (FFocus != kA11yNoNode && FFocus != Id) {
    const uint32_t Old = FFocus;
    FFocus = kA11yNoNode;
    // The old holder of the focus may have been freed meanwhile; if not, its loss of the focus is
    // reported before the new gain.
    if (ControlOf(Old)) ReportStates(Old);
  }
  FFocus = Id;
  FStates.erase(Id);
  TA11yNode N;
  if (!Describe(Id, N)) return;
  // Sets the remembered states to the current ones without the focus bit, so that the report that
  // follows sends the gained focus and nothing else.
  FStates[Id] = N.States & ~kA11yFocused;
  ReportStates(Id);
  Emit(TA11yEventKind::Focus, Id);
}

void TAccessibilityHost::TextChanged(TControl* C, int32_t Pos, const std::string& Removed, const std::string& Inserted) {
  if (!C->Showing() || Going(C)) return;
  const TAccessibleInfo Info = InfoOf(C);
  const uint32_t Id = NodeOf(C);
  if (IsTextRole(Info.Role)) {
    // For a replacement the removal goes first, so both events can use the same position. Lengths
    // are taken before conversion and count characters: "é" is 1, though it takes two bytes in
    // UTF-8.
    if (!Removed.empty())
      Emit(TA11yEventKind::TextRemoved, Id, Pos, int32_t(Removed.size()), Cp1252ToUtf8(Removed));
    if (!Inserted.empty())
      Emit(TA11yEventKind::TextInserted, Id, Pos, int32_t(Inserted.size()), Cp1252ToUtf8(Inserted));
    return;
  }
  NameChanged(C);
  if (Info.Role == TAccessibleRole::arLabel) {
    // A label's text is its caption: said again in full.
    if (!Removed.empty()) Emit(TA11yEventKind::TextRemoved, Id, 0, int32_t(Removed.size()), Cp1252ToUtf8(Removed));
    if (!Inserted.empty()) Emit(TA11yEventKind::TextInserted, Id, 0, int32_t(Inserted.size()), Cp1252ToUtf8(Inserted));
  }
}

void TAccessibilityHost::CaretMoved(TControl* C, int32_t Pos) {
  if (C->Showing() && !Going(C) && IsTextRole(InfoOf(C).Role)) Emit(TA11yEventKind::CaretMoved, NodeOf(C), Pos);
}

void TAccessibilityHost::NameChanged(TControl* C) {
  if (!C->Showing() || Going(C)) return;
  const TAccessibleInfo Info = InfoOf(C);
  // A control without a role is not in the tree, so its name concerns nobody.
  if (Info.Role != TAccessibleRole::arNone) Emit(TA11yEventKind::NameChanged, NodeOf(C), 0, 0, Cp1252ToUtf8(Info.Name));
}

void TAccessibilityHost::StateChanged(TControl* C) {
  if (Going(C)) return;
  const uint32_t Id = NodeOf(C);
  // Without an entry in FStates there is nothing to compare with.
  if (FStates.count(Id)) ReportStates(Id);
  const TAccessibleInfo Info = InfoOf(C);
  for (size_t I = 0; I < Info.Items.size(); ++I) {
    const uint32_t Item = NodeOf(C, int32_t(I));
    // At an item's first sight this just records its states; later calls report the differences.
    ReportStates(Item);
    // The item the keyboard moved to has the focus, as far as a reader is concerned.
    if (Info.Items[I].Selected && FFocus != Item) {
      // Remembering the item stops the next call from announcing it again, and lets FocusChanged
      // report its loss later.
      FFocus = Item;
      Emit(TA11yEventKind::Focus, Item);
    }
  }
}

void TAccessibilityHost::WindowShown(TControl* Form, bool Shown) {
  if (Going(Form)) return;
  const uint32_t Id = NodeOf(Form);
  const std::vector<uint32_t> Forms = Children(kA11yApp);
  const auto At = std::find(Forms.begin(), Forms.end(), Id);
  // A form missing from the list, as one already hidden may be, gets the index just past the end.
  const int32_t Index = At == Forms.end() ? int32_t(Forms.size()) : int32_t(At - Forms.begin());
  Emit(TA11yEventKind::ChildrenChanged, kA11yApp, Index, int32_t(Id), Shown ? "add" : "remove");
  // ControlDestroyed consults this set to announce a window that is freed without having been
  // hidden.
  if (Shown) FShownWindows.insert(Id);
  else FShownWindows.erase(Id);
  Emit(Shown ? TA11yEventKind::WindowShown : TA11yEventKind::WindowHidden, Id, 0, 0, Cp1252ToUtf8(InfoOf(Form).Name));
  // Forgets the states, so that the next showing starts afresh instead of comparing with old ones.
  if (!Shown) FStates.erase(Id);
}

void TAccessibilityHost::WindowActivated(TControl* Form, bool Active) {
  if (Going(Form)) return;
  const uint32_t Id = NodeOf(Form);
  Emit(Active ? TA11yEventKind::WindowActivated : TA11yEventKind::WindowDeactivated, Id, 0, 0,
       Cp1252ToUtf8(InfoOf(Form).Name));
  ReportStates(Id);
  // A window with nothing focusable has the focus itself.
  if (auto* F = dynamic_cast<TCustomForm*>(Form); Active && F && !F->FindNextControl(nullptr, true, true, false))
    FocusChanged(Form);
}

// ---------------------------------------------------------------------------------------------
// Start-up

namespace {

// Set once a bridge runs, and empty otherwise; AccessibilityLoaded relies on that.
std::unique_ptr<TAccessibilityHost> GHost;

// Loads the bridge module and connects it to the bus at Address; nullptr after saying why.
std::unique_ptr<IA11yBridge> LoadBridge(IA11yHost& Host, const std::string& Address, const std::string& Name) {
  void* Module = nullptr;
  for (const std::string& Path : ModulePaths("zc_a11y.so")) {
    // A path without the file is passed over silently. A file that will not load is reported, and
    // the search goes on.
    if (access(Path.c_str(), F_OK) != 0) continue;
    if ((Module = dlopen(Path.c_str(), RTLD_LAZY | RTLD_LOCAL))) break;
    std::fprintf(stderr, "%s: accessibility: %s\n", Name.c_str(), dlerror());
  }
  if (!Module) return nullptr;
  // Create is null if the module lacks the entry point; the fallback message covers that, as Error
  // is still empty.
  auto Create = reinterpret_cast<TCreateA11yBridge>(dlsym(Module, kCreateA11yBridgeSymbol));
  char Error[512] = "";
  IA11yBridge* B = Create ? Create(&Host, Address.c_str(), Name.c_str(), Error, sizeof Error) : nullptr;
  if (!B) std::fprintf(stderr, "%s: accessibility: %s\n", Name.c_str(), Error[0] ? Error : "the bridge did not start");
  // The module stays loaded, because the bridge's code lives in it.
  return std::unique_ptr<IA11yBridge>(B);
}

}  // namespace

void StartAccessibilityWhenAsked(const std::string& AppName) {
  Application->OnIdle = [AppName](TObject*) {
    // The first idle loop comes after the main form's first frame.
    TCustomForm* Main = Application->MainForm();
    // Returns with the handler still in place, so the next idle call looks again.
    if (!Main || !Main->Visible()) return;
    const std::string Name = AppName;  // resetting the handler frees what it holds
    // From here on the question is not asked again, whether or not a bus is found. The rest uses
    // locals, not the captured name.
    Application->OnIdle = nullptr;
    const std::string Address = AccessibilityBusWanted();
    if (Address.empty()) return;
    auto Host = std::make_unique<TAccessibilityHost>(Name);
    // The host has to exist first, as the bridge receives its address; moving the unique_ptr below
    // does not change that address. If the bridge fails, the host is freed on return.
    std::unique_ptr<IA11yBridge> Bridge = LoadBridge(*Host, Address, Name);
    if (!Bridge) return;
    Host->SetBridge(std::move(Bridge));
    GHost = std::move(Host);
    // From now on each idle call answers the bridge and runs the actions it queued.
    Application->OnIdle = [](TObject*) {
      if (GHost) GHost->Serve();
    };
    // Whatever is on the screen already.
    for (int32_t I = 0; I < Screen->FormCount(); ++I)
      if (TCustomForm* F = Screen->Forms(I); F->Visible()) GHost->WindowShown(F, true);
    // These windows appeared before there was a host to hear of them, so the reports are made up
    // for in their usual order: shown, activated, focused.
    if (TCustomForm* F = Screen->ActiveForm()) {
      GHost->WindowActivated(F, true);
      if (TWinControl* C = F->ActiveControl(); C && C->Focused()) GHost->FocusChanged(C);
    }
    GHost->Serve();
  };
}

bool AccessibilityLoaded() { return GHost != nullptr; }

void StopAccessibility() {
  // The handler goes before the host, and the host's destructor then takes the bridge down.
  // Application may already be gone, hence the check.
  if (Application) Application->OnIdle = nullptr;
  GHost.reset();
}

}  // namespace zc
