// Painting: z-order, drawing outside the paint cycle, clipping, and the look of the stock controls.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/controls/Buttons.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "tests/support/HeadlessFixture.h"

using namespace zc;

namespace {

// Fills itself with one colour.
template <typename Base>
class TFill : public Base {
 public:
  TFill(TComponent* Owner, TColor C) : Base(Owner), FC(C) {}
  void Paint() override {
    TCanvas& Cv = this->Canvas();
    Cv.Brush.Color = FC;
    Cv.FillRect(Rect(0, 0, this->Width(), this->Height()));
  }
  TColor FC;
};

using ControlPaint = HeadlessTest;

}  // namespace

TEST_F(ControlPaint, WindowedOverGraphicAndLaterOverEarlier) {
  TForm* F = MakeForm();
  auto* W = new TFill<TWinControl>(F, clBlue);
  W->SetParent(F);
  W->SetBounds(30, 30, 50, 50);
  auto* G1 = new TFill<TGraphicControl>(F, clRed);
  G1->SetParent(F);
  G1->SetBounds(10, 10, 50, 50);
  auto* G2 = new TFill<TGraphicControl>(F, clLime);
  G2->SetParent(F);
  G2->SetBounds(20, 20, 20, 20);
  F->Show();
  H->RunUntilIdle();
  EXPECT_EQ(H->FormPixel(F, 15, 15), clRed);
  EXPECT_EQ(H->FormPixel(F, 25, 25), clLime);   // G2 over G1
  EXPECT_EQ(H->FormPixel(F, 35, 35), clBlue);   // windowed over both
  EXPECT_EQ(H->FormPixel(F, 5, 5), ColorToRGB(clBtnFace));

  // Invalidating one control repaints the overlap in the same order.
  G1->Invalidate();
  H->RunUntilIdle();
  EXPECT_EQ(H->FormPixel(F, 35, 35), clBlue);
  EXPECT_EQ(H->FormPixel(F, 25, 25), clLime);
}

// Painting finds the children an area meets through an index by their top edges: it must follow
// every move, resize, restacking, insertion and removal, tall children reaching down from far
// above included.
TEST_F(ControlPaint, ChildrenFoundForAnAreaFollowEveryChange) {
  TForm* F = MakeForm(0, 0, 300, 200);
  std::vector<TFill<TGraphicControl>*> Grid;
  for (int I = 0; I < 40; ++I) {
    auto* G = new TFill<TGraphicControl>(F, TColor(0x000010 * (I + 1)));
    G->SetParent(F);
    G->SetBounds(10 + (I % 8) * 30, 10 + (I / 8) * 20, 25, 15);
    Grid.push_back(G);
  }
  auto* Tall = new TFill<TGraphicControl>(F, clYellow);  // from the top to near the bottom
  Tall->SetParent(F);
  Tall->SetBounds(270, 0, 10, 170);
  F->Show();
  H->RunUntilIdle();
  auto Repaint = [&](const TRect& R) {
    F->InvalidateArea(R);
    F->PaintNow();
  };
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    TPoint At;
    TColor Expected;
  };
  const TCase Cases[] = {
      {"a tall child reached at its foot", [] {}, {275, 160}, clYellow},
      {"a child moved down", [&] { Grid[0]->SetBounds(100, 150, 25, 15); }, {105, 155}, TColor(0x000010)},
      {"where it was", [] {}, {15, 15}, ColorToRGB(clBtnFace)},
      {"a child grown tall", [&] { Grid[9]->SetBounds(40, 30, 25, 140); }, {45, 165}, TColor(0x0000A0)},
      {"brought to front over a neighbour", [&] {
         Grid[1]->SetBounds(40, 40, 25, 15);
         Grid[1]->BringToFront();
       }, {45, 45}, TColor(0x000020)},
      {"sent to back", [&] { Grid[1]->SendToBack(); }, {45, 45}, TColor(0x0000A0)},
      {"a child added late", [&] {
         auto* G = new TFill<TGraphicControl>(F, clLime);
         G->SetParent(F);
         G->SetBounds(200, 140, 20, 20);
       }, {205, 145}, clLime},
      {"a child gone", [&] { delete Grid[39]; }, {10 + 7 * 30 + 5, 10 + 4 * 20 + 5}, ColorToRGB(clBtnFace)},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Change();
    H->RunUntilIdle();
    Repaint(Rect(C.At.X - 1, C.At.Y - 1, C.At.X + 2, C.At.Y + 2));  // a small area alone
    EXPECT_EQ(H->FormPixel(F, C.At.X, C.At.Y), C.Expected);
  }
}

TEST_F(ControlPaint, CanvasOutsidePaintShowsAtSleepAndClipsToParents) {
  TForm* F = MakeForm();
  auto* Box = new TFill<TWinControl>(F, clWhite);
  Box->SetParent(F);
  Box->SetBounds(10, 10, 40, 30);
  Box->SetBorderStyle(TControlBorderStyle::bsSingle);
  auto* Child = new TFill<TGraphicControl>(Box, clRed);
  Child->SetParent(Box);
  Child->SetBounds(20, 10, 30, 30);  // reaches past Box's client area
  F->Show();
  H->RunUntilIdle();
  // Clipped to the client area: the border (here Box's own white fill) and beyond stay untouched.
  EXPECT_EQ(H->FormPixel(F, 10 + 2 + 20, 10 + 2 + 10), clRed);
  EXPECT_EQ(H->FormPixel(F, 10 + 37, 10 + 20), clRed);
  EXPECT_EQ(H->FormPixel(F, 10 + 38, 10 + 20), clWhite);
  EXPECT_EQ(H->FormPixel(F, 10 + 45, 10 + 20), ColorToRGB(clBtnFace));

  // Drawing outside painting goes to the back buffer now and reaches the screen when the thread
  // sleeps (a key drawn sunken is on screen during the pause).
  TPoint S = Child->ClientToScreen({0, 0});
  H->Call([&] {
    TCanvas& C = Child->Canvas();
    C.Brush.Color = clYellow;
    C.FillRect(Rect(0, 0, 4, 4));
    EXPECT_EQ(H->FormPixel(F, 32, 22), clRed);  // not presented yet
    Sleep(300);
  });
  H->RunUntilIdle();
  ASSERT_EQ(H->Sleeps().size(), 1u);
  EXPECT_EQ(H->Sleeps()[0].Ms, 300u);
  EXPECT_EQ(H->Sleeps()[0].Screen->Canvas().Pixels(S.X, S.Y), clYellow);
  EXPECT_EQ(H->ScreenPixel(S.X + 3, S.Y + 3), clYellow);
  EXPECT_EQ(H->ScreenPixel(S.X + 4, S.Y + 4), clRed);
}

