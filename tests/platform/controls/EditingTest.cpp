// Editing: keys, key order and refusal, clipboard, undo, limits, mouse, context menu, lines, bad input.
#include <climits>
#include <vector>

#include "platform/forms/FormList.h"
#include "platform/sysutils/SysUtils.h"
#include "tests/platform/controls/EditFixture.h"

using namespace zc;

namespace {

// Modifier sets sent along with a key. kNone is the empty set, and kCtrlShift holds both members
// at once.
constexpr TShiftState kNone{}, kShift{ssShift}, kCtrl{ssCtrl}, kCtrlShift{ssCtrl, ssShift};

// One row is a starting text and selection, one keystroke, and the text, selection and clipboard
// it must leave. Positions count bytes, so "\r\n" takes two: in "ab\r\ncd" the 'c' is at 4 and the
// end is at 6.
struct TKeyCase {
  const char* Name;
  const char* Before;
  int32_t SelStart, SelLength;
  uint16_t Key;  // 0: only the character Ch arrives
  TShiftState Shift;
  char Ch;
  const char* After;
  int32_t SelStartAfter, SelLengthAfter;
  // The default initializer lets a row leave this out. Such a row still checks that its key left
  // the clipboard alone; the rows that copy or cut name the new content.
  const char* Clipboard = "XY";  // the clipboard afterwards (it starts as "XY")
};

// Rows don't depend on each other, since the test sets text, selection and clipboard afresh for
// each one. In "down into a short line" the caret is at column 4, but the second line starts at 6
// and holds one character, so it stops at 7. In "shift+left selects" the fixed end stays at 3
// while the caret goes to 2, giving start 2 and length 1.
const TKeyCase kMemoKeys[] = {
    {"type", "abc", 1, 0, 'X', kShift, 'X', "aXbc", 2, 0},
    {"type over selection", "abc", 1, 1, 0, kNone, 'x', "axc", 2, 0},
    {"byte above 127", "abc", 3, 0, 0, kNone, char(0xE9), "abc\xE9", 4, 0},
    {"backspace", "abc", 2, 0, VK_BACK, kNone, 0, "ac", 1, 0},
    {"backspace at start", "abc", 0, 0, VK_BACK, kNone, 0, "abc", 0, 0},
    {"backspace joins lines", "ab\r\ncd", 4, 0, VK_BACK, kNone, 0, "abcd", 2, 0},
    {"backspace lone LF", "ab\ncd", 3, 0, VK_BACK, kNone, 0, "abcd", 2, 0},
    {"delete", "abc", 0, 0, VK_DELETE, kNone, 0, "bc", 0, 0},
    {"delete joins lines", "ab\r\ncd", 2, 0, VK_DELETE, kNone, 0, "abcd", 2, 0},
    {"delete selection", "abcd", 1, 2, VK_DELETE, kNone, 0, "ad", 1, 0},
    {"delete at end", "abc", 3, 0, VK_DELETE, kNone, 0, "abc", 3, 0},
    {"enter breaks the line", "abc", 1, 0, VK_RETURN, kNone, 0, "a\r\nbc", 3, 0},
    {"left over a line break", "ab\r\ncd", 4, 0, VK_LEFT, kNone, 0, "ab\r\ncd", 2, 0},
    {"right over a line break", "ab\r\ncd", 2, 0, VK_RIGHT, kNone, 0, "ab\r\ncd", 4, 0},
    {"left collapses a selection", "abcd", 1, 2, VK_LEFT, kNone, 0, "abcd", 1, 0},
    {"right collapses a selection", "abcd", 1, 2, VK_RIGHT, kNone, 0, "abcd", 3, 0},
    {"right at end", "abc", 3, 0, VK_RIGHT, kNone, 0, "abc", 3, 0},
    {"shift+left selects", "abc", 3, 0, VK_LEFT, kShift, 0, "abc", 2, 1},
    {"shift+right extends", "abcd", 1, 1, VK_RIGHT, kShift, 0, "abcd", 1, 2},
    {"home of the second line", "ab\r\ncd", 6, 0, VK_HOME, kNone, 0, "ab\r\ncd", 4, 0},
    {"shift+home", "ab\r\ncd", 6, 0, VK_HOME, kShift, 0, "ab\r\ncd", 4, 2},
    {"end of the first line", "ab\r\ncd", 0, 0, VK_END, kNone, 0, "ab\r\ncd", 2, 0},
    {"ctrl+end", "ab\r\ncd", 0, 0, VK_END, kCtrl, 0, "ab\r\ncd", 6, 0},
    {"ctrl+shift+home", "ab\r\ncd", 5, 0, VK_HOME, kCtrlShift, 0, "ab\r\ncd", 0, 5},
    {"down keeps the column", "ab\r\ncd", 1, 0, VK_DOWN, kNone, 0, "ab\r\ncd", 5, 0},
    {"up on the first line", "ab\r\ncd", 1, 0, VK_UP, kNone, 0, "ab\r\ncd", 1, 0},
    {"down into a short line", "abcd\r\nx", 4, 0, VK_DOWN, kNone, 0, "abcd\r\nx", 7, 0},
    {"ctrl+right", "one two", 0, 0, VK_RIGHT, kCtrl, 0, "one two", 4, 0},
    {"ctrl+left", "one two", 7, 0, VK_LEFT, kCtrl, 0, "one two", 4, 0},
    {"shift+insert pastes", "abc", 1, 0, VK_INSERT, kShift, 0, "aXYbc", 3, 0},
    {"shift+insert replaces", "abc", 0, 2, VK_INSERT, kShift, 0, "XYc", 2, 0},
    {"ctrl+insert copies", "abc", 1, 2, VK_INSERT, kCtrl, 0, "abc", 1, 2, "bc"},
    {"shift+delete cuts", "abc", 0, 2, VK_DELETE, kShift, 0, "c", 0, 0, "ab"},
    {"ctrl+v pastes", "abc", 3, 0, 'V', kCtrl, 0, "abcXY", 5, 0},
    {"ctrl+c copies", "abc", 0, 1, 'C', kCtrl, 0, "abc", 0, 1, "a"},
    {"ctrl+x cuts", "abc", 2, 1, 'X', kCtrl, 0, "ab", 2, 0, "c"},
    {"ctrl+x without selection", "abc", 2, 0, 'X', kCtrl, 0, "abc", 2, 0},
    {"ctrl+a selects all", "abc", 1, 0, 'A', kCtrl, 0, "abc", 0, 3},
};

}  // namespace

