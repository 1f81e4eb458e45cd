// The forms on a desktop: what each window is to the window manager, monitors and the screen,
// message boxes over their form, menus picked by their underlined letters.
#include <gtest/gtest.h>

#include <vector>

#include "platform/controls/StdCtrls.h"
#include "tests/support/HeadlessFixture.h"

using namespace zc;

namespace {

class Desktop : public HeadlessTest {
 protected:
  // Two monitors side by side, the right one primary: a layout where "the screen" and the
  // monitor a form is on differ.
  void TwoMonitors() {
    H->MonitorList = {{Rect(0, 0, 1280, 1024), false}, {Rect(1280, 0, 2560, 1024), true}};
  }
  const TWindowParams& ParamsOf(const TCustomForm* F) {
    const TWindowParams* P = H->WindowParams(F->WindowId());
    EXPECT_NE(P, nullptr);
    static const TWindowParams None;
    return P ? *P : None;
  }
};

}  // namespace

TEST_F(Desktop, ScreenIsThePrimaryMonitorAndRectsFindTheirMonitor) {
  TwoMonitors();
  EXPECT_EQ(Screen->Width(), 1280);
  EXPECT_EQ(Screen->MonitorCount(), 2);
  EXPECT_EQ(Screen->Monitors(0).BoundsRect, Rect(1280, 0, 2560, 1024));
  EXPECT_TRUE(Screen->Monitors(0).Primary);
  EXPECT_FALSE(Screen->Monitors(1).Primary);
  struct {
    TRect R;
    int32_t Monitor;
  } Cases[] = {
      {Rect(100, 100, 200, 121), 1},      // wholly on the left one
      {Rect(1200, 100, 1300, 121), 1},    // across the border, most of it on the left
      {Rect(1250, 100, 1350, 121), 0},    // most of it on the right
      {Rect(1280, 5, 1280, 5), 0},        // a point on the border belongs to the right one
      {Rect(-500, 100, -400, 121), 1},    // left of everything: the nearest
      {Rect(3000, 2000, 3100, 2021), 0},  // beyond the bottom right
  };
  for (const auto& C : Cases) EXPECT_EQ(Screen->MonitorFromRect(C.R).MonitorNum, C.Monitor) << C.R.Left;
}

TEST_F(Desktop, MainFormCentresOnThePrimaryMonitor) {
  TwoMonitors();
  TForm* F = MakeForm(0, 0, 280, 176);
  F->SetPosition(poScreenCenter);
  F->Show();
  H->RunUntilIdle();
  EXPECT_EQ(F->Left(), 1280 + (1280 - 280) / 2);
  EXPECT_EQ(F->Top(), (1024 - 176) / 2);
}

// Each kind of form tells the backend what its window is; a modal form belongs to the form it
// opens over before its window shows, so a window manager sees that at the first map.
TEST_F(Desktop, WindowRolesAndOwners) {
  TForm* Main = MakeForm();
  Main->Show();
  H->RunUntilIdle();
  EXPECT_EQ(ParamsOf(Main).Role, TWindowRole::Main);
  EXPECT_EQ(ParamsOf(Main).MinClientWidth, Main->ClientWidth());  // sizeable down to its layout
  EXPECT_EQ(ParamsOf(Main).MinClientHeight, Main->ClientHeight());

  TForm* Calc = MakeForm(50, 50, 134, 169);
  Calc->SetBorderStyle(TFormBorderStyle::bsNone);
  TWindowId OwnerAtShow = 0;
  Calc->OnShow = [&](TObject*) { OwnerAtShow = ParamsOf(Calc).Owner; };
  H->Call([&] {
    EXPECT_EQ(ParamsOf(Calc).Role, TWindowRole::Owned);
    EXPECT_EQ(ParamsOf(Calc).MinClientWidth, 0);  // fixed size
    Application->ShowException("boom");           // a box over the calculator
  });
  H->Call([&] {
    TCustomForm* Box = Application->ActiveForm();
    ASSERT_NE(Box, Calc);
    EXPECT_EQ(ParamsOf(Box).Role, TWindowRole::Dialog);
    EXPECT_EQ(ParamsOf(Box).Owner, Calc->WindowId());
    EXPECT_EQ(ParamsOf(Box).MinClientWidth, 0);
  });
  H->Key(VK_RETURN);
  H->Key(VK_ESCAPE);
  H->Call([&] { Calc->SetModalResult(mrCancel); });
  Calc->ShowModal();
  EXPECT_EQ(OwnerAtShow, Main->WindowId());
}

