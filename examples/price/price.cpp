// price: a form with one numeric edit; the window's title follows the text in it. F4 or the
// edit's button opens the calculator; Ok puts its result into the edit.
//
// Xlib comes first here, as in a program that also talks to X11 itself: the library's names live
// in namespace zc, and its headers keep Xlib's macros (None, Status, KeyPress, ...) away from
// their own names and give them back afterwards.
#include <X11/Xlib.h>

#include <zelcalc/calcedit/ZelCalcEdit.h>
#include <zelcalc/platform/forms/Forms.h>
#include <zelcalc/platform/program/RunProgram.h>

class TPriceForm : public zc::TForm {
 public:
  explicit TPriceForm(zc::TComponent* AOwner) : zc::TForm(AOwner) {
    SetWidth(240);
    SetHeight(80);
    SetPosition(zc::poScreenCenter);
    Price = new zc::TZelCalcEdit(this);  // the form owns it and frees it
    Price->SetParent(this);
    Price->SetBounds(16, 12, 120, 21);
    Price->SetDisplayFormat("#,##0.00");
    // The edit reads its text into Value on every change, after OnChange (which still sees the
    // previous Value): the title shows the text as typed.
    Price->OnChange = [this](zc::TObject*) { SetCaption("Price " + Price->Text()); };
    Price->SetValue(9.5);  // shown through the mask: 9.50
  }

  zc::TZelCalcEdit* Price = nullptr;
};

TPriceForm* PriceForm = nullptr;

int main(int argc, char** argv) {
  return zc::RunMainForm(argc, argv, {"price", "1.0", "A price in a numeric edit"}, PriceForm);
}
