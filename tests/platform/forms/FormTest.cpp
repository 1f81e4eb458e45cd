// Forms: metrics, placement, the application's main loop, bad input.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>

#include "platform/backend/Signals.h"
#include "platform/controls/StdCtrls.h"
#include "tests/support/HeadlessFixture.h"

using namespace zc;

using FormBasics = HeadlessTest;

TEST_F(FormBasics, MetricsAndScreenPositions) {
  TForm* F = MakeForm(192, 107, 280, 176);
  EXPECT_EQ(F->ClientRect(), Rect(0, 0, 272, 149));
  auto* C = new TWinControl(F);
  C->SetParent(F);
  C->SetBounds(24, 53, 100, 21);
  F->Show();
  // The backend puts a framed form's client area 4 px right and 23 px below its outer corner.
  EXPECT_EQ(F->ClientOrigin(), (TPoint{196, 130}));
  EXPECT_EQ(C->ClientToScreen({0, 0}), (TPoint{220, 183}));
  EXPECT_EQ(C->ScreenToClient({220, 183}), (TPoint{0, 0}));
  EXPECT_EQ(F->BackBufferBitmap().Width(), 272);

  TForm* P = MakeForm(10, 20, 134, 169);
  P->SetBorderStyle(TFormBorderStyle::bsNone);
  P->SetClientWidth(134);
  EXPECT_EQ(P->Width(), 134);
  P->Show();
  EXPECT_EQ(P->ClientOrigin(), (TPoint{10, 20}));
  EXPECT_EQ(Screen->Width(), 1024);
  EXPECT_EQ(Screen->Height(), 768);

  TForm* Centred = MakeForm(0, 0, 280, 176);
  Centred->SetPosition(poScreenCenter);
  Centred->Show();
  EXPECT_EQ(Centred->Left(), (1024 - 280) / 2);
  EXPECT_EQ(Centred->Top(), (768 - 176) / 2);
}

TEST_F(FormBasics, ScreenShowsWindowsCutAtItsEdges) {
  // Borderless forms hanging over the top-left and bottom-right corners of the 1024 x 768 screen.
  struct TCase {
    int32_t Left, Top;
    TPoint Inside, Outside;  // screen points on the visible part and just beside the form
  };
  const TCase Cases[] = {{-10, -5, {0, 0}, {20, 0}}, {1014, 760, {1023, 767}, {1013, 767}}};
  for (const TCase& C : Cases) {
    TForm* F = MakeForm(C.Left, C.Top, 30, 20);
    F->SetBorderStyle(TFormBorderStyle::bsNone);
    F->SetColor(clRed);
    F->Show();
    H->RunUntilIdle();
    EXPECT_EQ(H->ScreenPixel(C.Inside.X, C.Inside.Y), clRed) << C.Left;
    EXPECT_EQ(H->ScreenPixel(C.Outside.X, C.Outside.Y), THeadless::DesktopColor) << C.Left;
  }
}

namespace {
class TMainForm : public TForm {
 public:
  explicit TMainForm(TComponent* Owner) : TForm(Owner) {
    SetBounds(0, 0, 200, 100);
    Edit = new TWinControl(this);
    Edit->SetParent(this);
    Edit->SetTabStop(true);
    OnCreate = [this](TObject*) { Created = true; };
    DoCreate();
  }
  TWinControl* Edit;
  bool Created = false;
};
}  // namespace

