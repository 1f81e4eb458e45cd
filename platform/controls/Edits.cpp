#include "platform/controls/Edits.h"

#include <climits>

namespace {

bool IsLineBreak(char C) { return C == '\n' || C == '\r'; }
bool IsBlank(char C) { return C == ' ' || C == '\t'; }

// Character classes for word movement and double-click selection.
enum TCharClass { ccBlank, ccWord, ccPunct, ccBreak };
TCharClass ClassOf(char C) {
  const uint8_t U = uint8_t(C);
  if (IsLineBreak(C)) return ccBreak;
  if (IsBlank(C)) return ccBlank;
  if ((U >= '0' && U <= '9') || (U >= 'A' && U <= 'Z') || (U >= 'a' && U <= 'z') || U == '_' || U >= 128)
    return ccWord;
  return ccPunct;
}

// Splits a memo text into its lines (without breaks) the way the memo lays it out.
std::vector<std::string> SplitLines(const std::string& T) {
  std::vector<std::string> L;
  if (T.empty()) return L;
  size_t P = 0;
  while (true) {
    size_t E = P;
    while (E < T.size() && !IsLineBreak(T[E])) ++E;
    L.push_back(T.substr(P, E - P));
    if (E >= T.size()) break;
    P = E + ((T[E] == '\r' && E + 1 < T.size() && T[E + 1] == '\n') ? 2 : 1);
    if (P >= T.size()) break;  // a final break opens no line
  }
  return L;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TMemoStrings

int32_t TMemoStrings::Count() const { return int32_t(SplitLines(FMemo->Text()).size()); }

std::string TMemoStrings::Strings(int32_t Index) const {
  std::vector<std::string> L = SplitLines(FMemo->Text());
  if (Index < 0 || Index >= int32_t(L.size()))
    throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
  return L[size_t(Index)];
}

int32_t TMemoStrings::Add(const std::string& S) {
  const int32_t Index = Count();
  std::string T = FMemo->Text();
  if (T.empty() || IsLineBreak(T.back())) T += S + "\r\n";
  else T += "\r\n" + S;
  FMemo->SetText(T);
  return Index;
}

void TMemoStrings::Clear() { FMemo->SetText(""); }

std::string TMemoStrings::Text() const {
  std::string R;
  for (const std::string& L : SplitLines(FMemo->Text())) R += L + "\r\n";
  return R;
}

void TMemoStrings::SetText(const std::string& V) { FMemo->SetText(V); }

// ---------------------------------------------------------------------------------------------
// TCustomEdit: construction and properties

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  // The native edit does its own mouse capture, so csCaptureMouse stays off.
  FControlStyle = {csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
  FBorderStyle = TControlBorderStyle::bsSingle;
  FColor = clWindow;
  FParentColor = false;
  FCursor = crIBeam;
  FTabStop = true;
  FWidth = 121;
  FHeight = 21;
}

TCustomEdit::~TCustomEdit() { KillTimer(this, kCaretTimerId); }

void TCustomEdit::SetReadOnly(bool V) {
  if (V == FReadOnly) return;
  FReadOnly = V;
  if (HandleAllocated()) FWindowStyle = V ? (FWindowStyle | ES_READONLY) : (FWindowStyle & ~ES_READONLY);
}

void TCustomEdit::SetMaxLength(int32_t V) { FMaxLength = std::max(0, V); }

void TCustomEdit::SetHideSelection(bool V) {
  if (V == FHideSelection) return;
  FHideSelection = V;
  if (HandleAllocated()) FWindowStyle = V ? (FWindowStyle & ~ES_NOHIDESEL) : (FWindowStyle | ES_NOHIDESEL);
  Invalidate();
}

void TCustomEdit::SetAutoSize(bool V) {
  FAutoSize = V;
  if (V && !FMultiLine) {
    const int32_t Frame = FBorderStyle == TControlBorderStyle::bsSingle ? (FCtl3D ? 8 : 6) : 2;
    SetHeight(LineHeight() + Frame);
  }
}

void TCustomEdit::SetAlignment(TAlignment V) {
  if (V == FAlignment) return;
  FAlignment = V;
  RecreateWnd();
  Invalidate();
}

void TCustomEdit::SetWordWrap(bool V) {
  if (V == FWordWrap) return;
  FWordWrap = V;
  FScrollX = 0;
  InvalidateLayout();
  RecreateWnd();
  Invalidate();
}

TAlignment TCustomEdit::StyleAlignment() const {
  if (!HandleAllocated()) return FAlignment;
  switch (FWindowStyle & (ES_CENTER | ES_RIGHT)) {
    case ES_RIGHT: return taRightJustify;
    case ES_CENTER: return taCenter;
    default: return taLeftJustify;
  }
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  static const uint32_t kAlign[] = {ES_LEFT, ES_RIGHT, ES_CENTER};  // by TAlignment
  Params.Style |= kAlign[FAlignment];
  if (FMultiLine) {
    Params.Style |= ES_MULTILINE | ES_AUTOVSCROLL;
    if (!FWordWrap) Params.Style |= ES_AUTOHSCROLL;
    if (FWantReturns) Params.Style |= ES_WANTRETURN;
  } else {
    Params.Style |= ES_AUTOHSCROLL;
  }
  if (FReadOnly) Params.Style |= ES_READONLY;
  if (!FHideSelection) Params.Style |= ES_NOHIDESEL;
}

void TCustomEdit::CreateWnd() {
  // A new window lays the text out in its whole client area again, unscrolled.
  FRectSet = false;
  FScrollX = 0;
  FTopRow = 0;
  InvalidateLayout();
  TWinControl::CreateWnd();
}

// ---------------------------------------------------------------------------------------------
// Text and selection

void TCustomEdit::SetText(const std::string& V) {
  if (V == FText) return;
  TObjectGuard G(this);
  TWinControl::SetText(V);  // stores and sends CM_TEXTCHANGED
  if (!G.Alive()) return;
  FAnchor = FCaret = 0;
  FScrollX = 0;
  FTopRow = 0;
  FTypingRun = false;
  ClearUndo();
  InvalidateLayout();
  CaretMoved();
  Change();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::SetSelStart(int32_t V) { MoveCaret(V, false); }

void TCustomEdit::SetSelLength(int32_t V) {
  const int32_t Len = int32_t(FText.size());
  const int32_t Start = SelStart();
  FAnchor = Start;
  FCaret = Normalise(std::clamp<int64_t>(int64_t(Start) + V, 0, Len));
  FTypingRun = false;
  CaretMoved();
}

std::string TCustomEdit::SelText() const { return FText.substr(size_t(SelStart()), size_t(SelLength())); }

void TCustomEdit::SetSelText(const std::string& V) {
  ReplaceRange(SelStart(), SelStart() + SelLength(), V, false, false);
}

void TCustomEdit::SelectAll() {
  FAnchor = 0;
  FCaret = int32_t(FText.size());
  FTypingRun = false;
  CaretMoved();
}

void TCustomEdit::ClearSelection() {
  if (SelLength() > 0) ReplaceRange(SelStart(), SelStart() + SelLength(), "", false, false);
}

void TCustomEdit::CopyToClipboard() {
  if (SelLength() > 0) SetClipboardText(SelText());
}

void TCustomEdit::CutToClipboard() {
  if (FReadOnly || SelLength() == 0) return;
  CopyToClipboard();
  ReplaceRange(SelStart(), SelStart() + SelLength(), "", false, false);
}

void TCustomEdit::PasteFromClipboard() {
  if (FReadOnly) return;
  std::string S = ClipboardText();
  if (!FMultiLine) {
    // A one-line edit takes the first line only.
    const size_t B = S.find_first_of("\r\n");
    if (B != std::string::npos) S.resize(B);
  }
  ReplaceRange(SelStart(), SelStart() + SelLength(), S, true, false);
}

void TCustomEdit::SaveUndo() {
  FUndoText = FText;
  FUndoAnchor = FAnchor;
  FUndoCaret = FCaret;
  FCanUndo = true;
}

void TCustomEdit::Undo() {
  if (!FCanUndo) return;
  std::swap(FText, FUndoText);
  std::swap(FAnchor, FUndoAnchor);
  std::swap(FCaret, FUndoCaret);
  const int32_t Len = int32_t(FText.size());
  FAnchor = std::clamp(FAnchor, 0, Len);
  FCaret = std::clamp(FCaret, 0, Len);
  FTypingRun = false;
  FModified = true;
  InvalidateLayout();
  CaretMoved();
  Change();
}

void TCustomEdit::ReplaceRange(int32_t From, int32_t To, const std::string& S, bool Limit, bool Typing) {
  const int32_t Len = int32_t(FText.size());
  From = std::clamp(From, 0, Len);
  To = std::clamp(To, From, Len);
  std::string Ins = S;
  if (Limit && FMaxLength > 0) {
    const int64_t Room = int64_t(FMaxLength) - (Len - (To - From));
    if (Room <= 0) Ins.clear();
    else if (int64_t(Ins.size()) > Room) Ins.resize(size_t(Room));
  }
  if (Ins.empty() && From == To) return;
  if (!(Typing && FTypingRun)) SaveUndo();
  FText.replace(size_t(From), size_t(To - From), Ins);
  FAnchor = FCaret = From + int32_t(Ins.size());
  FTypingRun = Typing;
  FModified = true;
  InvalidateLayout();
  CaretMoved();
  Change();
}

void TCustomEdit::MoveCaret(int32_t Pos, bool Extend) {
  FCaret = Normalise(std::clamp(Pos, 0, int32_t(FText.size())));
  if (!Extend) FAnchor = FCaret;
  FTypingRun = false;
  CaretMoved();
}

void TCustomEdit::CaretMoved() {
  // The caret shows at once after every move and edit; the blink starts over.
  FCaretOn = true;
  if (Focused()) SetTimer(this, kCaretTimerId, kCaretBlinkMs);
  ScrollCaretIntoView();
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Positions. In a memo "\r\n" is one line break: the caret never stands between its two bytes.

bool TCustomEdit::IsBreakChar(int32_t Pos) const {
  return FMultiLine && Pos >= 0 && Pos < int32_t(FText.size()) && IsLineBreak(FText[size_t(Pos)]);
}

int32_t TCustomEdit::BreakLength(int32_t Pos) const {
  if (!IsBreakChar(Pos)) return 0;
  return (FText[size_t(Pos)] == '\r' && Pos + 1 < int32_t(FText.size()) && FText[size_t(Pos) + 1] == '\n') ? 2 : 1;
}

int32_t TCustomEdit::Normalise(int32_t Pos) const {
  if (FMultiLine && Pos > 0 && Pos < int32_t(FText.size()) && FText[size_t(Pos) - 1] == '\r' && FText[size_t(Pos)] == '\n')
    return Pos - 1;
  return Pos;
}

int32_t TCustomEdit::NextPos(int32_t Pos) const {
  if (Pos >= int32_t(FText.size())) return int32_t(FText.size());
  const int32_t B = BreakLength(Pos);
  return Pos + (B ? B : 1);
}

int32_t TCustomEdit::PrevPos(int32_t Pos) const {
  if (Pos <= 0) return 0;
  if (FMultiLine && Pos >= 2 && FText[size_t(Pos) - 2] == '\r' && FText[size_t(Pos) - 1] == '\n') return Pos - 2;
  return Pos - 1;
}

int32_t TCustomEdit::WordLeft(int32_t Pos) const {
  Pos = std::min(Pos, int32_t(FText.size()));
  while (Pos > 0 && ClassOf(FText[size_t(Pos) - 1]) == ccBlank) --Pos;
  if (Pos == 0) return 0;
  if (IsBreakChar(Pos - 1)) return PrevPos(Pos);
  const TCharClass C = ClassOf(FText[size_t(Pos) - 1]);
  while (Pos > 0 && ClassOf(FText[size_t(Pos) - 1]) == C) --Pos;
  return Pos;
}

int32_t TCustomEdit::WordRight(int32_t Pos) const {
  const int32_t Len = int32_t(FText.size());
  if (Pos >= Len) return Len;
  if (IsBreakChar(Pos)) return NextPos(Pos);
  const TCharClass C = ClassOf(FText[size_t(Pos)]);
  if (C != ccBlank)
    while (Pos < Len && ClassOf(FText[size_t(Pos)]) == C && !IsBreakChar(Pos)) ++Pos;
  while (Pos < Len && ClassOf(FText[size_t(Pos)]) == ccBlank) ++Pos;
  return Pos;
}

void TCustomEdit::SelectWordAt(int32_t Pos) {
  const int32_t Len = int32_t(FText.size());
  int32_t I = std::clamp(Pos, 0, Len);
  if ((I == Len || IsBreakChar(I)) && I > 0) I = I - 1;
  if (I >= Len || IsBreakChar(I)) {
    MoveCaret(Pos, false);
    return;
  }
  // In a one-line edit CR and LF are ordinary characters.
  auto Cls = [&](int32_t K) {
    const TCharClass C = ClassOf(FText[size_t(K)]);
    return (C == ccBreak && !FMultiLine) ? ccPunct : C;
  };
  const TCharClass C = Cls(I);
  int32_t A = I, B = I + 1;
  while (A > 0 && Cls(A - 1) == C) --A;
  while (B < Len && Cls(B) == C) ++B;
  if (C == ccWord)
    while (B < Len && Cls(B) == ccBlank) ++B;  // a word takes its trailing blanks along
  FAnchor = A;
  FCaret = B;
  FTypingRun = false;
  CaretMoved();
}

// ---------------------------------------------------------------------------------------------
// Metrics and layout. Character widths come from the font once per font (8-bit text: a table of
// 256 advances), so laying out or measuring a line is a sum over its bytes.

void TCustomEdit::EnsureMetrics() {
  if (FMetricsValid) return;
  TBitmap Measure(1, 1);
  TCanvas& C = Measure.Canvas();
  C.Font().Assign(Font());
  for (int32_t I = 1; I < 256; ++I) FWidths[size_t(I)] = C.TextWidth(std::string(1, char(I)));
  FWidths[0] = 0;
  FWidths[size_t('\t')] = 8 * FWidths[size_t(' ')];
  FLineHeight = std::max(1, C.TextHeight("Wg"));
  FMetricsValid = true;
  FLayoutValid = false;
}

int32_t TCustomEdit::LineHeight() {
  EnsureMetrics();
  return FLineHeight;
}

int32_t TCustomEdit::RunWidth(int32_t From, int32_t To) const {
  int32_t W = 0;
  const char* P = FText.data();
  for (int32_t I = From; I < To; ++I) W += FWidths[uint8_t(P[I])];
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
  const int32_t N = int32_t(FText.size());
  const char* T = FText.data();
  auto Push = [&](int32_t B, int32_t E) {
    const int32_t W = RunWidth(B, E);
    FRows.push_back({B, E, W});
    FMaxRowWidth = std::max(FMaxRowWidth, W);
  };
  if (!FMultiLine) {
    Push(0, N);
  } else {
    int32_t P = 0;
    while (true) {
      int32_t E = P;
      while (E < N && !IsLineBreak(T[E])) ++E;
      if (!WordWrapOn()) {
        Push(P, E);
      } else {
        // Greedy wrapping: break after the last blank that fits, inside a word that fills a row
        // alone, and let blanks at a break hang at the end of their row.
        int32_t L = P;
        do {
          int32_t X = 0, I = L, AfterBlank = -1;
          while (I < E) {
            const int32_t W = FWidths[uint8_t(T[I])];
            if (X + W > WrapWidth && I > L) {
              if (IsBlank(T[I])) {
                while (I < E && IsBlank(T[I])) ++I;
              } else if (AfterBlank > L) {
                I = AfterBlank;
              }
              break;
            }
            X += W;
            if (IsBlank(T[I])) AfterBlank = I + 1;
            ++I;
          }
          Push(L, I);
          L = I;
        } while (L < E);
      }
      if (E >= N) break;
      P = E + ((T[E] == '\r' && E + 1 < N && T[E + 1] == '\n') ? 2 : 1);
    }
  }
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
    const int32_t W = FWidths[uint8_t(FText[size_t(I)])];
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

// ---------------------------------------------------------------------------------------------
// Painting: border, then the visible rows inside the formatting rectangle (only the characters
// that can be seen are measured and drawn), the selection, the caret.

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
    int32_t X = RowX(Row);
    int32_t I = Row.Begin;
    while (I < Row.End && X + FWidths[uint8_t(T[I])] <= VisLeft) X += FWidths[uint8_t(T[I++])];
    while (I < Row.End && X < VisRight) {
      const bool Sel = I >= SA && I < SB;
      const bool Printable = uint8_t(T[I]) >= 32;
      int32_t J = I, PX = X;
      while (J < Row.End && PX < VisRight && (J >= SA && J < SB) == Sel && (uint8_t(T[J]) >= 32) == Printable)
        PX += FWidths[uint8_t(T[J++])];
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

// ---------------------------------------------------------------------------------------------
// Messages

void TCustomEdit::WndProc(TMessage& M) {
  const TPoint P{LoWordSigned(M.LParam), HiWordSigned(M.LParam)};
  const TShiftState Shift = TShiftState::FromBits(uint32_t(M.WParam) & 0xFF);
  switch (M.Msg) {
    case WM_LBUTTONDOWN:
      MoveCaret(PositionAt(P), Shift.Contains(ssShift));
      FDragging = true;
      SetMouseCapture(true);
      break;
    case WM_LBUTTONDBLCLK:
      SelectWordAt(PositionAt(P));
      FDragging = false;
      break;
    case WM_MOUSEMOVE:
      if (FDragging && Shift.Contains(ssLeft)) MoveCaret(PositionAt(P), true);
      break;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
      if (FDragging) {
        FDragging = false;
        SetMouseCapture(false);
      }
      break;
    case WM_RBUTTONDOWN:
      if (!Focused() && CanFocus()) {
        TObjectGuard G(this);
        SetFocus();
        if (!G.Alive()) return;
      }
      break;
    case WM_RBUTTONUP: {
      TObjectGuard G(this);
      TWinControl::WndProc(M);
      if (G.Alive()) ShowContextMenu(P);
      return;
    }
    case CM_FONTCHANGED:
      FMetricsValid = false;
      InvalidateLayout();
      if (FAutoSize && !FMultiLine) SetAutoSize(true);
      break;
    default:
      break;
  }
  TWinControl::WndProc(M);
}

void TCustomEdit::DefaultHandler(TMessage& M) {
  switch (M.Msg) {
    case WM_KEYDOWN: {
      const TShiftState Shift = TShiftState::FromBits(uint32_t(M.LParam));
      HandleKeyDown(uint16_t(M.WParam), Shift);
      return;
    }
    case WM_CHAR:
      HandleChar(char(uint8_t(M.WParam)));
      return;
    case WM_GETDLGCODE:
      M.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      if (FMultiLine && FWantReturns) M.Result |= DLGC_WANTALLKEYS;
      if (FMultiLine && FWantTabs) M.Result |= DLGC_WANTTAB;
      return;
    case WM_SETFOCUS:
      FCaretOn = true;
      SetTimer(this, kCaretTimerId, kCaretBlinkMs);
      Invalidate();
      return;
    case WM_KILLFOCUS:
      KillTimer(this, kCaretTimerId);
      FCaretOn = false;
      if (FDragging) {
        FDragging = false;
        SetMouseCapture(false);
      }
      Invalidate();
      return;
    case WM_TIMER:
      if (M.WParam == kCaretTimerId) {
        FCaretOn = !FCaretOn;
        InvalidateCaret();
      }
      return;
    case WM_SIZE:
      ScrollCaretIntoView();
      return;
    case EM_GETSEL: {
      const uint32_t S = uint32_t(SelStart()), E = uint32_t(SelStart() + SelLength());
      if (M.WParam) *reinterpret_cast<uint32_t*>(M.WParam) = S;
      if (M.LParam) *reinterpret_cast<uint32_t*>(M.LParam) = E;
      M.Result = MakeLong(int32_t(S), int32_t(E));
      return;
    }
    case EM_SETSEL: {
      const int32_t Len = int32_t(FText.size());
      const int32_t S = int32_t(intptr_t(M.WParam)), E = int32_t(M.LParam);
      if (S < 0) {
        FAnchor = FCaret;  // deselect, the caret stays
      } else {
        FAnchor = Normalise(std::min(S, Len));
        FCaret = Normalise(E < 0 ? Len : std::min(E, Len));
      }
      FTypingRun = false;
      CaretMoved();
      return;
    }
    case EM_GETRECT:
      if (M.LParam) *reinterpret_cast<TRect*>(M.LParam) = FormatRect();
      return;
    case EM_SETRECT:
    case EM_SETRECTNP:
      if (M.LParam) {
        const TRect New = *reinterpret_cast<const TRect*>(M.LParam);
        const TRect Old = FormatRect();
        FRect = New;
        FRectSet = true;
        if (M.Msg == EM_SETRECT) {
          ScrollCaretIntoView();
          Invalidate();
        } else if (!(New == Old)) {
          // The view was scrolled for the old rectangle: the caret is kept in view of the new
          // one. Without a redraw, unless the view had to scroll for it.
          const int32_t ScrollX = FScrollX, TopRow = FTopRow;
          ScrollCaretIntoView();
          if (FScrollX != ScrollX || FTopRow != TopRow) Invalidate();
        }
      }
      return;
    default:
      TWinControl::DefaultHandler(M);
  }
}

void TCustomEdit::KeyPress(char& Key) {
  TWinControl::KeyPress(Key);
  if (Key == '\r' && !(FMultiLine && FWantReturns)) Key = 0;
}

void TCustomEdit::DoEnter() {
  // A one-line edit entered from the keyboard selects its text; a click places the caret itself.
  if (FAutoSelect && !FMultiLine && !FControlState.Contains(csLButtonDown)) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::HandleKeyDown(uint16_t Key, TShiftState Shift) {
  const bool Sh = Shift.Contains(ssShift), Ct = Shift.Contains(ssCtrl);
  const int32_t Len = int32_t(FText.size());
  auto VerticalTo = [&](int32_t Rows) {
    const TRect CR = CaretRect();
    EnsureLayout();
    const int32_t R = std::clamp(RowOf(FCaret) + Rows, 0, int32_t(FRows.size()) - 1);
    const int32_t Y = FormatRect().Top + 1 + (R - FTopRow) * FLineHeight;
    MoveCaret(PositionAt({CR.Left, Y}), Sh);
  };
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT: {
      const bool Left = Key == VK_LEFT;
      if (SelLength() > 0 && !Sh && !Ct) MoveCaret(Left ? SelStart() : SelStart() + SelLength(), false);
      else if (Ct) MoveCaret(Left ? WordLeft(FCaret) : WordRight(FCaret), Sh);
      else MoveCaret(Left ? PrevPos(FCaret) : NextPos(FCaret), Sh);
      return;
    }
    case VK_UP:
    case VK_DOWN:
      if (FMultiLine) VerticalTo(Key == VK_UP ? -1 : 1);
      else MoveCaret(Key == VK_UP ? PrevPos(FCaret) : NextPos(FCaret), Sh);
      return;
    case VK_PRIOR:
    case VK_NEXT:
      if (FMultiLine) VerticalTo((Key == VK_PRIOR ? -1 : 1) * VisibleRows());
      return;
    case VK_HOME:
    case VK_END: {
      if (Ct || !FMultiLine) {
        MoveCaret(Key == VK_HOME ? 0 : Len, Sh);
        return;
      }
      EnsureLayout();
      const size_t R = size_t(RowOf(FCaret));
      const TRow& Row = FRows[R];
      int32_t Pos = Row.Begin;
      if (Key == VK_END) {
        Pos = Row.End;
        if (R + 1 < FRows.size() && FRows[R + 1].Begin == Row.End && Pos > Row.Begin) --Pos;  // wrapped row
      }
      MoveCaret(Pos, Sh);
      return;
    }
    case VK_DELETE:
      if (Sh) {
        CutToClipboard();
      } else if (!FReadOnly) {
        if (SelLength() > 0) ClearSelection();
        else if (FCaret < Len) ReplaceRange(FCaret, Ct ? WordRight(FCaret) : NextPos(FCaret), "", false, false);
      }
      return;
    case VK_INSERT:
      if (Sh && !Ct) PasteFromClipboard();
      else if (Ct && !Sh) CopyToClipboard();
      return;
    default:
      return;
  }
}

void TCustomEdit::HandleChar(char Ch) {
  const uint8_t U = uint8_t(Ch);
  switch (U) {
    case 1: SelectAll(); return;           // Ctrl+A
    case 3: CopyToClipboard(); return;     // Ctrl+C
    case 22: PasteFromClipboard(); return; // Ctrl+V
    case 24: CutToClipboard(); return;     // Ctrl+X
    case 26:                               // Ctrl+Z
      if (!FReadOnly) Undo();
      return;
    case 8:
      if (FReadOnly) return;
      if (SelLength() > 0) ClearSelection();
      else if (FCaret > 0) ReplaceRange(PrevPos(FCaret), FCaret, "", false, false);
      return;
    case 13:
      if (FMultiLine && FWantReturns && !FReadOnly) ReplaceRange(SelStart(), SelStart() + SelLength(), "\r\n", true, true);
      return;
    case 9:
      if (FMultiLine && FWantTabs && !FReadOnly) ReplaceRange(SelStart(), SelStart() + SelLength(), "\t", true, true);
      return;
    default:
      break;
  }
  if (U < 32 || U == 127 || FReadOnly) return;
  ReplaceRange(SelStart(), SelStart() + SelLength(), std::string(1, Ch), true, true);
}

void TCustomEdit::ShowContextMenu(TPoint ClientPos) {
  const int32_t Len = int32_t(FText.size());
  const bool Sel = SelLength() > 0;
  const std::vector<TPopupItem> Items = {
      {"&Undo", FCanUndo && !FReadOnly},
      {"Cu&t", Sel && !FReadOnly},
      {"&Copy", Sel},
      {"&Paste", !FReadOnly && !ClipboardText().empty()},
      {"&Delete", Sel && !FReadOnly},
      {"Select &All", Len > 0 && SelLength() < Len},
  };
  TObjectGuard G(this);
  const int32_t Choice = ShowPopupMenu(Items, ClientToScreen(ClientPos));
  if (!G.Alive()) return;
  switch (Choice) {
    case 0: Undo(); break;
    case 1: CutToClipboard(); break;
    case 2: CopyToClipboard(); break;
    case 3: PasteFromClipboard(); break;  // straight into the text, past any key filter
    case 4: if (!FReadOnly) ClearSelection(); break;
    case 5: SelectAll(); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// TCustomMemo

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  FControlStyle.Exclude(csFixedHeight);
  FMultiLine = true;
  FWordWrap = true;
  TCustomEdit::SetWantReturns(true);
  SetAutoSize(false);
  FWidth = 185;
  FHeight = 89;
}

TCustomMemo::~TCustomMemo() = default;
