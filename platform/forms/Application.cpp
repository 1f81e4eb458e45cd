// The application: the message loop, idle painting, exceptions, the active and modal forms.
#include "platform/forms/Forms.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/backend/Signals.h"
#include "platform/forms/FormList.h"

namespace zc {

// Neither pointer owns its object; both are null outside the lifetime of GGlobalObjects.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

// Owns the application and the screen from start-up to exit. The registries their teardown
// uses (the backend slot, the form list, the timers) are made first, so that they outlive them.
struct TGlobalObjects {
  std::unique_ptr<TApplication> App;
  std::unique_ptr<TScreen> Scr;
  TGlobalObjects() {
    (void)Backend();
    (void)AllForms();
    (void)MsUntilNextTimer();
    App = std::make_unique<TApplication>(nullptr);
    Scr = std::make_unique<TScreen>(nullptr);
    Application = App.get();
    Screen = Scr.get();
  }
  ~TGlobalObjects() {
    Screen = nullptr;
    Scr.reset();
    // Application is cleared only after this, because forms destroyed by the application's
    // destructor may still call it.
    App.reset();
    Application = nullptr;
  }
};
TGlobalObjects GGlobalObjects;

// Holds the termination signals for the life of a run.
struct TSignalHold {
  TSignalHold() { HoldTerminationSignals(); }
  ~TSignalHold() { ReleaseTerminationSignals(); }
  // Not copyable, so each hold is matched by exactly one release.
  TSignalHold(const TSignalHold&) = delete;
  TSignalHold& operator=(const TSignalHold&) = delete;
};

}  // namespace

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  FTitle = program_invocation_short_name ? program_invocation_short_name : "";
  SetPopupMenuHandler(RunPopupMenu);
  SetBackendClient(this);
}

TApplication::~TApplication() {
  // The forms go first, while the application they report to is whole.
  DestroyComponents();
  // Another client may have been installed since; only this object's own registration is
  // withdrawn.
  if (BackendClient() == this) SetBackendClient(nullptr);
  SetPopupMenuHandler(nullptr);
}

void TApplication::Initialize() { InitLocaleSeparators(); }

// Returns at once without a main form. Otherwise it loops until Terminate is called or the main
// form is gone.
void TApplication::Run() {
  if (!FMainForm) return;
  TSignalHold Signals;
  // A signal during start-up ends the run before the main form shows.
  CheckTerminationSignal();
  // The desktop's scale at most as large as lets the main form fit the screen.
  Backend().FitDeviceScale(FMainForm->Width(), FMainForm->Height());
  if (!FTerminated) FMainForm->Show();
  while (!FTerminated && FMainForm) HandleMessage();
  CheckTerminationSignal();
}

// Only the first signal is recorded; later calls leave FTerminationSignal as it is.
void TApplication::CheckTerminationSignal() {
  const int Sig = PendingTerminationSignal();
  if (!Sig || FTerminationSignal) return;
  FTerminationSignal = Sig;
  Terminate();
}

void TApplication::Terminate() {
  FTerminated = true;
  // Setting the flag alone would not end a wait already under way in HandleMessage.
  Backend().Wake();
}

// Keeps an exception from a handler from ending the message loop. EBackendStop is the exception to
// this and passes through to the caller.
void TApplication::Protect(const std::function<void()>& Fn) {
  try {
    Fn();
  } catch (const EBackendStop&) {
    throw;
  } catch (...) {
    HandleException(nullptr);
  }
}

// Deferred events go out first, in the order they were queued, before the backend is asked for new
// ones.
bool TApplication::NextEvent(TBackendEvent& E) {
  if (FDeferred.empty()) return Backend().PollEvent(E);
  E = FDeferred.front();
  FDeferred.pop_front();
  return true;
}

// Handles at most one event per call. Timers run first, so a steady stream of events cannot hold
// them up, while idle work waits until no event is queued.
void TApplication::HandleMessage() {
  Protect(ProcessTimers);
  TBackendEvent E;
  if (NextEvent(E)) {
    HandleEvent(E);
    CheckTerminationSignal();
    return;
  }
  Idle();
  // A signal that arrives after this look wakes the wait below.
  CheckTerminationSignal();
  if (FTerminated) return;
  // If the next timer is due in 40 ms, 40 is passed as the limit; when no event comes, the due
  // timers run.
  if (Backend().WaitEvent(E, MsUntilNextTimer())) HandleEvent(E);
  else Protect(ProcessTimers);
  CheckTerminationSignal();
}

