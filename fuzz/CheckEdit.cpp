// The numeric edit: its read-back of any text, and its keystroke filter under any typed keys at
// any caret and selection. One headless screen, form and edit serve every input; each input sets
// the state it needs first.
#include <cmath>
#include <memory>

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

// Value and read-back agree: the model's value when the text reads, else Before.
void CheckReadBack(TZelCalcEdit* E, char Sep, long double Before, const char* When) {
  const std::string T = E->Text();
  const TReadBack R = ModelReadBack(T, Sep, E->DecimalPlaces());
  const long double Want = R.Ok ? R.Value : Before;
  ZC_CHECK(SameExtended(E->Value(), Want), When << ": text " << Quoted(T) << " places "
                                                << E->DecimalPlaces() << " gives "
                                                << Exact(E->Value()) << ", expected "
                                                << Exact(Want) << (R.Ok ? "" : " (unreadable)"));
}

}  // namespace

void FuzzEditRead(const uint8_t* Data, size_t Size) {
  TEditBench& B = Bench();
  TZelCalcEdit* E = B.Edit;
  TFuzzInput In(Data, Size);
  const char Sep = (In.Byte() & 1) ? ',' : '.';
  TSeparatorGuard Separators(Sep);
  // The same start for every input, whatever the previous one left.
  E->SetText(std::string());
  E->SetDisplayFormat(Masks[In.Byte() % 5]);
  E->SetDecimalPlaces(PlacesOf(In));
  E->SetValue(ValueOf(In));
  const std::string Text = In.Rest();

  // Setting the text reads it back when it changes the text: beep and keep the value on failure.
  // An unchanged text reads nothing, so a value the display rounds (written while the text
  // already showed it) stays as written.
  const long double Before = E->Value();
  int32_t Beeps = B.H->BeepCount();
  const bool Changes = E->Text() != Text;
  E->SetText(Text);
  ZC_CHECK(E->Text() == Text, "set " << Quoted(Text) << ", holds " << Quoted(E->Text()));
  const bool Ok = ModelReadBack(Text, Sep, E->DecimalPlaces()).Ok;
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

  // Leaving the edit shows the formatted value, reads it back when it changed the text, and
  // colours it by the sign of the result.
  const std::string Shown = FormatFloat(E->DisplayFormat(), Read);
  E->ValueToText();
  ZC_CHECK(E->Text() == Shown, Exact(Read) << " shown as " << Quoted(E->Text()) << ", expected "
                                           << Quoted(Shown));
  if (Shown != Text)
    CheckReadBack(E, Sep, Read, "formatted text");
  else
    ZC_CHECK(SameExtended(E->Value(), Read), "unchanged text changed the value");
  const TColor Want = E->Value() >= 0 ? E->PositiveColor() : E->NegativeColor();
  ZC_CHECK(E->Font().Color() == Want, "colour of " << Exact(E->Value()));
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