// The box opens centred on the monitor of the form it belongs to, and fits that monitor.
TEST_F(Desktop, MessageBoxCentresOnItsFormsMonitor) {
  TwoMonitors();
  struct {
    int32_t FormLeft;
    TRect Monitor;
  } Cases[] = {{100, Rect(0, 0, 1280, 1024)}, {1600, Rect(1280, 0, 2560, 1024)}, {1100, Rect(0, 0, 1280, 1024)}};
  // (The last form lies across the border, most of it on the left monitor.)
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.FormLeft);
    TForm* F = MakeForm(C.FormLeft, 300, 300, 200);
    F->Show();
    H->Call([&] {
      TCustomForm* Box = Application->ActiveForm();
      ASSERT_NE(Box, F);
      EXPECT_EQ(Box->Caption(), Application->Title());
      EXPECT_EQ(Box->Left(), C.Monitor.Left + (C.Monitor.Width() - Box->Width()) / 2);
      EXPECT_EQ(Box->Top(), (1024 - Box->Height()) / 2);
      EXPECT_LE(Box->Width(), C.Monitor.Width());
    });
    H->Key(VK_RETURN);
    Application->ShowException(std::string(400, 'x'));
    F->Hide();
  }
}

// An item's underlined letter picks it in either case; a letter two items share moves between
// them; a letter of a disabled item or of none does nothing.
TEST_F(Desktop, UnderlinedLettersPickMenuItems) {
  const std::vector<TPopupItem> Items = {
      {"&Undo", true}, {"Cu&t", true}, {"&Copy", false}, {"&Paste", true}, {"Select &All", true}, {"&About", true}};
  struct {
    std::string Keys;
    int32_t Chosen;
  } Cases[] = {{"t", 1}, {"P", 3}, {"u", 0}, {"c\x1b", -1}, {"zq\x1b", -1}, {"a\r", 4}, {"aa\r", 5}};
  TForm* F = MakeForm();
  F->Show();
  H->RunUntilIdle();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Keys);
    for (char K : C.Keys) {
      if (K == '\r') H->Key(VK_RETURN);
      else if (K == '\x1b') H->Key(VK_ESCAPE);
      else H->Type(std::string(1, K));
    }
    EXPECT_EQ(ShowPopupMenu(Items, {200, 200}), C.Chosen);
  }
}

// A window manager that activates a form a modal loop keeps disabled (the owner of a modal
// dialog, picked in a task bar) has the activation passed on to the modal form.
TEST_F(Desktop, ActivatingAFormUnderAModalOnePassesItOn) {
  TForm* Main = MakeForm();
  Main->Show();
  TForm* D = MakeForm(150, 150, 200, 100);
  H->Call([&] {
    ASSERT_EQ(H->FocusWindow(), D->WindowId());
    H->SetInputFocus(Main->WindowId());  // the window manager focuses the main window
  });
  TBackendEvent A;
  A.Type = TBackendEventType::etActivated;
  A.Window = Main->WindowId();
  H->PostRaw(A);
  TWindowId Focus = 0;
  H->Call([&] { Focus = H->FocusWindow(); });
  H->Call([&] { D->SetModalResult(mrCancel); });
  D->ShowModal();
  EXPECT_EQ(Focus, D->WindowId());
  // Without a modal form the activation of a form changes nothing.
  H->SetInputFocus(0);
  H->PostRaw(A);
  H->RunUntilIdle();
  EXPECT_EQ(H->FocusWindow(), 0u);
}
