// The numeric edit: its read-back of any text, its display after value writes under any mask,
// and its keystroke filter under any typed keys at any caret and selection. One headless screen,
// form and edit serve every input; each input sets the state it needs first.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "calcedit/ZelCalcEdit.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/NumberModel.h"
#include "fuzz/Targets.h"
#include "tests/support/HeadlessScript.h"
#include "platform/forms/Forms.h"
#include "platform/sysutils/SysUtils.h"

namespace {

struct TEditBench {
  THeadless* H;
  std::unique_ptr<TForm> Form;
  TZelCalcEdit* Edit;

  TEditBench() : H(&THeadless::Install()), Form(std::make_unique<TForm>(nullptr)) {
    Form->SetBounds(192, 107, 280, 176);
    Edit = new TZelCalcEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(24, 53, 100, 21);
    Form->Show();
    Edit->SetFocus();
    H->RunUntilIdle();
  }
};

TEditBench& Bench() {
  static TEditBench B;
  return B;
}

const char* const Masks[] = {"0.00;(0.00)", "#,##0.00", "0.000E+00", "0", "0.00000"};

uint16_t PlacesOf(TFuzzInput& In) {
  const uint8_t B = In.Byte();
  return B < 0xF0 ? B % 6 : In.Word();
}

long double ValueOf(TFuzzInput& In) {
  static const long double Plain[] = {0, 9, -1.5L, 1.234L, 12345.678L, -0.0L, 1e20L, -7};
  const uint8_t B = In.Byte();
  return B < 0xC0 ? Plain[B % 8] : In.Extended();
}

// Where the mask groups digits, the text the typed rule reads: without its group separators when
// its digits and separators alone read as 1-3 digits, groups of Group and three digits, then
// perhaps Sep and digits; else the text as it is.
std::string ModelUngrouped(const std::string& T, char Sep, char Group) {
  const auto AllDigits = [](const std::string& S) {
    return S.find_first_not_of("0123456789") == std::string::npos;
  };
  if (Group == Sep || AllDigits(std::string(1, Group))) return T;
  std::string Skeleton;
  for (char C : T)
    if ((C >= '0' && C <= '9') || C == ',' || C == '.' || C == Group) Skeleton += C;
  const size_t Point = Skeleton.find(Sep);
  if (Point != std::string::npos && !AllDigits(Skeleton.substr(Point + 1))) return T;
  std::vector<std::string> Pieces(1);
  for (char C : Skeleton.substr(0, Point)) {
    if (C == Group) Pieces.emplace_back();
    else Pieces.back() += C;
  }
  if (Pieces.size() < 2) return T;
  for (size_t i = 0; i < Pieces.size(); ++i)
    if (!AllDigits(Pieces[i]) || Pieces[i].empty() || Pieces[i].size() > 3 ||
        (i > 0 && Pieces[i].size() != 3))
      return T;
  std::string Out;
  for (char C : T)
    if (C != Group) Out += C;
  return Out;
}

// The typed rule's reading of a text by the models.
TReadBack ModelTyped(TZelCalcEdit* E, const std::string& T, char Sep) {
  const bool Grouping = FormatGroupsDigits(E->DisplayFormat());
  return ModelReadBack(Grouping ? ModelUngrouped(T, Sep, ThousandSeparator) : T, Sep,
                       E->DecimalPlaces());
}

// Value and read-back agree: the edit's own display of Before reads as the number it shows;
// other text gives the model's value when it reads, else Before.
void CheckReadBack(TZelCalcEdit* E, char Sep, long double Before, const char* When) {
  const std::string T = E->Text();
  const long double Own = RoundToFormat(E->DisplayFormat(), Before);
  const bool Display = T == FormatFloat(E->DisplayFormat(), Own);
  const TReadBack R = ModelTyped(E, T, Sep);
  const long double Want = Display ? Own : R.Ok ? R.Value : Before;
  ZC_CHECK(SameExtended(E->Value(), Want), When << ": text " << Quoted(T) << " places "
                                                << E->DecimalPlaces() << " gives "
                                                << Exact(E->Value()) << ", expected "
                                                << Exact(Want) << (R.Ok ? "" : " (unreadable)"));
}

// The edit shows its own display of Value after a write of Written: the mask's text of Value,
// Value the number it shows (the same text as Written's, or a zero of its sign where Written
// rounds to zero), the colour of its sign; reading the text again, as Enter and leaving the edit
// do, changes nothing and does not beep.
void CheckOwnDisplay(TEditBench& B, long double Written, const char* When) {
  TZelCalcEdit* E = B.Edit;
  const std::string& Mask = E->DisplayFormat();
  const std::string T = E->Text();
  const long double V = E->Value();
  ZC_CHECK(FormatFloat(Mask, V) == T, When << ": mask " << Quoted(Mask) << " shows " << Quoted(T)
                                           << " for " << Exact(V));
  ZC_CHECK(SameExtended(V, Written) ||
               (!std::isnan(Written) && std::signbit(V) == std::signbit(Written) &&
                (V == 0 || FormatFloat(Mask, Written) == T)),
           When << ": mask " << Quoted(Mask) << " turned " << Exact(Written) << " into "
                << Exact(V) << " shown as " << Quoted(T));
  ZC_CHECK(E->Font().Color() == (V >= 0 ? E->PositiveColor() : E->NegativeColor()),
           When << ": colour of " << Exact(V));
  const int32_t Beeps = B.H->BeepCount();
  E->TextToValue();
  ZC_CHECK(E->Text() == T && SameExtended(E->Value(), V),
           When << ": reading " << Quoted(T) << " again gave " << Exact(E->Value()));
  E->TextToValue();
  E->ValueToText();
  ZC_CHECK(E->Text() == T && SameExtended(E->Value(), V),
           When << ": leaving " << Quoted(T) << " gave " << Quoted(E->Text()) << " and "
                << Exact(E->Value()));
  ZC_CHECK(B.H->BeepCount() == Beeps, When << ": reading " << Quoted(T) << " beeped");
}

// Writes a few values under Mask (any text) and checks the display after each; then puts the
// previous mask back, so the next input finds one of the usual masks.
void CheckValueWrite(TEditBench& B, const std::string& Mask, long double Written) {
  TZelCalcEdit* E = B.Edit;
  const std::string Previous = E->DisplayFormat();
  const long double Was = E->Value();
  E->SetDisplayFormat(Mask);
  E->ValueToText();
  CheckOwnDisplay(B, Was, "mask written");
  for (long double V : {Written, -Written, Written / 1000, Written * 1000}) {
    const long double Before = E->Value();
    const std::string Shown = E->Text();
    E->SetValue(V);
    if (V == Before)  // an equal value changes nothing
      ZC_CHECK(E->Text() == Shown && SameExtended(E->Value(), Before), "equal value moved");
    else
      CheckOwnDisplay(B, V, "value written");
  }
  E->SetDisplayFormat(Previous);
}

}  // namespace

