// Modal loops: results, disabled forms, keyboard to the innermost form, the exception box,
// a script that runs out.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/controls/StdCtrls.h"
#include "tests/support/HeadlessFixture.h"

using namespace zc;

namespace {

class Modal : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    Application->SetTitle("ZelCalcDemo");
    Main = MakeForm(100, 100, 300, 200);
    Opener = new TButton(Main);
    Opener->SetParent(Main);
    Opener->SetCaption("Open");
    Main->Show();
    H->RunUntilIdle();
  }
  // A dialog with an OK button; its key presses are recorded.
  TForm* MakeDialog() {
    TForm* D = MakeForm(500, 300, 200, 120);
    D->SetKeyPreview(true);
    D->OnKeyPress = [this](TObject*, char& K) { DialogKeys += K; };
    auto* Ok = new TButton(D);
    Ok->SetName("Ok");
    Ok->SetParent(D);
    Ok->SetModalResult(mrOk);
    return D;
  }
  // The message box open now, if any.
  static TCustomForm* Box() {
    TCustomForm* A = Application->ActiveForm();
    return A && A->Name() == "MessageBox" ? A : nullptr;
  }
  TForm* Main = nullptr;
  TButton* Opener = nullptr;
  std::string DialogKeys;
};

}  // namespace

TEST_F(Modal, ResultDisabledOwnerAndKeyboardToTheModalForm) {
  TForm* D = MakeDialog();
  int MainClicks = 0;
  Opener->OnClick = [&](TObject*) { ++MainClicks; };
  TModalResult Result = mrNone;
  H->Call([&] {
    EXPECT_EQ(Application->ActiveForm(), D);
    EXPECT_EQ(Application->ModalLevel(), 1);
  });
  H->Click(Opener);     // the main form is disabled: dropped
  H->Type("ab");        // keys go to the modal form whatever window has the pointer
  H->Click(D->FindComponent("Ok") ? static_cast<TControl*>(D->FindComponent("Ok")) : nullptr);
  Result = D->ShowModal();
  EXPECT_EQ(Result, mrOk);
  EXPECT_EQ(MainClicks, 0);
  EXPECT_EQ(DialogKeys, "ab");
  EXPECT_FALSE(D->Visible());
  EXPECT_EQ(Application->ActiveForm(), Main);
  EXPECT_TRUE(Opener->Focused());

  // Afterwards the main form takes input again; a visible form can't be made modal.
  H->Click(Opener);
  H->RunUntilIdle();
  EXPECT_EQ(MainClicks, 1);
  EXPECT_THROW(Main->ShowModal(), EInvalidOperation);
}

TEST_F(Modal, HandlerThrowingInsideNestedLoopShowsTheBoxAndTheLoopGoesOn) {
  TForm* D = MakeDialog();
  auto* Bad = new TButton(D);
  Bad->SetParent(D);
  Bad->SetTop(40);
  Bad->OnClick = [](TObject*) { throw Exception("Floating point division by zero"); };
  TModalResult Result = mrNone;
  Opener->OnClick = [&](TObject*) { Result = D->ShowModal(); };

  H->Click(Opener);                 // opens the dialog inside the click
  H->Click(Bad);                    // throws inside the nested loop
  H->Call([&] {
    TCustomForm* B = Box();
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->Caption(), "ZelCalcDemo");
    EXPECT_EQ(static_cast<TControl*>(B->FindComponent("Message"))->Caption(), "Floating point division by zero");
    EXPECT_EQ(Application->ModalLevel(), 2);
    SaveScreen("exception_box");
  });
  H->Key(VK_RETURN);                // closes the box
  H->Call([&] { EXPECT_EQ(Box(), nullptr); EXPECT_EQ(Application->ActiveForm(), D); });
  for (uint16_t Close : {VK_SPACE, VK_ESCAPE}) {  // the other two keys that close it
    H->Click(Bad);
    H->Call([&] { EXPECT_NE(Box(), nullptr); });
    H->Key(Close);
    H->Call([&] { EXPECT_EQ(Box(), nullptr); });
  }
  H->Type("x");                     // the dialog still takes keys
  H->Click(static_cast<TControl*>(D->FindComponent("Ok")));
  H->RunUntilIdle();
  EXPECT_EQ(Result, mrOk);
  EXPECT_EQ(DialogKeys, "x");
  EXPECT_EQ(Application->ModalLevel(), 0);
}