TEST_F(EditsTest, MemoKeyTable) {
  TMemo* M = Add(10, 10, 200, 80);
  ShowAndFocus(M);
  for (const TKeyCase& C : kMemoKeys) {
    SCOPED_TRACE(C.Name);
    M->SetText(C.Before);
    // The start goes first because the length is counted from it.
    M->SetSelStart(C.SelStart);
    M->SetSelLength(C.SelLength);
    H->SetClipboardText("XY");
    if (C.Key) H->Key(C.Key, C.Shift, C.Ch);
    else H->Char(C.Ch);
    // The state is read only after the loop has run idle, when the key has been handled.
    H->RunUntilIdle();
    EXPECT_EQ(M->Text(), C.After);
    EXPECT_EQ(M->SelStart(), C.SelStartAfter);
    EXPECT_EQ(M->SelLength(), C.SelLengthAfter);
    EXPECT_EQ(H->ClipboardText(), C.Clipboard);
  }
}

// A position between the two characters of a line break is not a place for the caret: every way
// of setting the selection moves it to before the break.
TEST_F(EditsTest, SelectionNeverEndsInsideALineBreak) {
  TMemo* M = Add(10, 10, 200, 80);
  ShowAndFocus(M);
  // In "ab\r\ncd" the '\r' is at 2 and the '\n' at 3, so 3 is the forbidden position and becomes
  // 2. "SelLength from there" starts at 2 after that move, and its length of 2 then covers exactly
  // the break. Both EM_SETSEL rows give 2 to 5, because SelStart reports the lower end whichever
  // way the range was passed.
  struct TCase {
    const char* What;
    std::function<void()> Set;
    int32_t Start, Length;
  } Cases[] = {
      {"SelStart", [&] { M->SetSelStart(3); }, 2, 0},
      {"SelLength ending there", [&] { M->SetSelStart(0); M->SetSelLength(3); }, 0, 2},
      {"SelLength from there", [&] { M->SetSelStart(3); M->SetSelLength(2); }, 2, 2},
      {"EM_SETSEL", [&] { M->Perform(EM_SETSEL, 3, 5); }, 2, 3},
      {"EM_SETSEL backwards", [&] { M->Perform(EM_SETSEL, 5, 3); }, 2, 3},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // A new text for each case keeps the selection of the case before from leaking into this one.
    M->SetText("ab\r\ncd");
    C.Set();
    EXPECT_EQ(M->SelStart(), C.Start);
    EXPECT_EQ(M->SelLength(), C.Length);
  }
}

