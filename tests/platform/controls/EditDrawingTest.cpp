// Drawing: the formatting rectangle and alignment, scrolling, wrapping, the caret blink, the
// selection, borders and colours, and a picture.
#include "tests/platform/controls/EditFixture.h"

using namespace zc;

namespace {

// Counts the WM_SIZE notifications its window gets.
class TSizeCountMemo : public TMemo {
 public:
  using TMemo::TMemo;
  int32_t Sizes = 0;
  void WndProc(TMessage& M) override {
    if (M.Msg == WM_SIZE) ++Sizes;
    TMemo::WndProc(M);
  }
};

TRect GetRect(TCustomEdit* E) {
  TRect R;
  E->Perform(EM_GETRECT, 0, reinterpret_cast<intptr_t>(&R));
  return R;
}

struct TAlignCase {
  const char* Name;
  TAlignment Alignment;
  uint32_t Style;
  const char* Text;
};

const TAlignCase kAlignments[] = {
    {"left", taLeftJustify, ES_LEFT, "WWW"},
    {"centre", taCenter, ES_CENTER, "WWW"},
    {"right", taRightJustify, ES_RIGHT, "WWW"},
    {"right, longer than the rectangle", taRightJustify, ES_RIGHT, "WWWWWWWWWWWWWWWWWWWWWWWW"},
};

}  // namespace

TEST_F(EditsTest, AlignmentRebuildsTheWindowAndPlacesInkInTheFormattingRect) {
  auto* M = Add<TSizeCountMemo>(10, 10, 200, 40);
  TEdit* Other = Add<TEdit>(10, 100, 100, 21);  // holds the focus: no caret in the memo
  M->SetWordWrap(false);
  ShowAndFocus(Other);
  const TRect Inner = Rect(30, 4, 150, 30);
  for (const TAlignCase& C : kAlignments) {
    SCOPED_TRACE(C.Name);
    M->SetText(C.Text);
    const int32_t SizesBefore = M->Sizes;
    const bool Rebuilt = C.Alignment != M->Alignment();
    M->SetAlignment(C.Alignment);
    EXPECT_EQ(M->WindowStyle() & (ES_LEFT | ES_CENTER | ES_RIGHT), C.Style);
    if (Rebuilt) {
      EXPECT_EQ(M->Sizes, SizesBefore + 1);  // a new window, announced by WM_SIZE
      EXPECT_EQ(GetRect(M), Rect(0, 0, M->ClientWidth(), M->ClientHeight()));  // the whole client area
    }
    H->RunUntilIdle();

    M->Perform(EM_SETRECTNP, 0, reinterpret_cast<intptr_t>(&Inner));
    EXPECT_FALSE(Form->HasInvalidArea());  // no redraw
    EXPECT_EQ(GetRect(M), Inner);
    M->Invalidate();
    H->RunUntilIdle();
    const TRect Ink = InkBox(M);
    ASSERT_FALSE(Ink.IsEmpty());
    EXPECT_GE(Ink.Left, Inner.Left);
    EXPECT_LE(Ink.Right, Inner.Right);
    EXPECT_GE(Ink.Top, Inner.Top);
    EXPECT_LE(Ink.Top, Inner.Top + 5);  // the first line sits at the rectangle's top
    EXPECT_LE(Ink.Bottom, Inner.Bottom);
    switch (C.Alignment) {
      case taLeftJustify: EXPECT_LE(Ink.Left, Inner.Left + 3); break;
      case taRightJustify: EXPECT_GE(Ink.Right, Inner.Right - 4); break;
      case taCenter: EXPECT_LE(std::abs((Ink.Left + Ink.Right) - (Inner.Left + Inner.Right)), 6); break;
    }
  }
}

TEST_F(EditsTest, HorizontalScrollKeepsTheCaretInTheRect) {
  TEdit* E = Add<TEdit>(10, 10, 80, 21);
  E->SetText(std::string(40, 'W'));
  ShowAndFocus(E);
  E->SetSelStart(0);
  H->Key(VK_END);
  H->RunUntilIdle();
  const TRect R = E->FormatRect();
  TRect C = E->CaretRect();
  EXPECT_GT(E->ScrollX(), 0);
  EXPECT_GE(C.Left, R.Left);
  EXPECT_LE(C.Right, R.Right);
  const TRect Ink = InkBox(E);
  EXPECT_GE(Ink.Left, R.Left);
  EXPECT_LE(Ink.Right, R.Right);

  H->Key(VK_HOME);
  H->RunUntilIdle();
  EXPECT_EQ(E->ScrollX(), 0);
  C = E->CaretRect();
  EXPECT_EQ(C.Left, R.Left + 1);
  // Typing at the end of a full line scrolls with it.
  H->Key(VK_END);
  H->Type("abc");
  H->RunUntilIdle();
  C = E->CaretRect();
  EXPECT_LE(C.Right, R.Right);
  EXPECT_EQ(E->CaretPos(), 43);
}

