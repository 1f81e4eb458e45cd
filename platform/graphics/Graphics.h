// Pixels, colours, rectangles and the canvas every control draws on.
// Knows nothing of controls or forms: a canvas draws into a TSurface through an origin and a clip.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zc {

// ---------------------------------------------------------------------------------------------
// Colours. Explicit colours are 0x00BBGGRR (red in the low byte); bit 31 set names a system colour
// whose index is in the low byte. ColorToRGB resolves a system colour at the time of the call.
using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;

constexpr TColor SystemColor(int Index) { return static_cast<TColor>(0x80000000u | unsigned(Index)); }
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

// Explicit 0x00BBGGRR value of a colour; system colours come from the current system colour table.
TColor ColorToRGB(TColor Color);
// Changes one entry of the system colour table (tests use it to prove colours resolve at each call).
void SetSystemColor(int Index, TColor Color);
void ResetSystemColors();

constexpr TColor RGB(uint8_t R, uint8_t G, uint8_t B) { return TColor(R | (G << 8) | (B << 16)); }
constexpr uint8_t GetRValue(TColor C) { return uint8_t(C); }
constexpr uint8_t GetGValue(TColor C) { return uint8_t(C >> 8); }
constexpr uint8_t GetBValue(TColor C) { return uint8_t(C >> 16); }

// ---------------------------------------------------------------------------------------------
// Geometry: right and bottom edges are exclusive.
struct TPoint {
  int32_t X = 0, Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(TPoint P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(int32_t X, int32_t Y) { return {X, Y}; }
inline TRect Rect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) { return {Left, Top, Right, Bottom}; }
inline TRect Bounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) { return {Left, Top, Left + Width, Top + Height}; }
void InflateRect(TRect& R, int32_t DX, int32_t DY);
void OffsetRect(TRect& R, int32_t DX, int32_t DY);
// Intersection into Dest; false (and Dest empty) when the two do not overlap.
bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B);
// The intersection itself, empty when the two do not overlap.
inline TRect Intersect(const TRect& A, const TRect& B) {
  TRect R;
  IntersectRect(R, A, B);
  return R;
}
// Smallest rectangle holding both; an empty input is ignored.
TRect UnionRect(const TRect& A, const TRect& B);

// a * b / c with a 64-bit product, rounded to nearest with halves away from zero; -1 when c is 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// ---------------------------------------------------------------------------------------------
// A block of 32-bit pixels, 0x00RRGGBB (the order SDL's RGB888 surfaces and PNG rows want).
// A surface does not own its pixels; TBitmap and a form's back buffer do.
// Width, Height and Stride count device pixels. Scale is how many device pixels each logical
// pixel spans in each direction: a canvas on the surface takes logical coordinates and covers
// Scale x Scale device pixels for each of them (text is rasterised at Scale times its size).
struct TSurface {
  uint32_t* Pixels = nullptr;
  int32_t Width = 0, Height = 0;
  int32_t Stride = 0;  // pixels per row
  // Optional plane beside Pixels (same stride): for a pixel that holds anti-aliased text ink, the
  // pixel it held before the first text went onto it (low 24 bits) and the text draw that last
  // inked it (high 32 bits, a TextDrawNumber); 0 for any other pixel. Text drawn again over the
  // ink of an earlier draw blends with that background, not with the ink, so redrawing a caption
  // in the same state gives the same pixels (as binary text would), and redrawing it in another
  // colour leaves no fringe of the old one; within one draw, glyphs blend over each other as
  // usual. Every other drawing clears it.
  uint64_t* Under = nullptr;
  // With Under: per row two numbers, the columns [Left, Right) outside which the row's Under
  // entries are all 0, so that clearing skips what holds no ink.
  int32_t* UnderSpans = nullptr;
  int32_t Scale = 1;
  int32_t LogicalWidth() const { return Width / Scale; }
  int32_t LogicalHeight() const { return Height / Scale; }
};

// Read-only view of pixels (a const bitmap's); any TSurface reads as one.
struct TConstSurface {
  const uint32_t* Pixels = nullptr;
  int32_t Width = 0, Height = 0;
  int32_t Stride = 0;
  int32_t Scale = 1;
  TConstSurface() = default;
  TConstSurface(const uint32_t* P, int32_t W, int32_t H, int32_t S, int32_t K = 1)
      : Pixels(P), Width(W), Height(H), Stride(S), Scale(K) {}
  TConstSurface(const TSurface& S) : Pixels(S.Pixels), Width(S.Width), Height(S.Height), Stride(S.Stride), Scale(S.Scale) {}
};