// Checks the two ways a break could get in, the Enter key and a paste of several lines, and then
// which keys the edit claims from its form.
TEST_F(EditsTest, OneLineEditKeepsToOneLine) {
  TEdit* E = Add<TEdit>(10, 10, 120, 21);
  ShowAndFocus(E);
  E->SetText("ab");
  E->SetSelStart(2);
  H->Key(VK_RETURN);  // not wanted: a dialog key for the form, no line break
  H->SetClipboardText("cd\r\nef");
  H->Key(VK_INSERT, kShift);
  H->RunUntilIdle();
  EXPECT_EQ(E->Text(), "abcd");  // the first line of the clipboard only
  EXPECT_EQ(E->Perform(WM_GETDLGCODE) & DLGC_WANTALLKEYS, 0);
  // The edit has to claim the arrow keys through its dialog code, or the form's keyboard
  // navigation could take them before they move the caret.
  EXPECT_EQ(E->Perform(WM_GETDLGCODE) & DLGC_WANTARROWS, DLGC_WANTARROWS);
}

// First a read-only memo gets every kind of changing key in one batch, then the length limit is
// tried with typing, with a paste over a selection and with SetText.
TEST_F(EditsTest, ReadOnlyAndMaxLength) {
  TMemo* M = Add(10, 10, 200, 80);
  ShowAndFocus(M);
  M->SetText("abc");
  M->SetReadOnly(true);
  M->SetSelStart(1);
  M->SetSelLength(1);
  H->SetClipboardText("XY");
  // The selected "b" has to survive all the refused keys up to Ctrl+Insert. If one of them
  // removed, replaced or collapsed it, the copy would not yield "b" and Right would not end at 2.
  H->Type("z");
  H->Key(VK_BACK);
  H->Key(VK_DELETE);
  H->Key(VK_RETURN);
  H->Key(VK_INSERT, kShift);
  H->Key(VK_DELETE, kShift);
  H->Key('X', kCtrl);
  H->Key('Z', kCtrl);
  H->Key(VK_INSERT, kCtrl);  // copying is still allowed
  H->Key(VK_RIGHT);          // and so is moving
  H->RunUntilIdle();
  EXPECT_EQ(M->Text(), "abc");
  EXPECT_EQ(H->ClipboardText(), "b");
  EXPECT_EQ(M->SelStart(), 2);
  EXPECT_TRUE(M->WindowStyle() & ES_READONLY);

  M->SetReadOnly(false);
  M->SetMaxLength(5);
  // The caret is at 2 in "abc" and the limit of 5 leaves room for two more, so 'w' and 'x' go in
  // and 'y' and 'z' are dropped.
  H->Type("wxyz");  // stops at five characters
  H->RunUntilIdle();
  EXPECT_EQ(M->Text(), "abwxc");
  M->SetSelStart(0);
  M->SetSelLength(2);
  H->SetClipboardText("1234");
  // The text is already five long, so the only room is what the two selected characters give up:
  // "12" of "1234" replaces "ab".
  H->Key(VK_INSERT, kShift);  // the selection's room plus nothing more
  H->RunUntilIdle();
  EXPECT_EQ(M->Text(), "12wxc");
  M->SetText("far longer than five");  // the program itself is not limited
  EXPECT_EQ(M->Text(), "far longer than five");
}

// There is one undo step that Ctrl+Z swaps with the current state, so a second Ctrl+Z in a row
// works as redo.
TEST_F(EditsTest, UndoTakesBackTypingAsOneStepAndRedoes) {
  TMemo* M = Add(10, 10, 200, 80);
  ShowAndFocus(M);
  M->SetText("ab");
  M->SetSelStart(2);
  H->Type("cde");
  H->Key('Z', kCtrl);
  H->RunUntilIdle();
  EXPECT_EQ(M->Text(), "ab");
  EXPECT_EQ(M->SelStart(), 2);
  H->Key('Z', kCtrl);
  H->RunUntilIdle();
  EXPECT_EQ(M->Text(), "abcde");
  H->Key(VK_LEFT);
  // A deletion after the redo is a step of its own: undoing it brings back the one removed
  // character and doesn't go all the way back to "ab".
  H->Key(VK_BACK);
  H->Key('Z', kCtrl);
  H->RunUntilIdle();
  EXPECT_EQ(M->Text(), "abcde");
  M->SetText("new");  // a new text forgets the undo step
  EXPECT_FALSE(M->CanUndo());
}

// ---------------------------------------------------------------------------------------------
// Key order and refusal.

namespace {
// Refuses 'x' in its KeyPress override before the base sees it.
class TNoXMemo : public TMemo {
 public:
  using TMemo::TMemo;
  // Setting Key to 0 refuses the character. Returning without the base call also keeps it from the
  // OnKeyPress handler, which is why the test below logs no "press x".
  void KeyPress(char& Key) override {
    if (Key == 'x') {
      Key = 0;
      return;
    }
    TMemo::KeyPress(Key);
  }
};
}  // namespace

