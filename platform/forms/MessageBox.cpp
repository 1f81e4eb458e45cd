// The message box: a modal dialog with the text and an OK button.
#include "platform/forms/Forms.h"

#include <algorithm>
#include <memory>

#include "platform/forms/DevicePixels.h"
#include "platform/forms/FormList.h"
#include "platform/controls/StdCtrls.h"

namespace zc {

namespace {

// The message, wrapped within the label's width; a word wider than that is broken too.
class TMessageText : public TLabel {
 public:
  using TLabel::TLabel;

 protected:
  void DoDrawText(TRect& R, uint32_t Flags) override { TLabel::DoDrawText(R, Flags | DT_EDITCONTROL); }
};

constexpr int32_t kMargin = 16;     // around the text
constexpr int32_t kBelowButton = 12;

// Text, or when it needs more than MaxHeight at MaxWidth, its beginning and its end around an
// ellipsis: as much of both as fits, so that what the message says of the text stays readable.
std::string FitText(TLabel& L, const std::string& Text, int32_t MaxWidth, int32_t MaxHeight) {
  TCanvas& C = L.Canvas();
  C.Font().Assign(L.Font());
  auto Fits = [&](const std::string& T) {  // measured as the label draws it
    TRect R = Rect(0, 0, MaxWidth, 0);
    DrawText(C, T, R, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS);
    return R.Height() <= MaxHeight;
  };
  auto Elided = [&](size_t Keep) {
    const size_t Head = (Keep + 1) / 2, Tail = Keep - Head;
    return Text.substr(0, Head) + "\x85" + Text.substr(Text.size() - Tail);
  };
  if (Fits(Text)) return Text;
  size_t Lo = 0, Hi = Text.size();  // Elided(Lo) fits (or nothing does), Elided(Hi) does not
  while (Hi - Lo > 1) {
    const size_t Mid = Lo + (Hi - Lo) / 2;
    (Fits(Elided(Mid)) ? Lo : Hi) = Mid;
  }
  return Elided(Lo);
}

}  // namespace

int32_t TApplication::MessageBox(const std::string& Text, const std::string& Caption, uint32_t) {
  auto Box = std::make_unique<TForm>(nullptr);
  Box->SetName("MessageBox");
  Box->SetBorderStyle(TFormBorderStyle::bsDialog);
  Box->SetCaption(Caption);
  Box->Accessible().Role = TAccessibleRole::arAlert;
  Box->Accessible().Description = Text;
  auto* L = new TMessageText(Box.get());
  L->SetName("Message");
  L->SetParent(Box.get());
  L->SetWordWrap(true);
  auto* B = new TButton(Box.get());
  B->SetName("OK");
  B->SetParent(Box.get());
  B->SetCaption("OK");
  B->SetModalResult(mrOk);
  B->SetDefault(true);
  B->SetCancel(true);
  // The box opens over the form it belongs to (the active one), centred on that form's monitor,
  // and never exceeds that monitor: the text wraps within 5/8 of its width, and a text too long
  // for its height is cut in the middle.
  const TCustomForm* Owner = ActiveForm();
  const TRect S = Owner && Owner->Visible() && Screen
                      ? Screen->MonitorFromRect(Bounds(Owner->Left(), Owner->Top(), Owner->Width(), Owner->Height())).BoundsRect
                      : LogicalScreen();
  const int32_t Frame = Box->Width() - Box->ClientWidth(), FrameH = Box->Height() - Box->ClientHeight();
  const int32_t MaxTextWidth = std::max(S.Width() * 5 / 8 - Frame - 2 * kMargin, 64);
  const int32_t MaxTextHeight = std::max(S.Height() - FrameH - 2 * kMargin - B->Height() - kBelowButton, 0);
  L->SetBounds(kMargin, kMargin, MaxTextWidth, L->Height());
  L->SetCaption(FitText(*L, Text, MaxTextWidth, MaxTextHeight));
  int32_t CW = std::max(L->Width() + 2 * kMargin, B->Width() + 2 * kMargin);
  CW = std::max(CW, 160);
  B->SetBounds((CW - B->Width()) / 2, L->Top() + L->Height() + kMargin, B->Width(), B->Height());
  Box->SetClientWidth(CW);
  Box->SetClientHeight(B->Top() + B->Height() + kBelowButton);
  Box->SetBounds(S.Left + (S.Width() - Box->Width()) / 2, S.Top + (S.Height() - Box->Height()) / 2, Box->Width(),
                 Box->Height());
  Box->SetActiveControl(B);
  Box->ShowModal();
  return IDOK;
}

}  // namespace zc
