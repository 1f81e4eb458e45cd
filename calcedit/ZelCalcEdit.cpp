#include "calcedit/ZelCalcEdit.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "calc/ZelCalc.h"
#include "labelpack/ZelLabelPack.h"
#include "platform/forms/Forms.h"
#include "platform/sysutils/SysUtils.h"

namespace zc {

// ---------------------------------------------------------------------------------------------
// Helpers.

THotKey HotKeyOf(TButtonKey Key) {
  const unsigned N = unsigned(Key);
  if (Key == TButtonKey::Up_Arrow) return {VK_UP, {}};
  if (Key == TButtonKey::Down_Arrow) return {VK_DOWN, {}};
  const uint16_t Code = uint16_t(VK_F1 + N % 12);
  if (N < 12) return {Code, {}};
  if (N < 24) return {Code, {ssCtrl}};
  return {Code, {ssAlt}};
}

TPoint CalcPopupPosition(const TRect& Edit, int32_t FormWidth, int32_t FormHeight, const TRect& Monitor, bool Flip,
                         int32_t Scale) {
  const int32_t S = std::max(Scale, 1);
  int32_t X = Edit.Right - FormWidth + 3 * S;
  int32_t Y = Edit.Bottom + S;
  if (X < Monitor.Left) X = Monitor.Left;
  if (Y < Monitor.Top) Y = Monitor.Top;
  if (Monitor.Right < FormWidth + X) X = Monitor.Right - FormWidth;
  if (Monitor.Bottom - 20 * S < FormHeight + Y) {
    const int32_t Above = Edit.Top - S - FormHeight;
    Y = Flip && Above >= Monitor.Top ? Above : Monitor.Bottom - FormHeight - 20 * S;
  }
  return {X, Y};
}

TPoint CalcPopupPosition(const TRect& Edit, int32_t FormWidth, int32_t FormHeight, int32_t ScreenWidth,
                         int32_t ScreenHeight, bool Flip, int32_t Scale) {
  return CalcPopupPosition(Edit, FormWidth, FormHeight, Rect(0, 0, ScreenWidth, ScreenHeight), Flip, Scale);
}

namespace {

// A text whose digits stand in groups as a grouping mask writes them - one to three digits, then
// three after each ThousandSeparator, then optionally DecimalSeparator and more digits; other
// characters aside - without its group separators. Nothing for any other text.
std::optional<std::string> Ungrouped(const std::string& S) {
  const char Group = ThousandSeparator, Sep = DecimalSeparator;
  if (Group == Sep || (Group >= '0' && Group <= '9')) return std::nullopt;
  int32_t Lead = 0;       // digits before the first group separator
  int32_t Digits = -1;    // digits since the last group separator; -1 before the first
  bool Fraction = false;  // after the decimal separator
  std::string Out;
  for (char C : S) {
    const bool Digit = C >= '0' && C <= '9';
    if (Fraction) {
      if (C == Group || C == ',' || C == '.') return std::nullopt;
    } else if (Digit) {
      if (Digits < 0) ++Lead;
      else if (++Digits > 3) return std::nullopt;
    } else if (C == Group) {
      if (Digits < 0 ? Lead < 1 || Lead > 3 : Digits != 3) return std::nullopt;
      Digits = 0;
      continue;
    } else if (C == Sep) {
      if (Digits != 3) return std::nullopt;
      Fraction = true;
    } else if (C == ',' || C == '.') {
      return std::nullopt;
    }
    Out += C;
  }
  if (Digits != 3) return std::nullopt;
  return Out;
}

// Significant digits past which an integer exceeds the largest extended value (about 1.19E4932).
constexpr size_t kMaxIntegerDigits = 4933;

// The end of the run of decimal digits that starts at I. Blocks of 32 characters are tested
// whole (the compiler makes one vector test of each), so a long run costs little per digit.
size_t DigitRunEnd(const char* P, size_t I, size_t N) {
  while (N - I >= 32) {
    unsigned Other = 0;
    for (size_t K = 0; K < 32; ++K) Other |= unsigned(uint8_t(P[I + K] - '0') > 9);
    if (Other) break;
    I += 32;
  }
  while (I < N && uint8_t(P[I] - '0') <= 9) ++I;
  return I;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TDateBtn

TZelCalcEdit* TDateBtn::Edit() const { return dynamic_cast<TZelCalcEdit*>(Parent()); }

void TDateBtn::Paint() {
  TSpeedButton::Paint();
  if (!GlyphSet) {
    // Take the glyph again from the edit, then paint once more with it.
    GlyphSet = true;
    if (TZelCalcEdit* E = Edit(); E && E->GlyphBitmap()) SetGlyph(*E->GlyphBitmap());
    Paint();
  }
}

void TDateBtn::Click() {
  ClickToggle = !ClickToggle;
  if (!ClickToggle) return;
  TSpeedButton::Click();
  TZelCalcEdit* E = Edit();
  if (!E) return;

  TObjectGuard EditAlive(E);
  TObjectGuard SelfAlive(this);
  // The form belongs to the edit as a component, but lives for this click only: the pointer frees
  // it whatever happens, and freeing it takes it off the edit's list. Should the edit go first
  // (and take the form with it), the guard tells the pointer to let go.
  std::unique_ptr<TZelCalcFrm> Form(new TZelCalcFrm(E));
  TObjectGuard FormAlive(Form.get());
  struct TRelease {
    std::unique_ptr<TZelCalcFrm>& F;
    TObjectGuard& Alive;
    ~TRelease() {
      if (!Alive.Alive()) (void)F.release();
    }
  } Release{Form, FormAlive};

  Form->OwnerEdit = E;
  if (E->CalcWithValue()) Form->StartValue = E->Value();
  Form->BackspaceKey = E->CalcBackspace();
  if (E->CloseOnClickOutside()) {
    TZelCalcFrm* F = Form.get();
    Form->OnPressOutside = [F](TObject*) { F->SetModalResult(mrCancel); };
  }
  Form->FormShow(nullptr);

  TRect R = Bounds(E->Left(), E->Top(), E->Width(), E->Height());
  if (E->Parent()) {
    const TPoint Origin = E->Parent()->ClientToScreen({0, 0});
    OffsetRect(R, Origin.X, Origin.Y);
  }
  // Kept on the monitor that holds the edit (the primary one is the whole screen when there is one).
  const TRect Monitor = Screen->MonitorFromRect(R).BoundsRect;
  const TPoint At = CalcPopupPosition(R, Form->Width(), Form->Height(), Monitor, E->PopupFlip());
  Form->SetBounds(At.X, At.Y, Form->Width(), Form->Height());
  Form->SetPopupAnchor(R, E->PopupFlip());

  const TZelCalcEdit::TEditState Before = E->SaveState();
  // The preview ends however the loop does (also when an error leaves it).
  struct TEndPreview {
    TZelCalcEdit* E;
    TObjectGuard& Alive;
    ~TEndPreview() {
      if (Alive.Alive()) E->EndPreview();
    }
  } EndPreview{E, EditAlive};
  if (E->LivePreview()) {
    TZelCalcFrm* F = Form.get();
    E->BeginPreview();
    E->ShowPreview(F->Ldisp->Caption());
    Form->OnDisplayChange = [E, F](TObject*) { E->ShowPreview(F->Ldisp->Caption()); };
  }

  const TModalResult Result = Form->ShowModal();
  if (!EditAlive.Alive()) return;
  E->EndPreview();
  if (Result == mrOk) {
    if (!E->ReadOnly()) E->SetValue(StrToFloat(Form->Ldisp->Caption()));
    E->SelectAfterEntry();
    if (E->UndoAccept() && (E->Text() != Before.Text || E->Value() != Before.Value)) E->SetAcceptUndo(Before);
  }
  Form.reset();

  if (SelfAlive.Alive()) RefreshGlyph();
}

void TDateBtn::GetAccessibleInfo(TAccessibleInfo& Info) {
  TSpeedButton::GetAccessibleInfo(Info);
  Info.Name = "Calculator";
}

bool TDateBtn::DoAccessibleAction(int32_t Action, int32_t Item) {
  if (Action != 0 || Item >= 0 || !Enabled()) return false;
  ClickToggle = false;
  Click();
  return true;
}

void TZelCalcEdit::GetAccessibleInfo(TAccessibleInfo& Info) {
  TCustomMemo::GetAccessibleInfo(Info);
  Info.Role = TAccessibleRole::arEntry;
  Info.HasValue = true;
  Info.Value = double(FValue);
  Info.MinValue = -std::numeric_limits<double>::max();
  Info.MaxValue = std::numeric_limits<double>::max();
}

bool TZelCalcEdit::SetAccessibleValue(double V) {
  if (ReadOnly()) return false;
  SetValue(V);
  return true;
}

void TDateBtn::RefreshGlyph() {
  GlyphSet = false;
  Paint();
}

// ---------------------------------------------------------------------------------------------
// TZelCalcEdit: construction

TZelCalcEdit::TZelCalcEdit(TComponent* AOwner) : TCustomMemo(AOwner) {
  // The button and its (empty) glyph source.
  FCalcButton = new TDateBtn(this);
  FCalcButton->SetVisible(true);
  FCalcButton->SetParent(this);
  FCalcButton->SetCursor(crArrow);
  FGlyphBitmap = std::make_unique<TBitmap>();
  FCalcButton->SetGlyph(*FGlyphBitmap);
  FCalcButton->SetNumGlyphs(1);
  // The button takes the edit's styles (click events, no mouse capture); the edit keeps its text
  // when named and is not opaque.
  FCalcButton->SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption, csOpaque});
  FCalcButton->GlyphSet = false;