inline uint32_t ColorToPixel(TColor C) {
  C = ColorToRGB(C);
  return (uint32_t(GetRValue(C)) << 16) | (uint32_t(GetGValue(C)) << 8) | GetBValue(C);
}
inline TColor PixelToColor(uint32_t P) { return RGB(uint8_t(P >> 16), uint8_t(P >> 8), uint8_t(P)); }

// ---------------------------------------------------------------------------------------------
// Fonts. Height is the framework's signed height: negative = em size in pixels (-11 is 8 pt at
// 96 dpi), positive = cell height. Size is points; setting one sets the other.
enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
struct TFontStyles {
  uint8_t Bits = 0;
  TFontStyles() = default;
  TFontStyles(std::initializer_list<TFontStyle> L) { for (auto S : L) Bits |= uint8_t(1u << S); }
  bool Contains(TFontStyle S) const { return Bits & (1u << S); }
  TFontStyles& Include(TFontStyle S) { Bits |= uint8_t(1u << S); return *this; }
  TFontStyles& Exclude(TFontStyle S) { Bits &= uint8_t(~(1u << S)); return *this; }
  friend bool operator==(const TFontStyles&, const TFontStyles&) = default;
};

class TFont {
 public:
  TFont();
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  const std::string& Name() const { return FName; }
  void SetName(const std::string& V);
  int32_t Height() const { return FHeight; }
  void SetHeight(int32_t V);
  int32_t Size() const;           // points at 96 dpi: -Height * 72 / 96, rounded
  void SetSize(int32_t Points);   // Height := -MulDiv(Points, 96, 72)
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles V);
  TColor Color() const { return FColor; }
  void SetColor(TColor V);
  void Assign(const TFont& Source);  // takes over every attribute

  // Fired after any attribute changed (controls use it to repaint).
  std::function<void()> OnChange;

 private:
  void Changed();
  std::string FName = "MS Sans Serif";
  int32_t FHeight = -11;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
};

// ---------------------------------------------------------------------------------------------
enum TBrushStyle : uint8_t { bsSolid, bsClear };

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

struct TPen {
  TColor Color = clBlack;
};

class TBitmap;

// DrawText flags. DT_EDITCONTROL: with DT_WORDBREAK, a word wider than the rectangle is broken
// between characters, as a multi-line edit breaks it.
constexpr uint32_t DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
                   DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40,
                   DT_NOCLIP = 0x100, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_EDITCONTROL = 0x2000,
                   DT_RTLREADING = 0x20000;

// Draws into a surface. Coordinates are relative to Origin (the control's top-left in the surface);
// nothing is ever drawn outside ClipRect (in surface coordinates) or the surface itself. Origin,
// ClipRect and every coordinate are logical pixels; on a surface with Scale S each of them covers
// S x S device pixels, and OnDrawn reports logical rectangles.
class TCanvas {
 public:
  TCanvas();
  explicit TCanvas(TSurface Target);
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  void SetTarget(TSurface Target);            // clip becomes the whole surface, origin (0, 0)
  const TSurface& Target() const { return FTarget; }
  void SetOrigin(TPoint P) { FOrigin = P; }
  TPoint Origin() const { return FOrigin; }
  void SetClipRect(const TRect& SurfaceRect);  // intersected with the surface
  const TRect& ClipRect() const { return FClip; }

  // Called with the surface rectangle of every drawing call that touched pixels, so the owner can
  // mark them for presenting.
  std::function<void(const TRect&)> OnDrawn;

  TBrush Brush;
  TPen Pen;
  TFont& Font() { return FFont; }

  void FillRect(const TRect& R);
  void MoveTo(int32_t X, int32_t Y);
  void LineTo(int32_t X, int32_t Y);  // one-pixel pen; the end point is not drawn
  TPoint PenPos() const { return FPenPos; }
  // Connected segments with the one-pixel pen; the last pixel of the last segment is left out.
  void Polyline(const std::vector<TPoint>& Points);
  void Draw(int32_t X, int32_t Y, const TBitmap& Bitmap);
  // Copies the Source rectangle (in Source's logical pixels) of any surface with its top-left at
  // (X, Y); a source of another scale is resampled to the nearest pixel (a 1x source on a 2x
  // target: each pixel becomes a 2 x 2 block).
  void DrawSurface(int32_t X, int32_t Y, const TConstSurface& Source, const TRect& SourceRect);
  // Explicit 0x00BBGGRR of the logical pixel (its top-left device pixel); -1 outside the surface.
  TColor Pixels(int32_t X, int32_t Y) const;
  void SetPixels(int32_t X, int32_t Y, TColor Color);
  // Inverts every device pixel of R (through origin and clip): the caret over any background.
  void InvertRect(const TRect& R);
  int32_t TextWidth(const std::string& Text);
  int32_t TextHeight(const std::string& Text);

