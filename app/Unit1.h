// The demo's main form: four numeric edits in their different button settings beside a one-line
// hint. The form has no handlers and no logic of its own; everything happens inside the edits and
// the calculators they open.
#pragma once

#include "calcedit/ZelCalcEdit.h"
#include "platform/controls/Edits.h"
#include "platform/forms/Forms.h"

class TForm1 : public zc::TForm {
 public:
  // Builds the form and its five components from the stored layout (Unit1.cpp).
  explicit TForm1(zc::TComponent* AOwner);

  // Owned by the form, in the order of the layout (which is also the tab order).
  zc::TZelCalcEdit* ZelCalcEdit1 = nullptr;
  zc::TZelCalcEdit* ZelCalcEdit2 = nullptr;
  zc::TZelCalcEdit* ZelCalcEdit3 = nullptr;
  zc::TMemo* Memo1 = nullptr;
  zc::TZelCalcEdit* ZelCalcEdit4 = nullptr;
};

// The main form, set by Application->CreateForm(Form1).
extern TForm1* Form1;
