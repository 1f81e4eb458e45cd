// Pixel drawing of the canvas: fills, lines, Frame3D, bitmap copies, origin and clip, PNG output.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

#include "platform/graphics/Graphics.h"
#include "tests/support/PixelGrid.h"

using namespace zc;

namespace {
// Letters for PixelGrid: red prints as T and blue as B, the top and bottom colours that the
// Frame3D cases pass, so their pictures read as top and bottom edges.
const std::map<TColor, char> kTB = {{clWhite, '.'}, {clRed, 'T'}, {clBlue, 'B'}, {clBlack, '#'}};
}  // namespace

// Growing from 3 x 2 to 4 x 3 leaves the red pixel at (1, 1), and the added column and row come up
// white. A negative width gives an empty bitmap, where reading a pixel returns -1 instead of a
// colour.
TEST(Bitmap, NewPixelsAreWhiteAndResizeKeepsTheOverlap) {
  TBitmap B(3, 2);
  EXPECT_EQ(B.Canvas().Pixels(2, 1), clWhite);
  B.Canvas().SetPixels(1, 1, clRed);
  B.SetSize(4, 3);
  EXPECT_EQ(PixelGrid(B, kTB), (std::vector<std::string>{"....", ".T..", "...."}));
  B.SetSize(-5, 2);
  EXPECT_TRUE(B.Empty());
  EXPECT_EQ(B.Canvas().Pixels(0, 0), -1);
  B.Canvas().SetPixels(0, 0, clRed);  // no pixels: nothing to draw into
}

// The second fill covers the whole bitmap with a clear brush, so it must neither change a pixel
// nor call OnDrawn: the count stays at the one call from the red fill.
TEST(Canvas, FillRectUsesTheBrushAndAClearBrushDrawsNothing) {
  TBitmap B(4, 3);
  int Drawn = 0;
  B.Canvas().OnDrawn = [&](const TRect&) { ++Drawn; };
  B.Canvas().Brush.Color = clRed;
  B.Canvas().FillRect(Rect(1, 0, 3, 2));
  B.Canvas().Brush.Color = clBlue;
  B.Canvas().Brush.Style = bsClear;
  B.Canvas().FillRect(Rect(0, 0, 4, 3));
  EXPECT_EQ(PixelGrid(B, kTB), (std::vector<std::string>{".TT.", ".TT.", "...."}));
  EXPECT_EQ(Drawn, 1);
}

// The brush is set once and keeps the symbolic clBtnFace. Changing entry 15 between the fills
// therefore turns the second pixel red, while the first, already painted, stays silver.
TEST(Canvas, SystemColoursAreResolvedAtEveryCall) {
  TBitmap B(2, 1);
  B.Canvas().Brush.Color = clBtnFace;
  B.Canvas().FillRect(Rect(0, 0, 1, 1));
  SetSystemColor(15, clRed);
  B.Canvas().FillRect(Rect(1, 0, 2, 1));
  // The colour table is shared by the whole program, so it has to be put back or later tests would
  // see a red button face.
  ResetSystemColors();
  EXPECT_EQ(B.Canvas().Pixels(0, 0), clSilver);
  EXPECT_EQ(B.Canvas().Pixels(1, 0), clRed);
}

// Each segment runs from its start up to, not including, its end; the next segment starts there.
TEST(Canvas, PolylineLeavesOutTheLastPixel) {
  struct Case {
    const char* Name;
    std::vector<TPoint> Points;
    // One string for each row. The number of strings sets the bitmap's height, and each must be
    // five characters long to match its fixed width.
    std::vector<std::string> Expected;
  };
  // A tie goes to the row nearer the start, so direction matters. From (0,0) to (4,2), x = 1 lies
  // at y = 0.5 and takes row 0; drawn backwards from (4,2), the same x takes row 1. The closed
  // triangle has no gap, because each corner left out by one segment is drawn as the start of the
  // next.
  const Case Cases[] = {
      {"horizontal", {{0, 0}, {4, 0}}, {"####.", ".....", "....."}},
      {"corner", {{0, 0}, {3, 0}, {3, 2}}, {"####.", "...#.", "....."}},
      {"diagonal", {{0, 0}, {3, 3}}, {"#....", ".#...", "..#..", "....."}},
      {"shallow, ties towards the start", {{0, 0}, {4, 2}}, {"##...", "..##.", "....."}},
      {"shallow, drawn backwards", {{4, 2}, {0, 0}}, {".....", ".##..", "...##"}},
      {"steep upwards", {{1, 3}, {2, 0}}, {".....", "..#..", ".#...", ".#..."}},
      {"closed triangle", {{0, 0}, {2, 2}, {4, 0}, {0, 0}}, {"#####", ".#.#.", "..#..", "....."}},
      {"single point", {{2, 2}}, {".....", ".....", "....."}},
      {"zero-length segment", {{2, 1}, {2, 1}}, {".....", ".....", "....."}},
  };
  for (const Case& C : Cases) {
    TBitmap B(5, int(C.Expected.size()));
    B.Canvas().Pen.Color = clBlack;
    B.Canvas().Polyline(C.Points);
    EXPECT_EQ(PixelGrid(B, kTB), C.Expected) << C.Name;
  }
}

