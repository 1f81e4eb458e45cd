// Text through the canvas font: metrics, faces, DrawText layout, prefixes, clipping and blending.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/TextRenderer.h"

using namespace zc;

namespace {
// Bounding box of every pixel that differs from Background.
TRect Ink(TBitmap& B, TColor Background = clWhite) {
  TRect R;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X)
      if (B.Canvas().Pixels(X, Y) != Background) R = UnionRect(R, Rect(X, Y, X + 1, Y + 1));
  return R;
}

int CountRow(TBitmap& B, int Y, TColor C, int X0 = 0, int X1 = -1) {
  if (X1 < 0) X1 = B.Width();
  int N = 0;
  for (int X = X0; X < X1; ++X) N += B.Canvas().Pixels(X, Y) == C;
  return N;
}

const TTextMetrics& MetricsOf(TCanvas& C) {
  TTextRenderer& TR = TTextRenderer::Instance();
  return TR.Metrics(TR.Resolve(C.Font()));
}

struct TextTest : ::testing::Test {
  TBitmap B{120, 60};
  TCanvas& C = B.Canvas();
  void SetUp() override {
    C.Font().SetColor(clBlack);
    C.Brush.Style = bsClear;
  }
};
}  // namespace

// The face files each name resolves to: the classic names through their metric-compatible
// stand-ins (in any letter case), other names as fontconfig knows them.
TEST(TextFaces, ClassicNamesResolveToMetricCompatibleFaces) {
  ASSERT_TRUE(std::filesystem::exists("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"))
      << "fonts-liberation2 is not installed (scripts/install-deps installs it)";
  struct TCase {
    const char* Name;
    bool Bold;
    const char* File;  // nullptr: whichever face fontconfig picks
    bool Missing;      // the face asked for is not there: CheckFont says so
  } const kCases[] = {
      {"MS Sans Serif", false, "LiberationSans-Regular.ttf", false},
      {"MS Sans Serif", true, "LiberationSans-Bold.ttf", false},
      {"ms sans serif", false, "LiberationSans-Regular.ttf", false},
      {"Arial", false, "LiberationSans-Regular.ttf", false},
      {"Times New Roman", true, "LiberationSerif-Bold.ttf", false},
      {"Courier New", false, "LiberationMono-Regular.ttf", false},
      {"DejaVu Serif", false, "DejaVuSerif.ttf", false},
      {"sans-serif", false, nullptr, false},
      {"No Such Face", false, nullptr, true},
  };
  TTextRenderer& TR = TTextRenderer::Instance();
  for (const TCase& K : kCases) {
    SCOPED_TRACE(std::string(K.Name) + (K.Bold ? " bold" : ""));
    TFont F;
    F.SetName(K.Name);
    if (K.Bold) F.SetStyle({fsBold});
    const std::string File = TR.FileName(TR.Resolve(F));
    const TFontCheck Check = CheckFont(F);
    EXPECT_TRUE(Check.Usable);
    if (K.File)
      EXPECT_EQ(std::filesystem::path(File).filename(), K.File);
    else
      EXPECT_TRUE(std::filesystem::exists(File)) << File;
    if (K.Missing)
      EXPECT_NE(Check.Message.find(K.Name), std::string::npos) << "[" << Check.Message << "]" << File;
    else
      EXPECT_EQ(Check.Message, "");
  }
}

// The layouts' faces come from the font folders alone; parsing the system's whole configuration
// would cost the first frame several milliseconds. Run in a fresh process, so that no other test
// has loaded it already.
void ResolveTheLayoutFacesAndExit() {
  TTextRenderer& TR = TTextRenderer::Instance();
  TFont Regular;
  TFont Bold;
  Bold.SetStyle({fsBold});
  const bool Found = !TR.FileName(TR.Resolve(Regular)).empty() && !TR.FileName(TR.Resolve(Bold)).empty();
  std::exit(!Found ? 2 : TR.LoadedSystemConfig() ? 1 : TR.LoadedFontconfig() ? 3 : 0);
}

