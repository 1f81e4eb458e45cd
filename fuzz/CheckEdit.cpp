// The numeric edit: its read-back of any text and its display through the mask model, and its
// keystroke filter under any typed keys at any caret and selection, each key's outcome predicted
// by the filter's acceptance rule. One headless screen, form and edit serve every input; each
// input sets the state it needs first. Keys go through the form's key dispatch straight away,
// without the event queue and the painting that a return to the message loop brings.
#include <cmath>
#include <memory>

#include "calcedit/ZelCalcEdit.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/NumberModel.h"
#include "fuzz/Targets.h"
#include "platform/backend/Headless.h"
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

// Value and read-back agree: the model's value when the text reads, else Before. True when the
// text reads.
bool CheckReadBack(TZelCalcEdit* E, char Sep, long double Before, const char* When) {
  const std::string& T = E->Text();
  const TReadBack R = ModelReadBack(T, Sep, E->DecimalPlaces());
  const long double Want = R.Ok ? R.Value : Before;
  ZC_CHECK(SameExtended(E->Value(), Want), When << ": text " << Quoted(T) << " places "
                                                << E->DecimalPlaces() << " gives "
                                                << Exact(E->Value()) << ", expected "
                                                << Exact(Want) << (R.Ok ? "" : " (unreadable)"));
  return R.Ok;
}

}  // namespace

void FuzzEditRead(const uint8_t* Data, size_t Size) {
  TEditBench& B = Bench();
  TZelCalcEdit* E = B.Edit;
  TFuzzInput In(Data, Size);
  const char Sep = (In.Byte() & 1) ? ',' : '.';
  const char Thou = Sep == ',' ? '.' : ',';
  TSeparatorGuard Separators(Sep, Thou);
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

  // Leaving the edit shows the value through the mask model, and colours it by the sign of the
  // value it then holds.
  const std::string Shown = ModelFormatFloat(E->DisplayFormat(), Read, Sep, Thou);
  E->ValueToText();
  ZC_CHECK(E->Text() == Shown, Exact(Read) << " through " << Quoted(E->DisplayFormat())
                                           << " shown as " << Quoted(E->Text()) << ", expected "
                                           << Quoted(Shown));
  // The default mask's text reads back by the typed-text rule; what other masks' texts give is
  // the display round trip's own invariant.
  if (Shown == Text)
    ZC_CHECK(SameExtended(E->Value(), Read), "unchanged text changed the value");
  else if (E->DisplayFormat() == Masks[0] && E->DecimalPlaces() >= 2)
    CheckReadBack(E, Sep, Read, "formatted text");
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

// One key as the application delivers it: key-down to the form, then the character the key
// makes (control characters for Backspace, Enter and Ctrl+letters), then key-up.
void Press(TForm* F, uint16_t Key, TShiftState Shift, char Ch) {
  if (!F->DispatchKeyDown(Key, Shift) && Ch != 0) F->DispatchChar(Ch);
  F->DispatchKeyUp(Key, Shift);
}

// The virtual key of a printable character on a US keyboard.
uint16_t KeyOf(char C) {
  if (C >= '0' && C <= '9') return uint16_t(C);
  if (C >= 'a' && C <= 'z') return uint16_t(C - 'a' + 'A');
  if (C >= 'A' && C <= 'Z') return uint16_t(C);
  switch (C) {
    case '-': return 0xBD;
    case '.': return 0xBE;
    case ',': return 0xBC;
    case ' ': return VK_SPACE;
    case '+': return VK_ADD;
    case '*': return VK_MULTIPLY;
    case '/': return VK_DIVIDE;
    default: return 0xDE;  // some key of the layout's own
  }
}

// Texts a paste puts in unfiltered: a minus in the wrong place among them.
constexpr const char* Pastes[] = {"-", "1-2", "7", ".5,", "(3)"};

}  // namespace