// The first line draws x = 1 to 3 and leaves out (4, 1), which the second line then draws as its
// own start. The pen ends on (4, 3) although that pixel stays white. No pen colour is set, so the
// default black is checked as well.
TEST(Canvas, LineToMovesThePenAndSkipsTheEndPoint) {
  TBitmap B(5, 4);
  B.Canvas().MoveTo(1, 1);
  B.Canvas().LineTo(4, 1);
  B.Canvas().LineTo(4, 3);
  EXPECT_EQ(B.Canvas().PenPos(), Point(4, 3));
  EXPECT_EQ(PixelGrid(B, kTB), (std::vector<std::string>{".....", ".####", "....#", "....."}));
}

// Width rings, outermost first: top row to R-2 and left column to B-2 in the top colour, right
// column and bottom row in full in the bottom colour; the rectangle shrinks by Width.
TEST(Frame3D, RingPixelRule) {
  struct Case {
    TRect R;
    int Width;
    std::vector<std::string> Expected;
    // The rectangle as Frame3D leaves it. It shrinks by Width on each side even when too small, so
    // it can end up inverted: 1 x 1 with width 1 becomes (1, 1, 0, 0).
    TRect After;
  };
  // In the 5 x 5 case the outer ring puts T at x = 0 to 3 of row 0, and the inner ring starts
  // again at (1, 1), which makes row 1 "TTTBB". A single pixel is both right column and bottom
  // row, so it takes the bottom colour.
  const Case Cases[] = {
      {{0, 0, 6, 4}, 1, {"TTTTTB", "T....B", "T....B", "BBBBBB"}, {1, 1, 5, 3}},
      {{0, 0, 5, 5}, 2, {"TTTTB", "TTTBB", "TT.BB", "TBBBB", "BBBBB"}, {2, 2, 3, 3}},
      {{1, 1, 3, 3}, 1, {".....", ".TB..", ".BB..", ".....", "....."}, {2, 2, 2, 2}},
      {{0, 0, 1, 1}, 1, {"B....", ".....", ".....", ".....", "....."}, {1, 1, 0, 0}},
      // More rings than the rectangle holds: the empty inner rings draw nothing.
      {{0, 0, 3, 3}, 3, {"TTB..", "TBB..", "BBB..", ".....", "....."}, {3, 3, 0, 0}},
      {{0, 0, 5, 3}, 0, {".....", ".....", "....."}, {0, 0, 5, 3}},
  };
  for (const Case& C : Cases) {
    TBitmap B(C.Expected[0].size(), int(C.Expected.size()));
    TRect R = C.R;
    Frame3D(B.Canvas(), R, clRed, clBlue, C.Width);
    EXPECT_EQ(PixelGrid(B, kTB), C.Expected) << "width " << C.Width;
    EXPECT_EQ(R, C.After);
  }
}

TEST(Canvas, DrawCopiesTheWholeBitmapAtItsPosition) {
  TBitmap Src(2, 2), Dst(4, 3);
  Src.Canvas().SetPixels(0, 0, clRed);
  Src.Canvas().SetPixels(1, 1, clBlue);
  Dst.Canvas().Draw(1, 1, Src);
  // Only the source's second row lands, on row 0: its blue pixel goes from (1, 1) to (3, 0).
  Dst.Canvas().Draw(2, -1, Src);  // partly outside: the visible part lands
  EXPECT_EQ(PixelGrid(Dst, kTB), (std::vector<std::string>{"...B", ".T..", "..B."}));
}