// Installed where the distribution puts them (scripts/install-deps installs fonts-liberation2),
// the classic faces' stand-ins open without any fontconfig configuration, so that neither its
// configuration nor its caches take memory at start-up.
TEST(TextFaces, TheClassicFacesNeedNoSystemConfiguration) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ResolveTheLayoutFacesAndExit(), ::testing::ExitedWithCode(0), "");
}

TEST_F(TextTest, DefaultFontMetricsComeFromTheFace) {
  // "MS Sans Serif" at -11 gives a line of about 13 pixels.
  const int H = C.TextHeight("Ag");
  EXPECT_GE(H, 12);
  EXPECT_LE(H, 14);
  EXPECT_EQ(H, MetricsOf(C).Ascent + MetricsOf(C).Descent);
  // Width is the sum of the advances, and grows with the font.
  EXPECT_EQ(C.TextWidth("Ab1"), C.TextWidth("A") + C.TextWidth("b") + C.TextWidth("1"));
  EXPECT_EQ(C.TextWidth("ab\0cd"), C.TextWidth("ab"));
  const int Small = C.TextWidth("Hello");
  C.Font().SetHeight(-22);
  EXPECT_GT(C.TextWidth("Hello"), Small * 3 / 2);
  // A positive height is the cell height.
  C.Font().SetHeight(20);
  EXPECT_NEAR(C.TextHeight("X"), 20, 1);
}

TEST_F(TextTest, Windows1252UpperHalfMapsToUnicode) {
  TTextRenderer& TR = TTextRenderer::Instance();
  TSizedFace* F = TR.Resolve(C.Font());
  EXPECT_EQ(CP1252ToUnicode(0x80), 0x20ACu);
  EXPECT_EQ(CP1252ToUnicode(0x96), 0x2013u);
  EXPECT_EQ(CP1252ToUnicode(0xE9), 0xE9u);
  EXPECT_EQ(C.TextWidth("\x80"), TR.Advance(F, 0x20AC));
}

TEST_F(TextTest, AlignmentPlacesInkInsideTheRectangle) {
  const TRect R = Rect(10, 5, 110, 35);
  for (uint32_t Flags : {DT_LEFT, DT_CENTER, DT_RIGHT}) {
    TBitmap Bm(120, 40);
    Bm.Canvas().Brush.Style = bsClear;
    TRect Box = R;
    DrawText(Bm.Canvas(), "123.45", Box, Flags | DT_SINGLELINE);
    const TRect I = Ink(Bm);
    const int W = Bm.Canvas().TextWidth("123.45");
    ASSERT_FALSE(I.IsEmpty());
    EXPECT_GE(I.Left, R.Left) << Flags;
    EXPECT_LE(I.Right, R.Right) << Flags;
    if (Flags == DT_LEFT) {
      EXPECT_LE(I.Left, R.Left + 2);
    } else if (Flags == DT_RIGHT) {
      EXPECT_GE(I.Right, R.Right - 3);
    } else {
      EXPECT_NEAR((I.Left + I.Right) / 2, (R.Left + R.Right) / 2, 2);
    }
    EXPECT_LE(I.Width(), W);
  }
}

TEST_F(TextTest, VerticalPlacementOfSingleLines) {
  const int LH = C.TextHeight("X");
  auto TopOfInk = [&](uint32_t Flags) {
    TBitmap Bm(60, 50);
    Bm.Canvas().Brush.Style = bsClear;
    TRect R = Rect(0, 4, 60, 44);
    DrawText(Bm.Canvas(), "X", R, Flags);
    return Ink(Bm).Top;
  };
  const int Top = TopOfInk(DT_SINGLELINE);
  EXPECT_EQ(TopOfInk(DT_SINGLELINE | DT_BOTTOM) - Top, 40 - LH);
  EXPECT_EQ(TopOfInk(DT_SINGLELINE | DT_VCENTER) - Top, (40 - LH) / 2);
  EXPECT_EQ(TopOfInk(DT_VCENTER), Top);  // multi-line text stays at the top
}

TEST_F(TextTest, ClipsToItsRectangleUnlessTold) {
  TRect R = Rect(20, 10, 40, 20);
  C.Brush.Style = bsSolid;
  C.Brush.Color = clYellow;
  DrawText(C, "WWWWWWWWWW\nWWWWWWWW", R, 0);
  const TRect I = Ink(B);
  EXPECT_EQ(I, Rect(20, 10, 40, 20));  // the box fills the clip, nothing leaks out
  TBitmap B2(120, 60);
  TRect R2 = R;
  DrawText(B2.Canvas(), "WWWWWWWWWW", R2, DT_NOCLIP);
  EXPECT_GT(Ink(B2).Right, 40);
}

