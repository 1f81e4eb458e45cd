#include "platform/controls/Classes.h"

#include <algorithm>
#include <strings.h>

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  FComponentState.Include(csDestroying);
  for (TObjectGuard* G : FGuards) G->FComponent = nullptr;
  FGuards.clear();
  DestroyComponents();
  // Tell everyone who asked, and drop the mutual links.
  std::vector<TComponent*> Notifies;
  Notifies.swap(FFreeNotifies);
  for (TComponent* C : Notifies) {
    auto& L = C->FFreeNotifies;
    L.erase(std::remove(L.begin(), L.end(), this), L.end());
    C->Notification(this, opRemove);
  }
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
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
  while (!FComponents.empty()) {
    TComponent* C = FComponents.back();
    FComponents.pop_back();
    C->FOwner = nullptr;
    Notification(C, opRemove);
    delete C;
  }
}

void TComponent::Notification(TComponent*, TOperation) {}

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

char KeyToControlChar(uint16_t Key, TShiftState Shift) {
  bool Ctrl = Shift.Contains(ssCtrl), Alt = Shift.Contains(ssAlt);
  if (Alt) return 0;
  switch (Key) {
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    case VK_BACK: return 8;
    case VK_TAB: return Ctrl ? 0 : 9;
    default: break;
  }
  if (Ctrl && Key >= 'A' && Key <= 'Z') return char(Key - 'A' + 1);
  return 0;
}

char UpCase(char C) { return (C >= 'a' && C <= 'z') ? char(C - 'a' + 'A') : C; }
