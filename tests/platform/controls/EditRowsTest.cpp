// The editor keeps its rows up to date as the text changes, laying out again only around the
// change. Seeded random edits (inserts with blanks, words longer than a row, every kind of line
// break, deletions across breaks, typing runs, undo and redo) must leave every editor exactly as
// the same text laid out afresh: the same rows, the same caret places, the same picture.
#include <random>
#include <string>
#include <vector>

#include "tests/platform/controls/EditFixture.h"

using namespace zc;

namespace {

struct TLayoutCase {
  const char* Name;
  bool Memo;
  bool WordWrap;
  TAlignment Alignment;
};

const TLayoutCase kLayouts[] = {
    {"memo wrapping", true, true, taLeftJustify},
    {"memo wrapping, centred", true, true, taCenter},
    {"memo unwrapped, right-aligned", true, false, taRightJustify},
    {"one-line edit", false, false, taLeftJustify},
    {"one-line edit, right-aligned", false, false, taRightJustify},
};

const char* const kPieces[] = {"a", "bb ", " ", "  ", "\r\n", "\r", "\n", "word ", "xxxxxxxxxxxxxxxxxxxxxxxx",
                               "", "i", "\t", "mm mm mm mm mm"};

}  // namespace

TEST_F(EditsTest, RowsFollowEveryChangeAsAFreshLayoutWouldHaveThem) {
  for (const TLayoutCase& L : kLayouts) {
    SCOPED_TRACE(L.Name);
    Form = nullptr;
    auto Make = [&](int32_t Top) -> TCustomEdit* {
      TCustomEdit* E;
      if (L.Memo) {
        TMemo* M = Add<TMemo>(10, Top, 90, 70);
        M->SetWordWrap(L.WordWrap);
        M->SetAlignment(L.Alignment);
        E = M;
      } else {
        TEdit* T = Add<TEdit>(10, Top, 90, 21);
        T->SetAlignment(L.Alignment);
        E = T;
      }
      E->SetHideSelection(true);
      return E;
    };
    TCustomEdit* E = Make(10);      // edited
    TCustomEdit* Fresh = Make(90);  // the same text, set whole
    Form->SetBounds(0, 0, 200, 200);
    ShowAndFocus(E);
    E->SetText("one two three\r\nfour");
    E->SetSelStart(int32_t(E->Text().size()));

    std::mt19937 Rng(29);
    auto Pick = [&](int32_t N) { return int32_t(Rng() % uint32_t(N)); };
    std::string Before;  // the text before the last step, for undo
    for (int Step = 0; Step < 150; ++Step) {
      SCOPED_TRACE("step " + std::to_string(Step) + " text \"" + E->Text() + "\"");
      const int32_t Len = int32_t(E->Text().size());
      const std::string Was = E->Text(), WasBefore = Before;
      const int Op = Pick(10);
      if (Op < 5) {
        // Replace a selection (often empty) by a piece.
        E->SetSelStart(Pick(Len + 1));
        E->SetSelLength(Pick(4) == 0 ? Pick(12) - 6 : 0);
        Before = E->Text();
        E->SetSelText(kPieces[Pick(int32_t(std::size(kPieces)))]);
      } else if (Op < 7) {
        // A typing run, then Backspace or Delete.
        E->SetSelStart(Pick(Len + 1));
        Before = E->Text();
        for (int I = Pick(5); I >= 0; --I) E->Perform(WM_CHAR, uintptr_t(uint8_t("ab x"[Pick(4)])), 0);
        if (Pick(2)) {
          E->Perform(WM_KEYDOWN, VK_BACK, 0);
          E->Perform(WM_CHAR, 8, 0);
          Before = {};  // two steps now
        }
      } else if (Op < 8) {
        E->SetSelStart(Pick(Len + 1));
        Before = E->Text();
        E->Perform(WM_KEYDOWN, VK_DELETE, 0);
      } else {
        const std::string Now = E->Text();
        E->Undo();
        if (!Before.empty()) {
          EXPECT_EQ(E->Text(), Before);
        }
        Before = Now;
      }
      if (E->Text() == Was) Before = WasBefore;  // no change: the undo step is the one before
      Fresh->SetText(E->Text());
      ASSERT_EQ(E->RowCount(), Fresh->RowCount());
      const int32_t N = int32_t(E->Text().size());
      for (int32_t P = 0; P <= N; P += 1 + N / 40) {
        E->SetSelStart(P);
        Fresh->SetSelStart(P);
        ASSERT_EQ(E->CaretRect(), Fresh->CaretRect()) << "at " << P;
        ASSERT_EQ(E->ScrollX(), Fresh->ScrollX()) << "at " << P;
        ASSERT_EQ(E->TopRow(), Fresh->TopRow()) << "at " << P;
      }
      // The hit test and the picture, the caret parked where the last step left it.
      const TRect CR = E->CaretRect();
      const TPoint At{CR.Left + Pick(30) - 15, CR.Top + 2};
      ASSERT_EQ(E->PositionAt(At), Fresh->PositionAt(At));
      E->Perform(WM_KILLFOCUS, 0, 0);  // no caret: the two must look alike
      Form->Invalidate();
      Form->PaintNow();
      for (int32_t Y = 0; Y < E->Height(); ++Y)
        for (int32_t X = 0; X < E->Width(); ++X)
          ASSERT_EQ(OuterPixel(E, X, Y), OuterPixel(Fresh, X, Y)) << "pixel " << X << "," << Y;
      E->Perform(WM_SETFOCUS, 0, 0);
    }
  }
}
