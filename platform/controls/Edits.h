// The text editor controls: the one-line edit and the multi-line memo.
//
// The editor is an emulated native edit window: its text, caret and selection live here, keys
// reach it through WM_KEYDOWN (navigation, clipboard keys) and WM_CHAR (typed characters, after
// KeyPress), the mouse places the caret and drags selections, and Paint draws the border, the
// text inside the formatting rectangle, the selection and the blinking caret. Text is 8-bit
// (Windows-1252); any byte may appear. In a memo a line break is "\r\n", a lone '\n' or a lone '\r'.
//
// One class, four files: Edits.cpp (properties, text and selection, clipboard and undo, the
// memo), EditLayout.cpp (metrics, rows, caret and hit test, scrolling), EditPaint.cpp and
// EditInput.cpp (mouse, keys, messages, context menu). Caret positions and word movement are the
// text model in EditText.h; rows come from the line layout in graphics/TextLayout.h.
#pragma once

// Macros of Xlib named like names here, for a file that included Xlib first: saved, then
// restored at the end of this header.
#pragma push_macro("KeyPress")
#undef KeyPress

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/controls/EditText.h"

namespace zc {

class TCustomMemo;
struct TLayoutRules;

// The lines of a memo, a view of its text: reading splits the text at its line breaks, writing
// rewrites the text (and so fires the memo's Change).
class TMemoStrings {
 public:
  explicit TMemoStrings(TCustomMemo* AMemo) : FMemo(AMemo) {}
  TMemoStrings(const TMemoStrings&) = delete;
  TMemoStrings& operator=(const TMemoStrings&) = delete;

  // Lines of the text; a break at the very end opens no further line, an empty text has none.
  int32_t Count() const;
  // Line Index without its break; Index outside 0..Count-1 throws EStringListError.
  std::string operator[](int32_t Index) const { return Strings(Index); }
  std::string Strings(int32_t Index) const;
  // Appends S as a line of its own and returns its index.
  int32_t Add(const std::string& S);
  void Clear();
  // Every line followed by "\r\n".
  std::string Text() const;
  void SetText(const std::string& V);