void FuzzEditRead(const uint8_t* Data, size_t Size) {
  TEditBench& B = Bench();
  TZelCalcEdit* E = B.Edit;
  TFuzzInput In(Data, Size);
  const uint8_t First = In.Byte();
  const char Sep = (First & 1) ? ',' : '.';
  // The other of ',' and '.' groups digits, or ',' for both.
  TSeparatorGuard Separators(Sep, First & 2 ? ',' : Sep == ',' ? '.' : ',');
  // The same start for every input, whatever the previous one left.
  E->SetText(std::string());
  E->SetDisplayFormat(Masks[In.Byte() % 5]);
  E->SetDecimalPlaces(PlacesOf(In));
  const long double Written = ValueOf(In);
  E->SetValue(Written);
  const std::string Text = In.Rest();

  // Setting the text reads it back when it changes the text: beep and keep the value on failure.
  // An unchanged text reads nothing.
  const long double Before = E->Value();
  int32_t Beeps = B.H->BeepCount();
  const bool Changes = E->Text() != Text;
  E->SetText(Text);
  ZC_CHECK(E->Text() == Text, "set " << Quoted(Text) << ", holds " << Quoted(E->Text()));
  const bool Ok = ModelTyped(E, Text, Sep).Ok;
  if (Changes)
    CheckReadBack(E, Sep, Before, "set text");
  else
    ZC_CHECK(SameExtended(E->Value(), Before), "the same text " << Quoted(Text) << " changed "
                                                   << Exact(Before) << " to " << Exact(E->Value()));
  ZC_CHECK(B.H->BeepCount() - Beeps == (Changes && !Ok ? 1 : 0),
           Quoted(Text) << ": " << B.H->BeepCount() - Beeps << " beeps");

  // Reading explicitly changes neither the text nor the colour; it beeps when the text does not
  // read.
  const TColor Colour = E->Font().Color();
  const long double Set = E->Value();
  Beeps = B.H->BeepCount();
  E->TextToValue();
  ZC_CHECK(E->Text() == Text && E->Font().Color() == Colour, "read-back changed the text");
  CheckReadBack(E, Sep, Set, "read again");
  ZC_CHECK(B.H->BeepCount() - Beeps == (Ok ? 0 : 1), "read again: beeps");
  const long double Read = E->Value();

  // Leaving the edit shows the formatted value and keeps the number it shows.
  E->ValueToText();
  CheckOwnDisplay(B, Read, "left");
  // Any mask, here the text itself, under any value write.
  CheckValueWrite(B, Text, Written);
}

