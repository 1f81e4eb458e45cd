/*
 * Turns messages into caret moves, selections and edits. WndProc acts on the mouse first and then
 * hands the message to TWinControl, while DefaultHandler serves keys, focus, the caret timer and
 * the EM_ messages. Keys go on to HandleKeyDown and characters to HandleChar, which change the
 * text through ReplaceRange, ClearSelection and the clipboard methods. The selection lies between
 * FAnchor and FCaret, and FDragging links a button press to the moves and the release after it.
 * Focus changes and the popup menu can run other code that destroys the edit, so a TObjectGuard is
 * asked before members are used again.
 */
#include "platform/controls/Edits.h"

namespace zc {

// The editor's input: mouse, keys, the messages of a native edit, the context menu.

void TCustomEdit::WndProc(TMessage& M) {
  // The coordinates are read as signed words because a captured mouse can be left of or above the
  // edit: a low word of 0xFFFB is -5, not 65531.
  const TPoint P{LoWordSigned(M.LParam), HiWordSigned(M.LParam)};
  const TShiftState Shift = TShiftState::FromBits(uint32_t(M.WParam) & 0xFF);
  switch (M.Msg) {
    case WM_LBUTTONDOWN:
      MoveCaret(PositionAt(P), Shift.Contains(ssShift));
      FDragging = true;
      // With the mouse captured, the moves and the release still arrive when the pointer leaves
      // the edit during a drag.
      SetMouseCapture(true);
      break;
    case WM_LBUTTONDBLCLK:
      SelectWordAt(PositionAt(P));
      // With FDragging off, moving before the release does not extend the selected word. The
      // release then offers nothing, so the word is offered here.
      FDragging = false;
      OfferPrimary();
      break;
    case WM_MOUSEMOVE:
      // The button state is tested as well as FDragging, so a move without the button held does
      // not extend the selection.
      if (FDragging && Shift.Contains(ssLeft)) MoveCaret(PositionAt(P), true);
      break;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
      // A release and a cancelled mode both end the drag, but only a release offers the selection.
      // A release without a drag, as after a double click, does nothing here.
      if (FDragging) {
        FDragging = false;
        SetMouseCapture(false);
        if (M.Msg == WM_LBUTTONUP) OfferPrimary();
      }
      break;
    case WM_MBUTTONDOWN: {
      // The primary selection goes in at the pointer, into the focused edit.
      TObjectGuard G(this);
      // SetFocus may destroy the edit or leave the focus elsewhere, so both are tested before the
      // paste. The paste can have the same effect, hence the second test of the guard before the
      // message is passed on.
      if (!Focused() && CanFocus()) SetFocus();
      if (G.Alive() && Focused()) PastePrimaryAt(P);
      if (!G.Alive()) return;
      break;
    }
    case WM_RBUTTONDOWN:
      if (!Focused() && CanFocus()) {
        TObjectGuard G(this);
        SetFocus();
        if (!G.Alive()) return;
      }
      break;
    case WM_RBUTTONUP: {
      // The inherited handling comes before the menu and may free the edit. The case returns
      // instead of breaking, or the message would be handled by TWinControl twice.
      TObjectGuard G(this);
      TWinControl::WndProc(M);
      if (G.Alive()) ShowContextMenu(P);
      return;
    }
    case CM_FONTCHANGED:
      // This only marks the metrics as stale. EnsureMetrics compares name, height and style later
      // and keeps the measured widths if just the colour changed.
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
      // For a key the shift state travels in LParam, whereas the mouse messages carry it in
      // WParam.
      const TShiftState Shift = TShiftState::FromBits(uint32_t(M.LParam));
      const uint16_t Key = uint16_t(M.WParam);
      HandleKeyDown(Key, Shift);
      // A selection made with Shift and a movement key is offered as the primary selection.
      if (Shift.Contains(ssShift) && Key >= VK_PRIOR && Key <= VK_DOWN) OfferPrimary();
      return;
    }
    case WM_CHAR:
      HandleChar(char(uint8_t(M.WParam)));
      return;
    case WM_GETDLGCODE:
      M.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      // Enter and Tab are asked for only by a multi-line edit; in a one-line edit FWantReturns and
      // FWantTabs have no effect.
      if (FMultiLine && FWantReturns) M.Result |= DLGC_WANTALLKEYS;
      if (FMultiLine && FWantTabs) M.Result |= DLGC_WANTTAB;
      return;
    case WM_SETFOCUS:
      // The caret starts in its visible phase, so it shows at once and not after the first timer
      // tick.
      FCaretOn = true;
      StartCaretBlink();
      Invalidate();
      return;
    case WM_KILLFOCUS:
      KillTimer(this, kCaretTimerId);
      FCaretOn = false;
      // Losing the focus in the middle of a drag ends it, so that the capture is not kept by an
      // edit without focus.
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
      // Both pointers are optional. The packed result has 16 bits for each end, so positions above
      // 65535 come back whole only through the pointers.
      const uint32_t S = uint32_t(SelStart()), E = uint32_t(SelStart() + SelLength());
      if (M.WParam) *reinterpret_cast<uint32_t*>(M.WParam) = S;
      if (M.LParam) *reinterpret_cast<uint32_t*>(M.LParam) = E;
      M.Result = MakeLong(int32_t(S), int32_t(E));
      return;
    }
    case EM_SETSEL: {
      const int32_t Len = int32_t(FText.size());
      // A negative start deselects and a negative end means the end of the text, so 0 and -1
      // select everything. Other values are cut to the length and moved out of a "\r\n": in a memo
      // holding "a\r\nb" an end of 2 becomes 1. A start above the end is kept, which puts the
      // caret before the anchor.
      const int32_t S = int32_t(intptr_t(M.WParam)), E = int32_t(M.LParam);
      if (S < 0) {
        FAnchor = FCaret;  // deselect, the caret stays
      } else {
        FAnchor = Positions().Normalise(std::min(S, Len));
        FCaret = Positions().Normalise(E < 0 ? Len : std::min(E, Len));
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
        // The old rectangle must be read before FRect and FRectSet change, because FormatRect
        // answers from them. Once FRectSet is true, the rectangle no longer follows the client
        // size.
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
  // The inherited call comes first and still gets the Enter key; only then is a return that this
  // edit would not insert set to 0.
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
    // The target is found by pixel: the caret's present X and the top of the wanted row go through
    // PositionAt. Rows above the view work too: with a line height of 16, one row above FTopRow
    // gives an offset of -16, which PositionAt rounds to -1 row. No column is remembered, so
    // passing a short row can shift the caret left for good.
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
      // A plain arrow collapses a selection to its edge without a further step: with 3 to 7
      // selected, Left goes to 3 and Right to 7.
      if (SelLength() > 0 && !Sh && !Ct) MoveCaret(Left ? SelStart() : SelStart() + SelLength(), false);
      else if (Ct) MoveCaret(Left ? Positions().WordLeft(FCaret) : Positions().WordRight(FCaret), Sh);
      else MoveCaret(Left ? Positions().PrevPos(FCaret) : Positions().NextPos(FCaret), Sh);
      return;
    }
    case VK_UP:
    case VK_DOWN:
      if (FMultiLine) VerticalTo(Key == VK_UP ? -1 : 1);
      else MoveCaret(Key == VK_UP ? Positions().PrevPos(FCaret) : Positions().NextPos(FCaret), Sh);
      return;
    case VK_PRIOR:
    case VK_NEXT:
      // A page is as many rows as fit wholly in the view, at least one, and VerticalTo stops at
      // the first or last row.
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
        // The end of a wrapped row is also the start of the next, and RowOf places the caret
        // there. With rows 0 to 10 and 10 to 20, End on the first goes to 9, since 10 would show
        // on the second.
        if (R + 1 < FRows.size() && FRows[R + 1].Begin == Row.End && Pos > Row.Begin) --Pos;  // wrapped row
      }
      MoveCaret(Pos, Sh);
      return;
    }
    case VK_APPS:
    case VK_F10:
      // The context menu from the keyboard (the Menu key, Shift+F10), under the caret.
      if (Key == VK_APPS || (Sh && !Ct)) {
        const TRect C = CaretRect();
        ShowContextMenu({C.Left, C.Bottom});
      }
      return;
    case VK_DELETE:
      if (Sh) {
        CutToClipboard();
      } else if (!FReadOnly) {
        // A selection is deleted whether or not Ctrl is held. Without one, Delete takes a
        // character, a whole line break or, with Ctrl, everything up to WordRight; at the end of
        // the text it does nothing.
        if (SelLength() > 0) ClearSelection();
        else if (FCaret < Len) ReplaceRange(FCaret, Ct ? Positions().WordRight(FCaret) : Positions().NextPos(FCaret), "", false, false);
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
  // The unsigned copy matters: as a signed char, a byte from 128 up would be negative and fall
  // under the test for control codes below.
  const uint8_t U = uint8_t(Ch);
  switch (U) {
    case 1: SelectAll(); OfferPrimary(); return;  // Ctrl+A
    case 3: CopyToClipboard(); return;     // Ctrl+C
    case 22: PasteFromClipboard(); return; // Ctrl+V
    case 24: CutToClipboard(); return;     // Ctrl+X
    case 26:                               // Ctrl+Z
      if (!FReadOnly) Undo();
      return;
    case 8:
      if (FReadOnly) return;
      if (SelLength() > 0) ClearSelection();
      else if (FCaret > 0) ReplaceRange(Positions().PrevPos(FCaret), FCaret, "", false, false);
      return;
    case 13:
      // A return is stored as the pair "\r\n", which the caret then treats as one character. The
      // range is the selection, so it is replaced, and an empty one makes this a plain insertion.
      if (FMultiLine && FWantReturns && !FReadOnly) ReplaceRange(SelStart(), SelStart() + SelLength(), "\r\n", true, true);
      return;
    case 9:
      if (FMultiLine && FWantTabs && !FReadOnly) ReplaceRange(SelStart(), SelStart() + SelLength(), "\t", true, true);
      return;
    default:
      break;
  }
  // Control codes without a case above are dropped here, as is 127, so they never enter the text.
  if (U < 32 || U == 127 || FReadOnly) return;
  ReplaceRange(SelStart(), SelStart() + SelLength(), std::string(1, Ch), true, true);
}

