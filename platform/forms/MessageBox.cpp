// The message box: a modal dialog with the text and an OK button.
#include "platform/forms/Forms.h"

#include <algorithm>
#include <memory>

#include "platform/forms/FormList.h"
#include "platform/controls/StdCtrls.h"

int32_t TApplication::MessageBox(const std::string& Text, const std::string& Caption, uint32_t) {
  auto Box = std::make_unique<TForm>(nullptr);
  Box->SetName("MessageBox");
  Box->SetBorderStyle(TFormBorderStyle::bsDialog);
  Box->SetPosition(poScreenCenter);
  Box->SetCaption(Caption);
  auto* L = new TLabel(Box.get());
  L->SetName("Message");
  L->SetParent(Box.get());
  L->SetCaption(Text);
  L->SetLeft(16);
  L->SetTop(16);
  auto* B = new TButton(Box.get());
  B->SetName("OK");
  B->SetParent(Box.get());
  B->SetCaption("OK");
  B->SetModalResult(mrOk);
  B->SetDefault(true);
  B->SetCancel(true);
  int32_t CW = std::max(L->Width() + 32, B->Width() + 32);
  CW = std::max(CW, 160);
  B->SetBounds((CW - B->Width()) / 2, L->Top() + L->Height() + 16, B->Width(), B->Height());
  Box->SetClientWidth(CW);
  Box->SetClientHeight(B->Top() + B->Height() + 12);
  Box->SetActiveControl(B);
  Box->ShowModal();
  return IDOK;
}
