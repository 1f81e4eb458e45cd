#include "platform/controls/Edits.h"

#include <cstring>

#include "platform/graphics/TextLayout.h"

namespace zc {

// ---------------------------------------------------------------------------------------------
// TMemoStrings

int32_t TMemoStrings::Count() const { return int32_t(SplitLines(FMemo->Text()).size()); }

// Each call splits the whole text, so a loop over the lines is better run on one SplitLines
// result.
std::string TMemoStrings::Strings(int32_t Index) const {
  std::vector<std::string> L = SplitLines(FMemo->Text());
  if (Index < 0 || Index >= int32_t(L.size()))
    throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
  return L[size_t(Index)];
}

// The index is the line count before the append, which is where S starts. "a" plus "b" becomes
// "a\r\nb", while an empty text plus "b" becomes "b\r\n". The memo's SetText moves the caret to
// the start and clears undo.
int32_t TMemoStrings::Add(const std::string& S) {
  const int32_t Index = Count();
  std::string T = FMemo->Text();
  if (T.empty() || IsLineBreak(T.back())) T += S + "\r\n";
  else T += "\r\n" + S;
  FMemo->SetText(T);
  return Index;
}

void TMemoStrings::Clear() { FMemo->SetText(""); }

// Not necessarily equal to the memo's own text: "a\nb" comes back as "a\r\nb\r\n", with the breaks
// made uniform and one added at the end.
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

// CaretMoved starts this timer with the control as its key, so it has to stop before the object is
// gone.
TCustomEdit::~TCustomEdit() { KillTimer(this, kCaretTimerId); }

void TCustomEdit::SetReadOnly(bool V) {
  if (V == FReadOnly) return;
  FReadOnly = V;
  if (HandleAllocated()) FWindowStyle = V ? (FWindowStyle | ES_READONLY) : (FWindowStyle & ~ES_READONLY);
  if (GAccessibility) GAccessibility->StateChanged(this);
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
    // The border on both sides and a margin above and below the text: two pixels each inside a
    // border, one without.
    const int32_t B = BorderWidth();
    // With a line height of 13 and a border width of 2 this gives 13 + 4 + 4 = 21.
    SetHeight(LineHeight() + 2 * B + (B > 0 ? 4 : 2));
  }
}

void TCustomEdit::SetAlignment(TAlignment V) {
  if (V == FAlignment) return;
  FAlignment = V;
  // Rebuilding the window also resets the scroll position and the formatting rectangle, see
  // CreateWnd.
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

// Once a window exists its style bits decide, not FAlignment. With neither bit set, or both, the
// text is left-aligned.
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
    // A native multi-line edit wraps its lines exactly when this style is absent, so the flag is
    // the reverse of FWordWrap.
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

namespace {

// A string that shrank far below what it holds (a large paste replaced by a number) gives the
// memory back.
void GiveBackSpare(std::string& S) {
  if (S.capacity() > 4096 && S.capacity() / 4 > S.size()) S.shrink_to_fit();
}

bool HasLineBreak(const char* P, size_t N) {
  return N > 0 && (std::memchr(P, '\n', N) || std::memchr(P, '\r', N));
}

}  // namespace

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
  GiveBackSpare(FText);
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
  // The sum is made in 64 bits so that a huge V can't overflow before the clamp. With Start 5 and
  // V -3 the anchor stays at 5 and the caret goes to 2, so SelStart becomes 2 and SelLength 3.
  FCaret = Positions().Normalise(std::clamp<int64_t>(int64_t(Start) + V, 0, Len));
  FTypingRun = false;
  CaretMoved();
}

std::string TCustomEdit::SelText() const { return FText.substr(size_t(SelStart()), size_t(SelLength())); }

void TCustomEdit::SetSelText(const std::string& V) {
  // Limit is off, so MaxLength doesn't cut V, and Typing is off, so the change gets an undo step
  // of its own.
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
  PasteText(ClipboardText());
}

void TCustomEdit::PastePrimaryAt(TPoint P) {
  if (FReadOnly) return;
  // Read before the caret moves: the selection may be this edit's own.
  std::optional<std::string> Text = PrimaryText();
  if (Text && !Text->empty()) MoveCaret(PositionAt(P), false);
  PasteText(std::move(Text));
}

void TCustomEdit::PasteText(std::optional<std::string> Clip) {
  // A transfer that failed must not replace the selection with nothing: the text stays and the
  // bell says so. An empty clipboard has nothing to paste.
  if (!Clip) {
    Backend().Beep(MB_OK);
    return;
  }
  const std::string S = PastedText(*Clip);
  if (S.empty()) return;
  ReplaceRange(SelStart(), SelStart() + SelLength(), S, true, false);
}

std::string TCustomEdit::PastedText(const std::string& Clip) const {
  std::string S = Clip.substr(0, Clip.find('\0'));
  if (!FMultiLine) {
    // A one-line edit takes the first line only.
    const size_t B = S.find_first_of("\r\n");
    if (B != std::string::npos) S.resize(B);
  }
  return S;
}

void TCustomEdit::OfferPrimary() {
  if (SelLength() > 0) SetPrimaryText(SelText());
}

void TCustomEdit::ClearUndo() {
  FCanUndo = false;
  FUndoFrom = FUndoLength = 0;
  std::string().swap(FUndoRemoved);
}

TCustomEdit::TUndoStep TCustomEdit::UndoStep() const {
  if (!FCanUndo) return {false, {}, FUndoAnchor, FUndoCaret};
  std::string T = FText;
  T.replace(size_t(FUndoFrom), size_t(FUndoLength), FUndoRemoved);
  return {true, std::move(T), FUndoAnchor, FUndoCaret};
}