TEST_F(ControlPaint, StockControlsLook) {
  TForm* F = MakeForm(100, 100, 260, 150);
  F->SetCaption("Controls");
  auto* Bevel = new TBevel(F);
  Bevel->SetParent(F);
  Bevel->SetAlign(alClient);
  Bevel->SetStyle(bsRaised);
  auto* Speed = new TSpeedButton(F);
  Speed->SetParent(F);
  Speed->SetBounds(10, 10, 23, 22);
  TBitmap Glyph(8, 8);
  Glyph.Canvas().Brush.Color = clNavy;
  Glyph.Canvas().FillRect(Rect(2, 2, 6, 6));
  Speed->SetGlyph(Glyph);
  auto* Btn = new TButton(F);
  Btn->SetParent(F);
  Btn->SetBounds(50, 10, 75, 25);
  Btn->SetCaption("OK");
  auto* Btn2 = new TButton(F);
  Btn2->SetParent(F);
  Btn2->SetBounds(140, 10, 75, 25);
  Btn2->SetCaption("Cancel");
  auto* Label = new TLabel(F);
  Label->SetParent(F);
  Label->SetBounds(10, 50, 100, 20);
  Label->SetCaption("Label text");
  Label->SetTransparent(true);
  F->Show();  // Btn, the first tab stop, gets the focus
  H->RunUntilIdle();
  SaveScreen("stock_controls");

  int32_t CW = F->ClientWidth(), CH = F->ClientHeight();
  // Raised bevel around the client area.
  EXPECT_EQ(H->FormPixel(F, 0, 5), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(H->FormPixel(F, CW - 1, 5), ColorToRGB(clBtnShadow));
  EXPECT_EQ(H->FormPixel(F, 5, CH - 1), ColorToRGB(clBtnShadow));
  // Speed button raised: highlight top-left, dark shadow bottom-right, glyph centred.
  EXPECT_EQ(H->FormPixel(F, 10, 10), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(H->FormPixel(F, 32, 31), ColorToRGB(cl3DDkShadow));
  EXPECT_EQ(H->FormPixel(F, 10 + 11, 10 + 11), clNavy);
  // Focused button: black frame, then the raised rings, and a dotted focus rectangle.
  EXPECT_EQ(H->FormPixel(F, 50, 10), ColorToRGB(clWindowFrame));
  EXPECT_EQ(H->FormPixel(F, 51, 11), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(H->FormPixel(F, 54, 14), clBlack);
  // Unfocused button: rings only.
  EXPECT_EQ(H->FormPixel(F, 140, 10), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(H->FormPixel(F, 214, 34), ColorToRGB(cl3DDkShadow));
  EXPECT_EQ(H->FormPixel(F, 213, 33), ColorToRGB(clBtnShadow));
  // The label drew dark text pixels on the face.
  int Dark = 0;
  for (int32_t Y = 50; Y < 70; ++Y)
    for (int32_t X = 10; X < 110; ++X) Dark += (GetRValue(H->FormPixel(F, X, Y)) < 0x60);
  EXPECT_GT(Dark, 20);

  // Held speed button is drawn sunken; released it is raised again and has clicked.
  int Clicks = 0;
  Speed->OnClick = [&](TObject*) { ++Clicks; };
  H->MouseDown(Speed);
  H->Call([&] {
    F->PaintNow();
    EXPECT_EQ(H->FormPixel(F, 10, 10), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(H->FormPixel(F, 10 + 12, 10 + 12), clNavy);  // glyph one pixel down-right
    SaveScreen("speed_button_held");
  });
  H->MouseUp(Speed);
  H->RunUntilIdle();
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(H->FormPixel(F, 10, 10), ColorToRGB(clBtnHighlight));
}

TEST_F(ControlPaint, ButtonKeysAndModalResult) {
  TForm* F = MakeForm();
  auto* A = new TButton(F);
  A->SetParent(F);
  auto* B = new TButton(F);
  B->SetParent(F);
  B->SetTop(40);
  int ClicksA = 0, ClicksB = 0;
  A->OnClick = [&](TObject*) { ++ClicksA; };
  B->OnClick = [&](TObject*) { ++ClicksB; };
  B->SetCancel(true);
  B->SetModalResult(mrCancel);
  F->Show();
  H->Key(VK_SPACE);   // focused A
  H->Key(VK_RETURN);  // focused A again
  H->Key(VK_ESCAPE);  // the Cancel button
  H->RunUntilIdle();
  EXPECT_EQ(ClicksA, 2);
  EXPECT_EQ(ClicksB, 1);
  EXPECT_EQ(F->ModalResult(), mrCancel);
}