namespace {

// The starting text: digits, signs and separators, made to hold the filter's promise.
std::string StartText(TFuzzInput& In) {
  static constexpr char Chars[] = "0123456789-.,(";
  std::string T;
  const size_t N = In.Byte() % 12;
  bool Comma = false, Dot = false;
  for (size_t i = 0; i < N; ++i) {
    const char C = Chars[In.Byte() % (sizeof Chars - 1)];
    if ((C == '-' && !T.empty()) || (C == ',' && Comma) || (C == '.' && Dot)) continue;
    Comma |= C == ',';
    Dot |= C == '.';
    T += C;
  }
  return T;
}

// Keys a user can type: the admitted characters, refused printable ones, control characters,
// navigation, deleting, and the edit's clipboard keys (the clipboard is kept empty, so a paste
// puts nothing in: pasted text is not filtered by design).
void TypeOne(THeadless* H, uint8_t B) {
  static constexpr char Printable[] = "0123456789-.,-.,a +(e)E/*";
  const uint8_t K = B & 31;
  if (K < sizeof Printable - 1) {
    H->Type(std::string(1, Printable[K]));
    return;
  }
  switch (K - (sizeof Printable - 1)) {
    case 0: H->Key(VK_BACK); break;
    case 1: H->Key(VK_RETURN); break;
    case 2: H->Key(VK_DELETE); break;
    case 3: H->Key(VK_HOME, B & 32 ? TShiftState{ssShift} : TShiftState{}); break;
    case 4: H->Key(VK_END, B & 32 ? TShiftState{ssShift} : TShiftState{}); break;
    case 5: H->Key(B & 32 ? VK_LEFT : VK_RIGHT, B & 64 ? TShiftState{ssShift} : TShiftState{}); break;
    default: H->Char(char(B & 64 ? 22 : 26)); break;  // Ctrl+V, Ctrl+Z as characters
  }
}

}  // namespace

void FuzzEditKeys(const uint8_t* Data, size_t Size) {
  TEditBench& B = Bench();
  TZelCalcEdit* E = B.Edit;
  TFuzzInput In(Data, Size);
  const char Sep = (In.Byte() & 1) ? ',' : '.';
  TSeparatorGuard Separators(Sep);
  E->SetDecimalPlaces(PlacesOf(In));
  E->SetText(StartText(In));
  E->ClearUndo();
  long double Before = E->Value();
  CheckReadBack(E, Sep, Before, "start");

  while (!In.Empty()) {
    const uint8_t Op = In.Byte();
    Before = E->Value();
    const int32_t Len = int32_t(E->Text().size());
    if (Op >= 0xE0) {
      // Caret or selection anywhere, also backwards and past the end.
      E->SetSelStart(In.Byte() % (Len + 2));
      E->SetSelLength(Op & 1 ? int32_t(In.Byte() % (Len + 2)) - Len / 2 : 0);
      continue;
    }
    B.H->SetClipboardText("");
    const std::string Was = E->Text();
    TypeOne(B.H, Op);
    B.H->RunUntilIdle();
    const std::string T = E->Text();
    ZC_CHECK(FilterInvariantHolds(T), "typing key " << int(Op) << " into " << Quoted(Was)
                                                    << " gave " << Quoted(T));
    ZC_CHECK(T.find_first_not_of("0123456789-.,(") == std::string::npos,
             "refused character in " << Quoted(T) << " from " << Quoted(Was));
    CheckReadBack(E, Sep, Before, "typed");
  }
}
