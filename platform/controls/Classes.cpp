/*
 * Keeps the ownership tree of components and the links that let others learn of a component's end.
 * Ownership, free notifications and guards are each recorded on both sides, so whichever object
 * goes first can remove itself from the other. Destruction marks the component, disarms its
 * guards, frees what it owns, tells its notification partners and finally leaves its owner. Two
 * small character helpers for keyboard input stand apart from this.
 */
#include "platform/controls/Classes.h"

#include <algorithm>
#include <strings.h>

namespace zc {

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  FComponentState.Include(csDestroying);
  // Guards go dead before any other object is called, and their own destructors then leave this
  // component alone.
  for (TObjectGuard* G : FGuards) G->FComponent = nullptr;
  FGuards.clear();
  DestroyComponents();
  // Tell everyone who asked, and drop the mutual links.
  std::vector<TComponent*> Notifies;
  // Works on a local copy, since a Notification handler may edit the lists. The partner's link
  // back is removed before it is told.
  Notifies.swap(FFreeNotifies);
  for (TComponent* C : Notifies) {
    auto& L = C->FFreeNotifies;
    L.erase(std::remove(L.begin(), L.end(), this), L.end());
    C->Notification(this, opRemove);
  }
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
  // Unnamed components hold an empty name, so an empty search would otherwise match the first of
  // them.
  if (AName.empty()) return nullptr;
  for (TComponent* C : FComponents)
    if (strcasecmp(C->FName.c_str(), AName.c_str()) == 0) return C;
  return nullptr;
}

void TComponent::SetName(const std::string& V) { FName = V; }

void TComponent::SetComponentStateFlag(TComponentStateItem Item, bool On) {
  if (On) FComponentState.Include(Item);
  else FComponentState.Exclude(Item);
}

void TComponent::InsertComponent(TComponent* C) {
  if (!C || C->FOwner == this) return;
  // A component has one owner at a time; the old one is told of the removal before the new one is
  // told of the insertion.
  if (C->FOwner) C->FOwner->RemoveComponent(C);
  C->FOwner = this;
  FComponents.push_back(C);
  Notification(C, opInsert);
}

void TComponent::RemoveComponent(TComponent* C) {
  auto It = std::find(FComponents.begin(), FComponents.end(), C);
  if (It == FComponents.end()) return;
  FComponents.erase(It);
  C->FOwner = nullptr;
  Notification(C, opRemove);
}

void TComponent::DestroyComponents() {
  // Takes the last entry afresh each round, because a destructor may remove siblings from the
  // list. Detaching C before the delete keeps it from calling RemoveComponent and notifying twice.
  // When ~TComponent makes this call, overrides of Notification in derived classes no longer run.
  while (!FComponents.empty()) {
    TComponent* C = FComponents.back();
    FComponents.pop_back();
    C->FOwner = nullptr;
    Notification(C, opRemove);
    delete C;
  }
}

void TComponent::Notification(TComponent*, TOperation) {}

// The link is mutual: each of the two is told when the other is freed. Asking twice adds nothing.
void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  auto& L = AComponent->FFreeNotifies;
  if (std::find(L.begin(), L.end(), this) == L.end()) L.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
  auto& L = AComponent->FFreeNotifies;
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
}

TObjectGuard::TObjectGuard(TComponent* C) : FComponent(C) {
  if (C) C->FGuards.push_back(this);
}

TObjectGuard::~TObjectGuard() {
  if (FComponent) {
    auto& L = FComponent->FGuards;
    L.erase(std::remove(L.begin(), L.end(), this), L.end());
  }
}

std::optional<char> KeyToControlChar(uint16_t Key, TShiftState Shift) {
  if (Shift.Contains(ssAlt)) return std::nullopt;
  const bool Ctrl = Shift.Contains(ssCtrl);
  // Ctrl+C gives 67 - 65 + 1 = 3.
  if (Ctrl && Key >= 'A' && Key <= 'Z') return char(Key - 'A' + 1);
  // The keys that make a character of their own, without and with Ctrl (-1: none).
  struct TEntry {
    uint16_t Key;
    // Signed and wider than a char, so that -1 for none stays apart from 0, the real character of
    // Ctrl+2.
    int16_t Plain, WithCtrl;
  };
  static constexpr TEntry kTable[] = {
      {VK_RETURN, 13, 10}, {VK_ESCAPE, 27, 27}, {VK_BACK, 8, 127}, {VK_TAB, 9, -1},
      {VK_OEM_4, -1, 27},  {VK_OEM_5, -1, 28},  {VK_OEM_6, -1, 29}, {'6', -1, 30},
      {VK_OEM_MINUS, -1, 31}, {'2', -1, 0},
  };
  for (const TEntry& E : kTable)
    if (E.Key == Key) {
      const int16_t Ch = Ctrl ? E.WithCtrl : E.Plain;
      if (Ch < 0) return std::nullopt;
      return char(Ch);
    }
  return std::nullopt;
}

char UpCase(char C) { return (C >= 'a' && C <= 'z') ? char(C - 'a' + 'A') : C; }

}  // namespace zc
