// The embedded button and the text rectangle: geometry, alignment, focus entry, cursor, picture.
#include <set>

#include "tests/calcedit/EditFixture.h"

using namespace zc;

namespace {

// Places calculator edits on a headless form and compares the embedded button, text rectangle,
// alignment, focus entry, cursor and pixels with fixed numbers. kGeometry holds the expected
// layouts, and ExpectGeometry checks a button and alignment against a row of it, for the whole
// table and again after a side change at run time. The order of calls matters: edits are added,
// the form is shown so that they have windows, and RunUntilIdle lets queued input and window work
// finish before its results are read.
struct TGeometryCase {
  const char* Name;
  TButtonSize Size;
  TBtnPosition Pos;
  bool Ctl3D;
  TRect Button;  // Left, Top, Right, Bottom in the edit's client coordinates
  // The bottom is one more than the client height: 18 for a height of 17, 20 for 19.
  TRect Text;
  TAlignment Alignment;
};

// The four edits of the demo form, then the two combinations it does not use.
const TGeometryCase kGeometry[] = {
    {"ZelCalcEdit1", TButtonSize::Small, bpLeft, true, {3, 3, 14, 14}, {16, 0, 96, 18}, taRightJustify},
    {"ZelCalcEdit2", TButtonSize::Small, bpRight, true, {83, 3, 94, 14}, {2, 0, 83, 18}, taLeftJustify},
    {"ZelCalcEdit3", TButtonSize::Normal, bpRight, true, {79, 0, 97, 18}, {2, 0, 76, 18}, taLeftJustify},
    {"ZelCalcEdit4", TButtonSize::Small, bpRight, false, {83, 4, 94, 15}, {2, 0, 85, 20}, taLeftJustify},
    {"NormalLeft", TButtonSize::Normal, bpLeft, true, {0, 0, 18, 18}, {23, 0, 96, 18}, taRightJustify},
    {"SmallLeftFlat", TButtonSize::Small, bpLeft, false, {3, 4, 14, 15}, {16, 0, 98, 20}, taRightJustify},
};

uint32_t StyleAlignment(TAlignment A) {
  return A == taLeftJustify ? ES_LEFT : A == taRightJustify ? ES_RIGHT : ES_CENTER;
}

void ExpectGeometry(TZelCalcEdit* E, const TRect& Button, TAlignment Alignment) {
  EXPECT_EQ(E->CalcButton()->BoundsRect(), Button);
  EXPECT_EQ(E->Alignment(), Alignment);
  // ES_LEFT is zero, so no bit can show it. Comparing what is left under the mask of all three
  // styles also proves that a left-aligned edit has neither of the others set.
  EXPECT_EQ(E->WindowStyle() & (ES_LEFT | ES_CENTER | ES_RIGHT), StyleAlignment(Alignment));
}

}  // namespace

TEST_F(EditTest, GeometryTableAfterWindowsAndFirstKeyDown) {
  std::vector<TZelCalcEdit*> Edits;
  int32_t Row = 0;
  for (const TGeometryCase& C : kGeometry) {
    // Two columns 120 apart and rows 30 apart: Row 3 lands at (128, 38).
    Edits.push_back(AddEdit(8 + 120 * (Row % 2), 8 + 30 * (Row / 2), C.Size, C.Pos, C.Ctl3D));
    ++Row;
  }
  ShowForm();
  for (size_t I = 0; I < Edits.size(); ++I) {
    SCOPED_TRACE(kGeometry[I].Name);
    TZelCalcEdit* E = Edits[I];
    ASSERT_TRUE(E->HandleAllocated());
    EXPECT_EQ(E->ClientWidth(), kGeometry[I].Ctl3D ? 96 : 98);
    EXPECT_EQ(E->ClientHeight(), kGeometry[I].Ctl3D ? 17 : 19);
    ExpectGeometry(E, kGeometry[I].Button, kGeometry[I].Alignment);
    E->SetFocus();
    // The first key-down fits the text rectangle to the button, so the table's Text column holds
    // only after a key. VK_END serves because it leaves the text alone.
    H->Key(VK_END);
    H->RunUntilIdle();
    EXPECT_EQ(TextRect(E), kGeometry[I].Text);
    ExpectGeometry(E, kGeometry[I].Button, kGeometry[I].Alignment);
  }
}

TEST_F(EditTest, RunTimeSideChangeMovesButtonFlipsAlignmentAndRect) {
  TZelCalcEdit* E = AddEdit(24, 53);
  ShowForm();
  E->SetBtnPosition(bpRight);
  H->RunUntilIdle();
  // Table rows 1 and 0 are the small 3-D edits with the button right and left, so reordering the
  // table breaks this test. No key is sent here: the side change itself has to set the text
  // rectangle.
  ExpectGeometry(E, kGeometry[1].Button, taLeftJustify);
  EXPECT_EQ(TextRect(E), kGeometry[1].Text);
  EXPECT_EQ(E->Text(), "0.00");  // a rebuilt window keeps its text

  E->SetBtnPosition(bpLeft);
  H->RunUntilIdle();
  ExpectGeometry(E, kGeometry[0].Button, taRightJustify);
  EXPECT_EQ(TextRect(E), kGeometry[0].Text);
}

