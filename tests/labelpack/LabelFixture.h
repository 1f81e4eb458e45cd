// A borderless headless form to put labels on, pixel readers, and a recorder of the labels'
// caption draws.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "labelpack/ZelLabelPack.h"
#include "tests/support/HeadlessFixture.h"

struct TDrawCall {
  std::string Text;
  TRect R;
  uint32_t Flags;
  TColor Color;       // canvas font colour
  TBrushStyle Brush;  // canvas brush style
};

class LabelTest : public HeadlessTest {
 protected:
  static constexpr TColor kFormColor = 0x336699;

  void SetUp() override {
    Form = AddForm();
    Form->SetBorderStyle(TFormBorderStyle::bsNone);
    Form->SetBounds(0, 0, 400, 300);
    Form->SetColor(kFormColor);
    Form->Show();
    LabelDrawTextTrace = [this](TCanvas& C, const std::string& Text, const TRect& R, uint32_t Flags) {
      Calls.push_back({Text, R, Flags, C.Font().Color(), C.Brush.Style});
    };
  }
  void TearDown() override {
    LabelDrawTextTrace = nullptr;
    Forms.clear();
    ResetSystemColors();
  }

  template <typename T>
  T* Make(int32_t L, int32_t T_, int32_t W, int32_t Ht) {
    T* C = new T(Form);
    C->SetParent(Form);
    C->SetBounds(L, T_, W, Ht);
    return C;
  }

  // Paints everything pending and forgets the draws made so far.
  void Settle() {
    H->RunUntilIdle();
    Calls.clear();
  }

  // What the form's back buffer holds now (drawing outside painting lands there at once).
  TColor At(int32_t X, int32_t Y) const {
    const TConstSurface S = Form->BackBufferBitmap().Surface();
    if (X < 0 || Y < 0 || X >= S.Width || Y >= S.Height) return -1;
    return PixelToColor(S.Pixels[Y * S.Stride + X]);
  }
  // Number of pixels of colour C in R (form coordinates).
  int Count(const TRect& R, TColor C) const {
    int N = 0;
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
      for (int32_t X = R.Left; X < R.Right; ++X) N += At(X, Y) == ColorToRGB(C);
    return N;
  }
  std::vector<TColor> Snapshot(const TRect& R) const {
    std::vector<TColor> V;
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
      for (int32_t X = R.Left; X < R.Right; ++X) V.push_back(At(X, Y));
    return V;
  }

  TForm* Form = nullptr;
  std::vector<TDrawCall> Calls;
};