void TCustomEdit::SetUndoStep(const TUndoStep& S) {
  FCanUndo = S.CanUndo;
  // Taking it back replaces the whole text.
  FUndoFrom = 0;
  FUndoLength = S.CanUndo ? int32_t(FText.size()) : 0;
  FUndoRemoved = S.CanUndo ? S.Text : std::string();
  FUndoAnchor = S.Anchor;
  FUndoCaret = S.Caret;
  FTypingRun = false;
}

void TCustomEdit::ReplaceText(int32_t From, int32_t To, const std::string& S) {
  const bool Breaks = FMultiLine && (HasLineBreak(FText.data() + From, size_t(To - From)) ||
                                     HasLineBreak(S.data(), S.size()));
  const int32_t RemovedWidth = FLayoutValid && !Breaks ? RunWidth(From, To) : 0;
  const std::string Removed = GAccessibility ? FText.substr(size_t(From), size_t(To - From)) : std::string();
  FText.replace(size_t(From), size_t(To - From), S);
  ++FTextVersion;
  if (To - From > int32_t(S.size())) GiveBackSpare(FText);
  LayoutChanged(From, To, int32_t(S.size()), RemovedWidth, Breaks);
  if (GAccessibility) GAccessibility->TextChanged(this, From, Removed, S);
}

void TCustomEdit::Undo() {
  if (!FCanUndo) return;
  const int32_t From = FUndoFrom, To = FUndoFrom + FUndoLength;
  std::string Back = std::move(FUndoRemoved);
  FUndoRemoved = FText.substr(size_t(From), size_t(To - From));
  FUndoLength = int32_t(Back.size());
  ReplaceText(From, To, Back);
  std::swap(FAnchor, FUndoAnchor);
  std::swap(FCaret, FUndoCaret);
  const int32_t Len = int32_t(FText.size());
  FAnchor = std::clamp(FAnchor, 0, Len);
  FCaret = std::clamp(FCaret, 0, Len);
  FTypingRun = false;
  FModified = true;
  CaretMoved();
  Change();
}

void TCustomEdit::ReplaceRange(int32_t From, int32_t To, const std::string& S, bool Limit, bool Typing) {
  const int32_t Len = int32_t(FText.size());
  From = std::clamp(From, 0, Len);
  To = std::clamp(To, From, Len);
  // The text goes in as it is (a paste may be megabytes); only a limit makes a shorter copy.
  std::string Cut;
  const std::string* In = &S;
  if (Limit && FMaxLength > 0) {
    const int64_t Room = int64_t(FMaxLength) - (Len - (To - From));
    if (int64_t(S.size()) > Room) {
      Cut = S.substr(0, size_t(std::max<int64_t>(0, Room)));
      In = &Cut;
    }
  }
  const std::string& Ins = *In;
  if (Ins.empty() && From == To) return;
  // Typing in a row is one undo step: each character extends what the step takes back.
  if (Typing && FTypingRun && FCanUndo && From == To && From == FUndoFrom + FUndoLength) {
    FUndoLength += int32_t(Ins.size());
  } else {
    FUndoFrom = From;
    FUndoLength = int32_t(Ins.size());
    FUndoRemoved.assign(FText, size_t(From), size_t(To - From));
    FUndoAnchor = FAnchor;
    FUndoCaret = FCaret;
    FCanUndo = true;
  }
  ReplaceText(From, To, Ins);
  FAnchor = FCaret = From + int32_t(Ins.size());
  FTypingRun = Typing;
  FModified = true;
  CaretMoved();
  Change();
}

// With Extend the anchor stays put and the selection grows or shrinks to the new caret.
void TCustomEdit::MoveCaret(int32_t Pos, bool Extend) {
  FCaret = Positions().Normalise(std::clamp(Pos, 0, int32_t(FText.size())));
  if (!Extend) FAnchor = FCaret;
  FTypingRun = false;
  CaretMoved();
}

void TCustomEdit::StartCaretBlink() {
  // The desktop's blink time, asked each time: a setting changed while running takes effect at
  // the next focus or caret move. Without blinking the caret stays on.
  if (const uint32_t Ms = Backend().CaretBlinkTime()) SetTimer(this, kCaretTimerId, Ms);
  else KillTimer(this, kCaretTimerId);
}

void TCustomEdit::CaretMoved() {
  // The caret shows at once after every move and edit; the blink starts over.
  FCaretOn = true;
  if (Focused()) StartCaretBlink();
  if (GAccessibility) GAccessibility->CaretMoved(this, FCaret);
  ScrollCaretIntoView();
  Invalidate();
}

void TCustomEdit::SelectWordAt(int32_t Pos) {
  const auto [A, B] = Positions().WordAt(Pos);
  if (A == B) {
    MoveCaret(Pos, false);
    return;
  }
  FAnchor = A;
  // The caret goes to the end of the word, so a later extending move keeps the word's start as its
  // anchor.
  FCaret = B;
  FTypingRun = false;
  CaretMoved();
}

// ---------------------------------------------------------------------------------------------
// TCustomMemo

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  FControlStyle.Exclude(csFixedHeight);
  FMultiLine = true;
  FWordWrap = true;
  TCustomEdit::SetWantReturns(true);
  // The base class starts with FAutoSize on; a memo keeps the height it is given.
  SetAutoSize(false);
  FWidth = 185;
  FHeight = 89;
}

TCustomMemo::~TCustomMemo() = default;

}  // namespace zc
