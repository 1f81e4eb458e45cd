// The numeric edit: its read-back of any text, its display after value writes under any mask
// (also against the mask model), and its keystroke filter under any typed keys at any caret and
// selection, each key's outcome predicted by the filter's acceptance rule. One headless screen,
// form and edit serve every input; each input sets the state it needs first. Keys go through the
// form's key dispatch straight away, without the event queue and the painting that a return to
// the message loop brings.
#include <cmath>
#include <cstring>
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

using namespace zc;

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

// A plain value, or any bit pattern: most of those scaled to within 2^70 either way, where the
// display shows every digit the edit holds; the full range (values of thousands of digits, whose
// every text costs a thousand times more) only for the top eighth of the selector byte.
long double ValueOf(TFuzzInput& In) {
  static const long double Plain[] = {0, 9, -1.5L, 1.234L, 12345.678L, -0.0L, 1e20L, -7};
  const uint8_t B = In.Byte();
  if (B < 0xC0) return Plain[B % 8];
  long double V = In.Extended();
  if (B < 0xF8 && std::isfinite(V) && V != 0) {
    int E = 0;
    const long double F = std::frexp(V, &E);
    V = std::ldexp(F, E % 70);
  }
  return V;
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

// Whether the mask groups digits, remembered for the last mask asked about (the edit keeps its
// mask for many keys).
bool GroupsDigits(const std::string& Mask) {
  static std::string Last;
  static bool Groups = false, Known = false;
  if (!Known || Mask != Last) {
    Last = Mask;
    Groups = FormatGroupsDigits(Mask);
    Known = true;
  }
  return Groups;
}

// The typed rule's reading of a text by the models.
TReadBack ModelTyped(TZelCalcEdit* E, const std::string& T, char Sep) {
  const bool Grouping = GroupsDigits(E->DisplayFormat());
  return ModelReadBack(Grouping ? ModelUngrouped(T, Sep, ThousandSeparator) : T, Sep,
                       E->DecimalPlaces());
}

// The number the edit's own display of Value under Mask shows, and that display by the mask
// model: remembered for the last value and mask asked about, as keys that leave the value alone
// ask again for the same.
struct TOwnDisplay {
  long double Own = 0;
  std::string Text;
};
const TOwnDisplay& OwnDisplay(const std::string& Mask, long double Value) {
  static TOwnDisplay D;
  static std::string LastMask;
  static unsigned char LastValue[10];
  static char LastSeps[2];
  static bool Known = false;
  const char Seps[2] = {DecimalSeparator, ThousandSeparator};
  if (!Known || std::memcmp(LastValue, &Value, 10) != 0 || std::memcmp(LastSeps, Seps, 2) != 0 ||
      Mask != LastMask) {
    D.Own = RoundToFormat(Mask, Value);
    D.Text = ModelFormatFloat(Mask, D.Own, DecimalSeparator, ThousandSeparator);
    LastMask = Mask;
    std::memcpy(LastValue, &Value, 10);
    std::memcpy(LastSeps, Seps, 2);
    Known = true;
  }
  return D;
}

// Value and read-back agree: the edit's own display of Before reads as the number it shows;
// other text gives the model's value when it reads, else Before. True when the text reads.
bool CheckReadBack(TZelCalcEdit* E, char Sep, long double Before, const char* When) {
  const std::string T = E->Text();
  const TOwnDisplay& Shown = OwnDisplay(E->DisplayFormat(), Before);
  const long double Own = Shown.Own;
  const bool Display = T == Shown.Text;
  const TReadBack R = ModelTyped(E, T, Sep);
  const long double Want = Display ? Own : R.Ok ? R.Value : Before;
  ZC_CHECK(SameExtended(E->Value(), Want), When << ": text " << Quoted(T) << " places "
                                                << E->DecimalPlaces() << " gives "
                                                << Exact(E->Value()) << ", expected "
                                                << Exact(Want) << (R.Ok ? "" : " (unreadable)"));
  return Display || R.Ok;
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
  // The same text by the mask model, which works from the exact decimal digits of the value.
  const std::string Model = ModelFormatFloat(Mask, V, DecimalSeparator, ThousandSeparator);
  ZC_CHECK(T == Model, When << ": mask " << Quoted(Mask) << " shows " << Quoted(T) << " for "
                            << Exact(V) << ", the model " << Quoted(Model));
  ZC_CHECK(SameExtended(V, Written) ||
               (!std::isnan(Written) && std::signbit(V) == std::signbit(Written) &&
                (V == 0 || FormatFloat(Mask, Written) == T)),
           When << ": mask " << Quoted(Mask) << " turned " << Exact(Written) << " into "
                << Exact(V) << " shown as " << Quoted(T));
  ZC_CHECK(E->Font().Color() == (V >= 0 ? E->PositiveColor() : E->NegativeColor()),
           When << ": colour of " << Exact(V));
  // Leaving the edit reads the text and writes the value: both halves checked.
  const int32_t Beeps = B.H->BeepCount();
  E->TextToValue();
  ZC_CHECK(E->Text() == T && SameExtended(E->Value(), V),
           When << ": reading " << Quoted(T) << " again gave " << Exact(E->Value()));
  E->ValueToText();
  ZC_CHECK(E->Text() == T && SameExtended(E->Value(), V),
           When << ": leaving " << Quoted(T) << " gave " << Quoted(E->Text()) << " and "
                << Exact(E->Value()));
  ZC_CHECK(B.H->BeepCount() == Beeps, When << ": reading " << Quoted(T) << " beeped");
}

// Writes Written and one of its relatives (Pick: -Written, Written / 1000, Written * 1000) under
// Mask (any text) and checks the display after each. Two writes an input, not all four, keep an
// input cheap; the fuzzer picks the others in other inputs.
void CheckValueWrite(TEditBench& B, const std::string& Mask, long double Written, uint8_t Pick) {
  TZelCalcEdit* E = B.Edit;
  const long double Was = E->Value();
  // A new mask writes the value; the same mask leaves the display that is already there.
  if (Mask == E->DisplayFormat()) E->ValueToText();
  else E->SetDisplayFormat(Mask);
  CheckOwnDisplay(B, Was, "mask written");
  const long double Relative[] = {-Written, Written / 1000, Written * 1000};
  for (long double V : {Written, Relative[Pick % 3]}) {
    const long double Before = E->Value();
    const std::string Shown = E->Text();
    E->SetValue(V);
    if (V == Before)  // an equal value changes nothing
      ZC_CHECK(E->Text() == Shown && SameExtended(E->Value(), Before), "equal value moved");
    else
      CheckOwnDisplay(B, V, "value written");
  }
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
  // The same start for every input, whatever the previous one left (its text as the mask, for
  // one): one of the usual masks, then the empty text, which reads as zero under each of them.
  E->SetDisplayFormat(Masks[In.Byte() % 5]);
  E->SetText(std::string());
  E->SetDecimalPlaces(PlacesOf(In));
  const long double Written = ValueOf(In);
  E->SetValue(Written);
  const uint8_t Pick = First >> 2;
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
  CheckValueWrite(B, Text, Written, Pick);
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
  // The edit's own mask, whatever another target left in it.
  E->SetDisplayFormat(Masks[0]);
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
