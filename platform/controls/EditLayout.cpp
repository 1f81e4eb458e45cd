#include "platform/controls/Edits.h"

#include <climits>

#include "platform/graphics/TextLayout.h"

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

void TCustomEdit::EnsureLayout() {
  EnsureMetrics();
  const int32_t WrapWidth = WordWrapOn() ? std::max(1, TextWidthArea()) : INT_MAX;
  if (FLayoutValid && WrapWidth == FLayoutWrapWidth) return;
  FRows.clear();
  FMaxRowWidth = 0;
  TLayoutRules Rules;
  Rules.LineBreaks = FMultiLine;
  Rules.Wrap = WordWrapOn() ? TWrap::Anywhere : TWrap::None;
  Rules.Width = WrapWidth;
  LayoutRows(
      FText.size(), Positions(), [this](uint32_t C, int32_t) { return CharWidth(uint8_t(C)); }, Rules,
      [this](size_t B, size_t E, int32_t W) {
        FRows.push_back({int32_t(B), int32_t(E), W});
        FMaxRowWidth = std::max(FMaxRowWidth, W);
      });
  FLayoutWrapWidth = WrapWidth;
  FLayoutValid = true;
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
  const int32_t X = RowX(Row) + RunWidth(Row.Begin, std::min(FCaret, Row.End));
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
  int32_t X = RowX(Row);
  int32_t End = Row.End;
  // On a row that wraps, the end is the start of the next row: stay before the hanging blank.
  if (size_t(R) + 1 < FRows.size() && FRows[size_t(R) + 1].Begin == Row.End && End > Row.Begin) --End;
  for (int32_t I = Row.Begin; I < End; ++I) {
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
  const int32_t CX = RowX(Row) - TextLeft() + RunWidth(Row.Begin, std::min(FCaret, Row.End));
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

