// The accessibility host over headless forms, with a bridge that records what it is told: the
// tree it describes, the events the framework's reports become, actions run from the loop, and
// nodes of freed controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/accessibility/Accessibility.h"
#include "platform/controls/Edits.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "tests/support/HeadlessFixture.h"

using namespace zc;

namespace {

struct TRecorded {
  TA11yEventKind Kind;
  uint32_t Id;
  int32_t D1, D2;
  std::string Text;
  friend bool operator==(const TRecorded&, const TRecorded&) = default;
};

class TRecordingBridge : public IA11yBridge {
 public:
  explicit TRecordingBridge(std::vector<TRecorded>& Out) : FOut(Out) {}
  void Pump() override {
    ++Pumps;
    if (OnPump) OnPump(Pumps);
  }
  std::function<void(int)> OnPump;  // what "came in" at the Nth pump
  void Emit(const TA11yEvent& E) override { FOut.push_back({E.Kind, E.Id, E.Detail1, E.Detail2, E.Text}); }
  int Pumps = 0;

 private:
  std::vector<TRecorded>& FOut;
};

class AccessibilityTest : public HeadlessTest {
 protected:
  void SetUp() override {
    Host = std::make_unique<TAccessibilityHost>("Program");
    auto B = std::make_unique<TRecordingBridge>(Events);
    Bridge = B.get();
    Host->SetBridge(std::move(B));
    Form = MakeForm();
    Form->SetCaption("Window");
    Edit = new TEdit(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(10, 10, 100, 21);
    Edit->Accessible().Name = "Amount";
    Bevel = new TBevel(Form);
    Bevel->SetParent(Form);
    Bevel->SetBounds(0, 0, 50, 50);
    Label = new TLabel(Form);
    Label->SetParent(Form);
    Label->SetCaption("&Total");
    Button = new TButton(Form);
    Button->SetParent(Form);
    Button->SetCaption("&Go");
    Button->OnClick = [this](TObject*) { ++Clicks; };
    Form->Show();
    H->RunUntilIdle();
    Events.clear();
  }
  void TearDown() override { Host.reset(); }

  TA11yNode Describe(TControl* C) {
    TA11yNode N;
    EXPECT_TRUE(Host->Describe(Host->NodeOf(C), N));
    return N;
  }
  std::vector<TRecorded> Of(TA11yEventKind K) const {
    std::vector<TRecorded> R;
    for (const TRecorded& E : Events)
      if (E.Kind == K) R.push_back(E);
    return R;
  }

  std::vector<TRecorded> Events;
  std::unique_ptr<TAccessibilityHost> Host;
  TRecordingBridge* Bridge = nullptr;
  TForm* Form = nullptr;
  TEdit* Edit = nullptr;
  TBevel* Bevel = nullptr;
  TLabel* Label = nullptr;
  TButton* Button = nullptr;
  int Clicks = 0;
};

TEST_F(AccessibilityTest, TheTreeHasTheFormsAndTheirExposedControls) {
  EXPECT_EQ(GAccessibility, Host.get());
  EXPECT_EQ(Host->Children(kA11yApp), std::vector<uint32_t>{Host->NodeOf(Form)});
  // The bevel is decoration: left out.
  EXPECT_EQ(Host->Children(Host->NodeOf(Form)),
            (std::vector<uint32_t>{Host->NodeOf(Edit), Host->NodeOf(Label), Host->NodeOf(Button)}));
  struct TCase {
    TControl* C;
    TAccessibleRole Role;
    const char* Name;
    uint32_t Interfaces;
  } const kCases[] = {
      {Form, TAccessibleRole::arFrame, "Window", kA11yHasComponent},
      {Edit, TAccessibleRole::arEntry, "Amount", kA11yHasComponent | kA11yHasText | kA11yHasEditableText | kA11yHasAction},
      {Label, TAccessibleRole::arLabel, "Total", kA11yHasComponent | kA11yHasText},
      {Button, TAccessibleRole::arPushButton, "Go", kA11yHasComponent | kA11yHasAction},
  };
  for (const TCase& C : kCases) {
    const TA11yNode N = Describe(C.C);
    EXPECT_EQ(N.Role, uint8_t(C.Role)) << C.Name;
    EXPECT_STREQ(N.Name, C.Name);
    EXPECT_EQ(N.Interfaces, C.Interfaces) << C.Name;
    EXPECT_EQ(N.Parent, C.C == Form ? kA11yApp : Host->NodeOf(Form)) << C.Name;
    EXPECT_TRUE(N.States & kA11yShowing) << C.Name;
  }
  const TA11yNode Frame = Describe(Form);
  EXPECT_TRUE(Frame.States & kA11yActive);
  // A read-only edit is not editable; a focused one says so.
  Edit->SetFocus();
  EXPECT_EQ(Describe(Edit).States & (kA11yEditable | kA11yReadOnly | kA11yFocused), kA11yEditable | kA11yFocused);
  Edit->SetReadOnly(true);
  EXPECT_EQ(Describe(Edit).States & (kA11yEditable | kA11yReadOnly), kA11yReadOnly);
}

TEST_F(AccessibilityTest, TypingReportsTextAndCaretAndFocusMoves) {
  Button->SetFocus();
  Edit->SetText("x");
  Edit->SetFocus();
  H->RunUntilIdle();
  const uint32_t E = Host->NodeOf(Edit);
  EXPECT_EQ(Of(TA11yEventKind::TextInserted), (std::vector<TRecorded>{{TA11yEventKind::TextInserted, E, 0, 1, "x"}}));
  ASSERT_FALSE(Of(TA11yEventKind::Focus).empty());
  EXPECT_EQ(Of(TA11yEventKind::Focus).back().Id, E);
  Events.clear();
  Edit->SetSelStart(1);
  H->Key('A', {}, 'a');
  H->Key(VK_LEFT);
  H->Key(VK_BACK);
  H->RunUntilIdle();
  // Windows-1252 texts go out as UTF-8.
  Edit->SetSelText("\xE9");
  const std::vector<TRecorded> Text = [&] {
    std::vector<TRecorded> R;
    for (const TRecorded& Ev : Events)
      if (Ev.Kind == TA11yEventKind::TextInserted || Ev.Kind == TA11yEventKind::TextRemoved) R.push_back(Ev);
    return R;
  }();
  EXPECT_EQ(Text, (std::vector<TRecorded>{{TA11yEventKind::TextInserted, E, 1, 1, "a"},
                                          {TA11yEventKind::TextRemoved, E, 0, 1, "x"},
                                          {TA11yEventKind::TextInserted, E, 0, 1, "\xC3\xA9"}}));
  std::vector<int32_t> Carets;
  for (const TRecorded& Ev : Of(TA11yEventKind::CaretMoved)) Carets.push_back(Ev.D1);
  EXPECT_EQ(Carets.back(), 1);
  EXPECT_NE(std::find(Carets.begin(), Carets.end(), 2), Carets.end());

  // Tab to the button: the edit loses the focused state, the button gains it.
  Events.clear();
  H->Key(VK_TAB);
  H->RunUntilIdle();
  const uint32_t B = Host->NodeOf(Button);
  EXPECT_EQ(Of(TA11yEventKind::Focus).back().Id, B);
  bool EditLost = false, ButtonGained = false;
  for (const TRecorded& Ev : Of(TA11yEventKind::StateChanged)) {
    EditLost = EditLost || (Ev.Id == E && Ev.D1 == 2 && Ev.D2 == 0);  // bit 2: focused
    ButtonGained = ButtonGained || (Ev.Id == B && Ev.D1 == 2 && Ev.D2 == 1);
  }
  EXPECT_TRUE(EditLost);
  EXPECT_TRUE(ButtonGained);
}

TEST_F(AccessibilityTest, ActionsRunFromTheLoopAndNotForFreedControls) {
  const uint32_t B = Host->NodeOf(Button);
  EXPECT_STREQ(Host->ActionName(B, 0), "click");
  EXPECT_FALSE(Host->DoAction(B, 1));
  EXPECT_TRUE(Host->DoAction(B, 0));
  EXPECT_EQ(Clicks, 0);  // not inside the request: the answer goes out first
  Host->Serve();
  EXPECT_EQ(Clicks, 1);

  // A control freed between the request and the loop: nothing runs, its node is gone for good.
  EXPECT_TRUE(Host->DoAction(B, 0));
  delete Button;
  Host->Serve();
  EXPECT_EQ(Clicks, 1);
  TA11yNode N;
  EXPECT_FALSE(Host->Describe(B, N));
  auto* Again = new TButton(Form);
  Again->SetParent(Form);
  EXPECT_NE(Host->NodeOf(Again), B);
  Button = nullptr;
}

// A request that comes while an action runs may have its wake-up taken by a wait inside the
// action (a key's pause handles wake-ups): the host reads again before the loop goes to sleep.
TEST_F(AccessibilityTest, RequestsThatCameDuringAnActionAreAnsweredAtOnce) {
  const uint32_t B = Host->NodeOf(Button);
  Bridge->OnPump = [&](int N) {
    if (N <= 2) Host->DoAction(B, 0);  // the first request, then one read after the first click
  };
  Host->Serve();
  EXPECT_EQ(Clicks, 2);
  EXPECT_EQ(Bridge->Pumps, 3);  // the last read found nothing more
}

TEST_F(AccessibilityTest, EditsChangeTheirTextUnlessReadOnly) {
  const uint32_t E = Host->NodeOf(Edit);
  EXPECT_TRUE(Host->EditText(E, TA11yEdit::SetText, 0, 0, "12\xC3\xA9"));
  EXPECT_EQ(Edit->Text(), "12\xE9");
  EXPECT_TRUE(Host->EditText(E, TA11yEdit::Insert, 1, 0, "x"));
  EXPECT_EQ(Edit->Text(), "1x2\xE9");
  EXPECT_TRUE(Host->EditText(E, TA11yEdit::Delete, 0, 2, ""));
  EXPECT_EQ(Edit->Text(), "2\xE9");
  EXPECT_TRUE(Host->EditText(E, TA11yEdit::SetSelection, 0, 1, ""));
  EXPECT_EQ(Edit->SelLength(), 1);
  Edit->SetReadOnly(true);
  EXPECT_FALSE(Host->EditText(E, TA11yEdit::Insert, 0, 0, "y"));
  EXPECT_FALSE(Host->EditText(E, TA11yEdit::SetText, 0, 0, "y"));
  EXPECT_TRUE(Host->EditText(E, TA11yEdit::SetCaret, 2, 0, ""));  // moving the caret is reading
  EXPECT_EQ(Edit->Text(), "2\xE9");
  EXPECT_EQ(Edit->CaretPos(), 2);
  EXPECT_FALSE(Host->EditText(Host->NodeOf(Label), TA11yEdit::SetText, 0, 0, "y"));
}

TEST_F(AccessibilityTest, WindowsAnnounceThemselvesAndHiddenOnesStayQuiet) {
  TForm* Other = MakeForm();
  Other->SetCaption("Second");
  auto* L = new TLabel(Other);
  L->SetParent(Other);
  L->SetCaption("before");  // not shown: nobody hears it
  EXPECT_TRUE(Events.empty());
  Other->Show();
  H->RunUntilIdle();
  const uint32_t O = Host->NodeOf(Other);
  ASSERT_FALSE(Of(TA11yEventKind::ChildrenChanged).empty());
  EXPECT_EQ(Of(TA11yEventKind::ChildrenChanged)[0], (TRecorded{TA11yEventKind::ChildrenChanged, kA11yApp, 1, int32_t(O), "add"}));
  EXPECT_EQ(Of(TA11yEventKind::WindowShown).at(0).Text, "Second");
  EXPECT_EQ(Of(TA11yEventKind::WindowActivated).at(0).Id, O);
  Events.clear();
  L->SetCaption("after");
  EXPECT_EQ(Of(TA11yEventKind::NameChanged).at(0).Text, "after");
  EXPECT_EQ(Of(TA11yEventKind::TextRemoved).at(0).Text, "before");
  Other->Hide();
  EXPECT_EQ(Of(TA11yEventKind::ChildrenChanged).back().Text, "remove");
  EXPECT_EQ(Host->Children(kA11yApp), std::vector<uint32_t>{Host->NodeOf(Form)});

  // A window freed while shown, its focused edit with it: it leaves, and nothing is said of what
  // is being freed.
  auto* Third = new TForm(nullptr);
  Third->SetBounds(50, 50, 200, 100);
  auto* E = new TEdit(Third);
  E->SetParent(Third);
  Third->Show();
  E->SetFocus();
  H->RunUntilIdle();
  const uint32_t T = Host->NodeOf(Third), EditNode = Host->NodeOf(E);
  Events.clear();
  delete Third;
  EXPECT_EQ(Events, (std::vector<TRecorded>{{TA11yEventKind::ChildrenChanged, kA11yApp, 0, int32_t(T), "remove"},
                                            {TA11yEventKind::WindowHidden, T, 0, 0, ""}}));
  TA11yNode N;
  EXPECT_FALSE(Host->Describe(T, N));
  EXPECT_FALSE(Host->Describe(EditNode, N));
}

}  // namespace
