// The demo's main form on the headless screen: its stored layout, the tab order, the typical
// road through a calculator, a failing key inside it, and the end of the run (closed, or by a
// termination signal whatever is open).
#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "labelpack/ZelLabelPack.h"
#include "tests/support/HeadlessScript.h"
#include "platform/sysutils/SysUtils.h"
#include "tests/support/DemoFixture.h"

using namespace zc;

namespace {

TZelCalcFrm* ActiveCalc() { return dynamic_cast<TZelCalcFrm*>(Application->ActiveForm()); }

TRect TextRect(TZelCalcEdit* E) {
  TRect R;
  E->Perform(EM_GETRECT, 0, reinterpret_cast<intptr_t>(&R));
  return R;
}

class MainFormTest : public DemoTest {
 protected:
  void ShowMain() {
    Form1->Show();
    H->RunUntilIdle();
  }
  // The bottom-right corner of an edit on the screen, where its calculator is placed from.
  static TPoint Corner(TZelCalcEdit* E) {
    return Form1->ClientToScreen({E->Left() + E->Width(), E->Top() + E->Height()});
  }

};

TEST_F(MainFormTest, FormSettingsAndCentring) {
  EXPECT_EQ(Application->MainForm(), Form1);
  EXPECT_EQ(Form1->Caption(), "ZelCalcDemo");
  EXPECT_EQ(Form1->Color(), clBtnFace);
  EXPECT_EQ(Form1->Font().Name(), "MS Sans Serif");
  EXPECT_EQ(Form1->Font().Height(), -11);
  EXPECT_EQ(Form1->Font().Color(), clWindowText);
  EXPECT_EQ(Form1->Position(), poScreenCenter);
  EXPECT_EQ(Form1->ClientWidth(), 272);
  EXPECT_EQ(Form1->ClientHeight(), 149);
  ShowMain();
  // 280 x 176 centred on the 1024 x 768 screen.
  EXPECT_EQ(Form1->BoundsRect(), Bounds(372, 296, 280, 176));
}

TEST_F(MainFormTest, ComponentsInStoredOrderWithTheirSettings) {
  ShowMain();
  struct TRow {
    const char* Name;
    TZelCalcEdit* Edit;
    TRect Bounds;
    TButtonSize Size;
    TBtnPosition Pos;
    bool Ctl3D;
    TRect Button;    // in the edit's client coordinates
    TRect TextArea;  // after the first key-down
    TAlignment Alignment;
  };
  const TRow Rows[] = {
      {"ZelCalcEdit1", Form1->ZelCalcEdit1, Bounds(24, 53, 100, 21), TButtonSize::Small, bpLeft, true,
       Bounds(3, 3, 11, 11), Rect(16, 0, 96, 18), taRightJustify},
      {"ZelCalcEdit2", Form1->ZelCalcEdit2, Bounds(136, 52, 100, 21), TButtonSize::Small, bpRight, true,
       Bounds(83, 3, 11, 11), Rect(2, 0, 83, 18), taLeftJustify},
      {"ZelCalcEdit3", Form1->ZelCalcEdit3, Bounds(24, 91, 100, 21), TButtonSize::Normal, bpRight, true,
       Bounds(79, 0, 18, 18), Rect(2, 0, 76, 18), taLeftJustify},
      {"ZelCalcEdit4", Form1->ZelCalcEdit4, Bounds(136, 92, 100, 21), TButtonSize::Small, bpRight, false,
       Bounds(83, 4, 11, 11), Rect(2, 0, 85, 20), taLeftJustify},
  };
  // The form owns its five components in the declared order.
  ASSERT_EQ(Form1->ComponentCount(), 5);
  const std::vector<TComponent*> Declared{Form1->ZelCalcEdit1, Form1->ZelCalcEdit2, Form1->ZelCalcEdit3,
                                          Form1->Memo1, Form1->ZelCalcEdit4};
  for (int32_t I = 0; I < 5; ++I) {
    EXPECT_EQ(Form1->Components(I), Declared[size_t(I)]) << I;
    EXPECT_EQ(static_cast<TWinControl*>(Declared[size_t(I)])->TabOrder(), I) << I;
  }

  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Name);
    TZelCalcEdit* E = R.Edit;
    ASSERT_NE(E, nullptr);
    EXPECT_EQ(E->Name(), R.Name);
    EXPECT_EQ(Form1->FindComponent(R.Name), E);
    EXPECT_EQ(E->Parent(), Form1);
    EXPECT_EQ(E->BoundsRect(), R.Bounds);
    EXPECT_EQ(E->ButtonSize(), R.Size);
    EXPECT_EQ(E->BtnPosition(), R.Pos);
    EXPECT_EQ(E->Ctl3D(), R.Ctl3D);
    EXPECT_EQ(E->ParentCtl3D(), R.Ctl3D);
    EXPECT_EQ(E->CalcButton()->BoundsRect(), R.Button);
    EXPECT_EQ(E->Alignment(), R.Alignment);
    EXPECT_EQ(E->CaptionBtnOk(), "Ok");
    EXPECT_EQ(E->CaptionBtnCancel(), "Cancel");
    EXPECT_EQ(E->CaptionBtnSqrt(), "sqrt");
    EXPECT_EQ(E->CaptionBtnC(), "C");
    EXPECT_EQ(E->CaptionBtnCE(), "CE");
    EXPECT_EQ(E->ButtonKey(), TButtonKey::F4);
    EXPECT_FALSE(E->AutoSize());
    EXPECT_EQ(E->DisplayFormat(), "0.00;(0.00)");
    EXPECT_EQ(E->PositiveColor(), clWindowText);
    EXPECT_EQ(E->NegativeColor(), clRed);
    EXPECT_EQ(E->DecimalPlaces(), 2);
    EXPECT_EQ(E->Value(), 0.0L);
    EXPECT_EQ(E->Text(), "0.00");
    EXPECT_EQ(E->Font().Color(), clWindowText);