  FButtonKey = TButtonKey::F4;
  // Places the button for the memo's default size; every resize places it again.
  SetButtonSize(TButtonSize::Small);
  FHotKeyShift = {};
  FHotKeyCode = VK_F4;

  SetAutoSize(false);
  SetAlignment(taRightJustify);
  SetWidth(100);
  SetHeight(21);

  FDisplayFormat = "0.00;(0.00)";
  FValue = 0;
  FDecimalPlaces = 2;
  FPositiveColor = Font().Color();
  FNegativeColor = clRed;
  SetAutoSelect(false);
  SetWordWrap(false);

  ValueToText();

  FCaptionBtnOk = "Ok";
  FCaptionBtnCancel = "Cancel";
  FCaptionBtnSqrt = "sqrt";
  FCaptionBtnC = "C";
  FCaptionBtnCE = "CE";
}

TZelCalcEdit::~TZelCalcEdit() {
  // Frees the button (the only component the edit owns) while the edit is still whole.
  DestroyComponents();
  FCalcButton = nullptr;
  FGlyphBitmap.reset();
}

// ---------------------------------------------------------------------------------------------
// Value and display

// Two rules read the text:
// - display rule: the edit's own display (the text ValueToText writes for Value) reads as the
//   number it shows, whatever the mask does (grouping, exponent, sections without a sign, more
//   decimals than DecimalPlaces), so a written Value survives its display, Enter and leaving;
// - typed rule: any other text, typed or pasted.
const std::string& TZelCalcEdit::ShownText(long double& Shown) const {
  // The mask, the value and the separators decide the text: while they stay, it is not made again
  // (a value of thousands of digits makes a text as long, at every key).
  TShownCache& C = FShownCache;
  if (!C.Valid || C.Format != FDisplayFormat || std::memcmp(&C.Value, &FValue, 10) != 0 ||
      C.Decimal != DecimalSeparator || C.Thousand != ThousandSeparator) {
    C.Shown = RoundToFormat(FDisplayFormat, FValue);
    C.Text = FormatFloat(FDisplayFormat, C.Shown);
    C.Format = FDisplayFormat;
    std::memcpy(&C.Value, &FValue, 10);
    C.Decimal = DecimalSeparator;
    C.Thousand = ThousandSeparator;
    C.Valid = true;
  }
  Shown = C.Shown;
  return C.Text;
}

void TZelCalcEdit::TextToValue() {
  // Display rule.
  long double Shown;
  if (Text() == ShownText(Shown)) {
    FValue = Shown;
    return;
  }

  // Typed rule: negative with a '-' or '(' anywhere; the digits and the first separator (',' and
  // '.' both count as DecimalSeparator), everything else dropped. Where the mask groups digits, a
  // text grouped the same way loses its group separators first.
  std::optional<std::string> Plain;
  if (FormatGroupsDigits(FDisplayFormat)) Plain = Ungrouped(Text());
  const std::string& S = Plain ? *Plain : Text();
  const char* P = S.data();
  const size_t N = S.size();
  const char Sep = DecimalSeparator;
  const bool Negative = std::memchr(P, '-', N) || std::memchr(P, '(', N);
  auto IsSep = [Sep](char C) { return C == ',' || C == '.' || C == Sep; };
  // The digits before the first separator, taken a run at a time. Past the digits of the largest
  // value the number cannot be read, whatever follows.
  std::string Digits;
  size_t I = 0, Significant = 0;
  while (I < N && !IsSep(P[I])) {
    size_t First = I;
    if (Significant == 0)
      while (First < N && P[First] == '0') ++First;
    // One digit past the most that can read is enough to know.
    const size_t End = DigitRunEnd(P, First, std::min(N, First + (kMaxIntegerDigits - Significant) + 1));
    if (End == I) {
      ++I;  // any other character is dropped
      continue;
    }
    Significant += End - First;
    if (Significant > kMaxIntegerDigits) {
      MessageBeep(MB_ICONASTERISK);
      return;
    }
    Digits.append(P + I, End - I);
    I = End;
  }
  // Only DecimalPlaces characters after the first separator count; the rest is cut, not rounded.
  if (I < N) {
    Digits += Sep;
    for (size_t Kept = 0; ++I < N && Kept < FDecimalPlaces;) {
      char C = P[I];
      if (C == ',' || C == '.') C = Sep;
      if ((C >= '0' && C <= '9') || C == Sep) {
        Digits += C;
        ++Kept;
      }
    }
  }
  if (Digits.empty()) Digits = std::string("0") + Sep + "00";
  long double R;
  if (!TryStrToFloat(Digits, R)) {
    MessageBeep(MB_ICONASTERISK);
    return;
  }
  FValue = Negative ? -R : R;
}

// Shows Value through the mask and leaves Value as the number shown: a value the display rounds
// becomes the rounded one, even when the text already showed it.
void TZelCalcEdit::ValueToText() {
  long double Shown;
  const std::string S = ShownText(Shown);
  if (S != Text()) SetText(S);  // Change reads S back by the display rule
  else TextToValue();           // the same text: still read, so Value is the number shown
  Font().SetColor(FValue >= 0 ? FPositiveColor : FNegativeColor);
}

void TZelCalcEdit::SetValue(long double V) {
  if (V == FValue) return;
  FAcceptUndoValid = false;
  FValue = V;
  ValueToText();
}

void TZelCalcEdit::SetDisplayFormat(const std::string& V) {
  if (V == FDisplayFormat) return;
  FDisplayFormat = V;
  ValueToText();
}

void TZelCalcEdit::SetDecimalPlaces(uint16_t V) {
  if (V == FDecimalPlaces) return;
  FDecimalPlaces = V;
  ValueToText();
}

void TZelCalcEdit::SetPositiveColor(TColor V) {
  if (V == FPositiveColor) return;
  FPositiveColor = V;
  ValueToText();
}

void TZelCalcEdit::SetNegativeColor(TColor V) {
  if (V == FNegativeColor) return;
  FNegativeColor = V;
  ValueToText();
}

void TZelCalcEdit::Change() {
  if (FPreviewing) return;  // a preview shows a number without making it the edit's
  FAcceptUndoValid = false;
  TCustomMemo::Change();  // OnChange still sees the previous Value
  TextToValue();
}

// ---------------------------------------------------------------------------------------------
// Preview and undo of an accepted result

TZelCalcEdit::TEditState TZelCalcEdit::SaveState() const {
  const int32_t Caret = CaretPos();
  const int32_t Anchor = Caret == SelStart() ? SelStart() + SelLength() : SelStart();
  return {Text(), Anchor, Caret, UndoStep(), Modified(), FValue, Font().Color()};
}

void TZelCalcEdit::RestoreState(const TEditState& S) {
  TObjectGuard Alive(this);
  SetText(S.Text);
  if (!Alive.Alive()) return;
  SetSelStart(S.Anchor);
  SetSelLength(S.Caret - S.Anchor);
  SetUndoStep(S.Undo);
  SetModified(S.Modified);
  FValue = S.Value;  // also where the text does not read back as the value it showed
  Font().SetColor(S.Color);
}

void TZelCalcEdit::BeginPreview() {
  if (FPreviewing) return;
  FBeforePreview = SaveState();
  FPreviewing = true;
  Font().SetColor(clGrayText);
}

void TZelCalcEdit::ShowPreview(const std::string& MainDisplay) {
  if (!FPreviewing) return;
  std::string S;
  try {
    S = FormatFloat(FDisplayFormat, RoundToFormat(FDisplayFormat, StrToFloat(MainDisplay)));
  } catch (const Exception&) {
    return;  // an entry beyond the number range: the last preview stays
  }
  SetText(S);
}

void TZelCalcEdit::EndPreview() {
  if (!FPreviewing) return;
  RestoreState(FBeforePreview);  // with the preview still on: no Change
  FPreviewing = false;
}

void TZelCalcEdit::SetAcceptUndo(const TEditState& Before) {
  FAcceptUndo = Before;
  FAcceptUndoValid = true;
}

// ---------------------------------------------------------------------------------------------
// Hot key and keyboard

void TZelCalcEdit::SetButtonKey(TButtonKey V) {
  FButtonKey = V;
  const THotKey K = HotKeyOf(V);
  FHotKeyCode = K.Code;
  FHotKeyShift = K.Shift;
}

void TZelCalcEdit::SelectAfterEntry() {
  if (AutoSelect()) SelectAll();
  else SetSelStart(int32_t(Text().size()));
}

void TZelCalcEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  TObjectGuard Alive(this);
  TCustomMemo::KeyDown(Key, Shift);  // OnKeyDown may change Key
  if (!Alive.Alive()) return;
  if (Key == VK_RETURN) SelectAfterEntry();
  const TShiftState Modifiers = Shift * TShiftState{ssShift, ssAlt, ssCtrl};
  // The clipboard keys come from the key-down: their control characters never pass the filter.
  if (FClipboardKeys && Modifiers == TShiftState{ssCtrl} && ClipboardKey(Key)) {
    if (!Alive.Alive()) return;  // an OnChange handler may free the edit
  }
  if (Key == FHotKeyCode && Modifiers == FHotKeyShift) {
    FCalcButton->ClickToggle = false;
    FCalcButton->Click();
    if (!Alive.Alive()) return;
  }
  UpdateEditRect();
}

