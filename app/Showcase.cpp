/*
 * Lets the base constructor build the demo's form, then renames it, replaces the hint and runs one
 * loop over a table that gives the edits shared switches but separate masks and values.
 */
#include "app/Showcase.h"

using namespace zc;

TShowcaseForm* ShowcaseForm = nullptr;

namespace {

// Each edit's mask and starting value.
struct TEditShow {
  // A pointer to member, since the table exists before any form does; the constructor's loop binds
  // it to the form being built.
  TZelCalcEdit* TForm1::*Edit;
  const char* DisplayFormat;
  long double Value;
};

const TEditShow kEdits[] = {
    {&TForm1::ZelCalcEdit1, "0.00;(0.00)", 42},
    {&TForm1::ZelCalcEdit2, "#,##0.00", 1234.5L},
    {&TForm1::ZelCalcEdit3, "0.00E+00", -1.5L},
    {&TForm1::ZelCalcEdit4, "\"$\"#,##0.00", 0},
};

}  // namespace

TShowcaseForm::TShowcaseForm(TComponent* AOwner) : TForm1(AOwner) {
  SetName("ShowcaseForm");
  SetCaption("ZelCalcShowcase");
  // The base constructor has already added its own hint line, which would otherwise stay above
  // this one.
  Memo1->Lines().Clear();
  Memo1->Lines().Add("All opt-ins on: starts at the value, Ctrl+Z undoes Ok");
  // The stored properties in alphabetical order, the mask before the value.
  for (const TEditShow& S : kEdits) {
    TZelCalcEdit* E = this->*S.Edit;
    E->SetCalcBackspace(true);
    E->SetCalcWithValue(true);
    E->SetClipboardKeys(true);
    E->SetCloseOnClickOutside(true);
    E->SetDisplayFormat(S.DisplayFormat);
    E->SetLivePreview(true);
    E->SetPopupFlip(true);
    E->SetUndoAccept(true);
    E->SetValue(S.Value);
  }
}
