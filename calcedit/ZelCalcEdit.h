// The numeric edit box with its embedded calculator button.
//
// TZelCalcEdit holds a number (Value), shows it through a display mask in a positive or negative
// font colour, admits only keystrokes that can build a number, and reads whatever text it holds
// back into Value on every change. Its TDateBtn sits inside the left or right end of the edit;
// clicking it, or pressing the hot key (ButtonKey), opens the popup calculator under the edit.
#pragma once

// Macros of Xlib named like names here, for a file that included Xlib first: saved, then
// restored at the end of this header.
#pragma push_macro("KeyPress")
#undef KeyPress

#include <cstdint>
#include <memory>
#include <string>

#include "calc/ZelCalc.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/Edits.h"

namespace zc {

// Hot-key settings: three groups of twelve function keys (plain, Ctrl, Alt), then two arrows.
enum class TButtonKey : uint8_t {
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Ctrl_F1, Ctrl_F2, Ctrl_F3, Ctrl_F4, Ctrl_F5, Ctrl_F6, Ctrl_F7, Ctrl_F8, Ctrl_F9, Ctrl_F10,
  Ctrl_F11, Ctrl_F12,
  Alt_F1, Alt_F2, Alt_F3, Alt_F4, Alt_F5, Alt_F6, Alt_F7, Alt_F8, Alt_F9, Alt_F10, Alt_F11,
  Alt_F12,
  Up_Arrow, Down_Arrow
};

// Small: a square of the edit's height - 10 at (3, 3); Normal: height - 3 at (0, 0).
enum class TButtonSize : uint8_t { Small, Normal };
enum TBtnPosition : uint8_t { bpLeft, bpRight };

// The virtual-key code and the exact modifier set a ButtonKey setting stands for.
struct THotKey {
  uint16_t Code;
  TShiftState Shift;
};
THotKey HotKeyOf(TButtonKey Key);

// Where the calculator goes, given the edit's outer rectangle on the screen. The form's right
// edge lands 3 pixels right of the edit's, its top 1 pixel below the edit; then it is kept on the
// screen, its bottom at least 20 pixels above the screen's bottom (covering the edit when there
// is no room below). With Flip, a form that has no room below opens above the edit instead, its
// bottom 1 pixel above the edit's top, where it fits there whole. Everything is in device pixels,
// Scale of them to a logical pixel, and the offsets (3, 1, 20) are scaled with it.
TPoint CalcPopupPosition(const TRect& Edit, int32_t FormWidth, int32_t FormHeight, int32_t ScreenWidth,
                         int32_t ScreenHeight, bool Flip = false, int32_t Scale = 1);
// The same on a monitor whose rectangle is Monitor (one of several side by side): the form is
// kept on that monitor, so that it never spans two; on a screen of one monitor at the origin
// the two are the same.
TPoint CalcPopupPosition(const TRect& Edit, int32_t FormWidth, int32_t FormHeight, const TRect& Monitor,
                         bool Flip = false, int32_t Scale = 1);

class TZelCalcEdit;

// The button inside the edit. A mouse click reaches Click twice (the framework's control-level
// click, then the speed button's own); ClickToggle folds those calls into one opening.
class TDateBtn : public TSpeedButton {
 public:
  explicit TDateBtn(TComponent* AOwner) : TSpeedButton(AOwner) {}

  // The glyph has been taken again from the edit's GlyphBitmap since the flag was last cleared.
  bool GlyphSet = false;
  // Flips on every Click; only a call that sets it opens the calculator.
  bool ClickToggle = false;

  void Paint() override;
  void Click() override;
  // Paints now, taking the glyph again from the edit.
  void RefreshGlyph();
  // Opens the calculator once, as the hot key does.
  bool DoAccessibleAction(int32_t Action, int32_t Item) override;

 protected:
  void GetAccessibleInfo(TAccessibleInfo& Info) override;

