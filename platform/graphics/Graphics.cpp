// Colours, geometry, bitmaps and the pixel-level drawing of the canvas. Text lives in TextRenderer.cpp.
#include "platform/graphics/Graphics.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace zc {

// ---------------------------------------------------------------------------------------------
// System colours: the classic scheme, changeable at run time.
namespace {
constexpr int kSystemColorCount = 25;
constexpr TColor kDefaultSystemColors[kSystemColorCount] = {
    0xC0C0C0, 0x808000, 0x800000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000000, 0x000000, 0x000000,
    0xFFFFFF, 0xC0C0C0, 0xC0C0C0, 0x808080, 0x800000, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x808080,
    0x000000, 0xC0C0C0, 0xFFFFFF, 0x000000, 0xC0C0C0, 0x000000, 0xE1FFFF};

// Starts equal to the defaults. The two lists must be changed together, or ResetSystemColors would
// bring back a scheme other than the one at start-up.
TColor gSystemColors[kSystemColorCount] = {
    0xC0C0C0, 0x808000, 0x800000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000000, 0x000000, 0x000000,
    0xFFFFFF, 0xC0C0C0, 0xC0C0C0, 0x808080, 0x800000, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x808080,
    0x000000, 0xC0C0C0, 0xFFFFFF, 0x000000, 0xC0C0C0, 0x000000, 0xE1FFFF};
}  // namespace

// A negative colour names a system colour by its low byte: 0x80000005 looks up entry 5. An index
// past the table gives black; other colours pass through unchanged.
TColor ColorToRGB(TColor Color) {
  if (Color < 0) {
    int Index = Color & 0xFF;
    return Index < kSystemColorCount ? gSystemColors[Index] : clBlack;
  }
  return Color;
}

void SetSystemColor(int Index, TColor Color) {
  // Resolved before it is stored, so the table holds plain colours only and one lookup is enough,
  // even when one system colour is set from another.
  if (Index >= 0 && Index < kSystemColorCount) gSystemColors[Index] = ColorToRGB(Color) & 0xFFFFFF;
}

void ResetSystemColors() { std::copy(std::begin(kDefaultSystemColors), std::end(kDefaultSystemColors), gSystemColors); }

// ---------------------------------------------------------------------------------------------
void InflateRect(TRect& R, int32_t DX, int32_t DY) {
  R.Left -= DX;
  R.Top -= DY;
  R.Right += DX;
  R.Bottom += DY;
}

void OffsetRect(TRect& R, int32_t DX, int32_t DY) {
  R.Left += DX;
  R.Top += DY;
  R.Right += DX;
  R.Bottom += DY;
}

// The result is worked out in a local first, so Dest may be the same object as A or B.
bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B) {
  TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  if (R.IsEmpty()) {
    Dest = TRect{};
    return false;
  }
  Dest = R;
  return true;
}

// An empty rectangle is left out rather than stretching the result to its corner; Frame3D depends
// on this when some sides of a ring are clipped away.
TRect UnionRect(const TRect& A, const TRect& B) {
  if (A.IsEmpty()) return B.IsEmpty() ? TRect{} : B;
  if (B.IsEmpty()) return A;
  return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom)};
}

// a * b / c through a 64-bit product, rounded to nearest with halves away from zero: 13 * 72 / 96
// is 9 remainder 72, and 2 * 72 >= 96 makes it 10. A zero divisor or an overflow returns -1.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t P = int64_t(a) * int64_t(b);
  int64_t Q = P / c, R = P % c;
  // |R| < |c| <= 2^31, so doubling it cannot overflow.
  if (2 * std::llabs(R) >= std::llabs(int64_t(c))) Q += ((P < 0) != (c < 0)) ? -1 : 1;
  if (Q > INT32_MAX || Q < INT32_MIN) return -1;  // the result does not fit
  return int32_t(Q);
}

// ---------------------------------------------------------------------------------------------
TFont::TFont() = default;

void TFont::Changed() {
  if (OnChange) OnChange();
}

void TFont::SetName(const std::string& V) {
  if (V == FName) return;
  FName = V;
  Changed();
}