// Every drawing call goes through the origin and never touches a pixel outside the clip.
TEST(Canvas, OriginAndClipHoldForEveryDrawingCall) {
  TBitmap Big(20, 20);
  Big.Canvas().Brush.Color = clRed;
  Big.Canvas().FillRect(Rect(0, 0, 20, 20));
  Big.Canvas().Font().SetHeight(-16);
  struct Op {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
  };
  const Op Ops[] = {
      {"FillRect", [](TCanvas& C) { C.Brush.Color = clBlack; C.FillRect(Rect(-50, -50, 50, 50)); }},
      {"SetPixels", [](TCanvas& C) { for (int Y = -3; Y < 12; ++Y) for (int X = -3; X < 12; ++X) C.SetPixels(X, Y, clBlack); }},
      {"Polyline", [](TCanvas& C) { C.Pen.Color = clBlack; for (int Y = -3; Y < 12; ++Y) C.Polyline({{-5, Y}, {30, Y}}); }},
      {"LineTo", [](TCanvas& C) { C.Pen.Color = clBlack; C.MoveTo(-5, -5); C.LineTo(30, 30); C.MoveTo(30, -30); C.LineTo(-30, 30); }},
      {"Draw", [&](TCanvas& C) { C.Draw(-5, -5, Big); }},
      {"Frame3D", [](TCanvas& C) { for (int I = 0; I < 8; ++I) { TRect R = Rect(-1 + I, -1 + I, 9 - I, 8 - I); Frame3D(C, R, clBlack, clBlack, 1); } }},
      {"DrawText", [](TCanvas& C) {
         C.Brush.Color = clBlack;
         C.Font().SetHeight(-16);
         TRect R = Rect(-5, -5, 40, 40);
         // With the origin added, the text rectangle reaches past the bitmap on every side and
         // DT_NOCLIP lifts DrawText's own limit, so the canvas clip alone has to hold the glyphs
         // in.
         DrawText(C, "WWWWW\nWWWWW\nWWWWW", R, DT_NOCLIP);
       }},
  };
  // The origin does not move the clip. With the origin at (2, 1), the drawable part is x = 2 to 6
  // and y = 2 to 5 in the coordinates the operations use, and each operation must reach into it.
  const TRect Clip = Rect(4, 3, 9, 7);  // surface coordinates
  const TPoint Origin = Point(2, 1);
  for (const Op& O : Ops) {
    TBitmap B(12, 10);
    TCanvas& C = B.Canvas();
    C.SetOrigin(Origin);
    C.SetClipRect(Clip);
    TRect Reported;
    // One operation may report many rectangles. Their union starts from an empty rectangle, which
    // UnionRect ignores, and is in surface coordinates like Clip.
    C.OnDrawn = [&](const TRect& R) { Reported = UnionRect(Reported, R); };
    O.Draw(C);
    int Inside = 0;
    for (int Y = 0; Y < 10; ++Y)
      for (int X = 0; X < 12; ++X) {
        // Reads the surface directly, since Pixels() would add the origin. The index takes 12, the
        // bitmap's width, as the stride.
        TColor P = PixelToColor(B.Surface().Pixels[Y * 12 + X]);
        if (Clip.Contains({X, Y})) Inside += P != clWhite;
        else EXPECT_EQ(P, clWhite) << O.Name << " drew outside the clip at " << X << "," << Y;
      }
    // Without this, an operation that drew nothing would pass the check outside the clip.
    EXPECT_GT(Inside, 0) << O.Name;
    TRect Within;
    // Reported lies inside Clip exactly when intersecting the two leaves it unchanged. An empty
    // rectangle would pass that as well, hence the separate IsEmpty test.
    IntersectRect(Within, Reported, Clip);
    EXPECT_TRUE(!Reported.IsEmpty() && Within == Reported) << O.Name << " reported a rectangle outside the clip";
  }
}

TEST(Canvas, CoordinatesAreRelativeToTheOrigin) {
  TBitmap B(6, 4);
  TCanvas& C = B.Canvas();
  C.SetOrigin(Point(2, 1));
  C.SetPixels(0, 0, clRed);
  C.Brush.Color = clBlue;
  C.FillRect(Rect(1, 1, 3, 2));
  C.Pen.Color = clBlack;
  C.Polyline({{-2, 2}, {1, 2}});
  EXPECT_EQ(C.Pixels(0, 0), clRed);  // reads go through the origin too
  // Logical x = -3 is surface x = -1, off the bitmap, so the read gives -1.
  EXPECT_EQ(C.Pixels(-3, 0), -1);
  C.SetOrigin({});
  EXPECT_EQ(PixelGrid(B, kTB), (std::vector<std::string>{"......", "..T...", "...BB.", "###..."}));
}

TEST(Bitmap, SavesAReadablePNG) {
  TBitmap B(3, 2);
  B.Canvas().SetPixels(0, 0, clRed);
  const std::string File = "graphics_save.png";
  ASSERT_TRUE(B.SaveToPNG(File));
  FILE* F = std::fopen(File.c_str(), "rb");
  ASSERT_NE(F, nullptr);
  unsigned char Head[8] = {};
  EXPECT_EQ(std::fread(Head, 1, 8, F), 8u);
  std::fclose(F);
  // The PNG signature starts with a non-letter byte, so its letters begin at index 1.
  EXPECT_EQ(Head[1], 'P');
  EXPECT_EQ(Head[2], 'N');
  std::remove(File.c_str());
  EXPECT_FALSE(B.SaveToPNG("/nonexistent-dir/x.png"));
  TBitmap Empty;
  EXPECT_FALSE(Empty.SaveToPNG("empty.png"));
}
