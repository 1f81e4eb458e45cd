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
  zc::TRect R;
  uint32_t Flags;
  zc::TColor Color;       // canvas font colour
  zc::TBrushStyle Brush;  // canvas brush style
};

class LabelTest : public HeadlessTest {
 protected:
  static constexpr zc::TColor kFormColor = 0x336699;

  void SetUp() override {
    Form = AddForm();
    Form->SetBorderStyle(zc::TFormBorderStyle::bsNone);
    Form->SetBounds(0, 0, 400, 300);
    Form->SetColor(kFormColor);
    Form->Show();
    zc::LabelDrawTextTrace = [this](zc::TCanvas& C, const std::string& Text, const zc::TRect& R, uint32_t Flags) {
      Calls.push_back({Text, R, Flags, C.Font().Color(), C.Brush.Style});
    };
  }
  void TearDown() override {
    zc::LabelDrawTextTrace = nullptr;
    Forms.clear();
    zc::ResetSystemColors();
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
  zc::TColor At(int32_t X, int32_t Y) const {
    const zc::TConstSurface S = Form->BackBufferBitmap().Surface();
    if (X < 0 || Y < 0 || X >= S.Width || Y >= S.Height) return -1;
    return zc::PixelToColor(S.Pixels[Y * S.Stride + X]);
  }
  // Number of pixels of colour C in R (form coordinates).
  int Count(const zc::TRect& R, zc::TColor C) const {
    int N = 0;
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
      for (int32_t X = R.Left; X < R.Right; ++X) N += At(X, Y) == zc::ColorToRGB(C);
    return N;
  }
  std::vector<zc::TColor> Snapshot(const zc::TRect& R) const {
    std::vector<zc::TColor> V;
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
      for (int32_t X = R.Left; X < R.Right; ++X) V.push_back(At(X, Y));
    return V;
  }

  zc::TForm* Form = nullptr;
  std::vector<TDrawCall> Calls;
};
