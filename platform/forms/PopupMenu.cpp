// The popup menu: a borderless modal form listing the items.
#include "platform/forms/Forms.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/forms/DevicePixels.h"
#include "platform/forms/FormList.h"

namespace zc {

namespace {

// The character after the first single '&' of a caption ("&&" is a plain '&'); 0 when none.
char Mnemonic(const std::string& Caption) {
  // Stopping one short of the end means a lone '&' as the last character marks nothing, and an
  // empty caption skips the loop.
  for (size_t I = 0; I + 1 < Caption.size(); ++I)
    if (Caption[I] == '&') {
      if (Caption[I + 1] != '&') return Caption[I + 1];
      // Steps over the second '&' of a pair, which would otherwise start a mark of its own:
      // "A&&B&C" gives 'C', not 'B'.
      ++I;
    }
  return 0;
}

// Folds only a to z; other characters must match exactly. The 0 that Mnemonic returns for an
// unmarked caption matches no key.
bool SameLetter(char A, char B) {
  auto Up = [](char C) { return C >= 'a' && C <= 'z' ? char(C - 'a' + 'A') : C; };
  return A != 0 && Up(A) == Up(B);
}

// Keyboard, mouse and accessibility pick an item in the same way: Chosen gets its index, then the
// modal result mrOk ends ShowModal's loop.
class TPopupMenuForm : public TForm {
 public:
  TPopupMenuForm(const std::vector<TPopupItem>& Items) : TForm(nullptr), FItems(Items) {
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetPopup(true);
    SetColor(clMenu);
    // The one-pixel bitmap only supplies a canvas, so that text can be measured before the form is
    // painted.
    TBitmap Measure(1, 1);
    TCanvas& C = Measure.Canvas();
    C.Font().Assign(Font());
    int32_t W = 60;
    for (auto& I : FItems) W = std::max(W, C.TextWidth(I.Caption) + 40);
    // Three pixels above and below the rows, as Paint and ItemAt assume: 3 items give 3 * 18 + 6 =
    // 60.
    SetBounds(0, 0, W, int32_t(FItems.size()) * kRow + 6);
  }
  // Stays -1 when the menu is cancelled, and RunPopupMenu hands that on to its caller.
  int32_t Chosen = -1;

  void Paint() override {
    TCanvas& C = Canvas();
    TRect R = ClientRect();
    Frame3D(C, R, cl3DLight, cl3DDkShadow, 1);
    Frame3D(C, R, clBtnHighlight, clBtnShadow, 1);
    C.Font().Assign(Font());
    for (size_t I = 0; I < FItems.size(); ++I) {
      TRect Row = Rect(3, 3 + int32_t(I) * kRow, Width() - 3, 3 + int32_t(I + 1) * kRow);
      // The mouse can make a disabled item the hot one, but it is not shown highlighted.
      bool Hot = int32_t(I) == FHot && FItems[I].Enabled;
      C.Brush.Style = bsSolid;
      C.Brush.Color = Hot ? clHighlight : clMenu;
      C.FillRect(Row);
      C.Brush.Style = bsClear;
      TRect T = Row;
      T.Left += 18;
      // Disabled text looks engraved: a light copy one pixel down and right, then the grey text
      // over it.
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
  // The row under Y, whatever X is. Y >= 3 is tested apart because division truncates towards
  // zero: Y = 1 gives -2 / 18 = 0, the first row.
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
    Info.Role = TAccessibleRole::arPopupMenu;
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
    // ItemAt ignores X, so the rectangle test is what makes a release beside the menu pick
    // nothing.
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
      // At most one round, so the search ends even if every item is disabled; with no items it
      // does not run, and % N never divides by zero.
      for (int32_t Step = 0; Step < N; ++Step) {
        I = Key == VK_DOWN ? (I + 1 + N) % N : (I - 1 + N) % N;
        if (I >= 0 && FItems[size_t(I)].Enabled) break;
      }
      SetHot(I);
    } else if (Key == VK_RETURN) {
      // The hot item may be a disabled one the mouse rests on.
      if (FHot >= 0 && FItems[size_t(FHot)].Enabled) {
        Chosen = FHot;
        SetModalResult(mrOk);
      }
    } else if (Key == VK_ESCAPE) {
      SetModalResult(mrCancel);
    }
    TForm::KeyDown(Key, Shift);
  }
  // The underlined letter of an item (the one after '&') picks it, in either case; with several
  // items of one letter, each press moves to the next of them and only a letter of one item picks.
  void KeyPress(char& Key) override {
    const int32_t N = int32_t(FItems.size());
    std::vector<int32_t> Matches;
    for (int32_t I = 0; I < N; ++I)
      if (FItems[size_t(I)].Enabled && SameLetter(Mnemonic(FItems[size_t(I)].Caption), Key)) Matches.push_back(I);
    if (Matches.size() == 1) {
      Chosen = Matches[0];
      SetModalResult(mrOk);
    } else if (!Matches.empty()) {
      // Matches is in ascending order, as upper_bound needs. With matches 1 and 4, a hot item 1
      // moves to 4, and 4 wraps round to 1.
      auto Next = std::upper_bound(Matches.begin(), Matches.end(), FHot);
      SetHot(Next == Matches.end() ? Matches[0] : *Next);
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
  // The left and top limits are applied last, so a menu larger than the screen keeps its first
  // items in view. On a screen 800 wide, a menu 100 wide asked for at 750 opens at 700.
  int32_t X = std::max(S.Left, std::min(P.X, S.Right - F->Width()));
  int32_t Y = std::max(S.Top, std::min(P.Y, S.Bottom - F->Height()));
  F->SetBounds(X, Y, F->Width(), F->Height());
  F->ShowModal();
  return F->Chosen;
}

}  // namespace zc