    // The text rectangle keeps clear of the button from the first key-down on.
    E->SetFocus();
    H->Key(VK_END);
    H->RunUntilIdle();
    EXPECT_EQ(TextRect(E), R.TextArea);
  }

  TMemo* M = Form1->Memo1;
  EXPECT_EQ(M->Name(), "Memo1");
  EXPECT_EQ(M->Parent(), Form1);
  EXPECT_EQ(M->BoundsRect(), Bounds(0, 0, 272, 35));
  EXPECT_EQ(M->Align(), alTop);
  EXPECT_TRUE(M->ReadOnly());
  EXPECT_FALSE(M->ParentFont());
  EXPECT_EQ(M->Font().Color(), clBlue);
  EXPECT_EQ(M->Font().Name(), "MS Sans Serif");
  EXPECT_EQ(M->Font().Height(), -11);
  ASSERT_EQ(M->Lines().Count(), 1);
  EXPECT_EQ(M->Lines()[0], "Click the button or press F4 to invoke the calculator.");
}

TEST_F(MainFormTest, TheHintIsOneLineInsideTheMemo) {
  ShowMain();
  TMemo* M = Form1->Memo1;
  TBitmap Probe(1, 1);
  Probe.Canvas().Font().Assign(M->Font());
  const int32_t LineHeight = Probe.Canvas().TextHeight("X");
  // The ink of the word-wrapped hint inside the memo's 2-pixel border: one line, not cut.
  TRect Ink;
  for (int32_t Y = 2; Y < M->Height() - 2; ++Y)
    for (int32_t X = 2; X < M->Width() - 2; ++X)
      if (H->FormPixel(Form1, X, Y) != clWhite) Ink = UnionRect(Ink, Bounds(X, Y, 1, 1));
  ASSERT_FALSE(Ink.IsEmpty());
  EXPECT_LE(Ink.Height(), LineHeight) << "the hint wraps onto a second line";
  EXPECT_LT(Ink.Right, M->Width() - 2);
  EXPECT_LE(Probe.Canvas().TextWidth(M->Lines()[0]) + Ink.Left, M->Width() - 2);
}

TEST_F(MainFormTest, TabRunsThroughTheComponentsInStoredOrderAndTheMemoIgnoresTyping) {
  ShowMain();
  const std::vector<TWinControl*> Order{Form1->ZelCalcEdit1, Form1->ZelCalcEdit2, Form1->ZelCalcEdit3,
                                        Form1->Memo1, Form1->ZelCalcEdit4, Form1->ZelCalcEdit1};
  EXPECT_EQ(Form1->ActiveControl(), Order[0]);
  for (size_t I = 1; I < Order.size(); ++I) {
    H->Key(VK_TAB);
    H->RunUntilIdle();
    EXPECT_EQ(Form1->ActiveControl(), Order[I]) << "after " << I << " Tab";
  }
  for (size_t I = Order.size() - 1; I-- > 0;) {
    H->Key(VK_TAB, {ssShift});
    H->RunUntilIdle();
    EXPECT_EQ(Form1->ActiveControl(), Order[I]) << "Shift+Tab back to " << I;
  }

  // An edit entered by Tab has its whole text selected.
  H->Key(VK_TAB);
  H->RunUntilIdle();
  EXPECT_EQ(Form1->ZelCalcEdit2->SelLength(), 4);

  const std::string Hint = Form1->Memo1->Text();
  Form1->Memo1->SetFocus();
  H->Type("12");
  H->Key(VK_BACK);
  H->Key(VK_RETURN);
  H->RunUntilIdle();
  EXPECT_EQ(Form1->Memo1->Text(), Hint);
  EXPECT_EQ(Form1->Memo1->Font().Color(), clBlue);
}