TEST_F(TextTest, OpaqueBoxOnlyWithASolidBrush) {
  const int LH = C.TextHeight("Hi"), W = C.TextWidth("Hi");
  for (TBrushStyle Style : {bsSolid, bsClear}) {
    TBitmap Bm(60, 30);
    TCanvas& K = Bm.Canvas();
    K.Brush.Color = clRed;
    K.Brush.Style = Style;
    TRect R = Rect(5, 5, 55, 25);
    DrawText(K, "Hi", R, 0);
    int Red = 0;
    for (int Y = 0; Y < 30; ++Y) Red += CountRow(Bm, Y, clRed);
    if (Style == bsClear) {
      EXPECT_EQ(Red, 0);
      EXPECT_EQ(K.Pixels(5, 5), clWhite);
    } else {
      // The box covers exactly the text's line; ink sits on it; outside it stays white.
      EXPECT_GT(Red, W * LH / 2);
      EXPECT_EQ(K.Pixels(5, 5), clRed);
      EXPECT_EQ(K.Pixels(5 + W - 1, 5 + LH - 1), clRed);
      EXPECT_EQ(K.Pixels(5 + W, 5), clWhite);
      EXPECT_EQ(K.Pixels(5, 5 + LH), clWhite);
      EXPECT_EQ(Ink(Bm), Rect(5, 5, 5 + W, 5 + LH));
    }
  }
}

TEST_F(TextTest, AmpersandUnderlinesTheNextCharacterUnlessNoPrefix) {
  const TTextMetrics& M = MetricsOf(C);
  const int Row = 2 + M.Ascent + M.UnderlineY;
  const int WF = C.TextWidth("F");
  {
    TBitmap Bm(60, 20);
    TRect R = Rect(2, 2, 60, 20);
    Bm.Canvas().Brush.Style = bsClear;
    DrawText(Bm.Canvas(), "&Fx", R, 0);
    EXPECT_EQ(CountRow(Bm, Row, clBlack, 2, 2 + WF), WF);  // a solid line under F
    EXPECT_LT(CountRow(Bm, Row, clBlack, 2 + WF, 60), 2);  // none under x
    EXPECT_LE(Ink(Bm).Right, 2 + C.TextWidth("Fx"));
  }
  {
    TBitmap Bm(60, 20);
    TRect R = Rect(2, 2, 60, 20);
    Bm.Canvas().Brush.Style = bsClear;
    DrawText(Bm.Canvas(), "&Fx", R, DT_NOPREFIX);
    EXPECT_LT(CountRow(Bm, Row, clBlack), WF);
    EXPECT_GT(Ink(Bm).Right, 2 + C.TextWidth("Fx"));  // the '&' itself is drawn
  }
  // "&&" is one '&'; a lone trailing '&' shows nothing.
  TRect R = Rect(0, 0, 100, 20);
  DrawText(C, "a&&b&", R, DT_CALCRECT);
  EXPECT_EQ(R.Width(), C.TextWidth("a&b"));
}

