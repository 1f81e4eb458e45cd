// A shown framed form with edits on it, and helpers to read what an edit drew.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/controls/Edits.h"
#include "tests/support/HeadlessFixture.h"

class EditsTest : public HeadlessTest {
 protected:
  template <typename T = zc::TMemo>
  T* Add(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
    if (!Form) Form = MakeForm();
    auto* E = new T(Form);
    E->SetParent(Form);
    E->SetBounds(Left, Top, Width, Height);
    return E;
  }
  void ShowAndFocus(zc::TWinControl* C) {
    Form->Show();
    H->RunUntilIdle();
    C->SetFocus();
    H->RunUntilIdle();
  }
  // Pixel at a point of the edit's client area, as presented.
  zc::TColor ClientPixel(zc::TCustomEdit* E, int32_t X, int32_t Y) const {
    const zc::TPoint O = E->ClientOriginInTopLevel();
    return H->FormPixel(Form, O.X + X, O.Y + Y);
  }
  zc::TColor OuterPixel(zc::TCustomEdit* E, int32_t X, int32_t Y) const {
    const zc::TRect R = E->RectInTopLevel();
    return H->FormPixel(Form, R.Left + X, R.Top + Y);
  }
  // Bounding box (client coordinates) of the client pixels that differ from Background.
  zc::TRect InkBox(zc::TCustomEdit* E, zc::TColor Background = 0xFFFFFF) const {
    zc::TRect Box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t Y = 0; Y < E->ClientHeight(); ++Y)
      for (int32_t X = 0; X < E->ClientWidth(); ++X)
        if (ClientPixel(E, X, Y) != Background) {
          Box.Left = std::min(Box.Left, X);
          Box.Top = std::min(Box.Top, Y);
          Box.Right = std::max(Box.Right, X + 1);
          Box.Bottom = std::max(Box.Bottom, Y + 1);
        }
    return Box;
  }
  bool HasColour(zc::TCustomEdit* E, zc::TColor C) const {
    for (int32_t Y = 0; Y < E->ClientHeight(); ++Y)
      for (int32_t X = 0; X < E->ClientWidth(); ++X)
        if (ClientPixel(E, X, Y) == C) return true;
    return false;
  }
  // Outer offset (what THeadless takes) of caret position Pos, on its row's middle. Leaves the
  // caret at 0.
  zc::TPoint PointOf(zc::TCustomEdit* E, int32_t Pos) {
    E->SetSelStart(Pos);
    const zc::TRect C = E->CaretRect();
    E->SetSelStart(0);
    const int32_t B = E->BorderWidth();
    return {C.Left + B, (C.Top + C.Bottom) / 2 + B};
  }

  zc::TForm* Form = nullptr;
};
