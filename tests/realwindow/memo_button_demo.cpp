// A form with a memo and two buttons, run through the chosen backend for the real-window test.
// "ZC Memo and Button": outer 320 x 200 at 100,80 (client 312 x 173 at 104,103); memo at 8,8
// (200 x 120, focused), "Count" at 216,8 counts its clicks, "Quit" at 216,40 closes the form.
// F2 (seen by the form first) opens "ZC Dialog", a borderless modal form at 400,300 (120 x 60)
// whose default button "OK" ends it with mrOk. At exit the program prints the memo's text (CR
// and LF escaped), the click count, the dialog's result and the number of threads.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/backend/select/SelectBackend.h"
#include "tests/realwindow/Threads.h"
#include "platform/controls/Edits.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Forms.h"

using namespace zc;

namespace {

constexpr uint16_t kF2 = 0x71;

class TDemoForm : public TForm {
 public:
  explicit TDemoForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("ZC Memo and Button");
    SetBounds(100, 80, 320, 200);
    SetKeyPreview(true);
    Memo = new TMemo(this);
    Memo->SetParent(this);
    Memo->SetBounds(8, 8, 200, 120);
    Count = new TButton(this);
    Count->SetParent(this);
    Count->SetBounds(216, 8, 88, 25);
    Count->SetCaption("Count");
    Count->OnClick = [this](TObject*) { ++Clicks; };
    Quit = new TButton(this);
    Quit->SetParent(this);
    Quit->SetBounds(216, 40, 88, 25);
    Quit->SetCaption("Quit");
    Quit->OnClick = [this](TObject*) { Close(); };
    OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
      if (Key != kF2) return;
      Key = 0;
      DialogResult = ShowDialog();
    };
    SetActiveControl(Memo);
    DoCreate();
  }

  TMemo* Memo;
  TButton* Count;
  TButton* Quit;
  int32_t Clicks = 0;
  TModalResult DialogResult = -1;

 private:
  static TModalResult ShowDialog() {
    auto D = std::make_unique<TForm>(nullptr);
    D->SetBorderStyle(TFormBorderStyle::bsNone);
    D->SetBounds(400, 300, 120, 60);
    D->SetCaption("ZC Dialog");
    auto* Ok = new TButton(D.get());
    Ok->SetParent(D.get());
    Ok->SetBounds(16, 18, 88, 25);
    Ok->SetCaption("OK");
    Ok->SetModalResult(mrOk);
    Ok->SetDefault(true);
    D->SetActiveControl(Ok);
    return D->ShowModal();
  }
};

std::string Escaped(const std::string& S) {
  std::string Out;
  for (char C : S) {
    if (C == '\r') Out += "\\r";
    else if (C == '\n') Out += "\\n";
    else Out += C;
  }
  return Out;
}

}  // namespace

int main() {
  try {
    SetBackend(CreateBackend());
  } catch (const std::exception& Ex) {
    std::fprintf(stderr, "%s\n", Ex.what());
    return 2;
  }
  Application->Initialize();
  Application->SetTitle("ZC Memo and Button");
  TDemoForm* Form = nullptr;
  Application->CreateForm(Form);
  Application->Run();
  // The form closed: it still exists (owned by the application) until Reset frees it.
  std::printf("memo=%s\nclicks=%d\ndialog=%d\nthreads=%d\n", Escaped(Form->Memo->Text()).c_str(), Form->Clicks,
              int(Form->DialogResult), ThreadCount());
  std::fflush(stdout);
  Application->Reset();
  SetBackend(nullptr);
  return 0;
}
