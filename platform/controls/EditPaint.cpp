#include "platform/controls/Edits.h"

namespace zc {

// The editor's painting: border, then the visible rows inside the formatting rectangle (only the
// characters that can be seen are measured and drawn), the selection, the caret.

void TCustomEdit::Paint() {
  PaintBorder();
  EnsureLayout();
  TCanvas& C = Canvas();
  const int32_t B = BorderWidth();
  TRect Area;
  if (!IntersectRect(Area, FormatRect(), Rect(0, 0, ClientWidth(), ClientHeight()))) return;
  const TPoint O = C.Origin();
  TRect Surface = Area;
  OffsetRect(Surface, O.X + B, O.Y + B);
  TRect Clip;
  if (!IntersectRect(Clip, Surface, C.ClipRect())) return;
  C.SetClipRect(Clip);
  // The part that can be seen, in client coordinates.
  // A glyph's ink may reach beyond its advance on either side (overhangs, negative bearings):
  // characters are skipped only when they end (start) a line height left (right) of the clip.
  const int32_t Reach = FLineHeight;
  const int32_t VisLeft = Clip.Left - O.X - B - Reach, VisRight = Clip.Right - O.X - B + Reach;
  const int32_t VisBottom = Clip.Bottom - O.Y - B;

  C.Font().Assign(Font());
  const TColor TextColor = Enabled() ? Font().Color() : clGrayText;
  const bool ShowSel = SelLength() > 0 && (Focused() || !FHideSelection);
  const int32_t SA = ShowSel ? SelStart() : -1, SB = ShowSel ? SelStart() + SelLength() : -1;
  const int32_t LH = FLineHeight;
  const char* T = FText.data();
  int32_t Y = FormatRect().Top + 1;
  for (size_t R = size_t(FTopRow); R < FRows.size() && Y < VisBottom; ++R, Y += LH) {
    if (Y + LH <= Clip.Top - O.Y - B) continue;
    const TRow& Row = FRows[R];
    const int32_t Left = RowX(Row);
    int32_t X;
    int32_t I = RowPointBefore(Row, VisLeft - Left, X);
    X += Left;
    while (I < Row.End && X + CharWidth(uint8_t(T[I])) <= VisLeft) X += CharWidth(uint8_t(T[I++]));
    while (I < Row.End && X < VisRight) {
      const bool Sel = I >= SA && I < SB;
      const bool Printable = uint8_t(T[I]) >= 32;
      int32_t J = I, PX = X;
      while (J < Row.End && PX < VisRight && (J >= SA && J < SB) == Sel && (uint8_t(T[J]) >= 32) == Printable)
        PX += CharWidth(uint8_t(T[J++]));
      if (Sel) {
        C.Brush.Style = bsSolid;
        C.Brush.Color = clHighlight;
        C.FillRect(Rect(X + B, Y + B, PX + B, Y + B + LH));
      }
      if (Printable) {
        C.Brush.Style = bsClear;
        C.Font().SetColor(Sel ? clHighlightText : TextColor);
        TRect TR = Rect(X + B, Y + B, PX + B, Y + B + LH);
        DrawText(C, FText.substr(size_t(I), size_t(J - I)), TR, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_LEFT);
      }
      I = J;
      X = PX;
    }
  }

  if (FCaretOn && Focused()) {
    // The caret inverts what is under it, so it shows on text, background and selection alike.
    TRect CR = CaretRect();
    OffsetRect(CR, B, B);
    C.InvertRect(CR);
  }
}

}  // namespace zc