TEST_F(TextTest, LineBreaksAndWordBreak) {
  const int LH = C.TextHeight("X");
  struct Case {
    const char* Text;
    uint32_t Flags;
    int Lines;
  };
  const Case Cases[] = {
      {"one\ntwo", 0, 2},          {"one\r\ntwo", 0, 2},        {"one\n\ntwo", 0, 3},
      {"one\ntwo", DT_SINGLELINE, 1},                           {"one two three", 0, 1},
      {"one two three", DT_WORDBREAK, 3},                       {"one two three", DT_WORDBREAK | DT_SINGLELINE, 1},
  };
  const int Narrow = C.TextWidth("three") + 2;
  for (const Case& K : Cases) {
    TRect R = Rect(0, 0, Narrow, 10);
    EXPECT_EQ(DrawText(C, K.Text, R, K.Flags | DT_CALCRECT), K.Lines * LH) << K.Text;
    EXPECT_EQ(R.Height(), K.Lines * LH) << K.Text;
  }
  // Wrapped lines stay inside the width; spaces at a break vanish.
  TRect R = Rect(0, 0, Narrow, 60);
  DrawText(C, "one two three", R, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(R.Width(), C.TextWidth("three"));
  // A word longer than the rectangle keeps its line; with DT_EDITCONTROL it is broken between
  // characters (digits are all one width), and every line stays inside the width.
  R = Rect(0, 0, 5, 60);
  EXPECT_EQ(DrawText(C, "wide word", R, DT_WORDBREAK | DT_CALCRECT), 2 * LH);
  const int PerLine = Narrow / C.TextWidth("0");
  for (const char* Text : {"00000000000000000000", "ab 00000000000000000000 cd"}) {
    R = Rect(0, 0, Narrow, 60);
    const int Lines = (20 + PerLine - 1) / PerLine + (Text[0] == 'a' ? 2 : 0);
    EXPECT_EQ(DrawText(C, Text, R, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT), Lines * LH) << Text;
    EXPECT_LE(R.Width(), Narrow) << Text;
  }
  R = Rect(0, 0, 1, 60);  // narrower than any character: one a line
  EXPECT_EQ(DrawText(C, "000", R, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT), 3 * LH);
  // DT_CALCRECT draws nothing.
  EXPECT_TRUE(Ink(B).IsEmpty());
}

TEST_F(TextTest, ExpandTabsToEightAverageCharacters) {
  const int Tab = 8 * MetricsOf(C).AveCharWidth;
  TRect R = Rect(0, 0, 500, 20);
  DrawText(C, "a\tb", R, DT_EXPANDTABS | DT_CALCRECT);
  EXPECT_EQ(R.Width(), Tab + C.TextWidth("b"));
  R = Rect(0, 0, 500, 20);
  DrawText(C, "a\tb", R, DT_CALCRECT);
  EXPECT_EQ(R.Width(), C.TextWidth("ab"));  // an unexpanded tab takes no room
}

TEST_F(TextTest, RightToLeftReadingMovesNeutralsToTheOtherEnd) {
  auto Render = [](const char* Text, uint32_t Flags) {
    auto Bm = std::make_unique<TBitmap>(80, 20);
    Bm->Canvas().Brush.Style = bsClear;
    TRect R = Rect(2, 2, 80, 20);
    DrawText(Bm->Canvas(), Text, R, Flags);
    return std::vector<uint32_t>(Bm->Surface().Pixels, Bm->Surface().Pixels + 80 * 20);
  };
  EXPECT_EQ(Render("12.5-", DT_RTLREADING), Render("-12.5", 0));
  EXPECT_EQ(Render("(ab", DT_RTLREADING), Render("ab)", 0));
  EXPECT_EQ(Render("abc", DT_RTLREADING), Render("abc", 0));
}

TEST_F(TextTest, UnderlineAndStrikeOutStyles) {
  const TTextMetrics& M = MetricsOf(C);
  C.Font().SetStyle({fsUnderline, fsStrikeOut});
  const int W = C.TextWidth("ace");
  TRect R = Rect(0, 0, 100, 30);
  DrawText(C, "ace", R, 0);
  EXPECT_EQ(CountRow(B, M.Ascent + M.UnderlineY, clBlack), W);
  EXPECT_EQ(CountRow(B, M.Ascent + M.StrikeOutY, clBlack), W);
}

TEST_F(TextTest, AntiAliasedInkBlendsOverWhatTheCanvasHolds) {
  C.Brush.Style = bsSolid;
  C.Brush.Color = clBlue;
  C.FillRect(Rect(0, 0, 120, 60));
  C.Brush.Style = bsClear;
  C.Font().SetColor(clRed);
  C.Font().SetHeight(-20);
  TRect R = Rect(0, 0, 120, 60);
  DrawText(C, "Sway", R, 0);
  int Mixed = 0;
  for (int Y = 0; Y < 60; ++Y)
    for (int X = 0; X < 120; ++X) {
      const TColor P = C.Pixels(X, Y);
      EXPECT_EQ(GetGValue(P), 0);  // only red and blue take part
      if (P != clRed && P != clBlue) {
        ++Mixed;
        // Linear-light blending: partial coverage lifts a channel above its plain sRGB average.
        EXPECT_GT(GetRValue(P) + GetBValue(P), 255 - 2);
      }
    }
  EXPECT_GT(Mixed, 10);
}

// On a surface that keeps the background under text, text drawn over text blends with that
// background: the same text twice gives the pixels of once, another colour over it leaves no
// fringe of the first, and any other drawing makes its pixels plain background again.
TEST_F(TextTest, TextOverTextBlendsWithTheBackgroundUnderIt) {
  auto Pixels = [](TBitmap& X) {
    std::vector<TColor> V;
    for (int Y = 0; Y < X.Height(); ++Y)
      for (int I = 0; I < X.Width(); ++I) V.push_back(X.Canvas().Pixels(I, Y));
    return V;
  };
  auto Draw = [](TBitmap& X, TColor Ink, const char* Text = "Sway 34", TRect R = Rect(2, 2, 118, 58)) {
    TCanvas& K = X.Canvas();
    K.Brush.Style = bsClear;
    K.Font().SetColor(Ink);
    K.Font().SetHeight(-13);
    DrawText(K, Text, R, 0);
  };
  TBitmap Once(120, 60), Kept(120, 60), Plain(120, 60);
  Kept.SetKeepTextBackground(true);
  Draw(Once, clBlack);
  Draw(Kept, clBlack);
  EXPECT_EQ(Pixels(Kept), Pixels(Once));
  Draw(Kept, clBlack);
  EXPECT_EQ(Pixels(Kept), Pixels(Once)) << "the same text again";
  Draw(Kept, clBlue);
  Draw(Kept, clBlack);
  EXPECT_EQ(Pixels(Kept), Pixels(Once)) << "blue, then black again";
  // Without the kept background the second draw darkens the edges.
  Draw(Plain, clBlack);
  Draw(Plain, clBlack);
  EXPECT_NE(Pixels(Plain), Pixels(Once));

  // A fill over the text is new background: text drawn on it blends with the fill, whichever
  // part of the inked rows the fill covers.
  for (const TRect& F : {Rect(0, 0, 60, 60), Rect(30, 0, 70, 60), Rect(50, 0, 120, 60)}) {
    TBitmap Again(120, 60), Filled(120, 60);
    Again.SetKeepTextBackground(true);
    Draw(Again, clBlack);
    Draw(Filled, clBlack);
    for (TBitmap* X : {&Again, &Filled}) {
      X->Canvas().Brush.Style = bsSolid;
      X->Canvas().Brush.Color = clYellow;
      X->Canvas().FillRect(F);
      Draw(*X, clRed, "Wave Sway", F);
    }
    for (int Y = F.Top; Y < F.Bottom; ++Y)
      for (int X = F.Left; X < F.Right; ++X)
        ASSERT_EQ(Again.Canvas().Pixels(X, Y), Filled.Canvas().Pixels(X, Y)) << X << "," << Y;
    // And a fill of everything afterwards leaves nothing of the earlier texts behind.
    for (TBitmap* X : {&Again, &Filled}) {
      X->Canvas().Brush.Style = bsSolid;
      X->Canvas().Brush.Color = RGB(0, 255, 255);
      X->Canvas().FillRect(Rect(0, 0, 120, 60));
      Draw(*X, clBlue);
    }
    ASSERT_EQ(Pixels(Again), Pixels(Filled));
  }
}

TEST_F(TextTest, SystemFontColourResolvedAtTheCall) {
  C.Font().SetColor(clWindowText);
  C.Font().SetHeight(-30);
  SetSystemColor(8, clRed);
  TRect R = Rect(0, 0, 120, 60);
  DrawText(C, "I", R, 0);
  ResetSystemColors();
  int Red = 0;
  for (int Y = 0; Y < 60; ++Y) Red += CountRow(B, Y, clRed);
  EXPECT_GT(Red, 10);
}

// Not a check: a picture of the text paths to look at (build directory).
TEST_F(TextTest, WritesASample) {
  TBitmap Bm(260, 120);
  TCanvas& K = Bm.Canvas();
  K.Brush.Color = clBtnFace;
  K.FillRect(Rect(0, 0, 260, 120));
  TRect R = Rect(4, 4, 256, 20);
  K.Brush.Color = clYellow;
  DrawText(K, "Solid box: &File  &&  0123456789", R, DT_SINGLELINE);
  K.Brush.Style = bsClear;
  K.Font().SetStyle({fsBold});
  R = Rect(4, 20, 256, 36);
  DrawText(K, "Bold right \x80 caf\xE9", R, DT_RIGHT | DT_SINGLELINE);
  K.Font().SetStyle({fsItalic, fsUnderline});
  R = Rect(4, 36, 256, 52);
  DrawText(K, "Italic underlined, centred", R, DT_CENTER);
  K.Font().SetStyle({});
  K.Font().SetHeight(-16);
  K.Font().SetColor(clBlue);
  R = Rect(4, 54, 140, 116);
  DrawText(K, "Word break wraps this longer caption over lines", R, DT_WORDBREAK);
  EXPECT_TRUE(Bm.SaveToPNG("text_sample.png"));
}

// A long line aligned left or right draws only the characters that can reach the clip; what shows
// must be what the whole line laid out would show. The reference goes through the general
// layout: a tab expanded far outside the clip (it moves nothing that shows, as the line is
// aligned away from it) keeps DrawText from taking the line as it stands.
TEST(TextLongLines, OnlyWhatCanShowIsDrawnAndItLooksTheSame) {
  const std::string Digits = []() {
    std::string S;
    // Glyphs whose ink reaches past their advance on either side (more so in italics) stand
    // everywhere, so also across the clip's edges.
    for (int I = 0; I < 5000; ++I) S += "f0j1W2(/Af"[I % 10];
    return S;
  }();
  struct TCase {
    const char* Name;
    uint32_t Flags;
    bool Opaque;
    TFontStyles Style;
    int32_t Scale;
  };
  const TCase Cases[] = {
      {"right", DT_RIGHT | DT_SINGLELINE, false, {}, 1},
      {"right, not single-line", DT_RIGHT | DT_NOPREFIX, false, {}, 1},
      {"right, opaque and underlined", DT_RIGHT | DT_SINGLELINE, true, {fsUnderline, fsItalic}, 1},
      {"left, opaque", DT_LEFT | DT_SINGLELINE | DT_VCENTER, true, {}, 1},
      {"left, struck out", DT_LEFT | DT_SINGLELINE, false, {fsStrikeOut}, 1},
      {"left, italic", DT_LEFT | DT_SINGLELINE, false, {fsItalic}, 1},
      {"right at scale 2", DT_RIGHT | DT_SINGLELINE, true, {fsBold}, 2},
      {"left at scale 3", DT_LEFT | DT_SINGLELINE, false, {}, 3},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const bool Right = C.Flags & DT_RIGHT;
    // The tab lies at the far end from the alignment, where nothing of it can show.
    const std::string Plain = Right ? "x" + Digits : Digits + "x";
    const std::string Tabbed = Right ? "\t" + Digits : Digits + "\t";
    for (int32_t Cut = 0; Cut < 12; ++Cut) {  // the clip's edges across every part of a glyph
    SCOPED_TRACE(Cut);
    auto Draw = [&](const std::string& Text, uint32_t Extra) {
      auto B = std::make_unique<TBitmap>();
      B->SetScale(C.Scale);
      B->SetSize(90, 30);
      TCanvas& Cv = B->Canvas();
      Cv.Brush.Color = clWhite;
      Cv.FillRect(Rect(0, 0, 90, 30));
      Cv.Font().SetHeight(-13);
      Cv.Font().SetStyle(C.Style);
      Cv.Font().SetColor(clNavy);
      Cv.Brush.Style = C.Opaque ? bsSolid : bsClear;
      Cv.Brush.Color = clYellow;
      TRect R = Rect(2 + Cut, 3, 75 + Cut, 27);
      DrawText(Cv, Text, R, C.Flags | Extra);
      return B;
    };
    const auto Fast = Draw(Plain, 0), Whole = Draw(Tabbed, DT_EXPANDTABS);
    int32_t Inked = 0;
    for (int32_t Y = 0; Y < Fast->Height() * C.Scale; ++Y)
      for (int32_t X = 0; X < Fast->Width() * C.Scale; ++X) {
        const uint32_t A = Fast->Canvas().Target().Pixels[size_t(Y) * size_t(Fast->Canvas().Target().Stride) + size_t(X)];
        const uint32_t B = Whole->Canvas().Target().Pixels[size_t(Y) * size_t(Whole->Canvas().Target().Stride) + size_t(X)];
        ASSERT_EQ(A, B) << "device pixel " << X << "," << Y;
        Inked += A != 0xFFFFFF;
      }
    EXPECT_GT(Inked, 50);
    }
  }
}

// A zero, a line break, a tab or a prefix anywhere in a long text still counts, wherever it falls
// among the blocks the text is scanned in: the picture is the one its pieces drawn by hand make.
TEST(TextLongLines, EveryBreakZeroTabAndPrefixIsSeenWhereverItStands) {
  struct TCase {
    char Special;
    uint32_t Flags;
  };
  const TCase Cases[] = {{'\n', DT_LEFT}, {'\r', DT_LEFT}, {'\0', DT_LEFT | DT_SINGLELINE},
                         {'\t', DT_LEFT | DT_SINGLELINE | DT_EXPANDTABS}, {'&', DT_LEFT | DT_SINGLELINE}};
  auto Canvas = [] {
    auto B = std::make_unique<TBitmap>(700, 40);
    B->Canvas().Font().SetColor(clBlack);
    B->Canvas().Brush.Style = bsClear;
    return B;
  };
  auto Draw = [](TBitmap& B, const std::string& S, int32_t X, int32_t Y, uint32_t Flags) {
    TRect R = Rect(X, Y, 700, 40);
    DrawText(B.Canvas(), S, R, Flags);
  };
  for (const TCase& C : Cases) {
    for (size_t At : {size_t(0), size_t(15), size_t(16), size_t(63), size_t(64), size_t(65), size_t(127), size_t(200)}) {
      SCOPED_TRACE(testing::Message() << "character " << int(C.Special) << " at " << At);
      std::string Text(300, 'l');
      Text[At] = C.Special;
      const std::string Head = Text.substr(0, At), Tail = Text.substr(At + 1);
      const auto Got = Canvas(), Want = Canvas();
      Draw(*Got, Text, 0, 0, C.Flags);
      const int32_t HeadWidth = Want->Canvas().TextWidth(Head);
      switch (C.Special) {
        case '\n':
        case '\r':
          Draw(*Want, Head, 0, 0, DT_LEFT | DT_SINGLELINE);
          Draw(*Want, Tail, 0, MetricsOf(Want->Canvas()).LineHeight, DT_LEFT | DT_SINGLELINE);
          break;
        case '\0':
          Draw(*Want, Head, 0, 0, DT_LEFT | DT_SINGLELINE);
          break;
        case '\t': {
          const int32_t Tab = 8 * MetricsOf(Want->Canvas()).AveCharWidth;
          Draw(*Want, Head, 0, 0, DT_LEFT | DT_SINGLELINE);
          Draw(*Want, Tail, (HeadWidth / Tab + 1) * Tab, 0, DT_LEFT | DT_SINGLELINE);
          break;
        }
        case '&':  // the next character underlined
          Draw(*Want, Head + Tail, 0, 0, DT_LEFT | DT_SINGLELINE);
          Want->Canvas().Brush.Style = bsSolid;
          Want->Canvas().Brush.Color = clBlack;
          {
            const TTextMetrics& M = MetricsOf(Want->Canvas());
            const int32_t Y = M.Ascent + M.UnderlineY;
            Want->Canvas().FillRect(Rect(HeadWidth, Y, HeadWidth + Want->Canvas().TextWidth("l"), Y + 1));
          }
          break;
      }
      int32_t Diff = 0;
      for (int32_t Y = 0; Y < 40; ++Y)
        for (int32_t X = 0; X < 700; ++X) Diff += Got->Canvas().Pixels(X, Y) != Want->Canvas().Pixels(X, Y);
      EXPECT_EQ(Diff, 0);
    }
  }
}