 private:
  friend class TTextRenderer;
  TSurface FTarget;
  TPoint FOrigin;
  TRect FClip;
  TPoint FPenPos;
  TFont FFont;

  // Fills a canvas rectangle with one surface pixel value, through origin and clip; returns the
  // touched surface rectangle (logical; empty when nothing was drawn). Does not fire OnDrawn.
  TRect FillPixels(const TRect& R, uint32_t Pixel);
  // The canvas rectangle R in logical surface coordinates, cut to the clip.
  TRect Clipped(const TRect& R) const;
  // Fills a logical surface rectangle (already clipped) in device pixels (Graphics.cpp only).
  inline void FillDevice(TRect D, uint32_t Pixel);
  void Drawn(const TRect& SurfaceRect);
  friend void Frame3D(TCanvas&, TRect&, TColor, TColor, int32_t);
};

// An off-screen 32-bit pixel surface with a canvas of its own. Width and Height are logical;
// with a Scale above 1 it holds Scale x Scale device pixels for each of them.
class TBitmap {
 public:
  TBitmap();
  TBitmap(int32_t W, int32_t H);
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  void SetWidth(int32_t W) { SetSize(W, FHeight); }
  void SetHeight(int32_t H) { SetSize(FWidth, H); }
  void SetSize(int32_t W, int32_t H);  // negative sizes count as 0; new pixels are white
  int32_t Scale() const { return FScale; }
  // Device pixels per logical pixel (at least 1); the pixels are white afterwards when it changed.
  void SetScale(int32_t S);
  bool Empty() const { return FWidth <= 0 || FHeight <= 0; }
  void Assign(const TBitmap& Source);  // copies size, scale and pixels
  TCanvas& Canvas() { return *FCanvas; }
  TSurface Surface() {
    const int32_t W = FWidth * FScale, H = FHeight * FScale;
    return {FPixels.data(), W, H, W, FUnder.get(), FUnder ? FUnderSpans.data() : nullptr, FScale};
  }
  TConstSurface Surface() const { return {FPixels.data(), FWidth * FScale, FHeight * FScale, FWidth * FScale, FScale}; }
  // Keeps the background under text ink (TSurface::Under), so text redrawn over itself stays
  // the same: for surfaces that controls draw on again and again (a form's back buffer).
  void SetKeepTextBackground(bool V);
  // Writes the pixels as an 8-bit RGB PNG; false with errno-style failure when the file can't be written.
  bool SaveToPNG(const std::string& FileName) const;

 private:
  void ResetUnder();
  int32_t FWidth = 0, FHeight = 0, FScale = 1;
  std::vector<uint32_t> FPixels;
  bool FKeepTextBackground = false;
  struct TFree {
    void operator()(void* P) const;
  };
  // From calloc: a plane of any size comes as fresh zero pages, which cost no memory until text
  // ink goes onto them.
  std::unique_ptr<uint64_t[], TFree> FUnder;
  std::vector<int32_t> FUnderSpans;
  std::unique_ptr<TCanvas> FCanvas;
};

// Forgets the text backgrounds of rectangle D (device pixels of the surface, inside it).
void ClearUnder(const TSurface& S, const TRect& D);
// Notes that device row Y of the surface has text backgrounds in columns [Left, Right).
inline void MarkUnder(const TSurface& S, int32_t Y, int32_t Left, int32_t Right) {
  int32_t* Span = S.UnderSpans + 2 * size_t(Y);
  if (Span[0] >= Span[1]) {
    Span[0] = Left;
    Span[1] = Right;
    return;
  }
  if (Left < Span[0]) Span[0] = Left;
  if (Right > Span[1]) Span[1] = Right;
}

// Writes any surface as a PNG (a form's back buffer, a screen).
bool SaveSurfaceToPNG(const TConstSurface& S, const std::string& FileName);

// Draws Width nested one-pixel rings, outermost first, and shrinks Rect by Width on every side.
void Frame3D(TCanvas& Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int32_t Width);

// Draws Text (8-bit, Windows-1252) into Rect with the canvas font; see the DT_ flags.
// Returns the height of the drawn text. With DT_CALCRECT nothing is drawn and Rect is set to the
// size the text needs.
int32_t DrawText(TCanvas& Canvas, const std::string& Text, TRect& Rect, uint32_t Flags);

// Whether the font's face is installed. Message is empty when the face asked for (for a classic
// name such as "MS Sans Serif", its metric-compatible stand-in) is there; otherwise it says what
// is missing and how to install it, and Usable tells whether another face draws the texts
// meanwhile (false: no face at all, so no text would show).
struct TFontCheck {
  bool Usable = true;
  std::string Message;
};
TFontCheck CheckFont(const TFont& Font);

}  // namespace zc