bool TZelCalcEdit::ClipboardKey(uint16_t Key) {
  switch (Key) {
    case 'A': SelectAll(); return true;
    case 'C': CopyToClipboard(); return true;
    case 'X': CutToClipboard(); return true;
    case 'V': PasteFromClipboard(); return true;  // read back by Change, as Shift+Insert's paste
    case 'Z':
      if (ReadOnly()) return true;
      if (FUndoAccept && FAcceptUndoValid) {
        // One step back to before the opening; the next Ctrl+Z goes forward to the result again.
        const TEditState Other = SaveState();
        TObjectGuard Alive(this);
        RestoreState(FAcceptUndo);
        if (Alive.Alive()) SetAcceptUndo(Other);
      } else {
        Undo();
      }
      return true;
    default:
      return false;
  }
}

std::string TZelCalcEdit::PastedText(const std::string& Clip) const {
  std::string S = TCustomMemo::PastedText(Clip);
  S.resize(std::min(S.size(), S.find_first_of("\r\n")));
  return S;
}

void TZelCalcEdit::KeyPress(char& Key) {
  // Only what can build a number with one leading minus gets in.
  switch (Key) {
    case 8: case 13: case ',': case '-': case '.':
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
      break;
    default:
      Key = 0;
      return;
  }
  const std::string& S = Text();
  const int32_t Start = SelStart();
  const int32_t Length = SelLength();
  if (Key == 13) {
    TextToValue();
    Key = 0;
    return;
  }
  if (Key == ',' || Key == '.') {
    if (S.find(Key) != std::string::npos) Key = 0;
  } else if (Key == '-') {
    if (S.find('-') != std::string::npos || Start > 0) Key = 0;
  } else if (S.find('-') != std::string::npos && Start == 0 && Length == 0) {
    Key = 0;  // nothing goes in front of a leading minus
  }
  if (Key != 0 && Key != 8) {
    // The text as it would be with the key in place of the selection: its minus must lead.
    const size_t From = size_t(std::max<int32_t>(0, std::min<int32_t>(Start, int32_t(S.size()))));
    const size_t To = size_t(std::max<int32_t>(int32_t(From), std::min<int32_t>(Start + Length, int32_t(S.size()))));
    // Where its first minus would stand: before the key, the key itself, or after it.
    const size_t Before = S.find('-');
    size_t Minus = std::string::npos;
    if (Before < From) Minus = Before;
    else if (Key == '-') Minus = From;
    else if (const size_t After = S.find('-', To); After != std::string::npos) Minus = From + 1 + (After - To);
    if (Minus != std::string::npos && Minus != 0) Key = 0;
  }
  if (Key != 0) TCustomMemo::KeyPress(Key);
}