// SetText leaves the caret at the start of an unscrolled view without measuring the text: the
// caret must still be in the rectangle for every alignment and length, and an area with no room
// scrolls by one as a measured one does.
TEST_F(EditsTest, SetTextShowsTheCaretAtTheStartForEveryAlignment) {
  TEdit* Other = Add<TEdit>(10, 150, 100, 21);
  ShowAndFocus(Other);
  for (const TAlignCase& C : kAlignments) {
    for (const char* Text : {"", "W", C.Text}) {
      SCOPED_TRACE(std::string(C.Name) + " / \"" + Text + "\"");
      for (const bool Wrap : {false, true}) {
        TMemo* M = Add(10, 10, 120, 40);
        M->SetWordWrap(Wrap);
        M->SetAlignment(C.Alignment);
        M->SetText(std::string(60, 'W'));
        M->SetSelStart(60);  // scrolled to the end, so SetText has a view to reset
        M->SetText(Text);
        EXPECT_EQ(M->ScrollX(), 0);
        EXPECT_EQ(M->TopRow(), 0);
        const TRect R = M->FormatRect(), Caret = M->CaretRect();
        EXPECT_GE(Caret.Left, R.Left);
        EXPECT_LE(Caret.Right, R.Right);
        delete M;
      }
    }
  }
  // A client area two pixels wide leaves no room for text: the caret scrolls the view by one.
  TEdit* Narrow = Add<TEdit>(10, 80, 40, 21);
  Narrow->SetWidth(Narrow->Width() - Narrow->ClientWidth() + 2);
  ASSERT_EQ(Narrow->ClientWidth(), 2);
  Narrow->SetText("WWW");
  EXPECT_EQ(Narrow->ScrollX(), 1);
  Narrow->SetSelStart(2);
  Narrow->SetSelStart(0);
  Narrow->SetText("VV");
  EXPECT_EQ(Narrow->ScrollX(), 1);
}

TEST_F(EditsTest, WordWrapBreaksLinesToTheRectWidth) {
  TMemo* M = Add(10, 10, 100, 80);
  M->SetText("aaa bbb ccc ddd eee fff ggg");
  ShowAndFocus(M);
  EXPECT_GT(M->RowCount(), 1);
  EXPECT_FALSE(M->WindowStyle() & ES_AUTOHSCROLL);
  const TRect Ink = InkBox(M);
  EXPECT_LE(Ink.Right, M->FormatRect().Right);
  M->SetWordWrap(false);
  EXPECT_EQ(M->RowCount(), 1);
  EXPECT_TRUE(M->WindowStyle() & ES_AUTOHSCROLL);
  // A narrower rectangle wraps again.
  M->SetWordWrap(true);
  const int32_t Wide = M->RowCount();
  const TRect Narrow = Rect(0, 0, 40, M->ClientHeight());
  M->Perform(EM_SETRECT, 0, reinterpret_cast<intptr_t>(&Narrow));
  EXPECT_GT(M->RowCount(), Wide);
}

// Where rows break: after the last blank that fits, blanks at the break hang at the end of
// their row (however many), and a word wider than the row breaks inside itself.
TEST_F(EditsTest, WordWrapBreaksAfterTheLastBlankAndLetsBlanksHang) {
  TMemo* M = Add(10, 10, 200, 120);
  ShowAndFocus(M);
  TBitmap Measure(1, 1);
  Measure.Canvas().Font().Assign(M->Font());
  auto Width = [&](const std::string& S) { return Measure.Canvas().TextWidth(S); };
  // The row of every position, read from where the caret is drawn.
  auto Rows = [&] {
    std::string Out;
    const int32_t Top = (M->SetSelStart(0), M->CaretRect().Top);
    for (int32_t I = 0; I <= int32_t(M->Text().size()); ++I) {
      M->SetSelStart(I);
      Out += char('0' + (M->CaretRect().Top - Top) / M->LineHeight());
    }
    return Out;
  };
  struct TCase {
    const char* Text;
    const char* Fits;  // what one row holds exactly
    const char* Rows;  // row of each caret position 0..length
  } Cases[] = {
      {"aaa bbb ccc", "aaa bbb c", "000000001111"},  // the break follows the last blank that fits
      {"aaa    bbb", "aaa ", "00000001111"},         // all four blanks hang on the first row
      {"aaa bbb", "aaa bbb", "00000000"},            // exactly full: one row
      {"aaaaaaaaaa", "aaaa", "00001111222"},         // a word alone breaks where the row is full
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    M->SetText(C.Text);
    // The text area is the rectangle less a pixel on each side.
    const TRect R = Rect(0, 0, Width(C.Fits) + 2, M->ClientHeight());
    M->Perform(EM_SETRECT, 0, reinterpret_cast<intptr_t>(&R));
    EXPECT_EQ(Rows(), C.Rows);
  }
}

