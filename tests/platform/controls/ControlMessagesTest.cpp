// Message ordering: bounds changes, window creation and rebuilds, focus changes.
#include <gtest/gtest.h>

#include "tests/platform/controls/Recorder.h"
#include "tests/support/HeadlessFixture.h"

using namespace zc;

using ControlMessages = HeadlessTest;

TEST_F(ControlMessages, BoundsChangesSendWindowPosChanged) {
  TForm* F = MakeForm();
  TLog Log;
  auto* G = new TRecorder<TGraphicControl>(F, Log, "g");
  G->SetParent(F);
  G->SetBounds(1, 2, 30, 40);
  Log.clear();
  // The cases build on each other: the last one sends nothing because the one before it left the
  // width at 10.
  struct TCase {
    const char* What;
    std::function<void()> Do;
    int Count;
  } Cases[] = {
      {"same bounds", [&] { G->SetBounds(1, 2, 30, 40); }, 0},
      {"left", [&] { G->SetLeft(5); }, 1},
      {"top", [&] { G->SetTop(6); }, 1},
      {"width", [&] { G->SetWidth(31); }, 1},
      {"height", [&] { G->SetHeight(41); }, 1},
      {"all four", [&] { G->SetBounds(0, 0, 10, 10); }, 1},
      {"same width", [&] { G->SetWidth(10); }, 0},
  };
  for (auto& C : Cases) {
    Log.clear();
    C.Do();
    // Builds a log of Count copies, so 0 expects silence and 1 a single message, even when all
    // four bounds change together.
    EXPECT_EQ(Log, TLog(size_t(C.Count), "g:WM_WINDOWPOSCHANGED(0,0)")) << C.What;
  }
}

TEST_F(ControlMessages, WindowCreationAndRebuildDeliverWmSize) {
  TForm* F = MakeForm();
  TLog Log;
  auto* W = new TRecorder<TWinControl>(F, Log, "w");
  W->SetParent(F);  // the form has no window yet: neither has w
  W->SetBounds(10, 10, 50, 20);
  // Without a window the bounds change is still announced, but WM_SIZE waits until a window
  // exists.
  EXPECT_EQ(Log, TLog{"w:WM_WINDOWPOSCHANGED(0,0)"});
  EXPECT_FALSE(W->HandleAllocated());

  Log.clear();
  W->HandleNeeded();  // creates the form's window first, then w's
  EXPECT_TRUE(F->HandleAllocated());
  EXPECT_TRUE(W->HandleAllocated());
  EXPECT_EQ(Log, TLog{"w:WM_SIZE"});

  // These run in order on one control: the resize leaves it 60 wide and the last two rows leave it
  // a flat single border, and the width check after the loop relies on both.
  struct TCase {
    const char* What;
    std::function<void()> Do;
    TLog Expected;
  } Cases[] = {
      {"rebuild", [&] { W->RecreateWnd(); }, {"w:WM_SIZE"}},
      {"move only", [&] { W->SetLeft(12); }, {"w:WM_WINDOWPOSCHANGED(0,0)"}},
      {"resize", [&] { W->SetWidth(60); }, {"w:WM_WINDOWPOSCHANGED(0,0)", "w:WM_SIZE"}},
      {"border style changes the client area and rebuilds",
       [&] { W->SetBorderStyle(TControlBorderStyle::bsSingle); }, {"w:WM_SIZE"}},
      {"flat border rebuilds", [&] { W->SetCtl3D(false); }, {"w:WM_SIZE"}},
  };
  for (auto& C : Cases) {
    Log.clear();
    C.Do();
    EXPECT_EQ(Log, C.Expected) << C.What;
  }
  EXPECT_EQ(W->ClientWidth(), 58);  // 60 wide, flat border of 1 pixel

  // A windowed control put on a parent that has a window gets its own at once.
  TLog Log2;
  auto* Late = new TRecorder<TWinControl>(F, Log2, "late");
  Late->SetParent(F);
  EXPECT_TRUE(Late->HandleAllocated());
  EXPECT_EQ(Log2, TLog{"late:WM_SIZE"});
}

TEST_F(ControlMessages, HandleWithoutParentWindowThrows) {
  TWinControl Orphan(nullptr);
  Orphan.SetName("ZelCalcEdit9");
  // Caught by hand because the text is checked as well as the type: the message has to name the
  // control.
  try {
    Orphan.HandleNeeded();
    FAIL() << "no exception";
  } catch (const EInvalidOperation& E) {
    EXPECT_EQ(E.Message(), "Control 'ZelCalcEdit9' has no parent window");
  }
}

TEST_F(ControlMessages, ClientAreaOfBorders) {
  TForm* F = MakeForm(0, 0, 280, 176);
  // The form's frame takes 8 pixels of the width (280 - 272) and 27 of the height (176 - 149).
  EXPECT_EQ(F->ClientWidth(), 272);
  EXPECT_EQ(F->ClientHeight(), 149);
  auto* E = new TWinControl(F);
  E->SetParent(F);
  E->SetBounds(0, 0, 100, 21);
  E->SetBorderStyle(TControlBorderStyle::bsSingle);
  // The 3-D border is 2 pixels on each side, so 100 by 21 leaves 96 by 17; the flat one below is 1
  // pixel and leaves 98 by 19.
  EXPECT_EQ(E->ClientRect(), Rect(0, 0, 96, 17));
  E->SetCtl3D(false);
  EXPECT_EQ(E->ClientRect(), Rect(0, 0, 98, 19));
  F->SetBorderStyle(TFormBorderStyle::bsNone);
  EXPECT_EQ(F->ClientRect(), Rect(0, 0, 280, 176));
}

TEST_F(ControlMessages, FocusChangeSendsExitThenEnter) {
  TForm* F = MakeForm();
  TLog Log;
  auto* A = new TKeyRecorder(F, Log, "a");
  auto* B = new TKeyRecorder(F, Log, "b");
  for (auto* W : {A, B}) {
    W->SetParent(F);
    W->SetTabStop(true);
  }
  std::vector<std::string> Events;
  A->OnExit = [&](TObject*) { Events.push_back("a exit"); };
  B->OnEnter = [&](TObject*) { Events.push_back("b enter"); };
  F->Show();  // the first tab stop gets the focus
  EXPECT_TRUE(A->Focused());
  // Drops what was logged up to here, so the comparison sees the change from a to b alone.
  Log.clear();
  B->SetFocus();
  // Both window messages come before either CM message, and within each pair the control losing
  // the focus is told first.
  EXPECT_EQ(Log, (TLog{"a:WM_KILLFOCUS", "b:WM_SETFOCUS", "a:CM_EXIT", "b:CM_ENTER"}));
  EXPECT_EQ(Events, (std::vector<std::string>{"a exit", "b enter"}));
  EXPECT_TRUE(B->Focused());
  EXPECT_FALSE(A->Focused());

  Log.clear();
  B->SetFocus();  // already there: nothing
  EXPECT_TRUE(Log.empty());

  // b has the focus here, so hiding a does not take it from anyone; a hidden control must refuse
  // the focus with an exception.
  A->SetVisible(false);
  EXPECT_THROW(A->SetFocus(), EInvalidOperation);
}