void TApplication::ProcessMessages() {
  TBackendEvent E;
  while (NextEvent(E)) HandleEvent(E);
  Protect(ProcessTimers);
  Idle();
}

void TApplication::HandleEvent(const TBackendEvent& E) {
  Protect([&] { DispatchEvent(E); });
  // Also reached after a handler threw, since Protect has already dealt with the exception.
  for (TCustomForm* F : AllForms()) F->Present();
}

void TApplication::Idle() {
  std::vector<std::unique_ptr<TObjectGuard>> Free;
  // Takes the list over, so a form released while these are deleted waits for the next idle pass.
  // A form released twice is deleted once, as its second guard is then dead.
  Free.swap(FToRelease);
  for (auto& G : Free)
    if (G->Alive()) {
      TComponent* C = G->Get();
      G.reset();
      delete C;
    }
  PaintForms();
  if (OnIdle) Protect([&] { if (OnIdle) OnIdle(this); });
}

void TApplication::PaintForms() {
  std::vector<TCustomForm*> Forms = AllForms();
  for (TCustomForm* F : Forms) {
    // Painting one form may destroy another, so each pointer is looked up in the live list before
    // it is used.
    if (std::find(AllForms().begin(), AllForms().end(), F) == AllForms().end()) continue;
    Protect([&] { F->PaintNow(); });
  }
}

void TApplication::Release(TCustomForm* F) { FToRelease.push_back(std::make_unique<TObjectGuard>(F)); }

// Must be called from within a catch block: the bare throw raises the current exception again to
// find its type, and with none active the program would terminate.
void TApplication::HandleException(TObject* Sender) {
  std::string Msg;
  try {
    throw;
  } catch (const EBackendStop&) {
    throw;
  } catch (const Exception& E) {
    Msg = E.Message();
  } catch (const std::exception& E) {
    Msg = E.what();
  } catch (...) {
    Msg = "Unknown exception";
  }
  if (OnException) {
    OnException(Sender, Msg);
    return;
  }
  ShowException(Msg);
}

void TApplication::ShowException(const std::string& Message) { MessageBox(Message, FTitle, MB_ICONHAND); }

// The innermost modal form comes first, then the activated form, then the main form if it is
// visible.
TCustomForm* TApplication::ActiveForm() const {
  if (!FModalStack.empty()) return FModalStack.back();
  if (FActiveForm) return FActiveForm;
  if (FMainForm && FMainForm->Visible()) return FMainForm;
  return nullptr;
}

void TApplication::PushModal(TCustomForm* F) { FModalStack.push_back(F); }

void TApplication::PopModal(TCustomForm* F) {
  // Removes the form wherever it is in the stack, so modal forms may end out of order; an absent
  // form is no error.
  FModalStack.erase(std::remove(FModalStack.begin(), FModalStack.end(), F), FModalStack.end());
}

void TApplication::SetActiveForm(TCustomForm* F) {
  if (F == FActiveForm) {
    if (F && !F->FActive) F->Activate();
    return;
  }
  TCustomForm* Old = FActiveForm;
  // Updated before Deactivate, whose handler may activate yet another form; the check below then
  // leaves that choice in place.
  FActiveForm = F;
  if (Old && Old->FActive) Old->Deactivate();
  if (F && FActiveForm == F) F->Activate();
}

void TApplication::FormDestroyed(TCustomForm* F) {
  if (FMainForm == F) {
    FMainForm = nullptr;
    FTerminated = true;
  }
  if (FActiveForm == F) FActiveForm = nullptr;
  PopModal(F);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

void TApplication::Reset() {
  FModalStack.clear();
  FToRelease.clear();
  FDeferred.clear();
  FLastClickGuard.reset();
  FKeyMadeControlChar = false;
  FKeypadDecimal = false;
  FPressGuard.reset();
  DestroyComponents();
  FMainForm = nullptr;
  FActiveForm = nullptr;
  // Must come after DestroyComponents, since destroying the main form sets this flag through
  // FormDestroyed.
  FTerminated = false;
  FTerminationSignal = 0;
  ClearTerminationSignal();
  OnException = nullptr;
  FTitle = program_invocation_short_name ? program_invocation_short_name : "";
  ReleaseCapture();
  SetMouseControl(nullptr);
}

}  // namespace zc
