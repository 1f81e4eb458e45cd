// The popup calculator form: two display labels over a grid of twenty key labels on a raised
// frame. Keys and typed characters feed the engine of calc/CalcEngine.h; the form ends its modal
// loop with mrOk (the result is Ldisp's caption) or mrCancel.
#pragma once

#include <optional>
#include <string>

#include "platform/forms/Forms.h"

namespace zc {

class TZelLabel;
class TZelBtnLabel;
class TBevel;

// The five key captions the calculator takes from the edit that opened it. The edit implements
// it, so that the calculator does not depend on the edit.
struct ICalcCaptionSource {
  virtual ~ICalcCaptionSource() = default;
  virtual std::string CaptionBtnOk() const = 0;
  virtual std::string CaptionBtnCancel() const = 0;
  virtual std::string CaptionBtnSqrt() const = 0;
  virtual std::string CaptionBtnC() const = 0;
  virtual std::string CaptionBtnCE() const = 0;
};

class TZelCalcFrm : public TForm {
 public:
  // Builds the form and its components from the stored layout, then runs FormCreate.
  explicit TZelCalcFrm(TComponent* AOwner);
  ~TZelCalcFrm() override;

  // Components, all owned by the form, in creation order of the layout's declaration.
  TZelLabel* Ldisp = nullptr;   // main display
  TZelLabel* LDisp2 = nullptr;  // history line
  TZelBtnLabel* L7 = nullptr;
  TZelBtnLabel* L8 = nullptr;
  TZelBtnLabel* L9 = nullptr;
  TZelBtnLabel* LDiv = nullptr;
  TZelBtnLabel* L4 = nullptr;
  TZelBtnLabel* L5 = nullptr;
  TZelBtnLabel* L6 = nullptr;
  TZelBtnLabel* LMul = nullptr;
  TZelBtnLabel* L1 = nullptr;
  TZelBtnLabel* L2 = nullptr;
  TZelBtnLabel* L3 = nullptr;
  TZelBtnLabel* LSqrt = nullptr;
  TZelBtnLabel* LInv = nullptr;
  TZelBtnLabel* LCE = nullptr;
  TZelBtnLabel* L0 = nullptr;
  TZelBtnLabel* Ldot = nullptr;
  TZelBtnLabel* LPlus = nullptr;
  TZelBtnLabel* LMinus = nullptr;
  TZelBtnLabel* LEqual = nullptr;
  TZelBtnLabel* BtnCancel = nullptr;
  TZelBtnLabel* BtnOk = nullptr;
  TBevel* Bevel1 = nullptr;
  TZelBtnLabel* LC = nullptr;

  // The edit that opened the calculator (not owned). FormShow copies its five captions; when it
  // is not set, the captions are left as they are.
  ICalcCaptionSource* OwnerEdit = nullptr;
  // Set before showing: every show starts from this value instead of 0 (main display, running
  // result), until clear all forgets it.
  std::optional<long double> StartValue;
  // Backspace takes back the last character of the entry being typed.
  bool BackspaceKey = false;
  // The main display's text changed.
  TNotifyEvent OnDisplayChange;

  // Handlers.
  void FormShow(TObject* Sender);
  void FormCreate(TObject* Sender);
  void FormKeyPress(TObject* Sender, char& Key);
  void FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void BtnOkClick(TObject* Sender);
  // Names and roles a screen reader reads: the form, the displays, the keys.
  void DescribeForScreenReader();
  void BtnCancelClick(TObject* Sender);
  void LCEClick(TObject* Sender);
  void LCClick(TObject* Sender);
  void LSqrtClick(TObject* Sender);
  void LInvClick(TObject* Sender);
  void LDivClick(TObject* Sender);
  void LMulClick(TObject* Sender);
  void LMinusClick(TObject* Sender);
  void LPlusClick(TObject* Sender);
  void LEqualClick(TObject* Sender);
  void LdotClick(TObject* Sender);
  void L0Click(TObject* Sender);
  void L1Click(TObject* Sender);
  void L2Click(TObject* Sender);
  void L3Click(TObject* Sender);
  void L4Click(TObject* Sender);
  void L5Click(TObject* Sender);
  void L6Click(TObject* Sender);
  void L7Click(TObject* Sender);
  void L8Click(TObject* Sender);
  void L9Click(TObject* Sender);

  // Hands one key code to the engine with the two display captions; they are written back
  // (and repainted) only when the engine succeeds.
  void CalcKey(char Key);

 private:
  // Writes the main display (also an unchanged text) and tells OnDisplayChange when it changed.
  void SetMainDisplay(const std::string& Text);
  // The main display's text while a key works on it: kept, so that a long entry is copied into
  // memory the form already holds instead of into a new block at every key, and not at all while
  // it is still the display's (by the label's text version).
  std::string FMainText;
  uint32_t FMainVersion = 0;
  void TakeMainText();
  // The key label for a digit 0..9.
  TZelBtnLabel* DigitKey(int Digit) const;
  // The keypad's decimal key went down (and was handled): its character is dropped.
  bool FKeypadDecimal = false;
};

}  // namespace zc