void TFont::SetHeight(int32_t V) {
  if (V == FHeight) return;
  FHeight = V;
  Changed();
}

// Points at 96 pixels per inch, with the sign turned: height -13 is size 10. SetSize goes the
// other way, 10 * 96 / 72 = 13.3, stored as -13.
int32_t TFont::Size() const { return -MulDiv(FHeight, 72, 96); }

void TFont::SetSize(int32_t Points) { SetHeight(-MulDiv(Points, 96, 72)); }

void TFont::SetStyle(TFontStyles V) {
  if (V == FStyle) return;
  FStyle = V;
  Changed();
}

void TFont::SetColor(TColor V) {
  if (V == FColor) return;
  FColor = V;
  Changed();
}

// Copies all fields before the single notice, so a listener sees the complete new font. OnChange
// itself is not copied and stays with this font.
void TFont::Assign(const TFont& Source) {
  if (&Source == this) return;
  bool Same = FName == Source.FName && FHeight == Source.FHeight && FStyle == Source.FStyle && FColor == Source.FColor;
  FName = Source.FName;
  FHeight = Source.FHeight;
  FStyle = Source.FStyle;
  FColor = Source.FColor;
  if (!Same) Changed();
}

// ---------------------------------------------------------------------------------------------
TCanvas::TCanvas() = default;

TCanvas::TCanvas(TSurface Target) { SetTarget(Target); }

// Origin and clip belonged to the former surface, so both start afresh. Without pixels the clip is
// empty.
void TCanvas::SetTarget(TSurface Target) {
  if (Target.Scale < 1) Target.Scale = 1;
  FTarget = Target;
  FOrigin = {};
  FClip = Target.Pixels ? TRect{0, 0, Target.LogicalWidth(), Target.LogicalHeight()} : TRect{};
}

// The clip is kept within the surface because the pixel loops check no bounds of their own; they
// rely on FClip.
void TCanvas::SetClipRect(const TRect& SurfaceRect) {
  IntersectRect(FClip, SurfaceRect, TRect{0, 0, FTarget.LogicalWidth(), FTarget.LogicalHeight()});
}

void TCanvas::Drawn(const TRect& SurfaceRect) {
  if (!SurfaceRect.IsEmpty() && OnDrawn) OnDrawn(SurfaceRect);
}

TRect TCanvas::Clipped(const TRect& R) const {
  TRect S = R, D;
  OffsetRect(S, FOrigin.X, FOrigin.Y);
  if (!FTarget.Pixels || !IntersectRect(D, S, FClip)) return {};
  return D;
}

// D is in logical surface coordinates and already clipped; it is scaled here to device pixels, the
// unit ClearUnder expects.
inline void TCanvas::FillDevice(TRect D, uint32_t Pixel) {
  // Locals only in the loop: the pixel stores could otherwise alias the members and the rectangle.
  const int32_t K = FTarget.Scale;
  if (K != 1) D = {D.Left * K, D.Top * K, D.Right * K, D.Bottom * K};
  uint32_t* const Pixels = FTarget.Pixels;
  const size_t Stride = size_t(FTarget.Stride);
  for (int32_t Y = D.Top; Y < D.Bottom; ++Y) {
    uint32_t* Row = Pixels + size_t(Y) * Stride;
    std::fill(Row + D.Left, Row + D.Right, Pixel);
  }
  ClearUnder(FTarget, D);
}

// Returns the area filled without reporting it, so that a caller with several fills, such as
// Frame3D, can call Drawn once for their union.
TRect TCanvas::FillPixels(const TRect& R, uint32_t Pixel) {
  TRect S = R, D;
  OffsetRect(S, FOrigin.X, FOrigin.Y);
  if (!FTarget.Pixels || !IntersectRect(D, S, FClip)) return {};
  FillDevice(D, Pixel);
  return D;
}

