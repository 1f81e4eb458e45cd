// Painting costs of the label pack's renderer and of caption text.
#include <benchmark/benchmark.h>

#include "labelpack/GradientFrame.h"
#include "platform/graphics/Graphics.h"

using namespace zc;

namespace {
void GradientFrame(benchmark::State& State) {
  const int W = int(State.range(0)), H = int(State.range(1));
  // Leaves a two-pixel margin on every side: a 125 x 15 frame gets a 129 x 19 bitmap and starts at
  // (2, 2).
  TBitmap B(W + 4, H + 4);
  for (auto _ : State) {
    DrawGradientFrame(&B.Canvas(), Bounds(2, 2, W, H), clBtnHighlight, clBtnFace, clBtnShadow, clBtnHighlight, 64,
                      bsRaised2, gsHorisontal);
    // Makes the compiler treat the pixels as read, so it cannot drop the drawing.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(GradientFrame)->Args({125, 15})->Args({134, 169});

void CaptionText(benchmark::State& State) {
  TBitmap B(40, 30);
  TCanvas& C = B.Canvas();
  // With a clear brush the text's background is not filled, so the figure leaves out that cost.
  C.Brush.Style = bsClear;
  C.Font().SetColor(clBlack);
  for (auto _ : State) {
    TRect R = Rect(0, 0, 30, 20);
    benchmark::DoNotOptimize(DrawText(C, "sqrt", R, DT_SINGLELINE | DT_VCENTER | DT_CENTER));
  }
}
BENCHMARK(CaptionText);
}  // namespace

BENCHMARK_MAIN();
