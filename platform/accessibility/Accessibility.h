// The program's side of the accessibility bridge: it numbers the controls and forms, describes
// them to the bridge module and passes the framework's reports on to it as events.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/accessibility/A11yBridge.h"
#include "platform/controls/Accessible.h"
#include "platform/controls/Classes.h"

namespace zc {

class TControl;

// Looks, once the main form has shown its first frame, whether the desktop wants the program on
// its accessibility bus (A11yStatus.h); if so, loads the bridge module and serves it from then
// on. AppName is the application's name there. Nothing is loaded when nobody asked.
void StartAccessibilityWhenAsked(const std::string& AppName);
// Whether the bridge module is loaded and serving.
bool AccessibilityLoaded();
// Leaves the accessibility bus (before the window system closes: the bridge's thread wakes the
// backend). The module stays mapped.
void StopAccessibility();

// The host over the application's forms. While it lives it is GAccessibility.
class TAccessibilityHost final : public IA11yHost, public IAccessibilityEvents {
 public:
  explicit TAccessibilityHost(std::string AppName);
  ~TAccessibilityHost() override;
  TAccessibilityHost(const TAccessibilityHost&) = delete;
  TAccessibilityHost& operator=(const TAccessibilityHost&) = delete;

  // The bridge the events go to (none: they are dropped).
  void SetBridge(std::unique_ptr<IA11yBridge> B) { FBridge = std::move(B); }
  // What the loop does when idle: the bridge answers what came in, then the actions asked run.
  void Serve();

  // The node of C (numbered on first use), and the control of a node.
  uint32_t NodeOf(TControl* C, int32_t Item = -1);
  TControl* ControlOf(uint32_t Id) const;

  // IA11yHost.
  bool Describe(uint32_t Id, TA11yNode& N) override;
  uint32_t ChildAt(uint32_t Id, int32_t Index) override;
  const char* ActionName(uint32_t Id, int32_t Index) override;
  bool DoAction(uint32_t Id, int32_t Index) override;
  bool EditText(uint32_t Id, TA11yEdit Edit, int32_t A, int32_t B, const char* Text) override;
  bool SetValue(uint32_t Id, double V) override;
  bool GrabFocus(uint32_t Id) override;
  uint32_t NodeAt(uint32_t Id, int32_t X, int32_t Y) override;
  void Wake() override;

  // IAccessibilityEvents.
  void ControlDestroyed(TControl* C) override;
  void FocusChanged(TControl* C) override;
  void TextChanged(TControl* C, int32_t Pos, const std::string& Removed, const std::string& Inserted) override;
  void CaretMoved(TControl* C, int32_t Pos) override;
  void NameChanged(TControl* C) override;
  void StateChanged(TControl* C) override;
  void WindowShown(TControl* Form, bool Shown) override;
  void WindowActivated(TControl* Form, bool Active) override;

  // The exposed children of node Id, in order.
  std::vector<uint32_t> Children(uint32_t Id);

 private:
  struct TPendingAction {
    std::unique_ptr<TObjectGuard> Guard;
    int32_t Action, Item;
  };
  void Emit(TA11yEventKind Kind, uint32_t Id, int32_t D1 = 0, int32_t D2 = 0, const std::string& Utf8 = {});
  // C's exposed children (None-role windowed controls stand aside for theirs).
  void AddChildren(TControl* C, std::vector<uint32_t>& Out);
  uint32_t ParentOf(uint32_t Id);
  uint32_t StatesOf(TControl* C, const TAccessibleInfo& Info, int32_t Item);
  // Emits a state change for every state bit of Id that differs from the last one reported.
  void ReportStates(uint32_t Id);

  std::string FAppName;
  std::unique_ptr<IA11yBridge> FBridge;
  std::unordered_map<TControl*, uint32_t> FIds;
  std::unordered_map<uint32_t, TControl*> FControls;
  std::unordered_map<uint32_t, uint32_t> FStates;  // last reported
  std::unordered_set<uint32_t> FShownWindows;
  uint32_t FNext = 1;
  uint32_t FFocus = kA11yNoNode;
  std::vector<TPendingAction> FPending;
  // Buffers behind the texts handed to the bridge.
  std::string FName, FDescription, FText, FActionName;
  bool FServing = false;
};

}  // namespace zc