// Zeroes the Under entries of pixels that have been painted over. D is in device pixels. Each
// device row has a span, left and right bound, outside which nothing needs clearing; this keeps
// ordinary fills cheap.
void ClearUnder(const TSurface& S, const TRect& D) {
  if (!S.Under) return;
  for (int32_t Y = D.Top; Y < D.Bottom; ++Y) {
    int32_t* Span = S.UnderSpans + 2 * size_t(Y);
    // With a span of 10 to 50, a D from 0 to 20 clears 10 to 20 and leaves 20 to 50; a D covering
    // it all leaves 50 to 50, which is empty.
    const int32_t L = std::max(D.Left, Span[0]), R = std::min(D.Right, Span[1]);
    if (L >= R) continue;
    uint64_t* Row = S.Under + size_t(Y) * size_t(S.Stride);
    std::fill(Row + L, Row + R, uint64_t(0));
    // What is left of the span: the part on one side of D (a D in its middle leaves it whole).
    if (D.Left <= Span[0]) Span[0] = std::min(D.Right, Span[1]);
    else if (D.Right >= Span[1]) Span[1] = D.Left;
  }
}

void TCanvas::FillRect(const TRect& R) {
  if (Brush.Style == bsClear) return;
  Drawn(FillPixels(R, ColorToPixel(Brush.Color)));
}

void TCanvas::MoveTo(int32_t X, int32_t Y) { FPenPos = {X, Y}; }

namespace {
// One line segment with the one-pixel pen, from (X0, Y0) up to but excluding (X1, Y1): one pixel per
// step along the major axis; the minor coordinate is rounded to nearest, a tie going back towards
// the start point. Calls Plot(x, y) in canvas coordinates.
template <class F>
void LineSegment(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, F&& Plot) {
  // The difference of two 32-bit coordinates can need 33 bits, and the products below need more
  // still.
  int64_t DX = int64_t(X1) - X0, DY = int64_t(Y1) - Y0;
  int64_t AX = DX < 0 ? -DX : DX, AY = DY < 0 ? -DY : DY;
  int SX = DX < 0 ? -1 : 1, SY = DY < 0 ? -1 : 1;
  // A segment of no length comes here with AX = 0: the loop does not run, so nothing is divided by
  // zero.
  if (AX >= AY) {
    for (int64_t K = 0; K < AX; ++K) {
      // From (0, 0) to (4, 2), K = 0 to 3 gives M = 0, 0, 1, 1: the exact 0.5 at K = 1 goes down
      // to 0, and the 1.5 at K = 3 to 1.
      int64_t M = (2 * K * AY + AX - 1) / (2 * AX);  // round(K*AY/AX), ties down
      Plot(int32_t(X0 + SX * K), int32_t(Y0 + SY * M));
    }
  } else {
    for (int64_t K = 0; K < AY; ++K) {
      int64_t M = (2 * K * AX + AY - 1) / (2 * AY);
      Plot(int32_t(X0 + SX * M), int32_t(Y0 + SY * K));
    }
  }
}
}  // namespace

void TCanvas::LineTo(int32_t X, int32_t Y) {
  Polyline({FPenPos, {X, Y}});
  FPenPos = {X, Y};
}

// Each segment leaves out its end point, so a joint is plotted once, by the segment that starts
// there; the last point of the line stays unpainted.
void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  if (Points.size() < 2 || !FTarget.Pixels) return;
  uint32_t Pixel = ColorToPixel(Pen.Color);
  // Inside out at first, so the first plotted pixel sets all four sides.
  TRect Touched{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  bool Any = false;
  const int32_t K = FTarget.Scale;
  auto Plot = [&](int32_t X, int32_t Y) {
    int32_t SX = X + FOrigin.X, SY = Y + FOrigin.Y;
    if (!FClip.Contains({SX, SY})) return;
    if (K == 1) {
      const size_t At = size_t(SY) * size_t(FTarget.Stride) + size_t(SX);
      FTarget.Pixels[At] = Pixel;
      // Only the entry is cleared. The row's span stays as it was, which is still correct as an
      // outer bound.
      if (FTarget.Under) FTarget.Under[At] = 0;
    } else {
      FillDevice({SX, SY, SX + 1, SY + 1}, Pixel);
    }
    Any = true;
    Touched.Left = std::min(Touched.Left, SX);
    Touched.Top = std::min(Touched.Top, SY);
    Touched.Right = std::max(Touched.Right, SX + 1);
    Touched.Bottom = std::max(Touched.Bottom, SY + 1);
  };
  for (size_t I = 0; I + 1 < Points.size(); ++I)
    LineSegment(Points[I].X, Points[I].Y, Points[I + 1].X, Points[I + 1].Y, Plot);
  if (Any) Drawn(Touched);
}