// ---------------------------------------------------------------------------------------------
// Button and layout

void TZelCalcEdit::SetButtonSize(TButtonSize V) {
  FButtonSize = V;
  const int32_t W = Width(), H = Height();
  int32_t Size, Top, Left;
  if (V == TButtonSize::Small) {
    Size = H - 10;
    Top = 3;
    Left = FBtnPosition == bpLeft ? 3 : W - Size - 6;
  } else {
    Size = H - 3;
    Top = 0;
    Left = FBtnPosition == bpLeft ? 0 : W - Size - 3;
  }
  if (!Ctl3D()) ++Top;
  FCalcButton->SetBounds(Left, Top, Size, Size);
  FCalcButton->Refresh();
}

void TZelCalcEdit::SetBtnPosition(TBtnPosition V) {
  if (V == FBtnPosition) return;
  FBtnPosition = V;
  FCalcButton->Refresh();
  // Text away from the button. A new alignment rebuilds the window, whose WM_SIZE moves the button.
  SetAlignment(V == bpLeft ? taRightJustify : taLeftJustify);
  UpdateEditRect();
}

void TZelCalcEdit::UpdateEditRect() {
  HandleNeeded();
  const int32_t B = FCalcButton->Width();
  TRect R;
  if (FBtnPosition == bpLeft) R = Rect(B + 5, 0, ClientWidth(), ClientHeight() + 1);
  else R = Rect(2, 0, ClientWidth() - B - 2, ClientHeight() + 1);
  Perform(EM_SETRECTNP, 0, reinterpret_cast<intptr_t>(&R));
}

void TZelCalcEdit::CreateParams(TCreateParams& Params) {
  TCustomMemo::CreateParams(Params);
  Params.Style &= ~uint32_t(ES_LEFT | ES_CENTER | ES_RIGHT);
  switch (Alignment()) {
    case taLeftJustify: Params.Style |= ES_LEFT; break;
    case taRightJustify: Params.Style |= ES_RIGHT; break;
    case taCenter: Params.Style |= ES_CENTER; break;
  }
}

void TZelCalcEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      // Every new window and every resize places the button again; nothing else.
      SetButtonSize(FButtonSize);
      return;
    case CM_ENTER:
      CMEnter(Message);
      return;
    case CM_EXIT:
      CMExit(Message);
      return;
    default:
      TCustomMemo::WndProc(Message);
  }
}

void TZelCalcEdit::CMEnter(TMessage& Message) {
  SelectAll();
  FCalcButton->RefreshGlyph();
  TCustomMemo::WndProc(Message);
}

void TZelCalcEdit::CMExit(TMessage& Message) {
  TextToValue();
  ValueToText();
  FCalcButton->RefreshGlyph();
  TCustomMemo::WndProc(Message);  // fires OnExit
}

}  // namespace zc
