// Painting and input costs of the calculator form, the demo's main form and its edits, headless.
//
// Every frame is painted into the form's back buffer and presented to the headless screen, so a
// figure covers drawing and the copy out. Beside them: the memory bandwidth of this machine
// (memcpy and memset of a buffer far larger than the caches) and, for each frame, the time the
// frame's bytes alone would take at that bandwidth ("limit_ns").
//
// Counters, per operation (an iteration of the input benchmarks holds two):
//   allocs       heap allocations (painting must not allocate per pixel)
//   frame_bytes  bytes presented to the screen
//   presents     rectangles presented
//   limit_ns     frame_bytes / measured memcpy bandwidth: the floor for touching the frame once
//   ns_per_op    the time of one operation, where an iteration holds two
// Sleep (the key's 300 ms rebound pause) is behaviour, not cost: the backend here advances its
// clock and returns, without the screen picture the test backend takes at every pause.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "calc/ZelCalc.h"
#include "labelpack/ZelLabelPack.h"
#include "platform/forms/Forms.h"
#include "tests/calc/CalcFormScene.h"
#ifdef ZC_BENCH_APP
#include "calcedit/ZelCalcEdit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "tests/support/DemoScene.h"
#endif

using namespace zc;

// ---- Heap allocation count of the whole program (the benchmarks run on one thread). The
// blocks go through functions the compiler does not look into, so that it does not pair malloc
// and free against new and delete.
namespace {
uint64_t GAllocs = 0;
__attribute__((noinline)) void* TakeBlock(std::size_t N) {
  ++GAllocs;
  if (void* P = std::malloc(N ? N : 1)) return P;
  throw std::bad_alloc();
}
__attribute__((noinline)) void GiveBlock(void* P) noexcept { std::free(P); }
}  // namespace
void* operator new(std::size_t N) { return TakeBlock(N); }
void* operator new[](std::size_t N) { return TakeBlock(N); }
void operator delete(void* P) noexcept { GiveBlock(P); }
void operator delete[](void* P) noexcept { GiveBlock(P); }
void operator delete(void* P, std::size_t) noexcept { GiveBlock(P); }
void operator delete[](void* P, std::size_t) noexcept { GiveBlock(P); }

