#include "platform/controls/Edits.h"

#include <climits>

#include "platform/graphics/TextLayout.h"

namespace zc {

// The editor's metrics and layout: rows, the caret and the hit test, scrolling. Character widths
// come from the font once per font and character (8-bit text: a table of 256 advances, each
// filled when the character is first met), so laying out or measuring a line is a sum over its
// bytes.

void TCustomEdit::EnsureMetrics() {
  if (FMetricsValid) return;
  if (FMeasure) {
    // A change of colour alone (a calculator edit showing its sign) keeps every width.
    const TFont& M = FMeasure->Canvas().Font();
    if (M.Name() == Font().Name() && M.Height() == Font().Height() && M.Style().Bits == Font().Style().Bits) {
      FMetricsValid = true;
      return;
    }
  } else {
    FMeasure = std::make_unique<TBitmap>(1, 1);
  }
  TCanvas& C = FMeasure->Canvas();
  C.Font().Assign(Font());
  FWidths.fill(-1);
  FWidths[0] = 0;
  FLineHeight = std::max(1, C.TextHeight("Wg"));
  FMetricsValid = true;
  FLayoutValid = false;
}

int32_t TCustomEdit::LineHeight() {
  EnsureMetrics();
  return FLineHeight;
}

int32_t TCustomEdit::MeasureChar(uint8_t C) const {
  if (!FMeasure) return 0;
  const int32_t W = C == '\t' ? 8 * CharWidth(' ') : FMeasure->Canvas().TextWidth(std::string(1, char(C)));
  FWidths[C] = W;
  return W;
}

int32_t TCustomEdit::RunWidth(int32_t From, int32_t To) const {
  int32_t W = 0;
  const char* P = FText.data();
  for (int32_t I = From; I < To; ++I) W += CharWidth(uint8_t(P[I]));
  return W;
}

TRect TCustomEdit::FormatRect() const {
  if (FRectSet) return FRect;
  return Rect(0, 0, ClientWidth(), ClientHeight());
}

int32_t TCustomEdit::TextLeft() const { return FormatRect().Left + 1; }
int32_t TCustomEdit::TextWidthArea() const { return std::max(0, FormatRect().Width() - 2); }

int32_t TCustomEdit::VisibleRows() {
  EnsureMetrics();
  return std::max(1, (FormatRect().Height() - 1) / FLineHeight);
}

int32_t TCustomEdit::LayoutWrapWidth() const { return WordWrapOn() ? std::max(1, TextWidthArea()) : INT_MAX; }

TLayoutRules TCustomEdit::LayoutRules(int32_t WrapWidth) const {
  TLayoutRules Rules;
  Rules.LineBreaks = FMultiLine;
  Rules.Wrap = WordWrapOn() ? TWrap::wrAnywhere : TWrap::wrNone;
  Rules.Width = WrapWidth;
  return Rules;
}

void TCustomEdit::EnsureLayout() {
  EnsureMetrics();
  const int32_t WrapWidth = LayoutWrapWidth();
  if (FLayoutValid && WrapWidth == FLayoutWrapWidth) return;
  FRows.clear();
  FMaxRowWidth = 0;
  FMark.RowBegin = -1;
  LayoutRows(
      FText.size(), Positions(), [this](uint32_t C, int32_t) { return CharWidth(uint8_t(C)); }, LayoutRules(WrapWidth),
      [this](size_t B, size_t E, int32_t W) {
        FRows.push_back({int32_t(B), int32_t(E), W});
        FMaxRowWidth = std::max(FMaxRowWidth, W);
      });
  FLayoutWrapWidth = WrapWidth;
  FLayoutValid = true;
}

void TCustomEdit::LayoutChanged(int32_t From, int32_t OldTo, int32_t NewLength, int32_t RemovedWidth,
                                bool BreaksTouched) {
  if (FMark.Pos > From) FMark.RowBegin = -1;  // a mark before the change keeps its offset
  if (!FLayoutValid || !FMetricsValid || FRows.empty()) {
    InvalidateLayout();
    return;
  }
  const int32_t WrapWidth = LayoutWrapWidth();
  if (WrapWidth != FLayoutWrapWidth) {
    InvalidateLayout();
    return;
  }
  const int32_t Delta = NewLength - (OldTo - From);
  const int32_t NewEnd = From + NewLength;
  // The row that held From (rows are still those of the old text).
  auto It = std::upper_bound(FRows.begin(), FRows.end(), From, [](int32_t P, const TRow& R) { return P < R.Begin; });
  const size_t R = size_t(std::max<ptrdiff_t>(0, (It - FRows.begin()) - 1));
  auto Shift = [&](size_t K) {
    for (; K < FRows.size(); ++K) {
      FRows[K].Begin += Delta;
      FRows[K].End += Delta;
    }
  };

  // Without wrapping, a change that neither removes nor makes a line break stays on its row:
  // the row grows or shrinks by what came and went, the rows below move along.
  const char* T = FText.data();
  const bool NewPair = FMultiLine && From > 0 && size_t(NewEnd) < FText.size() && T[From - 1] == '\r' && T[NewEnd] == '\n';
  if (!WordWrapOn() && !BreaksTouched && !NewPair && From <= FRows[R].End) {
    TRow& Row = FRows[R];
    const int32_t Old = Row.Width;
    Row.End += Delta;
    Row.Width += RunWidth(From, NewEnd) - RemovedWidth;
    Shift(R + 1);
    if (Row.Width >= FMaxRowWidth) FMaxRowWidth = Row.Width;
    else if (Old == FMaxRowWidth)
      FMaxRowWidth = std::max_element(FRows.begin(), FRows.end(), [](const TRow& A, const TRow& B) {
                       return A.Width < B.Width;
                     })->Width;
    return;
  }

  // Otherwise lay out again from two rows above the change (a row looks at most to the start of
  // the row after next) until a row starts where an old row started after the change, moved.
  const size_t Restart = R >= 2 ? R - 2 : 0;
  size_t K = Restart;  // the first old row not yet known to come back
  std::vector<TRow> New;
  bool Synced = false;
  LayoutRows(
      FText.size(), Positions(), [this](uint32_t C, int32_t) { return CharWidth(uint8_t(C)); }, LayoutRules(WrapWidth),
      [&](size_t B, size_t E, int32_t W) {
        const int32_t Begin = int32_t(B);
        if (Begin >= NewEnd) {
          while (K < FRows.size() && (FRows[K].Begin < OldTo || FRows[K].Begin + Delta < Begin)) ++K;
          if (K < FRows.size() && FRows[K].Begin >= OldTo && FRows[K].Begin + Delta == Begin) {
            Synced = true;
            return false;
          }
        }
        New.push_back({Begin, int32_t(E), W});
        return true;
      },
      size_t(FRows[Restart].Begin));
  if (!Synced) K = FRows.size();
  bool WidestGone = false;
  for (size_t I = Restart; I < K; ++I) WidestGone |= FRows[I].Width == FMaxRowWidth;
  int32_t NewMax = 0;
  for (const TRow& Row : New) NewMax = std::max(NewMax, Row.Width);
  FRows.erase(FRows.begin() + ptrdiff_t(Restart), FRows.begin() + ptrdiff_t(K));
  FRows.insert(FRows.begin() + ptrdiff_t(Restart), New.begin(), New.end());
  Shift(Restart + New.size());
  if (NewMax >= FMaxRowWidth) FMaxRowWidth = NewMax;
  else if (WidestGone) {
    FMaxRowWidth = 0;
    for (const TRow& Row : FRows) FMaxRowWidth = std::max(FMaxRowWidth, Row.Width);
  }
}

int32_t TCustomEdit::OffsetInRow(const TRow& Row, int32_t Pos) const {
  Pos = std::clamp(Pos, Row.Begin, Row.End);
  int32_t X;
  const int32_t FromStart = Pos - Row.Begin, FromEnd = Row.End - Pos;
  const bool Marked = FMark.RowBegin == Row.Begin && FMark.Pos >= Row.Begin && FMark.Pos <= Row.End;
  const int32_t FromMark = Marked ? std::abs(Pos - FMark.Pos) : INT_MAX;
  if (FromMark <= FromStart && FromMark <= FromEnd)
    X = Pos >= FMark.Pos ? FMark.X + RunWidth(FMark.Pos, Pos) : FMark.X - RunWidth(Pos, FMark.Pos);
  else if (FromStart <= FromEnd)
    X = RunWidth(Row.Begin, Pos);
  else
    X = Row.Width - RunWidth(Pos, Row.End);
  FMark = {Row.Begin, Pos, X};
  return X;
}

int32_t TCustomEdit::RowPointBefore(const TRow& Row, int32_t Target, int32_t& X) const {
  // The known point nearest to Target in pixels, then a walk back to at most Target.
  int32_t P = Row.Begin;
  X = 0;
  auto Consider = [&](int32_t Pos, int32_t PX) {
    if (std::abs(PX - Target) < std::abs(X - Target)) {
      P = Pos;
      X = PX;
    }
  };
  Consider(Row.End, Row.Width);
  if (FMark.RowBegin == Row.Begin && FMark.Pos >= Row.Begin && FMark.Pos <= Row.End) Consider(FMark.Pos, FMark.X);
  const char* T = FText.data();
  while (P > Row.Begin && X > Target) X -= CharWidth(uint8_t(T[--P]));
  FMark = {Row.Begin, P, X};
  return P;
}

int32_t TCustomEdit::RowCount() {
  EnsureLayout();
  return int32_t(FRows.size());
}

int32_t TCustomEdit::RowOf(int32_t Pos) {
  EnsureLayout();
  auto It = std::upper_bound(FRows.begin(), FRows.end(), Pos, [](int32_t P, const TRow& R) { return P < R.Begin; });
  return std::max<int32_t>(0, int32_t(It - FRows.begin()) - 1);
}

int32_t TCustomEdit::RowX(const TRow& R) const {
  const int32_t Left = TextLeft(), W = TextWidthArea();
  int32_t X = Left;
  if (R.Width <= W) {
    const TAlignment A = StyleAlignment();
    if (A == taRightJustify) X = Left + W - R.Width;
    else if (A == taCenter) X = Left + (W - R.Width) / 2;
  }
  return WordWrapOn() ? X : X - FScrollX;
}

TRect TCustomEdit::CaretRect() {
  EnsureLayout();
  const int32_t R = RowOf(FCaret);
  const TRow& Row = FRows[size_t(R)];
  const int32_t X = RowX(Row) + OffsetInRow(Row, std::min(FCaret, Row.End));
  const int32_t Y = FormatRect().Top + 1 + (R - FTopRow) * FLineHeight;
  return Rect(X, Y, X + 1, Y + FLineHeight);
}

int32_t TCustomEdit::PositionAt(TPoint P) {
  EnsureLayout();
  const int32_t Top = FormatRect().Top + 1;
  const int32_t DY = P.Y - Top;
  const int32_t Off = DY >= 0 ? DY / FLineHeight : -((-DY + FLineHeight - 1) / FLineHeight);
  const int32_t R = std::clamp(FTopRow + Off, 0, int32_t(FRows.size()) - 1);
  const TRow& Row = FRows[size_t(R)];
  const int32_t Left = RowX(Row);
  int32_t End = Row.End;
  // On a row that wraps, the end is the start of the next row: stay before the hanging blank.
  if (size_t(R) + 1 < FRows.size() && FRows[size_t(R) + 1].Begin == Row.End && End > Row.Begin) --End;
  // Every character before the point at or left of P is passed by the nearest-half test below.
  int32_t X;
  const int32_t From = std::min(RowPointBefore(Row, P.X - Left, X), End);
  X += Left;
  for (int32_t I = From; I < End; ++I) {
    const int32_t W = CharWidth(uint8_t(FText[size_t(I)]));
    if (P.X < X + (W + 1) / 2) return I;
    X += W;
  }
  return End;
}

void TCustomEdit::ScrollCaretIntoView() {
  // A caret at the start of an unscrolled view (every SetText) is in view whatever the widths:
  // its row is the first and no alignment puts it right of the area. Only an area with no room
  // at all scrolls by one. Answering without the font keeps the first font lookup out of form
  // construction, so a window maps before fontconfig is loaded.
  if (FCaret == 0 && FTopRow == 0 && FScrollX == 0) {
    if (!WordWrapOn() && TextWidthArea() == 0) FScrollX = 1;
    return;
  }
  EnsureLayout();
  const int32_t R = RowOf(FCaret);
  const int32_t Vis = VisibleRows();
  if (R < FTopRow) FTopRow = R;
  else if (R >= FTopRow + Vis) FTopRow = R - Vis + 1;
  FTopRow = std::clamp(FTopRow, 0, std::max(0, int32_t(FRows.size()) - 1));
  if (WordWrapOn()) {
    FScrollX = 0;
    return;
  }
  // Keep the caret inside the text area, scrolling as little as needed.
  const int32_t W = TextWidthArea();
  const TRow& Row = FRows[size_t(R)];
  const int32_t Saved = FScrollX;
  FScrollX = 0;
  const int32_t CX = RowX(Row) - TextLeft() + OffsetInRow(Row, std::min(FCaret, Row.End));
  FScrollX = Saved;
  if (CX - FScrollX < 0) FScrollX = CX;
  else if (CX - FScrollX > W - 1) FScrollX = CX - W + 1;
  FScrollX = std::clamp(FScrollX, 0, std::max(0, FMaxRowWidth - W + 1));
}

void TCustomEdit::InvalidateCaret() {
  TWinControl* T = TopLevel();
  if (!T) return;
  TRect R = CaretRect();
  const TPoint O = ClientOriginInTopLevel();
  OffsetRect(R, O.X, O.Y);
  T->InvalidateArea(R);
}

}  // namespace zc
