// ZelCalcDemo with one addition for the e2e scenario "longentry": every calculator that opens
// shows an entry of 4,935 digits on its main display, too long for any number, as if typed. (To
// type it takes 25 minutes, each key rebounding for 300 ms.) Everything else is the program's.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/Unit1.h"
#include "calc/ZelCalc.h"
#include "labelpack/ZelLabelPack.h"
#include "platform/backend/select/SelectBackend.h"
#include "platform/forms/Forms.h"

using namespace zc;

namespace {

class TLongEntryForm : public TForm1 {
 public:
  explicit TLongEntryForm(TComponent* AOwner) : TForm1(AOwner) { SetTimer(this, 1, 50); }
  void WndProc(TMessage& M) override {
    if (M.Msg == WM_TIMER) {
      // Timers reach the main form also while the calculator's modal loop runs.
      auto* Calc = dynamic_cast<TZelCalcFrm*>(Application->ActiveForm());
      if (Calc && Calc->Ldisp->Caption() == "0") Calc->Ldisp->SetCaption(std::string(4935, '7'));
      return;
    }
    TForm1::WndProc(M);
  }
};

}  // namespace

int main() {
  try {
    SetBackend(CreateBackend());  // as the program chooses
  } catch (const std::exception& Ex) {
    std::fprintf(stderr, "long_entry_demo: %s\n", Ex.what());
    return 1;
  }
  Application->Initialize();  // reads the locale's separators
  Application->SetTitle("ZelCalcDemo");  // the program's name, which captions the error box
  TLongEntryForm* Form = nullptr;
  Application->CreateForm(Form);
  Form1 = Form;
  Application->Run();
  Application->Reset();
  Form1 = nullptr;
  SetBackend(nullptr);
  return 0;
}