TEST_F(FormBasics, RunUntilTheMainFormCloses) {
  TMainForm* Main = nullptr;
  TMainForm* Second = nullptr;
  Application->CreateForm(Main);
  Application->CreateForm(Second);
  EXPECT_EQ(Application->MainForm(), Main);
  EXPECT_TRUE(Main->Created);
  int Shown = 0;
  Main->OnShow = [&](TObject*) { ++Shown; };
  H->Call([&] {
    EXPECT_TRUE(Main->Visible());
    EXPECT_TRUE(Main->Edit->Focused());
    Second->Show();
  });
  H->CloseRequest(Second);  // closing another form only hides it
  H->Call([&] { EXPECT_FALSE(Second->Visible()); });
  H->CloseRequest(Main);
  Application->Run();
  EXPECT_EQ(Shown, 1);
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(FormBasics, ASignalDuringStartUpEndsTheRunBeforeTheMainFormShows) {
  // As a program's main holds the signals from its start: one that comes before Run (while the
  // forms are made) is kept, and Run ends at once.
  HoldTerminationSignals();
  TMainForm* Main = nullptr;
  Application->CreateForm(Main);
  int Shown = 0;
  Main->OnShow = [&](TObject*) { ++Shown; };
  raise(SIGTERM);
  Application->Run();
  ReleaseTerminationSignals();
  EXPECT_EQ(Shown, 0);
  EXPECT_EQ(Application->TerminationSignal(), SIGTERM);
  Application->Reset();
  EXPECT_EQ(PendingTerminationSignal(), 0);
}

TEST_F(FormBasics, BadInputDoesNotCrash) {
  TForm* F = MakeForm();
  auto* B = new TButton(F);
  B->SetParent(F);
  F->Show();
  TWindowId Stale = 0;
  {
    TForm* Gone = MakeForm(400, 100);
    Gone->Show();
    Stale = Gone->WindowId();
    Forms.pop_back();  // freed
  }
  // Events for a window that no longer exists, for no window at all, and off-screen.
  for (auto T : {TBackendEventType::etMouseDown, TBackendEventType::etMouseUp, TBackendEventType::etMouseMove,
                 TBackendEventType::etClose, TBackendEventType::etExpose, TBackendEventType::etMoved}) {
    TBackendEvent E;
    E.Type = T;
    E.Window = Stale;
    H->PostRaw(E);
    E.Window = 0;
    H->PostRaw(E);
  }
  H->Click(TPoint{-5, -5});
  H->Type("\xC0\xFF\x80");
  H->RunUntilIdle();
  EXPECT_TRUE(F->Visible());

  // A size beyond the screen (another client's make-believe) reaches the form as the screen's.
  for (int32_t Huge : {3000, 32767, INT32_MAX}) {
    TBackendEvent E;
    E.Type = TBackendEventType::etResized;
    E.Window = F->WindowId();
    E.X = E.Y = Huge;
    H->PostRaw(E);
    H->RunUntilIdle();
    const TRect S = Backend().ScreenBounds();
    EXPECT_EQ(F->ClientWidth(), S.Width());
    EXPECT_EQ(F->ClientHeight(), S.Height());
  }

  // A form freed by the handler its own input called: the dispatch must not touch it again.
  auto* Doomed = MakeForm(50, 300);
  auto* Kill = new TButton(Doomed);
  Kill->SetParent(Doomed);
  Kill->OnClick = [&](TObject*) {
    for (auto& P : Forms)
      if (P.get() == Doomed) P.reset();
  };
  Doomed->Show();
  H->Click(Kill);
  H->Key(VK_SPACE);  // focus went back to F's button
  H->RunUntilIdle();
  EXPECT_TRUE(F->Visible());
}

TEST_F(FormBasics, BeepsAreCounted) {
  MessageBeep(MB_ICONASTERISK);
  MessageBeep(MB_OK);
  EXPECT_EQ(H->Beeps(), (std::vector<uint32_t>{0x40, 0}));
}

namespace {

class TCountingHeadless : public THeadless {
 public:
  void Present(TWindowId W, const TSurface& BackBuffer, const TRect& R) override {
    THeadless::Present(W, BackBuffer, R);
    ++Presents;
  }
  int Presents = 0;
};

// Paints red and asks for a repaint at each of its first Late paints, green afterwards (as a
// button does that takes its glyph on its first paint).
class TLatePainter : public TGraphicControl {
 public:
  TLatePainter(TComponent* AOwner, int L) : TGraphicControl(AOwner), Late(L) {}
  void Paint() override {
    Canvas().Brush.Style = bsSolid;
    Canvas().Brush.Color = Late > 0 ? clRed : clLime;
    Canvas().FillRect(ClientRect());
    if (Late-- > 0) Invalidate();
  }
  int Late;
};

struct TPaintingScene : public THeadlessScene {
  TPaintingScene() : THeadlessScene(std::make_unique<TCountingHeadless>()) {}
  int Presents() const { return static_cast<const TCountingHeadless*>(H)->Presents; }
};

}  // namespace

TEST(FormPaint, WhatPaintingInvalidatesIsInTheSameFrame) {
  // Late: repaints the control asks for while painting. Up to two come in the first frame;
  // a control that keeps asking gets its later paints from the idle loop.
  struct TCase {
    int Late;
    int PresentsAtShow;
    TColor ShownAtShow;
  };
  for (const TCase& C : {TCase{0, 1, clLime}, TCase{1, 1, clLime}, TCase{2, 1, clLime}, TCase{5, 1, clRed}}) {
    SCOPED_TRACE(C.Late);
    TPaintingScene S;
    TForm* F = S.MakeForm();
    auto* P = new TLatePainter(F, C.Late);
    P->SetParent(F);
    P->SetBounds(10, 10, 20, 20);
    F->Show();
    EXPECT_EQ(S.Presents(), C.PresentsAtShow);
    EXPECT_EQ(S.H->FormPixel(F, 15, 15), C.ShownAtShow);
    S.H->RunUntilIdle();
    EXPECT_EQ(S.H->FormPixel(F, 15, 15), clLime);
  }
}