// Each key is expected to log its key-down, then its key-press, then the change. 'x' stops in the
// override after "down 88"; 'q' reaches the handler and stops there, so neither changes the text.
TEST_F(EditsTest, KeyDownComesFirstAndARefusedKeyReachesNothing) {
  auto* M = Add<TNoXMemo>(10, 10, 200, 80);
  ShowAndFocus(M);
  std::vector<std::string> Log;
  M->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) { Log.push_back("down " + std::to_string(Key)); };
  M->OnKeyPress = [&](TObject*, char& Key) {
    // Logged before the key is zeroed, so that the entry holds the refused character and not a
    // zero byte.
    Log.push_back(std::string("press ") + Key);
    if (Key == 'q') Key = 0;  // refused by the handler
  };
  // The entry includes the text, which shows that OnChange runs once the character is already in.
  M->OnChange = [&](TObject*) { Log.push_back("change " + M->Text()); };
  H->Key('A', kNone, 'a');
  H->Key('X', kNone, 'x');
  H->Key('Q', kNone, 'q');
  H->RunUntilIdle();
  EXPECT_EQ(Log, (std::vector<std::string>{"down 65", "press a", "change a", "down 88", "down 81", "press q"}));
  EXPECT_EQ(M->Text(), "a");
}

TEST_F(EditsTest, ClipboardCharactersObeyTheKeyPressHandler) {
  TMemo* M = Add(10, 10, 200, 80);
  ShowAndFocus(M);
  M->OnKeyPress = [](TObject*, char& Key) {
    // Ctrl with a letter arrives as the letter's code less 64: 'V' is 86 and gives 22, 'X' gives
    // 24, 'Z' gives 26 and 'C' gives 3. Zeroing these refuses the command as it would refuse a
    // typed letter.
    if (Key == 22 || Key == 24 || Key == 26 || Key == 3) Key = 0;
  };
  M->SetText("abc");
  // With everything selected, a paste or cut that got past the handler would change the whole
  // text, and a cut or copy would replace "XY" on the clipboard.
  M->SelectAll();
  H->SetClipboardText("XY");
  H->Key('V', kCtrl);
  H->Key('X', kCtrl);
  H->Key('C', kCtrl);
  H->RunUntilIdle();
  EXPECT_EQ(M->Text(), "abc");
  EXPECT_EQ(H->ClipboardText(), "XY");
  // The selection is still the whole text, as the refused commands left it, so this paste replaces
  // "abc" entirely.
  H->Key(VK_INSERT, kShift);  // the key-down path is not a character
  H->RunUntilIdle();
  EXPECT_EQ(M->Text(), "XY");
}

// ---------------------------------------------------------------------------------------------
// Mouse.

TEST_F(EditsTest, ClickDragDoubleClickAndShiftClick) {
  TMemo* M = Add(10, 10, 200, 80);
  M->SetText("one two three");
  ShowAndFocus(M);
  // PointOf moves the caret to measure and leaves it at 0, so all points are taken before the
  // first click. They stay valid because the text doesn't change during the test.
  const TPoint P1 = PointOf(M, 1), P6 = PointOf(M, 6), P9 = PointOf(M, 9);

  H->Click(M, mbLeft, P6);
  H->RunUntilIdle();
  EXPECT_EQ(M->SelStart(), 6);
  EXPECT_EQ(M->SelLength(), 0);

  H->PostAdvance(1000);  // no double click with the next press
  // The press at 1 fixes one end and the caret follows the mouse to 9, giving start 1 and length
  // 8.
  H->MouseDown(M, mbLeft, P1);
  H->MouseMove(M, P9);
  H->MouseUp(M, mbLeft, P9);
  H->RunUntilIdle();
  EXPECT_EQ(M->SelStart(), 1);
  EXPECT_EQ(M->SelLength(), 8);
  EXPECT_EQ(M->CaretPos(), 9);
  // The mouse capture has to be gone once the button is up.
  EXPECT_EQ(GetCaptureControl(), nullptr);

  H->PostAdvance(1000);
  H->MouseMove(M, P1);  // a move without the button selects nothing
  H->RunUntilIdle();
  EXPECT_EQ(M->SelLength(), 8);

  H->PostAdvance(1000);
  H->Click(M, mbLeft, P6);
  // No time passes between the two clicks, which makes them a double click. Position 6 lies inside
  // "two", which with its blank covers 4 to 8.
  H->Click(M, mbLeft, P6);  // double click: the word and its trailing blank
  H->RunUntilIdle();
  EXPECT_EQ(M->SelText(), "two ");

  H->PostAdvance(1000);
  H->Click(M, mbLeft, P1);
  H->PostAdvance(1000);
  const int32_t B = M->BorderWidth();
  // P9 is measured from the control's outer edge, while ClientToScreen is given client
  // coordinates, so the border comes off first.
  const TPoint At9 = M->ClientToScreen({P9.X - B, P9.Y - B});
  H->MouseDown(At9, mbLeft, kShift);  // shift+click extends from the caret
  H->MouseUp(At9, mbLeft, kShift);
  H->RunUntilIdle();
  EXPECT_EQ(M->SelStart(), 1);
  EXPECT_EQ(M->SelLength(), 8);
}