TEST_F(EditsTest, CaretBlinksOnlyWhileFocused) {
  TMemo* M = Add(10, 10, 200, 40);
  TEdit* Other = Add<TEdit>(10, 100, 100, 21);
  ShowAndFocus(M);
  auto CaretPixel = [&] {
    const TRect C = M->CaretRect();
    return ClientPixel(M, C.Left, (C.Top + C.Bottom) / 2);
  };
  EXPECT_TRUE(M->CaretShown());
  EXPECT_EQ(CaretPixel(), 0x000000);  // white inverted
  EXPECT_EQ(MsUntilNextTimer(), int32_t(TCustomEdit::kCaretBlinkMs));
  H->PostAdvance(TCustomEdit::kCaretBlinkMs);
  H->RunUntilIdle();
  EXPECT_FALSE(M->CaretShown());
  EXPECT_EQ(CaretPixel(), 0xFFFFFF);
  H->PostAdvance(TCustomEdit::kCaretBlinkMs);
  H->RunUntilIdle();
  EXPECT_TRUE(M->CaretShown());
  H->PostAdvance(TCustomEdit::kCaretBlinkMs);
  H->Type("a");  // typing shows the caret again at once
  H->RunUntilIdle();
  EXPECT_TRUE(M->CaretShown());

  Other->SetFocus();
  H->RunUntilIdle();
  EXPECT_FALSE(M->CaretShown());
  EXPECT_TRUE(Other->CaretShown());
  Form->Hide();  // no focused edit: nothing wakes the loop
  H->RunUntilIdle();
  EXPECT_EQ(MsUntilNextTimer(), -1);
}

// A one-line edit fits its height to the font: the border on both sides and a margin of two
// pixels above and below the text inside a border, one without.
TEST_F(EditsTest, AutoSizeFitsTheHeightToTheFontAndTheBorder) {
  struct {
    TControlBorderStyle Border;
    bool Ctl3D;
    int32_t Extra;
  } const kCases[] = {
      {TControlBorderStyle::bsSingle, true, 8},
      {TControlBorderStyle::bsSingle, false, 6},
      {TControlBorderStyle::bsNone, true, 2},
  };
  for (const auto& C : kCases) {
    auto* E = Add<TEdit>(10, 10, 100, 50);
    E->SetBorderStyle(C.Border);
    E->SetCtl3D(C.Ctl3D);
    E->SetAutoSize(true);
    EXPECT_EQ(E->Height(), E->LineHeight() + C.Extra) << C.Extra;
  }
}

TEST_F(EditsTest, SelectionColoursBordersAndPicture) {
  TMemo* M = Add(10, 10, 200, 60);
  TMemo* Hint = Add(10, 80, 200, 35);
  TEdit* Other = Add<TEdit>(10, 130, 100, 21);
  Form->SetColor(clBtnFace);
  M->SetText("The quick brown fox\r\njumps over the lazy dog");
  M->SetWordWrap(false);
  Hint->SetText("Read-only, flat");
  Hint->SetReadOnly(true);
  Hint->SetCtl3D(false);
  Hint->Font().SetColor(clBlue);
  ShowAndFocus(M);
  M->SetSelStart(4);
  M->SetSelLength(20);  // "quick brown fox\r\njump"
  H->RunUntilIdle();
  SaveScreen("edits_memo_selection");

  // Sunken 3-D border: outer ring shadow/highlight, inner ring dark shadow/light.
  EXPECT_EQ(OuterPixel(M, 0, 0), 0x808080);
  EXPECT_EQ(OuterPixel(M, 1, 1), 0x000000);
  EXPECT_EQ(OuterPixel(M, 199, 59), 0xFFFFFF);
  EXPECT_EQ(OuterPixel(M, 198, 58), 0xC0C0C0);
  EXPECT_EQ(ClientPixel(M, 150, 40), 0xFFFFFF);  // window colour on a btnface form
  // Selection: highlight behind highlight text, on both lines.
  const int32_t LH = M->LineHeight();
  auto RowHas = [&](int32_t Row, TColor Colour) {
    for (int32_t Y = 1 + Row * LH; Y < 1 + (Row + 1) * LH; ++Y)
      for (int32_t X = 0; X < M->ClientWidth(); ++X)
        if (ClientPixel(M, X, Y) == Colour) return true;
    return false;
  };
  EXPECT_TRUE(RowHas(0, 0x800000));
  EXPECT_TRUE(RowHas(1, 0x800000));
  EXPECT_TRUE(RowHas(0, 0xFFFFFF));  // highlight text and the unselected background
  // Flat read-only memo: one black ring, window colour inside, ink in its font colour.
  EXPECT_EQ(OuterPixel(Hint, 0, 0), 0x000000);
  EXPECT_EQ(OuterPixel(Hint, 1, 1), 0xFFFFFF);
  EXPECT_EQ(Hint->BorderWidth(), 1);
  EXPECT_TRUE(HasColour(Hint, 0xFF0000));

  // Unfocused, the selection hides unless HideSelection is off.
  Other->SetFocus();
  H->RunUntilIdle();
  EXPECT_FALSE(HasColour(M, 0x800000));
  M->SetHideSelection(false);
  H->RunUntilIdle();
  EXPECT_TRUE(HasColour(M, 0x800000));
  EXPECT_TRUE(M->WindowStyle() & ES_NOHIDESEL);
}