void TCanvas::Draw(int32_t X, int32_t Y, const TBitmap& Bitmap) {
  DrawSurface(X, Y, Bitmap.Surface(), {0, 0, Bitmap.Width(), Bitmap.Height()});
}

void TCanvas::DrawSurface(int32_t X, int32_t Y, const TConstSurface& Source, const TRect& SourceRect) {
  TRect Src;
  // Rectangles here are logical while the source's Width and Height are device pixels, hence the
  // division by its scale.
  const int32_t SK = std::max(Source.Scale, 1);
  if (!FTarget.Pixels || !Source.Pixels ||
      !IntersectRect(Src, SourceRect, {0, 0, Source.Width / SK, Source.Height / SK}))
    return;
  // Where the (clipped) source lands on the target surface.
  int32_t DX = X + FOrigin.X + (Src.Left - SourceRect.Left), DY = Y + FOrigin.Y + (Src.Top - SourceRect.Top);
  // The logical size is kept, so a source of another scale is resampled but covers the same
  // logical area.
  TRect Dest{DX, DY, DX + Src.Width(), DY + Src.Height()}, D;
  if (!IntersectRect(D, Dest, FClip)) return;
  const int32_t TK = FTarget.Scale;
  if (SK == TK) {
    // Same scale: device rows are copied as they are.
    for (int32_t Row = D.Top * TK; Row < D.Bottom * TK; ++Row) {
      // Moves the target position back by DX, DY and on by the clipped source corner, so a target
      // cut off by the clip still starts at the matching source pixel.
      const uint32_t* From = Source.Pixels + size_t((Src.Top - DY) * SK + Row) * size_t(Source.Stride) +
                             size_t((Src.Left + D.Left - DX) * SK);
      std::copy(From, From + D.Width() * TK, FTarget.Pixels + size_t(Row) * size_t(FTarget.Stride) + D.Left * TK);
    }
  } else if (SK == 1) {
    // A 1x source (the gradients' bands): each pixel widened to TK, the row repeated TK times.
    for (int32_t Row = D.Top; Row < D.Bottom; ++Row) {
      const uint32_t* From = Source.Pixels + size_t(Src.Top + Row - DY) * size_t(Source.Stride) + (Src.Left + D.Left - DX);
      uint32_t* To = FTarget.Pixels + size_t(Row * TK) * size_t(FTarget.Stride) + D.Left * TK;
      for (int32_t I = 0; I < D.Width(); ++I) std::fill_n(To + I * TK, TK, From[I]);
      for (int32_t K = 1; K < TK; ++K) std::copy_n(To, D.Width() * TK, To + size_t(K) * size_t(FTarget.Stride));
    }
  } else {
    // Another scale: each target device pixel takes the source device pixel it falls on.
    const int32_t SX0 = (Src.Left - DX) * TK, SY0 = (Src.Top - DY) * TK;  // in target device units
    for (int32_t Row = D.Top * TK; Row < D.Bottom * TK; ++Row) {
      // From scale 2 to scale 3, target pixels 0 to 5 take source pixels 0, 0, 1, 2, 2, 3. The
      // offset is added before dividing, so the clip does not change which source pixel is chosen.
      const uint32_t* From = Source.Pixels + size_t((SY0 + Row) * SK / TK) * size_t(Source.Stride);
      uint32_t* To = FTarget.Pixels + size_t(Row) * size_t(FTarget.Stride);
      for (int32_t Col = D.Left * TK; Col < D.Right * TK; ++Col) To[Col] = From[(SX0 + Col) * SK / TK];
    }
  }
  ClearUnder(FTarget, {D.Left * TK, D.Top * TK, D.Right * TK, D.Bottom * TK});
  Drawn(D);
}