TEST_F(Modal, ScriptRunningOutFailsInsteadOfHanging) {
  TForm* D = MakeDialog();
  bool BoxShown = false;
  Application->OnException = [&](TObject*, const std::string&) { BoxShown = true; };
  Opener->OnClick = [&](TObject*) { D->ShowModal(); };
  H->Click(Opener);
  EXPECT_THROW(H->RunUntilIdle(), EHeadlessStarved);
  EXPECT_FALSE(BoxShown);
  // The loop was left cleanly: the dialog is hidden and the main form takes input again.
  EXPECT_FALSE(D->Visible());
  EXPECT_EQ(Application->ModalLevel(), 0);
  int Clicks = 0;
  Opener->OnClick = [&](TObject*) { ++Clicks; };
  H->Click(Opener);
  H->RunUntilIdle();
  EXPECT_EQ(Clicks, 1);
}

TEST_F(Modal, ResultSetByAScriptCallEndsTheLoopBeforeTheNextStep) {
  TForm* D = MakeDialog();
  std::string MainKeys;
  Main->SetKeyPreview(true);
  Main->OnKeyPress = [&](TObject*, char& K) { MainKeys += K; };
  int DialogKeyDowns = 0;
  D->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { ++DialogKeyDowns; };
  H->Call([&] { D->SetModalResult(mrOk); });
  H->Type("z");  // queued after the call: the loop has ended, so the main form gets it
  EXPECT_EQ(D->ShowModal(), mrOk);
  H->RunUntilIdle();
  EXPECT_EQ(DialogKeyDowns, 0);
  EXPECT_EQ(DialogKeys, "");
  EXPECT_EQ(MainKeys, "z");

  // A call as the last step ends the loop without waiting for more input.
  H->Call([&] { D->SetModalResult(mrCancel); });
  EXPECT_EQ(D->ShowModal(), mrCancel);
}

TEST_F(Modal, WindowDestroyedByAnotherClientClosesItsFormWhateverItsState) {
  auto Destroyed = [this](TCustomForm* F) {
    TBackendEvent E;
    E.Type = TBackendEventType::etDestroyed;
    E.Window = F->WindowId();
    H->PostRaw(E);
  };
  // A modal form's window: the loop ends as Cancel, the program goes on.
  TForm* D = MakeDialog();
  H->Call([&] { Destroyed(D); });
  EXPECT_EQ(D->ShowModal(), mrCancel);
  EXPECT_FALSE(D->Visible());
  EXPECT_FALSE(Application->Terminated());

  // The main form's window under an open modal form: a close request is dropped (the form is
  // disabled), the destroyed window ends the modal loop and the program.
  Application->SetMainForm(Main);
  TForm* D2 = MakeDialog();
  H->Call([&] {
    TBackendEvent E;
    E.Type = TBackendEventType::etClose;
    E.Window = Main->WindowId();
    H->PostRaw(E);
  });
  H->Call([&] { EXPECT_TRUE(D2->Visible()); EXPECT_FALSE(Application->Terminated()); Destroyed(Main); });
  EXPECT_EQ(D2->ShowModal(), mrCancel);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(Main->Visible());
}

// Terminate ends the modal loops inside out, each with mrCancel, and then the application's own.
TEST_F(Modal, TerminateEndsNestedModalLoopsWithCancel) {
  TForm* Outer = MakeDialog();
  TForm* Inner = MakeDialog();
  TModalResult InnerResult = mrNone, OuterResult = mrNone;
  H->Call([&] {
    InnerResult = Inner->ShowModal();  // consumes the next step
    EXPECT_EQ(Application->ModalLevel(), 1);
  });
  H->Call([&] { Application->Terminate(); });
  H->Type("x");  // never reached: both loops are over before it
  H->Call([] { throw EHeadlessStarved("a modal loop went on after Terminate"); });
  OuterResult = Outer->ShowModal();
  EXPECT_EQ(InnerResult, mrCancel);
  EXPECT_EQ(OuterResult, mrCancel);
  EXPECT_EQ(Application->ModalLevel(), 0);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(DialogKeys, "");
  EXPECT_FALSE(H->QueueEmpty());
}

TEST_F(Modal, PressOnADisabledFormGoesToTheInnermostModalFormsHookOnly) {
  TForm* D = MakeDialog();
  int MainClicks = 0, Presses = 0;
  Opener->OnClick = [&](TObject*) { ++MainClicks; };
  D->OnPressOutside = [&](TObject* Sender) {
    EXPECT_EQ(Sender, D);
    ++Presses;
  };
  const TPoint OnMain = Opener->ClientToScreen({Opener->Width() / 2, Opener->Height() / 2});
  // Moves and releases over the main form, and presses on the dialog itself, are not outside.
  H->MouseMove(OnMain);
  H->MouseUp(OnMain);
  H->Click(D);
  H->Call([&] { EXPECT_EQ(Presses, 0); });
  // A press on the disabled main form: the hook hears it, the button under it does not.
  H->Click(OnMain);
  H->Call([&] {
    EXPECT_EQ(Presses, 1);
    EXPECT_EQ(MainClicks, 0);
    EXPECT_FALSE(Opener->Focused());
  });
  // With a message box over the dialog, the box is the innermost modal form: the dialog's hook
  // stays silent.
  H->Call([&] { Application->MessageBox("Over the dialog", "Box"); });
  H->Call([&] { ASSERT_NE(Box(), nullptr); });
  H->Click(OnMain);
  H->Click(D);
  H->Key(VK_RETURN);  // closes the box
  // A hook that ends the loop: the release that follows lands on the enabled main form and
  // clicks nothing, since its press went nowhere.
  H->Call([&] {
    EXPECT_EQ(Presses, 1);
    D->OnPressOutside = [&](TObject*) { D->SetModalResult(mrCancel); };
  });
  H->MouseDown(OnMain);
  H->MouseUp(OnMain);
  EXPECT_EQ(D->ShowModal(), mrCancel);
  H->RunUntilIdle();
  EXPECT_EQ(MainClicks, 0);
  EXPECT_EQ(Presses, 1);
}