 private:
  TZelCalcEdit* Edit() const;
};

class TZelCalcEdit : public TCustomMemo, public ICalcCaptionSource {
 public:
  explicit TZelCalcEdit(TComponent* AOwner);
  ~TZelCalcEdit() override;

  // ---- Value and display.
  long double Value() const { return FValue; }
  // Stores and re-formats when the value compares unequal (+0 and -0 are equal).
  void SetValue(long double V);
  const std::string& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const std::string& V);
  uint16_t DecimalPlaces() const { return FDecimalPlaces; }
  void SetDecimalPlaces(uint16_t V);
  TColor PositiveColor() const { return FPositiveColor; }
  void SetPositiveColor(TColor V);
  TColor NegativeColor() const { return FNegativeColor; }
  void SetNegativeColor(TColor V);

  // Reads the text into Value: the edit's own display as the number it shows, any other text by
  // the typed rule; on a text that does not read, beeps and keeps Value.
  void TextToValue();
  // Writes the formatted Value into the text, leaves Value as the number shown and picks the font
  // colour.
  void ValueToText();
  // After Enter or an accepted calculation: all the text selected with AutoSelect, otherwise
  // the caret after the last character.
  void SelectAfterEntry();

  // ---- Calculator captions.
  std::string CaptionBtnOk() const override { return FCaptionBtnOk; }
  std::string CaptionBtnCancel() const override { return FCaptionBtnCancel; }
  std::string CaptionBtnSqrt() const override { return FCaptionBtnSqrt; }
  std::string CaptionBtnC() const override { return FCaptionBtnC; }
  std::string CaptionBtnCE() const override { return FCaptionBtnCE; }
  void SetCaptionBtnOk(const std::string& V) { FCaptionBtnOk = V; }
  void SetCaptionBtnCancel(const std::string& V) { FCaptionBtnCancel = V; }
  void SetCaptionBtnSqrt(const std::string& V) { FCaptionBtnSqrt = V; }
  void SetCaptionBtnC(const std::string& V) { FCaptionBtnC = V; }
  void SetCaptionBtnCE(const std::string& V) { FCaptionBtnCE = V; }

  // ---- Hot key.
  TButtonKey ButtonKey() const { return FButtonKey; }
  void SetButtonKey(TButtonKey V);
  uint16_t HotKeyCode() const { return FHotKeyCode; }
  TShiftState HotKeyShift() const { return FHotKeyShift; }

  // ---- Button and layout.
  TButtonSize ButtonSize() const { return FButtonSize; }
  // Always re-applies the button geometry, also for an unchanged value.
  void SetButtonSize(TButtonSize V);
  TBtnPosition BtnPosition() const { return FBtnPosition; }
  void SetBtnPosition(TBtnPosition V);
  // Sets the text rectangle clear of the button (creates the window if there is none).
  void UpdateEditRect();

  TDateBtn* CalcButton() const { return FCalcButton; }
  TBitmap* GlyphBitmap() const { return FGlyphBitmap.get(); }

  // ---- Opt-in behaviours, all off by default (plain settings, read when they apply).
  // The calculator starts from Value (as a result it holds) instead of 0.
  bool CalcWithValue() const { return FCalcWithValue; }
  void SetCalcWithValue(bool V) { FCalcWithValue = V; }
  // Backspace in the calculator takes back the last character of the entry being typed.
  bool CalcBackspace() const { return FCalcBackspace; }
  void SetCalcBackspace(bool V) { FCalcBackspace = V; }
  // Ctrl+A selects all; Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z do what the context menu's items do.
  bool ClipboardKeys() const { return FClipboardKeys; }
  void SetClipboardKeys(bool V) { FClipboardKeys = V; }
  // A press on another form of the program while the calculator is open cancels it.
  bool CloseOnClickOutside() const { return FCloseOnClickOutside; }
  void SetCloseOnClickOutside(bool V) { FCloseOnClickOutside = V; }
  // With no room below the edit the calculator opens above it.
  bool PopupFlip() const { return FPopupFlip; }
  void SetPopupFlip(bool V) { FPopupFlip = V; }
  // While the calculator is open the edit shows its main display's number through the mask in
  // clGrayText; a close but Ok puts text and colour back as they were.
  bool LivePreview() const { return FLivePreview; }
  void SetLivePreview(bool V) { FLivePreview = V; }
  // With ClipboardKeys: Ctrl+Z right after an accepted result brings back the value and text of
  // before the opening; a second Ctrl+Z the result again.
  bool UndoAccept() const { return FUndoAccept; }
  void SetUndoAccept(bool V) { FUndoAccept = V; }