// Returns -1 outside the surface; the clip plays no part. At a larger scale it reads the top left
// device pixel of the logical one.
TColor TCanvas::Pixels(int32_t X, int32_t Y) const {
  int32_t SX = X + FOrigin.X, SY = Y + FOrigin.Y;
  if (!FTarget.Pixels || SX < 0 || SY < 0 || SX >= FTarget.LogicalWidth() || SY >= FTarget.LogicalHeight()) return -1;
  const int32_t K = FTarget.Scale;
  return PixelToColor(FTarget.Pixels[size_t(SY * K) * size_t(FTarget.Stride) + size_t(SX * K)]);
}

void TCanvas::SetPixels(int32_t X, int32_t Y, TColor Color) { Drawn(FillPixels({X, Y, X + 1, Y + 1}, ColorToPixel(Color))); }

void TCanvas::InvertRect(const TRect& R) {
  const TRect D = Clipped(R);
  if (D.IsEmpty()) return;
  const int32_t K = FTarget.Scale;
  for (int32_t Y = D.Top * K; Y < D.Bottom * K; ++Y) {
    uint32_t* Row = FTarget.Pixels + size_t(Y) * size_t(FTarget.Stride);
    // Flips every bit, so inverting the same area again restores the pixels.
    for (int32_t X = D.Left * K; X < D.Right * K; ++X) Row[X] ^= 0xFFFFFFu;
  }
  ClearUnder(FTarget, {D.Left * K, D.Top * K, D.Right * K, D.Bottom * K});
  Drawn(D);
}

// ---------------------------------------------------------------------------------------------
void Frame3D(TCanvas& Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int32_t Width) {
  const uint32_t Top = ColorToPixel(TopColor), Bottom = ColorToPixel(BottomColor);
  for (int32_t I = 0; I < Width; ++I) {
    const int32_t L = Rect.Left, T = Rect.Top, R = Rect.Right, B = Rect.Bottom;
    // An empty ring (more rings than the rectangle holds) draws nothing but still shrinks Rect.
    if (R > L && B > T) {
      // The top side stops before the right corner and the left side before the bottom one, so
      // those two corners take the bottom colour. In a 10 x 5 rectangle the top covers x = 0 to 8
      // and the left y = 0 to 3.
      TRect Touched = UnionRect(Canvas.FillPixels({L, T, R - 1, T + 1}, Top), Canvas.FillPixels({L, T, L + 1, B - 1}, Top));
      Touched = UnionRect(Touched, Canvas.FillPixels({R - 1, T, R, B}, Bottom));
      Touched = UnionRect(Touched, Canvas.FillPixels({L, B - 1, R, B}, Bottom));
      Canvas.Drawn(Touched);
    }
    // The caller gets back the area inside the frame and can draw the next one there.
    InflateRect(Rect, -1, -1);
  }
}

// ---------------------------------------------------------------------------------------------
TBitmap::TBitmap() : FCanvas(std::make_unique<TCanvas>()) { FCanvas->SetTarget(Surface()); }

// Delegates first, because SetSize needs the canvas to exist.
TBitmap::TBitmap(int32_t W, int32_t H) : TBitmap() { SetSize(W, H); }

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int32_t W, int32_t H) {
  W = std::max(W, 0);
  H = std::max(H, 0);
  if (W == FWidth && H == FHeight) return;
  // Rows and columns in device pixels; what both sizes hold is kept.
  const size_t DW = size_t(W) * size_t(FScale), DH = size_t(H) * size_t(FScale), OldDW = size_t(FWidth) * size_t(FScale);
  std::vector<uint32_t> New(DW * DH, 0xFFFFFFu);
  const size_t CW = std::min<size_t>(DW, OldDW), CH = std::min<size_t>(DH, size_t(FHeight) * size_t(FScale));
  // Copied row by row, since the old and new rows differ in length.
  for (size_t Y = 0; Y < CH; ++Y) std::copy_n(FPixels.data() + Y * OldDW, CW, New.data() + Y * DW);
  FPixels.swap(New);
  FWidth = W;
  FHeight = H;
  ResetUnder();
  // Comes last: the canvas keeps raw pointers to the pixels and the Under buffers, and both have
  // just been replaced. It also resets the canvas's origin and clip.
  FCanvas->SetTarget(Surface());
}