 private:
  TCustomMemo* FMemo;
};

// Raised for a line index out of range.
class EStringListError : public Exception {
 public:
  using Exception::Exception;
};

// A one-line edit; TCustomMemo makes it multi-line.
class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* AOwner);
  ~TCustomEdit() override;

  // ---- Text and selection. Positions are byte offsets into Text.
  // Stores, puts the caret at the start, forgets the undo step and fires Change.
  void SetText(const std::string& V) override;
  int32_t SelStart() const { return std::min(FAnchor, FCaret); }
  // Collapses the selection to a caret at V (clamped to the text).
  void SetSelStart(int32_t V);
  int32_t SelLength() const { return std::max(FAnchor, FCaret) - SelStart(); }
  // Selects V characters from SelStart (a negative V selects backwards).
  void SetSelLength(int32_t V);
  std::string SelText() const;
  // Replaces the selection (also in a read-only edit) and leaves the caret after the new text.
  void SetSelText(const std::string& V);
  void SelectAll();
  void ClearSelection();
  // The position of the caret (the moving end of the selection).
  int32_t CaretPos() const { return FCaret; }

  // ---- Clipboard and undo, as the keys and the context menu use them.
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  // Pastes the primary selection at client point P (a middle click), by the rules of a paste.
  void PastePrimaryAt(TPoint P);
  // Takes back the last edit (typing in a row counts as one); a second Undo redoes it.
  void Undo();
  bool CanUndo() const { return FCanUndo; }
  void ClearUndo();
  // The undo step, to put back after the text was replaced for a while (SetText forgets it).
  struct TUndoStep {
    bool CanUndo = false;
    std::string Text;
    int32_t Anchor = 0, Caret = 0;
  };
  TUndoStep UndoStep() const;
  void SetUndoStep(const TUndoStep& S);
  bool Modified() const { return FModified; }
  void SetModified(bool V) { FModified = V; }

  // ---- Properties.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool V);
  // 0: no limit. Typing and pasting stop at the limit; SetText does not.
  int32_t MaxLength() const { return FMaxLength; }
  void SetMaxLength(int32_t V);
  // Select the whole text when a one-line edit gets the focus.
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool V) { FAutoSelect = V; }
  // Hide the selection while the edit has no focus.
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool V);
  // One-line edits fit their height to the font.
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool V);
  // Part of the window style (ES_LEFT, ES_CENTER, ES_RIGHT): a change rebuilds the window.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment V);

  // ---- Layout, for tests and subclasses.
  // The formatting rectangle in client coordinates: the whole client area until EM_SETRECT(NP)
  // sets one; a new window starts over with the client area.
  TRect FormatRect() const;
  // Height of one text line in the current font.
  int32_t LineHeight();
  // Where the caret is drawn, in client coordinates (1 pixel wide, one line high).
  TRect CaretRect();
  // The character position nearest to the client point P.
  int32_t PositionAt(TPoint P);
  // Horizontal scroll offset in pixels and the first row shown.
  int32_t ScrollX() const { return FScrollX; }
  int32_t TopRow() const { return FTopRow; }
  int32_t RowCount();
  bool CaretShown() const { return FCaretOn; }

  // The text changed; fires OnChange.
  virtual void Change();
  TNotifyEvent OnChange;

  void WndProc(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void CreateParams(TCreateParams& Params) override;
  void KeyPress(char& Key) override;
  void DoEnter() override;
  void Paint() override;

  bool DoAccessibleAction(int32_t Action, int32_t Item) override;

  static constexpr uint32_t kCaretTimerId = 0xCA7E;
  static constexpr uint32_t kCaretBlinkMs = 530;  // the blink time without desktop settings

 protected:
  void CreateWnd() override;
  void GetAccessibleInfo(TAccessibleInfo& Info) override;
  bool IsMultiLine() const { return FMultiLine; }
  bool WantReturns() const { return FWantReturns; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantReturns(bool V) { FWantReturns = V; }
  void SetWantTabs(bool V) { FWantTabs = V; }
  bool WordWrapOn() const { return FMultiLine && FWordWrap; }
  // Published by the memo. Part of the window style (ES_AUTOHSCROLL): a change rebuilds the window.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool V);
  // What a paste puts into the text, from the text a selection gave: up to a NUL (a C string's
  // end, which no text of a window system carries), and in a one-line edit its first line only.
  virtual std::string PastedText(const std::string& Clip) const;
  // Offers the selection the user just made as the primary selection.
  void OfferPrimary();

  bool FMultiLine = false;
  bool FWordWrap = false;

 private:
  // Puts the text a selection gave (nullopt: it could not be read, which beeps) in place of
  // the selection, as PastedText makes it.
  void PasteText(std::optional<std::string> Clip);

  struct TRow {
    int32_t Begin, End;  // characters shown on the row (no line break)
    int32_t Width;       // pixels
  };

  // Metrics and layout: built lazily, then kept up to date row by row as the text changes.
  void EnsureMetrics();
  void EnsureLayout();
  // The width rows wrap at (INT_MAX without wrapping), and the rules the rows are laid out by.
  int32_t LayoutWrapWidth() const;
  TLayoutRules LayoutRules(int32_t WrapWidth) const;
  void InvalidateLayout() {
    FLayoutValid = false;
    FMark.RowBegin = -1;
  }
  // [From, OldTo) of the text was replaced by NewLength characters (FText holds the new text):
  // lays out again only the rows the change can reach. RemovedWidth: the width of what went.
  void LayoutChanged(int32_t From, int32_t OldTo, int32_t NewLength, int32_t RemovedWidth, bool BreaksTouched);
  int32_t CharWidth(uint8_t C) const { return FWidths[C] >= 0 ? FWidths[C] : MeasureChar(C); }
  int32_t MeasureChar(uint8_t C) const;
  int32_t RunWidth(int32_t From, int32_t To) const;
  // Pixels from the start of Row to position Pos on it.
  int32_t OffsetInRow(const TRow& Row, int32_t Pos) const;
  // A position on Row whose offset (returned in X) is at most Target, or the row's start: the
  // place a walk to the pixel Target starts from. Both sum widths from the nearest known point
  // (the row's start, its end, the last position asked for), so a long row costs what lies
  // between that point and the one wanted.
  int32_t RowPointBefore(const TRow& Row, int32_t Target, int32_t& X) const;
  int32_t RowOf(int32_t Pos);
  int32_t RowX(const TRow& R) const;  // client x of the row's first character
  int32_t TextLeft() const;
  int32_t TextWidthArea() const;
  int32_t VisibleRows();

  // Editing.
  TEditText Positions() const { return {FText, FMultiLine}; }
  // FText[From, To) becomes S; the rows and the undo step follow. No Change.
  void ReplaceText(int32_t From, int32_t To, const std::string& S);
  void SelectWordAt(int32_t Pos);
  // Replaces [From, To) with S (cut to MaxLength when Limit), caret after it; fires Change.
  void ReplaceRange(int32_t From, int32_t To, const std::string& S, bool Limit, bool Typing);
  void MoveCaret(int32_t Pos, bool Extend);
  void CaretMoved();
  // (Re)starts the caret's blink timer with the desktop's blink time.
  void StartCaretBlink();
  void ScrollCaretIntoView();
  void ShowContextMenu(TPoint ClientPos);
  void HandleKeyDown(uint16_t Key, TShiftState Shift);
  void HandleChar(char Ch);
  void InvalidateCaret();
  TAlignment StyleAlignment() const;

  int32_t FAnchor = 0, FCaret = 0;
  bool FReadOnly = false;
  int32_t FMaxLength = 0;
  bool FAutoSelect = true;
  bool FHideSelection = true;
  bool FAutoSize = true;
  TAlignment FAlignment = taLeftJustify;
  bool FWantReturns = false;
  bool FWantTabs = false;
  bool FModified = false;

  bool FRectSet = false;
  TRect FRect;
  int32_t FScrollX = 0;
  int32_t FTopRow = 0;

  bool FMetricsValid = false;
  // Widths of the font's characters, each measured when first needed (-1: not yet): a text uses
  // few of the 255, and measuring one loads its glyph.
  mutable std::array<int32_t, 256> FWidths{};
  std::unique_ptr<TBitmap> FMeasure;  // a canvas holding the font, for MeasureChar
  int32_t FLineHeight = 13;
  bool FLayoutValid = false;
  std::vector<TRow> FRows;
  // The last position whose offset on its row was summed: walks start from it.
  struct TMark {
    int32_t RowBegin = -1;  // -1: none
    int32_t Pos = 0, X = 0;
  };
  mutable TMark FMark;
  int32_t FMaxRowWidth = 0;
  int32_t FLayoutWrapWidth = -1;  // the wrap width the rows were made for

  bool FCaretOn = false;
  bool FDragging = false;

  bool FCanUndo = false;
  bool FTypingRun = false;  // the last edit was typing: the next typed character joins its undo step
  // The undo step as the change that takes it back: FText[FUndoFrom, FUndoFrom + FUndoLength)
  // becomes FUndoRemoved. A long text costs an edit only what the edit touched.
  int32_t FUndoFrom = 0, FUndoLength = 0;
  std::string FUndoRemoved;
  int32_t FUndoAnchor = 0, FUndoCaret = 0;
};

class TEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
};

// A multi-line edit: Enter makes a line break, long lines wrap when WordWrap is on.
class TCustomMemo : public TCustomEdit {
 public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;

  TMemoStrings& Lines() { return *FLines; }
  using TCustomEdit::WordWrap;
  using TCustomEdit::SetWordWrap;
  using TCustomEdit::WantReturns;
  using TCustomEdit::SetWantReturns;
  using TCustomEdit::WantTabs;
  using TCustomEdit::SetWantTabs;

 private:
  std::unique_ptr<TMemoStrings> FLines;
};

class TMemo : public TCustomMemo {
 public:
  using TCustomMemo::TCustomMemo;
};

}  // namespace zc
#pragma pop_macro("KeyPress")
