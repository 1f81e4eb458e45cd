// The popup menu: a borderless modal form listing the items.
#include "platform/forms/Forms.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "platform/forms/DevicePixels.h"
#include "platform/forms/FormList.h"

namespace {

// The letter after a caption's single '&', upper-cased; 0 when there is none.
char AcceleratorOf(const std::string& Caption) {
  for (size_t I = 0; I + 1 < Caption.size(); ++I) {
    if (Caption[I] != '&') continue;
    if (Caption[I + 1] != '&') return char(std::toupper(uint8_t(Caption[I + 1])));
    ++I;
  }
  return 0;
}

class TPopupMenuForm : public TForm {
 public:
  TPopupMenuForm(const std::vector<TPopupItem>& Items) : TForm(nullptr), FItems(Items) {
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetPopup(true);
    SetColor(clMenu);
    TBitmap Measure(1, 1);
    TCanvas& C = Measure.Canvas();
    C.Font().Assign(Font());
    int32_t W = 60;
    for (auto& I : FItems) W = std::max(W, C.TextWidth(I.Caption) + 40);
    SetBounds(0, 0, W, int32_t(FItems.size()) * kRow + 6);
  }
  int32_t Chosen = -1;

  void Paint() override {
    TCanvas& C = Canvas();
    TRect R = ClientRect();
    Frame3D(C, R, cl3DLight, cl3DDkShadow, 1);
    Frame3D(C, R, clBtnHighlight, clBtnShadow, 1);
    C.Font().Assign(Font());
    for (size_t I = 0; I < FItems.size(); ++I) {
      TRect Row = Rect(3, 3 + int32_t(I) * kRow, Width() - 3, 3 + int32_t(I + 1) * kRow);
      bool Hot = int32_t(I) == FHot && FItems[I].Enabled;
      C.Brush.Style = bsSolid;
      C.Brush.Color = Hot ? clHighlight : clMenu;
      C.FillRect(Row);
      C.Brush.Style = bsClear;
      TRect T = Row;
      T.Left += 18;
      if (!FItems[I].Enabled) {
        TRect E = T;
        OffsetRect(E, 1, 1);
        C.Font().SetColor(clBtnHighlight);
        DrawText(C, FItems[I].Caption, E, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        C.Font().SetColor(clGrayText);
      } else {
        C.Font().SetColor(Hot ? clHighlightText : clMenuText);
      }
      DrawText(C, FItems[I].Caption, T, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
  }
  int32_t ItemAt(int32_t Y) const {
    int32_t I = (Y - 3) / kRow;
    return (Y >= 3 && I >= 0 && I < int32_t(FItems.size())) ? I : -1;
  }
  void SetHot(int32_t I) {
    if (I == FHot) return;
    FHot = I;
    Invalidate();
    if (GAccessibility) GAccessibility->StateChanged(this);
  }
  bool DoAccessibleAction(int32_t Action, int32_t Item) override {
    if (Action != 0 || Item < 0 || size_t(Item) >= FItems.size() || !FItems[size_t(Item)].Enabled) return false;
    Chosen = Item;
    SetModalResult(mrOk);
    return true;
  }

 protected:
  void GetAccessibleInfo(TAccessibleInfo& Info) override {
    Info.Role = TAccessibleRole::PopupMenu;
    Info.Actions = {"click"};  // of each item
    for (size_t I = 0; I < FItems.size(); ++I)
      Info.Items.push_back({WithoutAccelerators(FItems[I].Caption), FItems[I].Enabled, int32_t(I) == FHot});
  }
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override {
    SetHot(ItemAt(Y));
    TForm::MouseMove(Shift, X, Y);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
    int32_t I = ItemAt(Y);
    if (ClientRect().Contains({X, Y}) && I >= 0 && FItems[size_t(I)].Enabled) {
      Chosen = I;
      SetModalResult(mrOk);
    }
    TForm::MouseUp(Button, Shift, X, Y);
  }
  void KeyDown(uint16_t& Key, TShiftState Shift) override {
    int32_t N = int32_t(FItems.size());
    if (Key == VK_DOWN || Key == VK_UP) {
      int32_t I = FHot;
      for (int32_t Step = 0; Step < N; ++Step) {
        I = Key == VK_DOWN ? (I + 1 + N) % N : (I - 1 + N) % N;
        if (I >= 0 && FItems[size_t(I)].Enabled) break;
      }
      SetHot(I);
    } else if (Key == VK_RETURN) {
      if (FHot >= 0 && FItems[size_t(FHot)].Enabled) {
        Chosen = FHot;
        SetModalResult(mrOk);
      }
    } else if (Key == VK_ESCAPE) {
      SetModalResult(mrCancel);
    }
    TForm::KeyDown(Key, Shift);
  }
  // An item's underlined letter chooses it (taken as a character, so that none is left over
  // for the control under the menu).
  void KeyPress(char& Key) override {
    const char Letter = char(std::toupper(uint8_t(Key)));
    for (size_t I = 0; Letter && I < FItems.size(); ++I)
      if (FItems[I].Enabled && AcceleratorOf(FItems[I].Caption) == Letter) {
        Chosen = int32_t(I);
        SetModalResult(mrOk);
        Key = 0;
        break;
      }
    TForm::KeyPress(Key);
  }

 private:
  static constexpr int32_t kRow = 18;
  std::vector<TPopupItem> FItems;
  int32_t FHot = -1;
};

}  // namespace

int32_t RunPopupMenu(const std::vector<TPopupItem>& Items, TPoint P) {
  auto F = std::make_unique<TPopupMenuForm>(Items);
  TRect S = LogicalScreen();
  int32_t X = std::max(S.Left, std::min(P.X, S.Right - F->Width()));
  int32_t Y = std::max(S.Top, std::min(P.Y, S.Bottom - F->Height()));
  F->SetBounds(X, Y, F->Width(), F->Height());
  F->ShowModal();
  return F->Chosen;
}