TEST_F(MainFormTest, TypicalRoadF4InTheSecondEdit) {
  ShowMain();
  TZelCalcEdit* E = Form1->ZelCalcEdit2;
  H->Key(VK_TAB);
  TPoint At{-1, -1}, Size{-1, -1};
  std::string Main, History;
  H->Key(VK_F4);
  H->Call([&] {
    TZelCalcFrm* F = ActiveCalc();
    ASSERT_NE(F, nullptr);
    At = {F->Left(), F->Top()};
    Size = {F->Width(), F->Height()};
    EXPECT_EQ(F->BorderStyle(), TFormBorderStyle::bsNone);
  });
  H->Type("12*3");
  H->Key(VK_RETURN);
  H->Call([&] {
    Main = ActiveCalc()->Ldisp->Caption();
    History = ActiveCalc()->LDisp2->Caption();
  });
  H->Key(VK_RETURN);
  H->RunUntilIdle();

  const TPoint C = Corner(E);
  EXPECT_EQ(C, (TPoint{376 + 236, 319 + 73}));
  EXPECT_EQ(At, (TPoint{C.X - 134 + 3, C.Y + 1}));
  EXPECT_EQ(Size, (TPoint{134, 169}));
  EXPECT_EQ(Main, "36");
  EXPECT_EQ(History, "12 * 3 =");
  EXPECT_EQ(Application->ModalLevel(), 0);
  EXPECT_EQ(E->ComponentCount(), 1);  // the calculator form is gone, the button stays
  EXPECT_EQ(E->Value(), 36.0L);
  EXPECT_EQ(E->Text(), "36.00");
  EXPECT_EQ(E->SelStart(), 5);
  EXPECT_EQ(E->SelLength(), 0);
  EXPECT_EQ(Form1->ActiveControl(), E);
  // The other edits are untouched.
  for (TZelCalcEdit* Other : {Form1->ZelCalcEdit1, Form1->ZelCalcEdit3, Form1->ZelCalcEdit4})
    EXPECT_EQ(Other->Text(), "0.00") << Other->Name();
}

TEST_F(MainFormTest, DivisionByZeroIsReportedAndTheCalculatorStaysOpen) {
  ShowMain();
  TZelCalcEdit* E = Form1->ZelCalcEdit1;
  E->SetText("5");
  std::string BoxCaption, BoxText;
  bool OpenAfterError = false;
  H->Key(VK_F4);
  H->Type("8/0");
  H->Key(VK_RETURN);
  H->Call([&] {  // inside the message box's loop
    TCustomForm* Box = Application->ActiveForm();
    ASSERT_NE(Box, nullptr);
    ASSERT_EQ(Box->Name(), "MessageBox");
    BoxCaption = Box->Caption();
    if (auto* L = dynamic_cast<TControl*>(Box->FindComponent("Message"))) BoxText = L->Caption();
  });
  H->Key(VK_RETURN);  // closes the message box
  H->Call([&] { OpenAfterError = ActiveCalc() != nullptr && Application->ModalLevel() == 1; });
  H->Key(VK_RETURN);  // Ok, right after the '=' that failed
  H->RunUntilIdle();
  EXPECT_EQ(BoxText, "Floating point division by zero");
  EXPECT_EQ(BoxCaption, Application->Title());
  EXPECT_TRUE(OpenAfterError);
  EXPECT_EQ(Application->ModalLevel(), 0);
  EXPECT_EQ(E->Value(), 0.0L);
  EXPECT_EQ(E->Text(), "0.00");
}