TEST_F(EditTest, ButtonSizeFollowsResizeButNotTheTextRect) {
  TZelCalcEdit* E = AddEdit(24, 53, TButtonSize::Small, bpRight);
  ShowForm();
  const TRect Before = TextRect(E);
  E->SetBounds(24, 53, 150, 31);
  // 150 - 21 - 6 puts a 21-pixel square at 123. Nothing runs the queue in between, so the button
  // has to move within SetBounds, and below within SetButtonSize.
  EXPECT_EQ(E->CalcButton()->BoundsRect(), Bounds(150 - 21 - 6, 3, 21, 21));
  EXPECT_EQ(TextRect(E), Before);
  E->SetButtonSize(TButtonSize::Normal);
  EXPECT_EQ(E->CalcButton()->BoundsRect(), Bounds(150 - 28 - 3, 0, 28, 28));
}

TEST_F(EditTest, SideChangeWithoutParentWindowFails) {
  TZelCalcEdit E(nullptr);
  E.SetName("Lonely");
  try {
    // The side has to differ from the one a new edit starts with, because writing the current side
    // raises no error.
    E.SetBtnPosition(bpRight);
    FAIL() << "no error";
  } catch (const Exception& X) {
    EXPECT_EQ(X.Message(), "Control 'Lonely' has no parent window");
  }
  // Writing the current side needs no window.
  EXPECT_NO_THROW(E.SetBtnPosition(E.BtnPosition()));
}

TEST_F(EditTest, TabEntrySelectsAllAndRepaintsButton) {
  TZelCalcEdit* E1 = AddEdit(24, 53);
  TZelCalcEdit* E2 = AddEdit(136, 52, TButtonSize::Small, bpRight);
  ShowForm();
  E2->SetValue(1234.5L);
  E1->SetFocus();
  H->RunUntilIdle();
  E2->CalcButton()->GlyphSet = true;
  // A caret at 2 with E1 focused ensures that the full selection found later comes from entering
  // by Tab.
  E2->SetSelStart(2);
  H->Key(VK_TAB);
  H->RunUntilIdle();
  ASSERT_TRUE(E2->Focused());
  EXPECT_EQ(E2->SelStart(), 0);
  EXPECT_EQ(E2->SelLength(), int32_t(E2->Text().size()));
  EXPECT_TRUE(E2->CalcButton()->GlyphSet);  // cleared on entry, set again by the paint
}

TEST_F(EditTest, CursorOverButtonIsArrow) {
  TZelCalcEdit* E = AddEdit(24, 53);
  ShowForm();
  H->MouseMove(E->CalcButton());
  H->RunUntilIdle();
  EXPECT_EQ(H->CursorOf(Form), crArrow);
  // (60, 10) is inside the text area, 16 to 96, and clear of the button, 3 to 14.
  H->MouseMove(E, {60, 10});
  H->RunUntilIdle();
  EXPECT_EQ(H->CursorOf(Form), E->Cursor() == crDefault ? crIBeam : E->Cursor());
}

TEST_F(EditTest, PictureOfTheFourDemoEdits) {
  TZelCalcEdit* E1 = AddEdit(24, 53, TButtonSize::Small, bpLeft);
  TZelCalcEdit* E2 = AddEdit(136, 52, TButtonSize::Small, bpRight);
  TZelCalcEdit* E3 = AddEdit(24, 91, TButtonSize::Normal, bpRight);
  TZelCalcEdit* E4 = AddEdit(136, 92, TButtonSize::Small, bpRight, false);
  Form->SetColor(clBtnFace);
  E2->SetValue(1234.5L);
  E3->SetValue(-1.5L);
  E4->SetValue(-1.5L);
  ShowForm();
  Form->BackBufferBitmap().SaveToPNG("calcedit_demo_edits.png");

  auto At = [&](TZelCalcEdit* E, int32_t X, int32_t Y) {
    // Offsets count from the client origin, so negative ones reach the border, as does (97, 18) on
    // a 96 x 17 client.
    const TPoint O = E->ClientOriginInTopLevel();
    return H->FormPixel(Form, O.X + X, O.Y + Y);
  };
  // Sunken border rings of a 3-D edit, the flat frame of the fourth.
  EXPECT_EQ(At(E1, -2, -2), 0x808080);
  EXPECT_EQ(At(E1, -1, -1), 0x000000);
  EXPECT_EQ(At(E1, 97, 18), 0xFFFFFF);
  EXPECT_EQ(At(E4, -1, -1), 0x000000);
  EXPECT_EQ(At(E4, 5, 5), 0xFFFFFF);
  // Raised button faces: light top-left, face colour inside.
  EXPECT_EQ(At(E1, 3, 3), 0xFFFFFF);
  EXPECT_EQ(At(E1, 8, 8), 0xC0C0C0);
  EXPECT_EQ(At(E2, 88, 8), 0xC0C0C0);
  EXPECT_EQ(At(E3, 88, 8), 0xC0C0C0);
  EXPECT_EQ(At(E4, 88, 9), 0xC0C0C0);
  // The negative values are drawn in red, the others in black; no red in a positive edit.
  auto Colours = [&](TZelCalcEdit* E) {
    // TColor keeps red in its low byte, so 0x0000FF is pure red. The scan covers the whole client
    // area, button included.
    std::set<TColor> S;
    for (int32_t Y = 0; Y < E->ClientHeight(); ++Y)
      for (int32_t X = 0; X < E->ClientWidth(); ++X) S.insert(At(E, X, Y));
    return S;
  };
  EXPECT_TRUE(Colours(E3).count(0x0000FF));
  EXPECT_TRUE(Colours(E4).count(0x0000FF));
  EXPECT_FALSE(Colours(E2).count(0x0000FF));
  EXPECT_TRUE(Colours(E2).count(0x000000));
}