void FuzzEditKeys(const uint8_t* Data, size_t Size) {
  TEditBench& B = Bench();
  TZelCalcEdit* E = B.Edit;
  TForm* F = B.Form.get();
  TFuzzInput In(Data, Size);
  const char Sep = (In.Byte() & 1) ? ',' : '.';
  TSeparatorGuard Separators(Sep);
  E->SetDecimalPlaces(PlacesOf(In));
  // Emptied first, so that the start text is read even when the last input left the same text.
  E->SetText(std::string());
  E->SetText(StartText(In));
  E->ClearUndo();
  CheckReadBack(E, Sep, E->Value(), "start");
  int KeyPresses = 0;
  E->OnKeyPress = [&KeyPresses](TObject*, char&) { ++KeyPresses; };
  struct TUnhook {
    TZelCalcEdit* E;
    ~TUnhook() { E->OnKeyPress = nullptr; }
  } Unhook{E};

  // Typed characters: admitted ones, refused printable ones, and control characters.
  static constexpr char Printable[] = "0123456789-.,-.,a +(e)E/*";
  constexpr uint8_t NPrintable = sizeof Printable - 1;
  while (!In.Empty()) {
    const uint8_t Op = In.Byte();
    const int32_t Len = int32_t(E->Text().size());
    if (Op >= 0xE0) {
      // Caret or selection anywhere, also backwards and past the end.
      E->SetSelStart(In.Byte() % (Len + 2));
      E->SetSelLength(Op & 1 ? int32_t(In.Byte() % (Len + 2)) - Len / 2 : 0);
      continue;
    }
    const std::string Was = E->Text();
    const int32_t Start = E->SelStart(), Length = E->SelLength();
    ZC_CHECK(Start >= 0 && Length >= 0 && Start + Length <= Len,
             "selection " << Start << "+" << Length << " in " << Quoted(Was));
    const long double Before = E->Value();
    const int32_t Beeps = B.H->BeepCount();
    const int Presses = KeyPresses;

    // What the key should do: the character that reaches the edit's key-press (0 for none) and
    // the text it leaves.
    const uint8_t K = Op % 32;
    char Ch = 0;
    std::string Want = Was;
    bool Enter = false;
    bool Edited = false;  // the edit replaced a range, so it read its text again
    int32_t Caret = -1;   // where the caret must stand afterwards, when the key decides it
    const auto Replaced = [&](const std::string& With) {
      return Was.substr(0, size_t(Start)) + With + Was.substr(size_t(Start + Length));
    };
    if (K < NPrintable || K == NPrintable || K == NPrintable + 1) {
      Ch = K < NPrintable ? Printable[K] : K == NPrintable ? char(8) : char(13);
      const uint16_t Vk = K < NPrintable ? KeyOf(Ch) : K == NPrintable ? VK_BACK : VK_RETURN;
      Enter = Ch == 13;
      const bool Admitted = FilterAdmits(Was, Start, Length, Ch);
      Press(F, Vk, {}, Ch);
      ZC_CHECK(KeyPresses - Presses == (Admitted ? 1 : 0),
               "key " << int(uint8_t(Ch)) << " at " << Start << "+" << Length << " of "
                      << Quoted(Was) << (Admitted ? " was refused" : " got through"));
      if (Admitted && Ch == 8) {
        Edited = Length > 0 || Start > 0;
        if (Length > 0) Want = Replaced("");
        else if (Start > 0) Want = Was.substr(0, size_t(Start - 1)) + Was.substr(size_t(Start));
        if (Edited) Caret = Length > 0 ? Start : Start - 1;
      } else if (Admitted) {
        Want = Replaced(std::string(1, Ch));
        Edited = true;
        Caret = Start + 1;
      }
    } else {
      switch (K - NPrintable - 2) {
        case 0:  // Delete: not a character, so not filtered
          Press(F, VK_DELETE, {}, 0);
          Edited = Length > 0 || Start < Len;
          if (Length > 0) Want = Replaced("");
          else if (Start < Len) Want = Was.substr(0, size_t(Start)) + Was.substr(size_t(Start + 1));
          break;
        case 1:  // a paste, which is not filtered either
          B.H->SetClipboardText(Pastes[(Op >> 5) % 5]);
          Press(F, VK_INSERT, TShiftState{ssShift}, 0);
          Want = Replaced(Pastes[(Op >> 5) % 5]);
          Edited = true;
          break;
        case 2:
          Press(F, Op & 32 ? VK_HOME : VK_END, Op & 64 ? TShiftState{ssShift} : TShiftState{}, 0);
          break;
        case 3:
          Press(F, Op & 32 ? VK_LEFT : VK_RIGHT, Op & 64 ? TShiftState{ssShift} : TShiftState{}, 0);
          break;
        default:  // Ctrl+V, Ctrl+Z, Ctrl+C: control characters the filter refuses
          Ch = "\x16\x1a\x03"[(Op >> 5) % 3];
          Press(F, uint16_t('A' + Ch - 1), TShiftState{ssCtrl}, Ch);
          ZC_CHECK(KeyPresses == Presses, "Ctrl+" << char('A' + Ch - 1) << " got through");
          break;
      }
    }
    const std::string T = E->Text();
    ZC_CHECK(T == Want, "key byte " << int(Op) << " at " << Start << "+" << Length << " of "
                                    << Quoted(Was) << " gave " << Quoted(T) << ", expected "
                                    << Quoted(Want));
    if (Caret >= 0)
      ZC_CHECK(E->SelStart() == Caret && E->SelLength() == 0,
               "caret at " << E->SelStart() << "+" << E->SelLength() << " in " << Quoted(T)
                           << ", expected " << Caret);
    if (Edited || Enter) {
      // The edit read its text again (Enter also puts the caret at the end).
      const bool Ok = CheckReadBack(E, Sep, Before, Enter ? "enter" : "typed");
      ZC_CHECK(B.H->BeepCount() - Beeps == (Ok ? 0 : 1), Quoted(T) << ": beeps");
      if (Enter) ZC_CHECK(E->SelStart() == Len && E->SelLength() == 0, "caret after Enter");
    } else {
      ZC_CHECK(SameExtended(E->Value(), Before) && B.H->BeepCount() == Beeps,
               "a key that changed nothing changed the value or beeped");
    }
  }
}