// The message box stays on the screen whatever the text: lines wrap at word boundaries, a word too
// wide for a line is broken, and a text too tall is cut in the middle, keeping its beginning and
// its end (what a message says of a quoted text). Every line that is kept shows. At a device scale
// the box fits the same screen of logical pixels.
TEST(MessageBoxSize, FitsTheScreenWithTheTextWrappedOrCutInTheMiddle) {
  const std::string Digits(4935, '7');
  std::string Words;
  while (Words.size() < 2000) Words += "value ";
  struct TCase {
    const char* Name;
    int32_t ScreenW, ScreenH;  // logical
    std::string Text;
    enum { Whole, Cut, Either } Shows;  // the whole text, or its two ends around an ellipsis
    int32_t MinLines;
    int32_t Scale = 1;
  };
  const TCase Cases[] = {
      {"short", 1024, 768, "Floating point division by zero", TCase::Whole, 1},
      {"many words", 1024, 768, Words, TCase::Whole, 10},
      {"many words, small screen", 320, 240, Words, TCase::Cut, 5},
      // Whether all of it fits depends on the width of the face's digits.
      {"one long word", 1024, 768, "'" + Digits + "' is not a valid floating point value", TCase::Either, 20},
      {"one long word, small screen", 320, 240, "'" + Digits + "' is not a valid floating point value", TCase::Cut, 5},
      {"many words, small screen at scale 2", 320, 240, Words, TCase::Cut, 5, 2},
      {"one long word at scale 2", 1024, 768, "'" + Digits + "' is not a valid floating point value", TCase::Either, 20, 2},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    THeadless& H = THeadless::Install(C.ScreenW * C.Scale, C.ScreenH * C.Scale, C.Scale);
    H.Call([&] {
      TCustomForm* Box = Application->ActiveForm();
      ASSERT_TRUE(Box && Box->Name() == "MessageBox");
      auto* L = static_cast<TControl*>(Box->FindComponent("Message"));
      auto* B = static_cast<TControl*>(Box->FindComponent("OK"));
      EXPECT_GE(Box->Left(), 0);
      EXPECT_GE(Box->Top(), 0);
      EXPECT_LE(Box->Left() + Box->Width(), C.ScreenW);
      EXPECT_LE(Box->Top() + Box->Height(), C.ScreenH);
      EXPECT_LE(L->Left() + L->Width(), Box->ClientWidth() - L->Left());
      EXPECT_LT(L->Top() + L->Height(), B->Top());
      const std::string& Shown = L->Caption();
      const bool Cut = Shown.find('\x85') != std::string::npos;
      if (C.Shows != TCase::Either) {
        EXPECT_EQ(Cut, C.Shows == TCase::Cut);
      }
      if (!Cut) {
        EXPECT_EQ(Shown, C.Text);
      } else {
        EXPECT_EQ(Shown.substr(0, 8), C.Text.substr(0, 8));
        EXPECT_EQ(Shown.substr(Shown.size() - 12), C.Text.substr(C.Text.size() - 12));
      }
      TCanvas& Cv = L->Canvas();
      Cv.Font().Assign(L->Font());
      const int32_t LineH = Cv.TextHeight("Ag");
      EXPECT_GE(L->Height() / LineH, C.MinLines);
      // Ink in the last line's rows: nothing cut off at the bottom.
      bool Ink = false;
      for (int32_t Y = L->Top() + L->Height() - LineH; Y < L->Top() + L->Height(); ++Y)
        for (int32_t X = L->Left(); X < L->Left() + L->Width() && !Ink; ++X)
          Ink = (H.FormPixel(Box, X * C.Scale, Y * C.Scale) & 0x808080) == 0;  // dark in every channel
      EXPECT_TRUE(Ink);
    });
    H.Key(VK_RETURN);
    Application->MessageBox(C.Text, "ZelCalcDemo");
    EXPECT_EQ(Application->ModalLevel(), 0);
  }
  Application->Reset();
}