// Keeps the logical size but, unlike SetSize, drops the picture and starts white. A 10 x 5 bitmap
// at scale 2 holds 20 x 10 = 200 device pixels.
void TBitmap::SetScale(int32_t S) {
  S = std::max(S, 1);
  if (S == FScale) return;
  FScale = S;
  FPixels.assign(size_t(FWidth) * size_t(FHeight) * size_t(S) * size_t(S), 0xFFFFFFu);
  ResetUnder();
  FCanvas->SetTarget(Surface());
}

// Takes over pixels, size and scale. The canvas's pen, brush and font stay, as does this bitmap's
// own choice about keeping text backgrounds.
void TBitmap::Assign(const TBitmap& Source) {
  if (&Source == this) return;
  FPixels = Source.FPixels;
  FWidth = Source.FWidth;
  FHeight = Source.FHeight;
  FScale = Source.FScale;
  ResetUnder();
  FCanvas->SetTarget(Surface());
}

void TBitmap::SetKeepTextBackground(bool V) {
  if (V == FKeepTextBackground) return;
  FKeepTextBackground = V;
  ResetUnder();
  FCanvas->SetTarget(Surface());
}

// The buffer comes from calloc, so it has to go back through free, not delete.
void TBitmap::TFree::operator()(void* P) const { std::free(P); }

// Drops whatever was recorded and, if the option is on and there are pixels, allocates a zeroed
// buffer with one entry per device pixel. To be called after the pixels or the size change, and
// before SetTarget passes the pointers on.
void TBitmap::ResetUnder() {
  FUnder.reset();
  // Swapping with an empty vector releases the memory, which clear() need not do.
  std::vector<int32_t>().swap(FUnderSpans);
  if (!FKeepTextBackground || FPixels.empty()) return;
  FUnder.reset(static_cast<uint64_t*>(std::calloc(FPixels.size(), sizeof(uint64_t))));
  if (!FUnder) throw std::bad_alloc();
  // Two bounds for each device row; 0 and 0 is an empty span, matching the zeroed buffer.
  FUnderSpans.assign(2 * size_t(FHeight) * size_t(FScale), 0);
}

bool TBitmap::SaveToPNG(const std::string& FileName) const { return SaveSurfaceToPNG(Surface(), FileName); }

// Writes device pixels, so a bitmap at scale 2 gives a picture twice its logical size. An empty
// surface fails with errno set to EINVAL before any file is opened.
bool SaveSurfaceToPNG(const TConstSurface& S, const std::string& FileName) {
  if (!S.Pixels || S.Width <= 0 || S.Height <= 0) {
    errno = EINVAL;
    return false;
  }
  FILE* File = std::fopen(FileName.c_str(), "wb");
  if (!File) return false;
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
  // Built before setjmp, so that a jump back from libpng does not skip its destructor.
  std::vector<png_byte> Row(size_t(S.Width) * 3);
  bool Ok = false;
  // On an error libpng jumps back here and setjmp returns non-zero: the block is skipped and
  // control goes on to the clean-up with Ok still false.
  if (Png && Info && !setjmp(png_jmpbuf(Png))) {
    png_init_io(Png, File);
    png_set_IHDR(Png, Info, png_uint_32(S.Width), png_uint_32(S.Height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(Png, Info);
    for (int32_t Y = 0; Y < S.Height; ++Y) {
      const uint32_t* P = S.Pixels + size_t(Y) * size_t(S.Stride);
      for (int32_t X = 0; X < S.Width; ++X) {
        // Red is in bits 16 to 23, green and blue below: 0x123456 is written as the bytes 12 34
        // 56. The top byte is dropped.
        Row[size_t(X) * 3] = png_byte(P[X] >> 16);
        Row[size_t(X) * 3 + 1] = png_byte(P[X] >> 8);
        Row[size_t(X) * 3 + 2] = png_byte(P[X]);
      }
      png_write_row(Png, Row.data());
    }
    png_write_end(Png, nullptr);
    // Set only after the last write, so no error can jump back once it is true.
    Ok = true;
  }
  png_destroy_write_struct(&Png, &Info);
  // Closing flushes what is still buffered, so a full disk may show up only here.
  if (std::fclose(File) != 0) Ok = false;
  return Ok;
}

}  // namespace zc
