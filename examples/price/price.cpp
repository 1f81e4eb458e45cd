// price: a form with one numeric edit; the window's title follows the text in it. F4 or the
// edit's button opens the calculator; Ok puts its result into the edit.
#include <zelcalc/calcedit/ZelCalcEdit.h>
#include <zelcalc/platform/forms/Forms.h>
#include <zelcalc/platform/program/RunProgram.h>

using namespace zc;

class TPriceForm : public TForm {
 public:
  explicit TPriceForm(TComponent* AOwner) : TForm(AOwner) {
    SetWidth(240);
    SetHeight(80);
    SetPosition(poScreenCenter);
    Price = new TZelCalcEdit(this);  // the form owns it and frees it
    Price->SetParent(this);
    Price->SetBounds(16, 12, 120, 21);
    Price->SetDisplayFormat("#,##0.00");
    // The edit reads its text into Value on every change, after OnChange (which still sees the
    // previous Value): the title shows the text as typed.
    Price->OnChange = [this](TObject*) { SetCaption("Price " + Price->Text()); };
    Price->SetValue(9.5);  // shown through the mask: 9.50
  }

  TZelCalcEdit* Price = nullptr;
};

TPriceForm* PriceForm = nullptr;

int main(int argc, char** argv) {
  return RunMainForm(argc, argv, {"price", "1.0", "A price in a numeric edit"}, PriceForm);
}