namespace {

// The headless backend with a pause that costs nothing: the clock moves on, no picture is kept.
class TBenchBackend : public THeadless {
 public:
  using THeadless::THeadless;
  void Sleep(uint32_t Ms) override {
    Advance(Ms);
    ++Pauses;
  }
  void Present(TWindowId W, const TSurface& BackBuffer, const TRect& R) override {
    THeadless::Present(W, BackBuffer, R);
    PresentedBytes += uint64_t(R.Width()) * uint64_t(R.Height()) * 4;
    ++Presents;
  }
  uint64_t Pauses = 0;
  uint64_t PresentedBytes = 0;
  uint64_t Presents = 0;
};

// With ZC_BENCH_PNG set, the screen of each scene is saved there (NAME.png) once it is shown.
void SaveScene(const THeadless& H, const char* Name) {
  if (const char* Dir = std::getenv("ZC_BENCH_PNG")) H.SaveScreenPNG(std::string(Dir) + "/" + Name + ".png");
}

// Bytes per second of a memcpy between two 64 MB buffers, best of a few runs; measured once.
double CopyBandwidth() {
  static double Bw = [] {
    const size_t N = size_t(64) << 20;
    std::vector<char> A(N, 1), B(N, 2);
    double Best = 1e30;
    for (int I = 0; I < 8; ++I) {
      auto T0 = std::chrono::steady_clock::now();
      std::memcpy(B.data(), A.data(), N);
      benchmark::ClobberMemory();
      double S = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
      if (S < Best) Best = S;
      std::swap(A, B);
    }
    return double(N) / Best;
  }();
  return Bw;
}

// Key (with its character) to the presented frame, then Backspace to its frame: the text comes
// back, so every iteration starts alike.
void KeyAndBack(TBenchBackend& B, uint16_t Key) {
  B.Key(Key);
  B.RunUntilIdle();
  B.Key(VK_BACK);
  B.RunUntilIdle();
}

// Counters shared by the painting and input benchmarks, read from the backend over the loop.
struct TCounters {
  benchmark::State& State;
  TBenchBackend& H;
  int OpsPerIteration;
  uint64_t Allocs0 = GAllocs, Bytes0, Presents0;
  TCounters(benchmark::State& S, TBenchBackend& B, int Ops = 1)
      : State(S), H(B), OpsPerIteration(Ops), Bytes0(B.PresentedBytes), Presents0(B.Presents) {}
  ~TCounters() {
    const double Ops = double(State.iterations()) * OpsPerIteration;
    if (Ops <= 0) return;
    const double Bytes = double(H.PresentedBytes - Bytes0) / Ops;
    State.counters["allocs"] = double(GAllocs - Allocs0) / Ops;
    State.counters["frame_bytes"] = Bytes;
    State.counters["presents"] = double(H.Presents - Presents0) / Ops;
    State.counters["limit_ns"] = Bytes / CopyBandwidth() * 1e9;
    if (OpsPerIteration > 1)
      State.counters["ns_per_op"] = benchmark::Counter(Ops, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
};

// ---- Physical limit.
void MemcpyLarge(benchmark::State& State) {
  const size_t N = size_t(64) << 20;
  std::vector<char> A(N, 1), B(N, 2);
  for (auto _ : State) {
    std::memcpy(B.data(), A.data(), N);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(N));
}
BENCHMARK(MemcpyLarge)->Unit(benchmark::kMillisecond);

void MemsetLarge(benchmark::State& State) {
  const size_t N = size_t(64) << 20;
  std::vector<char> A(N, 1);
  int V = 0;
  for (auto _ : State) {
    std::memset(A.data(), ++V, N);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(N));
}
BENCHMARK(MemsetLarge)->Unit(benchmark::kMillisecond);

// The calculator of the tests' scene on a 1024 x 768 logical screen at device scale Scale.
struct TCalcScene : TCalcFormScene {
  TBenchBackend& Backend;
  explicit TCalcScene(int32_t Scale = 1)
      : TCalcFormScene(std::make_unique<TBenchBackend>(1024 * Scale, 768 * Scale, Scale)),
        Backend(static_cast<TBenchBackend&>(*H)) {
    Form->Show();
    H->RunUntilIdle();
    SaveScene(*H, Scale == 1 ? "calc_form" : Scale == 2 ? "calc_form_scale2" : "calc_form_scale3");
  }
};

// ---- Painting.
// The whole form invalidated and painted, then presented.
template <typename TScene, typename... TArgs>
void FullRepaint(benchmark::State& State, TArgs... Args) {
  TScene S(Args...);
  TCounters C(State, S.Backend);
  for (auto _ : State) {
    S.Form->Invalidate();
    S.Form->PaintNow();
  }
  if (S.Form->HasInvalidArea()) State.SkipWithError("the form still has areas to paint");
}

void CalcFormFullRepaint(benchmark::State& State) { FullRepaint<TCalcScene>(State); }
BENCHMARK(CalcFormFullRepaint)->Unit(benchmark::kMicrosecond);

// The same at device scale 2: four times the pixels, text from the font at twice the size.
void CalcFormFullRepaintScale2(benchmark::State& State) { FullRepaint<TCalcScene>(State, 2); }
BENCHMARK(CalcFormFullRepaintScale2)->Unit(benchmark::kMicrosecond);

void CalcFormFullRepaintScale3(benchmark::State& State) { FullRepaint<TCalcScene>(State, 3); }
BENCHMARK(CalcFormFullRepaintScale3)->Unit(benchmark::kMicrosecond);

// One key drawn sunken, at once, then presented.
void CalcKeySunkenRedraw(benchmark::State& State) {
  TCalcScene S;
  TZelBtnLabel* K = S.Form->L7;
  K->SetLit(true);
  S.Backend.RunUntilIdle();
  TCounters C(State, S.Backend);
  for (auto _ : State) {
    K->PaintButton();
    S.Form->Present();
  }
}
BENCHMARK(CalcKeySunkenRedraw)->Unit(benchmark::kMicrosecond);

// The pointer enters a key and leaves it again: two hover redraws per iteration, each presented.
void CalcKeyHoverRedraw(benchmark::State& State) {
  TCalcScene S;
  TZelBtnLabel* K = S.Form->L7;
  TCounters C(State, S.Backend, 2);
  for (auto _ : State) {
    K->Perform(CM_MOUSEENTER, 0, 0);
    S.Form->Present();
    K->Perform(CM_MOUSELEAVE, 0, 0);
    S.Form->Present();
  }
  if (K->MouseIn()) State.SkipWithError("the key kept the hover state");
}
BENCHMARK(CalcKeyHoverRedraw)->Unit(benchmark::kMicrosecond);

// ---- Input: a digit and then Delete (clear entry), each from key-down to the presented frame,
// so the display stays short. Each press goes through the key's sunken pause.
void CalcKeyToFrame(benchmark::State& State) {
  TCalcScene S;
  S.Backend.Key('7');
  S.Backend.RunUntilIdle();
  if (S.Form->Ldisp->Caption() != "7") State.SkipWithError("the key did not reach the display");
  S.Backend.Key(VK_DELETE);
  S.Backend.RunUntilIdle();
  TCounters C(State, S.Backend, 2);
  const uint64_t Pauses0 = S.Backend.Pauses;
  for (auto _ : State) {
    S.Backend.Key('7');
    S.Backend.RunUntilIdle();
    S.Backend.Key(VK_DELETE);
    S.Backend.RunUntilIdle();
  }
  if (S.Backend.Pauses - Pauses0 != uint64_t(State.iterations()) * 2) State.SkipWithError("a key missed its pause");
  if (S.Form->Ldisp->Caption() != "0") State.SkipWithError("the display did not come back to 0");
}
BENCHMARK(CalcKeyToFrame)->Unit(benchmark::kMicrosecond);

// ---- Scaling: a digit typed into an entry of range(0) digits, then Backspace, each to the
// presented frame. About twenty characters of the entry are visible whatever its length.
void CalcDigitAtLength(benchmark::State& State) {
  TCalcScene S;
  S.Form->BackspaceKey = true;
  S.Backend.Key('1');
  S.Backend.RunUntilIdle();
  const std::string Entry(size_t(State.range(0)), '1');
  S.Form->Ldisp->SetCaption(Entry);
  S.Backend.RunUntilIdle();
  TCounters C(State, S.Backend, 2);
  for (auto _ : State) KeyAndBack(S.Backend, '7');
  if (S.Form->Ldisp->Caption() != Entry) State.SkipWithError("the entry did not come back");
}
BENCHMARK(CalcDigitAtLength)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

#ifdef ZC_BENCH_APP
// The demo's main form of the tests' scene on the screen, its first edit focused.
struct TMainScene : TDemoScene {
  TBenchBackend& Backend;
  TForm1* Form;
  TMainScene()
      : TDemoScene(std::make_unique<TBenchBackend>(1024, 768)), Backend(static_cast<TBenchBackend&>(*H)), Form(Form1) {
    Form->Show();
    H->RunUntilIdle();
    Form->ZelCalcEdit1->SetFocus();
    H->RunUntilIdle();
    SaveScene(*H, "main_form");
  }
};

void MainFormFullRepaint(benchmark::State& State) { FullRepaint<TMainScene>(State); }
BENCHMARK(MainFormFullRepaint)->Unit(benchmark::kMicrosecond);

// One edit's text changed and drawn: the edit repaints, the form presents.
void EditTextRedraw(benchmark::State& State) {
  TMainScene S;
  TZelCalcEdit* E = S.Form->ZelCalcEdit2;
  TCounters C(State, S.Backend, 2);
  for (auto _ : State) {
    E->SetText("12.50");
    S.Form->PaintNow();
    E->SetText("7.25");
    S.Form->PaintNow();
  }
}
BENCHMARK(EditTextRedraw)->Unit(benchmark::kMicrosecond);

// One character typed into the focused edit (key-down, character), then Backspace, each to the
// presented frame.
void EditCharToFrame(benchmark::State& State) {
  TMainScene S;
  TZelCalcEdit* E = S.Form->ZelCalcEdit1;
  E->SetSelStart(int32_t(E->Text().size()));
  const std::string Text0 = E->Text();
  S.Backend.Key('7');
  S.Backend.RunUntilIdle();
  if (E->Text() != Text0 + "7") State.SkipWithError("the character did not reach the edit");
  S.Backend.Key(VK_BACK);
  S.Backend.RunUntilIdle();
  TCounters C(State, S.Backend, 2);
  for (auto _ : State) KeyAndBack(S.Backend, '7');
  if (E->Text() != Text0) State.SkipWithError("the edit's text did not come back");
}
BENCHMARK(EditCharToFrame)->Unit(benchmark::kMicrosecond);

// ---- Scaling: one key (a digit, then Backspace, each to the presented frame) at the end of a
// text of range(0) characters, in the demo's numeric edit and in a plain edit beside it.
TCustomEdit* LongTextEdit(TMainScene& S, bool Numeric) {
  TCustomEdit* E = S.Form->ZelCalcEdit1;
  if (!Numeric) {
    auto* Plain = new TEdit(S.Form);
    Plain->SetParent(S.Form);
    Plain->SetBounds(16, 120, 100, 21);
    Plain->SetFocus();
    S.Backend.RunUntilIdle();
    E = Plain;
  }
  return E;
}

void EditKeyAtLength(benchmark::State& State, bool Numeric) {
  TMainScene S;
  TCustomEdit* E = LongTextEdit(S, Numeric);
  const std::string Text(size_t(State.range(0)), '1');
  E->SetText(Text);
  E->SetSelStart(int32_t(Text.size()));
  S.Backend.RunUntilIdle();
  TCounters C(State, S.Backend, 2);
  for (auto _ : State) KeyAndBack(S.Backend, '7');
  if (E->Text() != Text) State.SkipWithError("the edit's text did not come back");
}
BENCHMARK_CAPTURE(EditKeyAtLength, Numeric, true)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(EditKeyAtLength, Plain, false)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The caret's blink in the numeric edit holding range(0) characters (a large paste): each blink
// repaints the caret's row under its clip.
void EditCaretBlinkAtLength(benchmark::State& State) {
  TMainScene S;
  TCustomEdit* E = S.Form->ZelCalcEdit1;
  E->SetText(std::string(size_t(State.range(0)), '1'));
  E->SetSelStart(int32_t(State.range(0)));
  S.Backend.RunUntilIdle();
  TCounters C(State, S.Backend);
  for (auto _ : State) {
    S.Backend.Advance(TCustomEdit::kCaretBlinkMs);
    S.Backend.RunUntilIdle();
  }
  if (S.Backend.Presents == 0) State.SkipWithError("the caret did not blink");
}
BENCHMARK(EditCaretBlinkAtLength)->Arg(100)->Arg(10000000)->Unit(benchmark::kMicrosecond);

// Typing range(0) characters into the empty numeric edit, one key after the other, each to its
// frame: the sum of one key at every length on the way.
void EditTypeLongText(benchmark::State& State) {
  const int64_t N = State.range(0);
  for (auto _ : State) {
    State.PauseTiming();
    {
      TMainScene S;
      TCustomEdit* E = S.Form->ZelCalcEdit1;
      E->SetText("");
      S.Backend.RunUntilIdle();
      State.ResumeTiming();
      for (int64_t I = 0; I < N; ++I) {
        S.Backend.Key('1');
        S.Backend.RunUntilIdle();
      }
      State.PauseTiming();
      if (int64_t(E->Text().size()) != N) State.SkipWithError("a key did not reach the edit");
    }
    State.ResumeTiming();
  }
}
BENCHMARK(EditTypeLongText)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Scaling: one key typed into the first of range(0) edits on a form, then Backspace.
void FormOfEditsKeystroke(benchmark::State& State) {
  THeadlessScene S(std::make_unique<TBenchBackend>(1024, 768));
  auto& B = static_cast<TBenchBackend&>(*S.H);
  TForm* F = S.MakeForm(0, 0, 1000, 740);
  const int32_t N = int32_t(State.range(0));
  TEdit* First = nullptr;
  for (int32_t I = 0; I < N; ++I) {
    auto* E = new TEdit(F);
    E->SetParent(F);
    E->SetBounds(4 + (I % 20) * 49, 4 + (I / 20) * 22, 48, 21);
    E->SetText("12.5");
    if (!First) First = E;
  }
  F->Show();
  B.RunUntilIdle();
  First->SetFocus();
  First->SetSelStart(4);
  B.RunUntilIdle();
  TCounters C(State, B, 2);
  for (auto _ : State) KeyAndBack(B, '7');
  if (First->Text() != "12.5") State.SkipWithError("the edit's text did not come back");
}
BENCHMARK(FormOfEditsKeystroke)->Arg(4)->Arg(400)->Unit(benchmark::kMicrosecond);

// ---- Scaling: freeing a form that holds range(0) controls (labels and bevels), the form made
// anew, untimed, before each run.
void DestroyControls(benchmark::State& State) {
  THeadlessScene S(std::make_unique<TBenchBackend>(1024, 768));
  const int32_t N = int32_t(State.range(0));
  for (auto _ : State) {
    State.PauseTiming();
    auto F = std::make_unique<TForm>(nullptr);
    F->SetBounds(0, 0, 600, 400);
    for (int32_t I = 0; I < N; ++I) {
      TControl* C = I % 2 ? static_cast<TControl*>(new TBevel(F.get())) : new TLabel(F.get());
      C->SetParent(F.get());
      C->SetBounds(I % 20 * 30, I / 20 % 100 * 4, 30, 4);
    }
    State.ResumeTiming();
    F.reset();
  }
}
BENCHMARK(DestroyControls)->Arg(3200)->Arg(6400)->Arg(12800)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