  // ---- Framework overrides.
  void WndProc(TMessage& Message) override;
  void CreateParams(TCreateParams& Params) override;
  void Change() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  // The Value writer, unless the edit is read-only.
  bool SetAccessibleValue(double V) override;

 protected:
  // An entry with the number behind its text.
  void GetAccessibleInfo(TAccessibleInfo& Info) override;

 protected:
  // A paste holds one number: the text up to the first line break, so that the lines of a
  // multi-line text never run together into one number.
  std::string PastedText(const std::string& Clip) const override;

 private:
  friend class TDateBtn;
  // The edit as the user left it: text, selection, undo step, value and colour.
  struct TEditState {
    std::string Text;
    int32_t Anchor = 0, Caret = 0;
    TUndoStep Undo;
    bool Modified = false;
    long double Value = 0;
    TColor Color = clBlack;
  };
  TEditState SaveState() const;
  // Puts S back; Change runs (as for any new text) unless a preview is on.
  void RestoreState(const TEditState& S);

  void CMEnter(TMessage& Message);
  void CMExit(TMessage& Message);
  // Ctrl+letter with ClipboardKeys; false for other letters.
  bool ClipboardKey(uint16_t Key);

  // The live preview: begun at the opening, fed with every new main display, ended by the close.
  void BeginPreview();
  void ShowPreview(const std::string& MainDisplay);
  void EndPreview();
  // After an accepted result: what Ctrl+Z brings back (the state before the opening).
  void SetAcceptUndo(const TEditState& Before);
  // FormatFloat of Value rounded to the mask, and (in Shown) that rounded value.
  const std::string& ShownText(long double& Shown) const;

  std::string FDisplayFormat;
  long double FValue = 0;
  uint16_t FDecimalPlaces = 0;
  TColor FPositiveColor = clBlack;
  TColor FNegativeColor = clRed;
  std::unique_ptr<TBitmap> FGlyphBitmap;
  TButtonKey FButtonKey = TButtonKey::F4;
  uint16_t FHotKeyCode = 0;
  TShiftState FHotKeyShift;
  TButtonSize FButtonSize = TButtonSize::Small;
  TBtnPosition FBtnPosition = bpLeft;
  std::string FCaptionBtnOk, FCaptionBtnCancel, FCaptionBtnSqrt, FCaptionBtnC, FCaptionBtnCE;
  TDateBtn* FCalcButton = nullptr;  // owned as a component of the edit
  bool FCalcWithValue = false, FCalcBackspace = false, FClipboardKeys = false, FCloseOnClickOutside = false,
       FPopupFlip = false, FLivePreview = false, FUndoAccept = false;
  bool FPreviewing = false;
  TEditState FBeforePreview;
  // Valid from an accepted result until the text or the value changes otherwise.
  bool FAcceptUndoValid = false;
  TEditState FAcceptUndo;
  // The last text the display rule made, with what it was made from.
  struct TShownCache {
    bool Valid = false;
    std::string Format;
    long double Value = 0;
    char Decimal = 0, Thousand = 0;
    long double Shown = 0;
    std::string Text;
  };
  mutable TShownCache FShownCache;
};

}  // namespace zc
#pragma pop_macro("KeyPress")
