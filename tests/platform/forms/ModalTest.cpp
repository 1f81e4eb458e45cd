// Modal loops: results, disabled forms, keyboard to the innermost form, the exception box,
// a script that runs out.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/controls/StdCtrls.h"
#include "tests/support/HeadlessFixture.h"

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
    E.Type = TBackendEventType::Destroyed;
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
    E.Type = TBackendEventType::Close;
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
