#include "app/Unit1.h"

using namespace zc;

TForm1* Form1 = nullptr;

namespace {

// The stored settings of one numeric edit that differ between the four.
struct TEditLayout {
  const char* Name;
  const char* SpokenName;  // what a screen reader calls it
  int32_t Left, Top, Width, Height;
  TButtonSize ButtonSize;
  TBtnPosition BtnPosition;
  bool Flat;  // stores Ctl3D = False and ParentCtl3D = False
  int32_t TabOrder;
};

constexpr TEditLayout kEdit1{"ZelCalcEdit1", "First number", 24, 53, 100, 21, TButtonSize::Small, bpLeft, false, 0};
constexpr TEditLayout kEdit2{"ZelCalcEdit2", "Second number", 136, 52, 100, 21, TButtonSize::Small, bpRight, false, 1};
constexpr TEditLayout kEdit3{"ZelCalcEdit3", "Third number", 24, 91, 100, 21, TButtonSize::Normal, bpRight, false, 2};
constexpr TEditLayout kEdit4{"ZelCalcEdit4", "Fourth number", 136, 92, 100, 21, TButtonSize::Small, bpRight, true, 4};

// Creates an edit and writes its stored properties the way a form loader does: the parent first,
// then the properties in stored order (bounds, captions, ButtonKey, ButtonSize, BtnPosition, then
// the rest alphabetically). The writers run with their side effects, in that order.
TZelCalcEdit* LoadEdit(TForm1* Form, const TEditLayout& L) {
  auto* E = new TZelCalcEdit(Form);
  E->SetName(L.Name);
  E->SetParent(Form);
  E->SetLeft(L.Left);
  E->SetTop(L.Top);
  E->SetWidth(L.Width);
  E->SetHeight(L.Height);
  E->SetCaptionBtnOk("Ok");
  E->SetCaptionBtnCancel("Cancel");
  E->SetCaptionBtnSqrt("sqrt");
  E->SetCaptionBtnC("C");
  E->SetCaptionBtnCE("CE");
  E->SetButtonKey(TButtonKey::F4);
  E->SetButtonSize(L.ButtonSize);
  E->SetBtnPosition(L.BtnPosition);
  E->SetAutoSize(false);
  if (L.Flat) E->SetCtl3D(false);
  E->SetDisplayFormat("0.00;(0.00)");
  if (L.Flat) E->SetParentCtl3D(false);
  E->SetPositiveColor(clWindowText);
  E->SetTabOrder(L.TabOrder);
  E->Accessible().Name = L.SpokenName;
  return E;
}

}  // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
  SetName("Form1");
  SetLeft(192);
  SetTop(107);
  SetWidth(280);
  SetHeight(176);
  SetCaption("ZelCalcDemo");
  SetColor(clBtnFace);
  Font().SetColor(clWindowText);
  Font().SetHeight(-11);
  Font().SetName("MS Sans Serif");
  Font().SetStyle({});
  // Laid out at 96 dots per inch with a 13-pixel text height, which is the screen's own: no scaling.
  SetPosition(poScreenCenter);

  ZelCalcEdit1 = LoadEdit(this, kEdit1);
  ZelCalcEdit2 = LoadEdit(this, kEdit2);
  ZelCalcEdit3 = LoadEdit(this, kEdit3);

  Memo1 = new TMemo(this);
  Memo1->SetName("Memo1");
  Memo1->SetParent(this);
  Memo1->SetLeft(0);
  Memo1->SetTop(0);
  Memo1->SetWidth(272);
  Memo1->SetHeight(35);
  Memo1->SetAlign(alTop);
  Memo1->Font().SetColor(clBlue);
  Memo1->Font().SetHeight(-11);
  Memo1->Font().SetName("MS Sans Serif");
  Memo1->Font().SetStyle({});
  Memo1->Lines().Clear();
  Memo1->Lines().Add("Click the button or press F4 to invoke the calculator.");
  Memo1->SetParentFont(false);
  Memo1->SetReadOnly(true);
  Memo1->SetTabOrder(3);
  Memo1->Accessible().Name = "Hint";

  ZelCalcEdit4 = LoadEdit(this, kEdit4);

  DoCreate();
}