void TCustomEdit::ShowContextMenu(TPoint ClientPos) {
  const int32_t Len = int32_t(FText.size());
  const bool Sel = SelLength() > 0;
  // Paste is offered for text, and where the owner could not say (choosing it then beeps); the
  // text itself is read only when Paste is chosen.
  const std::vector<TPopupItem> Items = {
      {"&Undo", FCanUndo && !FReadOnly},
      {"Cu&t", Sel && !FReadOnly},
      {"&Copy", Sel},
      {"&Paste", !FReadOnly && ClipboardHasText()},
      {"&Delete", Sel && !FReadOnly},
      {"Select &All", Len > 0 && SelLength() < Len},
  };
  TObjectGuard G(this);
  // The choice is an index into Items, so the cases below must keep the order of that list. A
  // value outside it, as for a dismissed menu, falls to the default.
  const int32_t Choice = ShowPopupMenu(Items, ClientToScreen(ClientPos));
  if (!G.Alive()) return;
  switch (Choice) {
    case 0: Undo(); break;
    case 1: CutToClipboard(); break;
    case 2: CopyToClipboard(); break;
    case 3: PasteFromClipboard(); break;  // straight into the text, past any key filter
    // The read-only state is asked again because the item was enabled before the menu opened.
    case 4: if (!FReadOnly) ClearSelection(); break;
    case 5: SelectAll(); OfferPrimary(); break;
    default: break;
  }
}

}  // namespace zc