TEST_F(EditsTest, SelectionsTheUserMakesArePrimaryAndAMiddleClickPastesAtThePointer) {
  TMemo* M = Add(10, 10, 200, 80);
  TEdit* E = Add<TEdit>(10, 100, 120, 21);
  M->SetText("one two three");
  ShowAndFocus(M);
  const TPoint P1 = PointOf(M, 1), P4 = PointOf(M, 4), P6 = PointOf(M, 6), P9 = PointOf(M, 9);
  // Selected by code: not offered.
  M->SelectAll();
  EXPECT_EQ(H->PrimaryText(), "");
  struct TCase {
    const char* What;
    std::function<void()> Select;
    const char* Primary;
  };
  const TCase Cases[] = {
      {"drag", [&] { H->MouseDown(M, mbLeft, P1); H->MouseMove(M, P9); H->MouseUp(M, mbLeft, P9); }, "ne two t"},
      {"double click", [&] { H->Click(M, mbLeft, P6); H->Click(M, mbLeft, P6); }, "two "},
      {"shift+arrows", [&] { H->Click(M, mbLeft, P4); H->Key(VK_RIGHT, kShift); H->Key(VK_RIGHT, kShift); }, "tw"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    H->PostAdvance(1000);
    C.Select();
    H->RunUntilIdle();
    EXPECT_EQ(H->PrimaryText(), C.Primary);
  }
  // A middle click puts the primary selection in at the pointer, the selection there or not,
  // with the rules of a paste (a one-line edit takes the first line), and focuses the edit.
  H->PostAdvance(1000);
  H->Click(M, mbMiddle, P1);
  H->RunUntilIdle();
  EXPECT_EQ(M->Text(), "otwne two three");
  EXPECT_EQ(M->CaretPos(), 3);
  H->SetPrimaryText("ab\r\ncd");
  H->Click(E, mbMiddle, {5, 5});
  H->RunUntilIdle();
  EXPECT_TRUE(E->Focused());
  EXPECT_EQ(E->Text(), "ab");
  // Unless the edit is read-only.
  E->SetReadOnly(true);
  H->Click(E, mbMiddle, {5, 5});
  H->RunUntilIdle();
  EXPECT_EQ(E->Text(), "ab");
}

// ---------------------------------------------------------------------------------------------
// Context menu.

TEST_F(EditsTest, ContextMenuPastesPastTheKeyFilterAndEscapeCloses) {
  // The menu's Paste is not a typed character and so doesn't pass through OnKeyPress, even with a
  // handler that refuses everything.
  TMemo* M = Add(10, 10, 200, 80);
  ShowAndFocus(M);
  M->OnKeyPress = [](TObject*, char& Key) { Key = 0; };  // nothing typed gets in
  M->SetText("ab");
  M->SetSelStart(2);
  H->SetClipboardText("!?");
  H->Click(M, mbRight, {20, 10});
  // The keys are queued right behind the click, before the loop runs, so that they reach the menu
  // the click opens.
  H->Key(VK_DOWN);  // the first enabled item: Paste (no undo, no selection)
  H->Key(VK_RETURN);
  H->RunUntilIdle();
  EXPECT_EQ(M->Text(), "ab!?");
  // A level of 0 shows that the menu's modal loop has ended.
  EXPECT_EQ(Application->ModalLevel(), 0);

  H->Click(M, mbRight, {20, 10});
  H->Key(VK_ESCAPE);
  H->RunUntilIdle();
  EXPECT_EQ(M->Text(), "ab!?");
  EXPECT_EQ(Application->ModalLevel(), 0);

  M->SelectAll();
  H->Click(M, mbRight, {20, 10});
  for (int I = 0; I < 3; ++I) H->Key(VK_DOWN);  // Undo, Cut, Copy, Paste: the third enabled is Paste
  H->Key(VK_UP);                                // back to Copy
  H->Key(VK_RETURN);
  H->RunUntilIdle();
  EXPECT_EQ(H->ClipboardText(), "ab!?");
}

// The context menu from the keyboard: the Menu key and Shift+F10 open it under the caret, as a
// right click does at the pointer; F10 with other modifiers does not.
TEST_F(EditsTest, MenuKeyAndShiftF10OpenTheContextMenuAtTheCaret) {
  TEdit* E = Add<TEdit>(10, 10, 120, 21);
  ShowAndFocus(E);
  E->SetText("12345");
  E->SetSelStart(3);
  const TRect Caret = E->CaretRect();
  const TPoint Expected = E->ClientToScreen({Caret.Left, Caret.Bottom});
  struct TCase {
    uint16_t Key;
    TShiftState Shift;
    bool Opens;
  } const kCases[] = {
      {VK_APPS, {}, true},           {VK_APPS, {ssShift}, true}, {VK_F10, {ssShift}, true},
      {VK_F10, {}, false},           {VK_F10, {ssCtrl}, false},  {VK_F10, {ssShift, ssCtrl}, false},
  };
  for (const TCase& C : kCases) {
    std::vector<TPoint> Opened;
    SetPopupMenuHandler([&](const std::vector<TPopupItem>& Items, TPoint At) {
      EXPECT_EQ(Items.size(), 6u);
      Opened.push_back(At);
      return -1;
    });
    H->Key(C.Key, C.Shift);
    H->RunUntilIdle();
    EXPECT_EQ(Opened.size(), C.Opens ? 1u : 0u) << "key " << C.Key << " shift " << C.Shift.Bits;
    if (!Opened.empty()) {
      EXPECT_EQ(Opened[0], Expected);
    }
    EXPECT_EQ(E->Text(), "12345");
  }
  SetPopupMenuHandler(RunPopupMenu);
}

// An item's underlined letter chooses it; the letter of a disabled item, or one no item has,
// leaves the menu open.
TEST_F(EditsTest, ContextMenuItemsAreChosenByTheirLetters) {
  TMemo* M = Add(10, 10, 200, 80);
  ShowAndFocus(M);
  M->SetText("ab");
  M->SetSelStart(1);
  H->Click(M, mbRight, {20, 10});
  H->Key('U', {}, 'u');  // Undo: nothing to undo, disabled
  H->Key('Q', {}, 'q');  // no item
  H->Key('A', {}, 'a');  // Select &All; typed into the memo instead if the menu had closed
  H->RunUntilIdle();
  EXPECT_EQ(Application->ModalLevel(), 0);
  EXPECT_EQ(M->Text(), "ab");
  EXPECT_EQ(M->SelLength(), 2);
  H->Click(M, mbRight, {20, 10});
  H->Key('C', {}, 'c');  // &Copy
  H->RunUntilIdle();
  EXPECT_EQ(H->ClipboardText(), "ab");
}

// A clipboard that could not be read never replaces the selection with nothing: the text and
// the selection stay and the bell rings, by every way of pasting. An empty one pastes nothing.
TEST_F(EditsTest, UnreadableOrEmptyClipboardLeavesTheSelection) {
  // Every case starts with "b" selected in "abc". A paste that works gives "aXYc" and no
  // selection; one that fails or has nothing to insert must leave the length at 1.
  TMemo* M = Add(10, 10, 200, 80);
  ShowAndFocus(M);
  enum TClip { Unreadable, Empty, Text };
  enum TWay { ShiftInsert, CtrlV, Menu };
  struct TCase {
    TClip Clip;
    TWay Way;
    const char* After;
    int32_t Beeps;
  };
  const TCase Cases[] = {
      {Unreadable, ShiftInsert, "abc", 1}, {Unreadable, CtrlV, "abc", 1}, {Unreadable, Menu, "abc", 1},
      {Empty, ShiftInsert, "abc", 0},      {Empty, CtrlV, "abc", 0},
      {Text, ShiftInsert, "aXYc", 0},      {Text, CtrlV, "aXYc", 0},      {Text, Menu, "aXYc", 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "clipboard " << C.Clip << ", way " << C.Way);
    M->SetText("abc");
    M->SetSelStart(1);
    M->SetSelLength(1);
    // The menu way counts enabled items, so Undo has to be disabled for three Downs to end on
    // Paste.
    M->ClearUndo();
    H->SetClipboardText(C.Clip == Text ? "XY" : "");
    // Comes after SetClipboardText, which the later cases rely on to make the clipboard readable
    // again.
    if (C.Clip == Unreadable) H->SetClipboardUnreadable();
    // The count runs on through the whole test, so each case compares against its value just
    // before the paste.
    const int32_t Beeps = H->BeepCount();
    if (C.Way == ShiftInsert) H->Key(VK_INSERT, kShift);
    if (C.Way == CtrlV) H->Key('V', kCtrl);
    if (C.Way == Menu) {
      H->Click(M, mbRight, {20, 10});
      for (int I = 0; I < 3; ++I) H->Key(VK_DOWN);  // Cut, Copy, Paste (nothing to undo)
      H->Key(VK_RETURN);
    }
    H->RunUntilIdle();
    EXPECT_EQ(M->Text(), C.After);
    EXPECT_EQ(M->SelLength(), C.Clip == Text ? 0 : 1);
    EXPECT_EQ(H->BeepCount() - Beeps, C.Beeps);
    EXPECT_EQ(Application->ModalLevel(), 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Lines.

TEST_F(EditsTest, LinesReadAndWriteTheText) {
  TMemo* M = Add(10, 10, 200, 80);
  int32_t Changes = 0;
  M->OnChange = [&](TObject*) { ++Changes; };
  struct TLinesCase {
    const char* Text;
    std::vector<std::string> Lines;
  };
  const TLinesCase Cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\n", {"one"}},
      {"one\r\n\r\n", {"one", ""}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
  };
  for (const TLinesCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    M->SetText(C.Text);
    // Asserted rather than expected, because the loop below would index past the end if there were
    // fewer lines.
    ASSERT_EQ(M->Lines().Count(), int32_t(C.Lines.size()));
    for (size_t I = 0; I < C.Lines.size(); ++I) EXPECT_EQ(M->Lines()[int32_t(I)], C.Lines[I]);
  }
  // The memo still holds the last case, four lines with indexes 0 to 3, so 4 is the first index
  // out of range.
  EXPECT_THROW(M->Lines()[4], EStringListError);

  M->Lines().Clear();
  EXPECT_EQ(M->Lines().Add("first"), 0);
  EXPECT_EQ(M->Lines().Add("second"), 1);
  // Adding to an empty text or after a closing break ends the new line with a break as well.
  EXPECT_EQ(M->Text(), "first\r\nsecond\r\n");
  M->SetText("no break");
  M->Lines().Add("more");
  // The last line had no break, so Add puts one in front of "more" and none behind it.
  // Lines().Text() still closes every line with a break.
  EXPECT_EQ(M->Text(), "no break\r\nmore");
  EXPECT_EQ(M->Lines().Text(), "no break\r\nmore\r\n");
  // Reset so that only Clear is counted: removing both lines must report one change, not one per
  // line.
  Changes = 0;
  M->Lines().Clear();
  EXPECT_EQ(M->Text(), "");
  EXPECT_EQ(Changes, 1);
}

// ---------------------------------------------------------------------------------------------
// Bad input: a megabyte of text and every byte value; each keystroke stays cheap.

TEST_F(EditsTest, MegabytePasteAndEveryByteValue) {
  TMemo* Wrapped = Add(10, 10, 200, 80);
  TMemo* Long = Add(10, 100, 200, 21);
  Long->SetWordWrap(false);
  ShowAndFocus(Wrapped);
  std::string Big;
  // Every seventh character is a blank, giving "abcdef hijklm " and so on, so the wrapping memo
  // finds places to break. The loop stops at exactly 1,048,576 bytes, with no line break among
  // them.
  for (int32_t I = 0; Big.size() < (1u << 20); ++I) Big += (I % 7 == 6) ? ' ' : char('a' + I % 26);
  for (TMemo* M : {Wrapped, Long}) {
    SCOPED_TRACE(M == Wrapped ? "wrapped" : "one long line");
    M->SetFocus();
    H->SetClipboardText(Big);
    H->Key(VK_INSERT, kShift);
    for (int I = 0; I < 20; ++I) H->Key('A', kNone, 'a');
    // In the long memo End runs to the end of the whole text and has to scroll there; in the
    // wrapped one it stops at the end of the first row.
    H->Key(VK_HOME, kCtrl);
    H->Key(VK_END);
    H->Key(VK_BACK);
    H->RunUntilIdle();
    // The paste and twenty typed letters go in and Backspace takes one byte out.
    ASSERT_EQ(M->Text().size(), Big.size() + 20 - 1);
    const TRect C = M->CaretRect(), R = M->FormatRect();
    EXPECT_GE(C.Left, R.Left);
    EXPECT_LE(C.Right, R.Right);
  }
  EXPECT_GT(Long->ScrollX(), 0);

  std::string All;
  // The counter is wider than a byte because it has to reach 256 to end the loop. The string
  // includes the zero byte, which must not cut the text short.
  for (int32_t I = 0; I < 256; ++I) All += char(I);
  for (TMemo* M : {Wrapped, Long}) {
    M->SetText(All + All);
    M->SetFocus();
    M->SelectAll();
    // Drops the selection first; otherwise the character typed below could replace all 512 bytes
    // instead of adding one.
    H->Key(VK_END, kCtrl);
    // More steps than the 512 bytes need, so the last ones press Left at the very start, where the
    // caret has to stay put.
    for (int I = 0; I < 600; ++I) H->Key(VK_LEFT);
    H->Char(char(0xFF));
    H->RunUntilIdle();
    EXPECT_EQ(M->Text().size(), 513u);
  }
}

TEST_F(EditsTest, AutoSelectOnKeyboardEntryOfAOneLineEditOnly) {
  TEdit* E = Add<TEdit>(10, 10, 120, 21);
  TMemo* M = Add(10, 40, 120, 40);
  E->SetText("edit");
  M->SetText("memo");
  ShowAndFocus(M);
  H->Key(VK_TAB);  // the memo does not want Tab: focus moves on
  H->RunUntilIdle();
  ASSERT_TRUE(E->Focused());
  EXPECT_EQ(E->SelLength(), 4);
  H->Key(VK_TAB);
  H->RunUntilIdle();
  ASSERT_TRUE(M->Focused());
  EXPECT_EQ(M->SelLength(), 0);
  E->SetAutoSelect(false);
  // Clears the selection left by the first entry, which would otherwise still be four long and
  // hide whether the switch worked.
  E->SetSelStart(1);
  H->Key(VK_TAB);
  H->RunUntilIdle();
  EXPECT_EQ(E->SelLength(), 0);
}

TEST_F(EditsTest, DisabledOrHiddenFocusedEditPassesTheFocusOn) {
  struct TCase {
    const char* What;
    std::function<void(TWinControl*)> Remove;
  } Cases[] = {
      {"disabled", [](TWinControl* C) { C->SetEnabled(false); }},
      {"hidden", [](TWinControl* C) { C->SetVisible(false); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // Add makes a form only when Form is null, so this gives each case a new form with two
    // enabled, visible edits.
    Form = nullptr;
    auto* E1 = Add<TEdit>(10, 10, 100, 21);
    auto* E2 = Add<TEdit>(10, 40, 100, 21);
    E1->SetTabStop(true);
    E2->SetTabStop(true);
    ShowAndFocus(E1);
    int Exits = 0;
    E1->OnExit = [&](TObject*) { ++Exits; };
    C.Remove(E1);
    // Checked without running the loop: the focus has to move within the SetEnabled or SetVisible
    // call itself.
    EXPECT_FALSE(E1->Focused());
    EXPECT_TRUE(E2->Focused());
    EXPECT_EQ(Exits, 1);
    H->Type("7");
    H->RunUntilIdle();
    EXPECT_EQ(E1->Text(), "");
    EXPECT_EQ(E2->Text(), "7");

    // The last one that could take the focus leaves it to the form: no caret blinks any more.
    C.Remove(E2);
    EXPECT_FALSE(E2->Focused());
    EXPECT_EQ(Form->ActiveControl(), nullptr);
    // -1 means that no timer is pending.
    EXPECT_EQ(MsUntilNextTimer(), -1);
    // With no active control the character has nowhere to go, so E2 keeps its "7".
    H->Type("8");
    H->RunUntilIdle();
    EXPECT_EQ(E2->Text(), "7");
    Forms.clear();
  }
}

// The keypad's decimal key types the locale's separator whichever of '.' and ',' the layout gives
// it; the same characters from the main block stay as typed.
TEST_F(EditsTest, KeypadDecimalKeyTypesTheLocalesSeparator) {
  struct TCase {
    char Separator, Typed;
  } Cases[] = {{',', '.'}, {',', ','}, {'.', ','}, {'.', '.'}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string("separator ") + C.Separator + ", layout " + C.Typed);
    DecimalSeparator = C.Separator;
    TEdit* E = Add<TEdit>(10, 10, 100, 21);
    ShowAndFocus(E);
    H->Type("1");
    H->Key(VK_DECIMAL, {}, C.Typed);
    H->Type("5");
    H->Key(VK_OEM_PERIOD, {}, '.');
    H->Key(VK_OEM_COMMA, {}, ',');
    H->RunUntilIdle();
    EXPECT_EQ(E->Text(), std::string("1") + C.Separator + "5.,");
    delete E;
  }
}

// The caret blinks at the desktop's blink time, read each time it starts; a desktop that turns
// blinking off gets a caret that stays on.
TEST_F(EditsTest, CaretBlinkTimeComesFromTheDesktop) {
  TEdit* E = Add<TEdit>(10, 10, 100, 21);
  TEdit* Other = Add<TEdit>(10, 40, 100, 21);
  H->CaretBlinkMs = 200;
  ShowAndFocus(E);
  EXPECT_EQ(MsUntilNextTimer(), 200);
  H->PostAdvance(200);
  H->RunUntilIdle();
  EXPECT_FALSE(E->CaretShown());
  H->CaretBlinkMs = 0;
  Other->SetFocus();
  H->RunUntilIdle();
  EXPECT_TRUE(Other->CaretShown());
  EXPECT_EQ(MsUntilNextTimer(), -1);
  H->PostAdvance(5000);
  H->RunUntilIdle();
  EXPECT_TRUE(Other->CaretShown());
}
