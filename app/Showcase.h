// The showcase's main form: the demo's form with every opt-in behaviour of the four edits on,
// four display masks and starting values, and a hint line of its own.
#pragma once

#include "app/Unit1.h"

class TShowcaseForm : public TForm1 {
 public:
  // The demo's layout, then the settings that differ, written as a form loader writes them.
  explicit TShowcaseForm(zc::TComponent* AOwner);
};

extern TShowcaseForm* ShowcaseForm;