// 4,935 digits typed, then '+': the entry is beyond the extended range, and the box that says so
// fits the screen, its message wrapped and cut in the middle; the calculator stays open with its
// entry, as before the key.
TEST_F(MainFormTest, AnEntryTooLongForANumberIsReportedInABoxOnTheScreen) {
  ShowMain();
  H->RecordSleepScreens = false;
  const std::string Digits(4935, '7');
  const std::string Message = "'" + Digits + "' is not a valid floating point value";
  TRect BoxRect, ScreenRect = Backend().ScreenBounds();
  std::string Shown, DisplayAfter;
  int32_t LevelAfter = 0;
  H->Key(VK_F4);
  H->Type(Digits);
  H->Key(VK_ADD, {}, '+');
  H->Call([&] {
    TCustomForm* Box = Application->ActiveForm();
    ASSERT_TRUE(Box && Box->Name() == "MessageBox");
    BoxRect = Box->BoundsRect();
    Shown = static_cast<TControl*>(Box->FindComponent("Message"))->Caption();
  });
  H->Key(VK_RETURN);  // closes the box
  H->Call([&] {
    LevelAfter = Application->ModalLevel();
    if (TZelCalcFrm* Calc = ActiveCalc()) DisplayAfter = Calc->Ldisp->Caption();
  });
  H->Key(VK_ESCAPE);
  H->RunUntilIdle();
  TRect Inside;
  EXPECT_TRUE(IntersectRect(Inside, BoxRect, ScreenRect) && Inside == BoxRect);
  ASSERT_GT(Shown.size(), 40u);
  EXPECT_EQ(Shown.substr(0, 20), Message.substr(0, 20));
  EXPECT_EQ(Shown.substr(Shown.size() - 40), Message.substr(Message.size() - 40));
  EXPECT_EQ(LevelAfter, 1);
  EXPECT_EQ(DisplayAfter, Digits);
}

TEST_F(MainFormTest, ClosingTheMainFormEndsTheRun) {
  H->CloseRequest(Form1);
  Application->Run();
  EXPECT_FALSE(Form1->Visible());
  EXPECT_EQ(Application->ModalLevel(), 0);
}

// A signal raised while the main form, the calculator or the error box over it is open ends the
// run at once: every loop unwinds, no later input is handled, the edit keeps its text, and the
// handlers are put back. One ignored when the run began stays ignored.
TEST(MainFormRunTest, TerminationSignalEndsTheRunWhateverIsOpen) {
  struct TCase {
    const char* Name;
    int Signal;
    const char* Keys;  // typed into the calculator opened with F4; nullptr: no calculator
    bool ErrorBox;     // then Enter, which fails and shows the box
    bool Ignored;
    int32_t ModalLevel;  // when the signal comes
  };
  const TCase Cases[] = {
      {"main form only", SIGTERM, nullptr, false, false, 0},
      {"calculator open", SIGTERM, "12+", false, false, 1},
      {"error box over the calculator", SIGINT, "8/0", true, false, 2},
      {"SIGINT ignored at the start", SIGINT, "12+", false, true, 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDemoScene Scene;  // a fresh application for each case
    THeadless* H = Scene.H;
    TZelCalcEdit* E = Form1->ZelCalcEdit1;
    E->SetText("5");
    struct sigaction Before {};
    sigaction(C.Signal, nullptr, &Before);
    if (C.Ignored) signal(C.Signal, SIG_IGN);
    int32_t LevelAtSignal = -1;
    bool LaterInputHandled = false;
    if (C.Keys) {
      H->Key(VK_F4);
      H->Type(C.Keys);
      if (C.ErrorBox) H->Key(VK_RETURN);
    }
    H->Call([&] {
      LevelAtSignal = Application->ModalLevel();
      raise(C.Signal);
    });
    H->Call([&] { LaterInputHandled = true; });
    if (C.Ignored) {  // the run goes on: close what is open
      H->Key(VK_ESCAPE);
      H->CloseRequest(Form1);
    }
    Application->Run();
    struct sigaction After {};
    sigaction(C.Signal, nullptr, &After);
    if (C.Ignored) signal(C.Signal, Before.sa_handler);

    EXPECT_EQ(LevelAtSignal, C.ModalLevel);
    EXPECT_EQ(Application->TerminationSignal(), C.Ignored ? 0 : C.Signal);
    EXPECT_EQ(LaterInputHandled, C.Ignored);
    EXPECT_EQ(Application->ModalLevel(), 0);
    EXPECT_EQ(Screen->FormCount(), 1);  // the calculator and the box are freed
    EXPECT_EQ(E->Text(), "5");
    EXPECT_EQ(After.sa_handler, C.Ignored ? SIG_IGN : Before.sa_handler);
  }
}

}  // namespace
