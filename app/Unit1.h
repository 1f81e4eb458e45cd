// The demo's main form: four numeric edits in their different button settings beside a one-line
// hint. The form has no handlers and no logic of its own; everything happens inside the edits and
// the calculators they open.
#pragma once

#include "calcedit/ZelCalcEdit.h"
#include "platform/controls/Edits.h"
#include "platform/forms/Forms.h"

class TForm1 : public TForm {
 public:
  // Builds the form and its five components from the stored layout (Unit1.cpp).
  explicit TForm1(TComponent* AOwner);

  // Owned by the form, in the order of the layout (which is also the tab order).
  TZelCalcEdit* ZelCalcEdit1 = nullptr;
  TZelCalcEdit* ZelCalcEdit2 = nullptr;
  TZelCalcEdit* ZelCalcEdit3 = nullptr;
  TMemo* Memo1 = nullptr;
  TZelCalcEdit* ZelCalcEdit4 = nullptr;
};

// The main form, set by Application->CreateForm(Form1).
extern TForm1* Form1;
