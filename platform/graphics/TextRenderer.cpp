// Text: faces found through fontconfig, glyphs rendered by FreeType, blended in linear light.
#include "platform/graphics/TextRenderer.h"
#include "platform/graphics/Gamma.h"
#include "platform/graphics/TextLayout.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zc {

uint32_t CP1252ToUnicode(uint8_t C) {
  static constexpr uint16_t k80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  return C >= 0x80 && C < 0xA0 ? k80[C - 0x80] : C;
}

namespace {
struct TGlyph {
  int32_t Left = 0, Top = 0, Width = 0, Rows = 0, Advance = 0;
  std::vector<uint8_t> Coverage;  // Width x Rows, 0..255
};

struct TFaceEntry {
  FT_Face Face = nullptr;
  bool SynthBold = false, SynthItalic = false;
  bool Wanted = false;  // a face of the family asked for (for a classic name, a stand-in of it)
  std::string File, Family;
};

// The classic face names a layout may use, and faces drawn to the same advance widths, so that
// texts laid out for the classic face fit as designed. Liberation's faces are metric-compatible
// with Arial, Times New Roman and Courier New (the croscore faces Arimo, Tinos and Cousine share
// those metrics); the classic dialog faces (MS Sans Serif and its successors) are close to Arial.
// Measured at Height -11: in Liberation Sans the main form's hint line is 253 px wide (the memo
// holds 268), the widest calculator results 121-126 px (the display holds 123); in DejaVu Sans,
// fontconfig's usual sans-serif face, they are 297 and 145 px.
struct TClassicFace {
  const char* Name;
  const char* Families[2];
  const char* Package;  // the Debian package of the first family
};
constexpr TClassicFace kClassicFaces[] = {
    {"MS Sans Serif", {"Liberation Sans", "Arimo"}, "fonts-liberation2"},
    {"Microsoft Sans Serif", {"Liberation Sans", "Arimo"}, "fonts-liberation2"},
    {"MS Shell Dlg", {"Liberation Sans", "Arimo"}, "fonts-liberation2"},
    {"MS Shell Dlg 2", {"Liberation Sans", "Arimo"}, "fonts-liberation2"},
    {"Arial", {"Liberation Sans", "Arimo"}, "fonts-liberation2"},
    {"Helvetica", {"Liberation Sans", "Arimo"}, "fonts-liberation2"},
    {"MS Serif", {"Liberation Serif", "Tinos"}, "fonts-liberation2"},
    {"Times New Roman", {"Liberation Serif", "Tinos"}, "fonts-liberation2"},
    {"Times", {"Liberation Serif", "Tinos"}, "fonts-liberation2"},
    {"Courier New", {"Liberation Mono", "Cousine"}, "fonts-liberation2"},
    {"Courier", {"Liberation Mono", "Cousine"}, "fonts-liberation2"},
};

// The user chose a fontconfig configuration of their own: it alone decides.
bool UserFontConfig() {
  for (const char* Var : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"})
    if (const char* V = std::getenv(Var); V && *V) return true;
  return false;
}

bool IsGeneric(const std::string& Name) {
  for (const char* G : {"sans-serif", "serif", "monospace", "sans", "mono", "system-ui", "cursive", "fantasy"})
    if (strcasecmp(G, Name.c_str()) == 0) return true;
  return false;
}

const TClassicFace* ClassicFace(const std::string& Name) {
  for (const TClassicFace& C : kClassicFaces)
    if (strcasecmp(C.Name, Name.c_str()) == 0) return &C;
  return nullptr;
}

// Rounds a 26.6 or font-unit product to whole pixels, halves away from zero.
int32_t ScaleRound(int64_t FontUnits, int32_t PixelSize, int32_t UnitsPerEm) {
  return UnitsPerEm > 0 ? MulDiv(int32_t(FontUnits), PixelSize, UnitsPerEm) : 0;
}

bool IsControl(uint32_t C) { return C < 0x20 || C == 0x7F; }

// Face files are read rather than mapped: FreeType then keeps in memory only the tables and glyphs
// it reads, where a mapping of the file would be mostly resident after the first few glyphs (the
// kernel maps the cached neighbours of every page touched).
unsigned long ReadFaceFile(FT_Stream S, unsigned long Offset, unsigned char* Buffer, unsigned long Count) {
  if (Count == 0) return Offset <= S->size ? 0 : 1;  // a seek: 0 is success
  ssize_t N;
  do N = pread(int(S->descriptor.value), Buffer, Count, off_t(Offset));
  while (N < 0 && errno == EINTR);
  return N < 0 ? 0 : static_cast<unsigned long>(N);
}

// Called by FreeType when the face is done with, and when opening it failed.
void CloseFaceFile(FT_Stream S) {
  close(int(S->descriptor.value));
  delete S;
}

FT_Error OpenFace(FT_Library Library, const char* Path, int Index, FT_Face* Face) {
  const int Fd = open(Path, O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return FT_Err_Cannot_Open_Resource;
  struct stat St;
  if (fstat(Fd, &St) != 0 || St.st_size <= 0) {
    close(Fd);
    return FT_Err_Cannot_Open_Resource;
  }
  auto* Stream = new FT_StreamRec{};
  Stream->size = static_cast<unsigned long>(St.st_size);
  Stream->descriptor.value = Fd;
  Stream->read = ReadFaceFile;
  Stream->close = CloseFaceFile;
  FT_Open_Args Args{};
  Args.flags = FT_OPEN_STREAM;
  Args.stream = Stream;
  return FT_Open_Face(Library, &Args, Index, Face);
}
}  // namespace

struct TSizedFace {
  TFaceEntry* Entry = nullptr;
  FT_Size Size = nullptr;
  int32_t PixelSize = 0;
  TTextMetrics Metrics;
  std::unordered_map<uint32_t, TGlyph> Glyphs;  // by glyph index
  // The glyphs of the 8-bit text by code point, found once each: a long text asks for the same
  // few again and again, and the face's own character map and the map above cost far more.
  std::array<const TGlyph*, 256> Latin{};
  std::unordered_map<uint32_t, const TGlyph*> Others;  // Windows-1252's code points above 255
};

struct TTextRenderer::TImpl {
  FT_Library Library = nullptr;
  FcConfig* Config = nullptr;   // the system's configuration, loaded when first needed
  FcConfig* Narrow = nullptr;   // font folders only (see NarrowConfig)
  bool NarrowTried = false;
  std::unordered_map<std::string, std::unique_ptr<TFaceEntry>> Faces;    // name + style bits
  std::unordered_map<std::string, std::unique_ptr<TSizedFace>> Sized;    // face key + pixel size
  TSizedFace Missing;  // used when no face could be loaded: zero metrics, no ink
  // The last font resolved, one for layout (scale 1) and one for drawing at a device scale: most
  // calls repeat it.
  struct TLast {
    std::string Name;
    int32_t Height = 0, Scale = 0;
    uint8_t Style = 0xFF;
    TSizedFace* Face = nullptr;
  } Last[2];

  TFaceEntry* Face(const std::string& Name, bool Bold, bool Italic) {
    std::string Key = Name;
    Key += char('0' + (Bold ? 1 : 0) + (Italic ? 2 : 0));
    auto It = Faces.find(Key);
    if (It != Faces.end()) return It->second.get();
    auto Entry = std::make_unique<TFaceEntry>();
    if (!Library) InitLibrary();
    if (Library) {
      const TClassicFace* Classic = ClassicFace(Name);
      std::vector<std::string> Wanted;
      if (Classic)
        Wanted.assign(std::begin(Classic->Families), std::end(Classic->Families));
      else
        Wanted.push_back(Name);
      // The faces wanted by name first, through the narrow configuration; only a name they do not
      // answer loads the system's whole one, whose aliases and fallbacks may know it. A generic
      // name is the system's to resolve, and any face it gives is the one asked for.
      const bool Generic = IsGeneric(Name);
      if (Classic && !UserFontConfig()) OpenInstalled(*Classic, Bold, Italic, *Entry);
      if (FcConfig* N = Generic || Entry->Face ? nullptr : NarrowConfig()) Match(N, Wanted, false, Bold, Italic, *Entry);
      if (!Entry->Face && SystemConfig()) Match(SystemConfig(), Wanted, true, Bold, Italic, *Entry);
      if (Generic && Entry->Face) Entry->Wanted = true;
    }
    return Faces.emplace(Key, std::move(Entry)).first->second.get();
  }

  void InitLibrary() {
    if (FT_Init_FreeType(&Library) != 0) {
      Library = nullptr;
      return;
    }
    // Glyphs are blended in linear light, which shows thin stems (Liberation's at 11 px are about
    // one pixel wide) paler than a plain blend; FreeType's stem darkening of light hinting makes
    // up for it, as it is meant to. Advance widths stay as they are.
    FT_Bool NoDarkening = 0;
    FT_Property_Set(Library, "autofitter", "no-stem-darkening", &NoDarkening);
  }

  // Fontconfig's configuration as the system and the user set it up. Parsing its files costs
  // about 5 ms, so it is loaded only for names the narrow configuration does not answer.
  FcConfig* SystemConfig() {
    if (!Config) {
      Config = FcConfigGetCurrent();
      if (Config) FcConfigSetRescanInterval(Config, 0);  // no rescans while we run
    }
    return Config;
  }

  // A configuration of the standard font and cache folders alone, without the rules of conf.d:
  // it answers a face asked for by its family name in well under a millisecond from fontconfig's
  // caches. Aliases, generic names and the user's own rules need the system configuration; where
  // the user chose a configuration of their own (FONTCONFIG_FILE, FONTCONFIG_PATH or
  // FONTCONFIG_SYSROOT), that one is used alone.
  FcConfig* NarrowConfig() {
    if (NarrowTried) return Narrow;
    NarrowTried = true;
    if (UserFontConfig()) return Narrow = nullptr;
    static constexpr char kXml[] =
        "<?xml version=\"1.0\"?><fontconfig>"
        "<dir>/usr/share/fonts</dir><dir>/usr/local/share/fonts</dir>"
        "<dir prefix=\"xdg\">fonts</dir><dir>~/.fonts</dir>"
        "<cachedir>/var/cache/fontconfig</cachedir><cachedir prefix=\"xdg\">fontconfig</cachedir>"
        "<cachedir>~/.fontconfig</cachedir></fontconfig>";
    Narrow = FcConfigCreate();
    if (Narrow && (!FcConfigParseAndLoadFromMemory(Narrow, reinterpret_cast<const FcChar8*>(kXml), FcFalse) ||
                   !FcConfigBuildFonts(Narrow))) {
      FcConfigDestroy(Narrow);
      Narrow = nullptr;
    }
    if (Narrow) FcConfigSetRescanInterval(Narrow, 0);
    return Narrow;
  }

  // A classic name's stand-ins where the distributions install them, in the order fontconfig
  // prefers them: found there, the face is the one fontconfig would give, and fontconfig is not
  // loaded at all (its configuration and caches are about half a mebibyte of memory).
  void OpenInstalled(const TClassicFace& Classic, bool Bold, bool Italic, TFaceEntry& Entry) {
    static const char* const kStyles[4] = {"Regular", "Bold", "Italic", "BoldItalic"};
    const char* Style = kStyles[(Bold ? 1 : 0) + (Italic ? 2 : 0)];
    for (const char* Family : Classic.Families) {
      std::string Plain, Folder;  // "LiberationSans", "liberation-sans"
      for (const char* C = Family; *C; ++C) {
        if (*C != ' ') Plain += *C;
        Folder += *C == ' ' ? '-' : char(std::tolower(uint8_t(*C)));
      }
      const std::string File = Plain + "-" + Style + ".ttf";
      for (const std::string& Dir : {std::string("/usr/share/fonts/truetype/liberation2/"),
                                     std::string("/usr/share/fonts/truetype/liberation/"),
                                     std::string("/usr/share/fonts/truetype/croscore/"),
                                     "/usr/share/fonts/" + Folder + "/", "/usr/share/fonts/truetype/" + Folder + "/"}) {
        const std::string Path = Dir + File;
        FT_Face F = nullptr;
        if (access(Path.c_str(), R_OK) != 0 || OpenFace(Library, Path.c_str(), 0, &F) != 0) continue;
        const bool IsBold = F->style_flags & FT_STYLE_FLAG_BOLD, IsItalic = F->style_flags & FT_STYLE_FLAG_ITALIC;
        if (F->family_name && strcasecmp(F->family_name, Family) == 0 && IsBold == Bold && IsItalic == Italic) {
          Entry.Face = F;
          Entry.File = Path;
          Entry.Family = F->family_name;
          Entry.Wanted = true;
          return;
        }
        FT_Done_Face(F);
      }
    }
  }

  // Matches the families in Wanted, best first, in configuration C and opens the face into Entry.
  // Without AnyFace only a face of one of those families is taken; with it, also the
  // configuration's best sans-serif face.
  void Match(FcConfig* C, const std::vector<std::string>& Wanted, bool AnyFace, bool Bold, bool Italic,
             TFaceEntry& Entry) {
    FcPattern* Pattern = FcPatternCreate();
    for (const std::string& F : Wanted)
      FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(F.c_str()));
    if (AnyFace) FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(Pattern, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(Pattern, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(C, Pattern, FcMatchPattern);
    FcDefaultSubstitute(Pattern);
    FcResult Result;
    FcPattern* Found = FcFontMatch(C, Pattern, &Result);
    FcPatternDestroy(Pattern);
    if (!Found) return;
    // The match lists the face's own family names first, one language tag each, and then the
    // names asked for that it does not have.
    FcChar8* Family = nullptr;
    FcChar8* Lang = nullptr;
    bool Asked = false;
    for (int I = 0; !Asked && FcPatternGetString(Found, FC_FAMILYLANG, I, &Lang) == FcResultMatch &&
                    FcPatternGetString(Found, FC_FAMILY, I, &Family) == FcResultMatch;
         ++I)
      for (const std::string& F : Wanted)
        if (FcStrCmpIgnoreCase(Family, reinterpret_cast<const FcChar8*>(F.c_str())) == 0) Asked = true;
    FcChar8* File = nullptr;
    int Index = 0, Weight = FC_WEIGHT_REGULAR, Slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(Found, FC_INDEX, 0, &Index);
    FcPatternGetInteger(Found, FC_WEIGHT, 0, &Weight);
    FcPatternGetInteger(Found, FC_SLANT, 0, &Slant);
    if ((Asked || AnyFace) && FcPatternGetString(Found, FC_FILE, 0, &File) == FcResultMatch &&
        OpenFace(Library, reinterpret_cast<const char*>(File), Index, &Entry.Face) == 0) {
      Entry.File = reinterpret_cast<const char*>(File);
      if (FcPatternGetString(Found, FC_FAMILY, 0, &Family) == FcResultMatch)
        Entry.Family = reinterpret_cast<const char*>(Family);
      Entry.Wanted = Asked;
      Entry.SynthBold = Bold && Weight < FC_WEIGHT_DEMIBOLD;
      Entry.SynthItalic = Italic && Slant == FC_SLANT_ROMAN;
    } else {
      Entry.Face = nullptr;
    }
    FcPatternDestroy(Found);
  }

  TSizedFace* Resolve(const TFont& Font, int32_t Scale) {
    TLast& L = Last[Scale > 1 ? 1 : 0];
    if (L.Face && Font.Height() == L.Height && Scale == L.Scale && Font.Style().Bits == L.Style && Font.Name() == L.Name)
      return L.Face;
    const bool Bold = Font.Style().Contains(fsBold), Italic = Font.Style().Contains(fsItalic);
    TFaceEntry* Entry = Face(Font.Name(), Bold, Italic);
    TSizedFace* Result = &Missing;
    if (Entry->Face) {
      FT_Face F = Entry->Face;
      const int32_t Upem = F->units_per_EM > 0 ? F->units_per_EM : 2048;
      const int32_t Cell = F->ascender - F->descender;
      int32_t Px;
      if (Font.Height() < 0) Px = -Font.Height();
      else if (Font.Height() > 0) Px = Cell > 0 ? MulDiv(Font.Height(), Upem, Cell) : Font.Height();
      else Px = 11;  // height 0 asks for the default size
      Px = std::clamp(Px, 1, 1024) * std::clamp(Scale, 1, 16);
      std::string Key = Entry->File + char('0' + (Bold ? 1 : 0) + (Italic ? 2 : 0)) + std::to_string(Px);
      auto It = Sized.find(Key);
      if (It != Sized.end()) {
        Result = It->second.get();
      } else {
        auto S = std::make_unique<TSizedFace>();
        S->Entry = Entry;
        S->PixelSize = Px;
        if (FT_New_Size(F, &S->Size) == 0) {
          FT_Activate_Size(S->Size);
          FT_Set_Pixel_Sizes(F, 0, FT_UInt(Px));
        } else {
          S->Size = nullptr;
        }
        TTextMetrics& M = S->Metrics;
        M.Ascent = ScaleRound(F->ascender, Px, Upem);
        M.Descent = ScaleRound(-F->descender, Px, Upem);
        M.LineHeight = M.Ascent + M.Descent;
        M.UnderlineY = std::max(1, ScaleRound(-F->underline_position, Px, Upem));
        if (M.Descent >= 2) M.UnderlineY = std::min(M.UnderlineY, M.Descent - 1);
        const TT_OS2* OS2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(F, FT_SFNT_OS2));
        M.StrikeOutY = OS2 && OS2->yStrikeoutPosition > 0 ? -ScaleRound(OS2->yStrikeoutPosition, Px, Upem)
                                                          : -std::max(1, M.Ascent / 3);
        M.AveCharWidth = OS2 && OS2->xAvgCharWidth > 0 ? ScaleRound(OS2->xAvgCharWidth, Px, Upem) : 0;
        Result = Sized.emplace(Key, std::move(S)).first->second.get();
        if (Result->Metrics.AveCharWidth <= 0) Result->Metrics.AveCharWidth = std::max(1, Glyph(Result, 'x')->Advance);
      }
    }
    L.Name = Font.Name();
    L.Height = Font.Height();
    L.Scale = Scale;
    L.Style = Font.Style().Bits;
    L.Face = Result;
    return Result;
  }

  const TGlyph* Glyph(TSizedFace* S, uint32_t CodePoint) {
    if (CodePoint < 256) {
      const TGlyph*& G = S->Latin[CodePoint];
      if (!G) G = Load(S, CodePoint);
      return G;
    }
    auto It = S->Others.find(CodePoint);
    if (It != S->Others.end()) return It->second;
    return S->Others[CodePoint] = Load(S, CodePoint);
  }

  const TGlyph* Load(TSizedFace* S, uint32_t CodePoint) {
    static const TGlyph Empty;
    if (!S->Entry || !S->Entry->Face || !S->Size || IsControl(CodePoint)) return &Empty;
    FT_Face F = S->Entry->Face;
    const uint32_t Index = FT_Get_Char_Index(F, CodePoint);
    auto It = S->Glyphs.find(Index);
    if (It != S->Glyphs.end()) return &It->second;
    TGlyph& G = S->Glyphs[Index];
    FT_Activate_Size(S->Size);
    if (FT_Load_Glyph(F, Index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return &G;
    FT_GlyphSlot Slot = F->glyph;
    if (S->Entry->SynthItalic) FT_GlyphSlot_Oblique(Slot);
    if (S->Entry->SynthBold) FT_GlyphSlot_Embolden(Slot);
    G.Advance = int32_t((Slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(Slot, FT_RENDER_MODE_LIGHT) != 0) return &G;
    const FT_Bitmap& B = Slot->bitmap;
    if (B.pixel_mode != FT_PIXEL_MODE_GRAY) return &G;
    G.Left = Slot->bitmap_left;
    G.Top = Slot->bitmap_top;
    G.Width = int32_t(B.width);
    G.Rows = int32_t(B.rows);
    G.Coverage.resize(size_t(G.Width) * size_t(G.Rows));
    for (int32_t Y = 0; Y < G.Rows; ++Y) {
      const uint8_t* Row = B.pitch >= 0 ? B.buffer + ptrdiff_t(Y) * B.pitch
                                        : B.buffer + ptrdiff_t(G.Rows - 1 - Y) * (-B.pitch);
      std::copy_n(Row, G.Width, G.Coverage.data() + size_t(Y) * size_t(G.Width));
    }
    return &G;
  }

  ~TImpl() {
    Sized.clear();
    for (auto& [Key, Entry] : Faces)
      if (Entry->Face) FT_Done_Face(Entry->Face);
    Faces.clear();
    if (Library) FT_Done_FreeType(Library);
    if (Narrow) FcConfigDestroy(Narrow);
    if (Config || Narrow) FcFini();  // frees fontconfig's configuration and caches
  }
};

TTextRenderer& TTextRenderer::Instance() {
  static TTextRenderer Renderer;
  return Renderer;
}

TTextRenderer::TTextRenderer() : FImpl(std::make_unique<TImpl>()) {}
TTextRenderer::~TTextRenderer() = default;

TSizedFace* TTextRenderer::Resolve(const TFont& Font, int32_t Scale) { return FImpl->Resolve(Font, Scale); }
const TTextMetrics& TTextRenderer::Metrics(TSizedFace* Face) const { return Face->Metrics; }
int32_t TTextRenderer::Advance(TSizedFace* Face, uint32_t CodePoint) { return FImpl->Glyph(Face, CodePoint)->Advance; }
bool TTextRenderer::LoadedSystemConfig() const { return FImpl->Config != nullptr; }
bool TTextRenderer::LoadedFontconfig() const { return FImpl->Config || FImpl->Narrow; }
std::string TTextRenderer::FileName(TSizedFace* Face) const { return Face->Entry ? Face->Entry->File : std::string(); }

// Number of the DrawText call in progress, for the text backgrounds (TSurface::Under).
static uint32_t GTextDraw = 0;

void TTextRenderer::DrawGlyph(TCanvas& Canvas, TSizedFace* Face, uint32_t CodePoint, int32_t X, int32_t Y,
                              const TRect& Clip, uint32_t Pixel, TRect& Touched) {
  const TGlyph* G = FImpl->Glyph(Face, CodePoint);
  if (G->Coverage.empty()) return;
  const int32_t GX = X + G->Left, GY = Y - G->Top;
  TRect D;
  if (!IntersectRect(D, {GX, GY, GX + G->Width, GY + G->Rows}, Clip)) return;
  const uint16_t* Lin = kGamma.ToLinear;
  const uint8_t* Out = kGamma.ToSRGB;
  const uint32_t FR = Lin[(Pixel >> 16) & 0xFF], FG = Lin[(Pixel >> 8) & 0xFF], FB = Lin[Pixel & 0xFF];
  const TSurface& S = Canvas.Target();
  for (int32_t Row = D.Top; Row < D.Bottom; ++Row) {
    const uint8_t* Cov = G->Coverage.data() + size_t(Row - GY) * size_t(G->Width) + (D.Left - GX);
    uint32_t* P = S.Pixels + size_t(Row) * size_t(S.Stride) + D.Left;
    uint64_t* U = S.Under ? S.Under + size_t(Row) * size_t(S.Stride) + D.Left : nullptr;
    if (U) MarkUnder(S, Row, D.Left, D.Right);
    const uint64_t Draw = uint64_t(GTextDraw) << 32;
    for (int32_t I = 0; I < D.Width(); ++I) {
      const uint32_t A = Cov[I];
      if (A == 0) continue;
      uint32_t Bg = P[I];
      if (U) {
        const uint64_t E = U[I];
        if (E == 0) {
          U[I] = Draw | Bg;  // first ink on this background
        } else if ((E & ~uint64_t(0xFFFFFFFFu)) != Draw) {
          Bg = uint32_t(E) & 0xFFFFFFu;  // ink of an earlier draw: blend with what was under it
          U[I] = Draw | Bg;
        }  // else ink of this draw (an overlapping glyph): blend over it
      }
      if (A == 255) {
        P[I] = Pixel;
        continue;
      }
      const uint32_t NA = 255 - A;
      const uint32_t R = (Lin[(Bg >> 16) & 0xFF] * NA + FR * A + 127) / 255;
      const uint32_t Gr = (Lin[(Bg >> 8) & 0xFF] * NA + FG * A + 127) / 255;
      const uint32_t B = (Lin[Bg & 0xFF] * NA + FB * A + 127) / 255;
      P[I] = (uint32_t(Out[R]) << 16) | (uint32_t(Out[Gr]) << 8) | Out[B];
    }
  }
  Touched = UnionRect(Touched, D);
}

TFontCheck CheckFont(const TFont& Font) { return TTextRenderer::Instance().Check(Font); }

TFontCheck TTextRenderer::Check(const TFont& Font) {
  const TFaceEntry* Entry = FImpl->Face(Font.Name(), Font.Style().Contains(fsBold), Font.Style().Contains(fsItalic));
  if (Entry->Face && Entry->Wanted) return {};
  const TClassicFace* Classic = ClassicFace(Font.Name());
  const std::string Asked = Classic ? std::string("the font ") + Classic->Families[0] + " (or " + Classic->Families[1] +
                                          "), which stands in for \"" + Font.Name() + "\","
                                    : "the font \"" + Font.Name() + "\"";
  const std::string Install = std::string(" Install ") + (Entry->Face ? "it" : "a font") +
                              ", on Debian: apt-get install " + (Classic ? Classic->Package : "fonts-liberation2");
  TFontCheck Check;
  if (Entry->Face) {
    Check.Message = Asked + " is not installed, so texts are drawn in " + Entry->Family + " and some may not fit.";
    if (Classic) Check.Message += Install;
    return Check;
  }
  Check.Usable = false;
  Check.Message = "no usable font: fontconfig finds no face at all, so no text could be shown";
  Check.Message += Classic ? std::string(" (\"") + Font.Name() + "\" is drawn in " + Classic->Families[0] + " or " +
                                 Classic->Families[1] + ")."
                           : std::string(".");
  if (const char* File = std::getenv("FONTCONFIG_FILE"); File && *File)
    Check.Message += std::string(" FONTCONFIG_FILE names ") + File + ": unset it, or list font folders in it.";
  Check.Message += Install;
  return Check;
}

// ---------------------------------------------------------------------------------------------
// Canvas text measurement.
int32_t TCanvas::TextWidth(const std::string& Text) {
  TTextRenderer& TR = TTextRenderer::Instance();
  TSizedFace* Face = TR.Resolve(FFont);
  int32_t W = 0;
  for (char C : Text) {
    if (C == 0) break;
    W += TR.Advance(Face, CP1252ToUnicode(uint8_t(C)));
  }
  return W;
}

int32_t TCanvas::TextHeight(const std::string&) {
  TTextRenderer& TR = TTextRenderer::Instance();
  return TR.Metrics(TR.Resolve(FFont)).LineHeight;
}

// ---------------------------------------------------------------------------------------------
// DrawText: prefix handling, line breaking, alignment, opaque box, glyphs, underline and strike-out.
namespace {
struct TChar {
  uint32_t Code;
  bool Underline;  // marked by a '&' prefix
};

struct TLine {
  size_t Begin, End;
  int32_t Width;
  int32_t X = 0;  // pen start, from the rectangle's alignment
};

bool IsStrong(uint32_t C) {
  return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') ||
         (C >= 0xC0 && C != 0xD7 && C != 0xF7) || C == 0xAA || C == 0xB5 || C == 0xBA;
}

uint32_t Mirrored(uint32_t C) {
  switch (C) {
    case '(': return ')';
    case ')': return '(';
    case '[': return ']';
    case ']': return '[';
    case '{': return '}';
    case '}': return '{';
    case '<': return '>';
    case '>': return '<';
    default: return C;
  }
}

// Visual order of one line in a right-to-left paragraph: the run from the first to the last
// left-to-right character keeps its order, the neutral characters before and after it trade sides
// (mirrored, as brackets are in a right-to-left run).
void ReorderRTL(std::vector<TChar>& Chars, size_t Begin, size_t End) {
  size_t S = Begin;
  while (S < End && !IsStrong(Chars[S].Code)) ++S;
  if (S == End) {
    std::reverse(Chars.begin() + ptrdiff_t(Begin), Chars.begin() + ptrdiff_t(End));
    for (size_t I = Begin; I < End; ++I) Chars[I].Code = Mirrored(Chars[I].Code);
    return;
  }
  size_t T = End;
  while (!IsStrong(Chars[T - 1].Code)) --T;
  // [Begin,S) leading neutrals, [S,T) strong run, [T,End) trailing neutrals.
  for (size_t I = Begin; I < S; ++I) Chars[I].Code = Mirrored(Chars[I].Code);
  for (size_t I = T; I < End; ++I) Chars[I].Code = Mirrored(Chars[I].Code);
  std::reverse(Chars.begin() + ptrdiff_t(Begin), Chars.begin() + ptrdiff_t(S));
  std::reverse(Chars.begin() + ptrdiff_t(T), Chars.begin() + ptrdiff_t(End));
  // Now: leading', strong, trailing'  ->  trailing', strong, leading'
  std::rotate(Chars.begin() + ptrdiff_t(Begin), Chars.begin() + ptrdiff_t(S), Chars.begin() + ptrdiff_t(End));
  // After rotate: strong, trailing', leading'. Move trailing' to the front.
  const size_t StrongLen = T - S, TrailLen = End - T;
  std::rotate(Chars.begin() + ptrdiff_t(Begin), Chars.begin() + ptrdiff_t(Begin + StrongLen),
              Chars.begin() + ptrdiff_t(Begin + StrongLen + TrailLen));
}

struct TPlainText {
  size_t Length;  // up to the first zero
  bool OneLine;   // one row of the characters as they stand, aligned left or right
};

// The first of [I, N) that is a zero, a tab, a line break or a prefix, else N. All of them lie
// at or below '&': blocks of 64 characters above it are passed over with a few vector tests.
size_t SpecialAt(const uint8_t* P, size_t I, size_t N) {
  using TBlock = uint8_t __attribute__((vector_size(16), aligned(1), may_alias));
  using TWords = uint64_t __attribute__((vector_size(16), may_alias));
  while (N - I >= 64) {
    const TBlock* B = reinterpret_cast<const TBlock*>(P + I);
    const auto Low = (B[0] <= '&') | (B[1] <= '&') | (B[2] <= '&') | (B[3] <= '&');
    const TWords W = reinterpret_cast<const TWords&>(Low);
    if (W[0] | W[1]) break;
    I += 64;
  }
  auto Special = [](uint8_t C) { return C == 0 || C == '\t' || C == '\n' || C == '\r' || C == '&'; };
  while (I < N && !Special(P[I])) ++I;
  return I;
}

// Whether DrawText may take Text as one row of its bytes: no prefix to take, no tab to expand,
// no line break to honour or wrapping to do, no order to reverse, no centring (which needs the
// whole width), nothing to measure.
TPlainText PlainText(const std::string& Text, uint32_t Flags) {
  const bool SingleLine = Flags & DT_SINGLELINE;
  const uint8_t* P = reinterpret_cast<const uint8_t*>(Text.data());
  const size_t N = Text.size();
  if ((Flags & (DT_CALCRECT | DT_RTLREADING | DT_CENTER)) || (!SingleLine && (Flags & DT_WORDBREAK)))
    return {std::min(N, std::char_traits<char>::length(Text.c_str())), false};
  for (size_t I = 0;; ++I) {
    I = SpecialAt(P, I, N);
    if (I == N) return {N, true};
    const uint8_t C = P[I];
    if (C == 0) return {I, true};
    if ((C == '&' && !(Flags & DT_NOPREFIX)) || (C == '\t' && (Flags & DT_EXPANDTABS)) ||
        ((C == '\n' || C == '\r') && !SingleLine))
      return {std::min(N, std::char_traits<char>::length(Text.c_str())), false};
  }
}

// The characters to show, with their prefix marks, up to Len.
void ParseText(const std::string& Text, size_t Len, uint32_t Flags, std::vector<TChar>& Chars) {
  bool Mark = false;
  for (size_t I = 0; I < Len; ++I) {
    const char C = Text[I];
    if (C == '&' && !(Flags & DT_NOPREFIX)) {
      if (I + 1 < Len && Text[I + 1] == '&') {
        Chars.push_back({'&', Mark});
        Mark = false;
        ++I;
      } else {
        Mark = true;  // a '&' at the very end shows nothing
      }
      continue;
    }
    Chars.push_back({CP1252ToUnicode(uint8_t(C)), Mark});
    Mark = false;
  }
}

// The surface area DrawText may touch: the canvas's clip, and the rectangle unless DT_NOCLIP.
TRect VisibleClip(TCanvas& Canvas, const TRect& Rect, uint32_t Flags) {
  TRect Clip = Canvas.ClipRect();
  if (!(Flags & DT_NOCLIP)) {
    TRect R = Rect;
    OffsetRect(R, Canvas.Origin().X, Canvas.Origin().Y);
    IntersectRect(Clip, Clip, R);
  }
  return Clip;
}

struct TLayout {
  TTextRenderer& TR;
  TSizedFace* Face;
  bool ExpandTabs;
  int32_t TabWidth;

  int32_t Step(uint32_t C, int32_t X) const {
    if (C == '\t' && ExpandTabs) return (X / TabWidth + 1) * TabWidth - X;
    return TR.Advance(Face, C);
  }
};
}  // namespace

int32_t DrawText(TCanvas& Canvas, const std::string& Text, TRect& Rect, uint32_t Flags) {
  TTextRenderer& TR = TTextRenderer::Instance();
  if (++GTextDraw == 0) GTextDraw = 1;  // 0 marks a pixel without text
  TSizedFace* Face = TR.Resolve(Canvas.Font());
  const TTextMetrics& M = TR.Metrics(Face);
  const bool SingleLine = Flags & DT_SINGLELINE;
  const bool WordBreak = (Flags & DT_WORDBREAK) && !SingleLine;
  const bool BreakWords = WordBreak && (Flags & DT_EDITCONTROL);
  TLayout Layout{TR, Face, bool(Flags & DT_EXPANDTABS), std::max(1, 8 * M.AveCharWidth)};

  thread_local std::vector<TChar> Chars;
  thread_local std::vector<TLine> Lines;
  Chars.clear();
  Lines.clear();
  const TPlainText Plain = PlainText(Text, Flags);
  const size_t Len = Plain.Length;
  if (Plain.OneLine) {
    // One row of characters as they stand, aligned left or right: only those that can reach the
    // clip are measured and drawn, so a long text costs what shows of it.
    const TRect Visible = VisibleClip(Canvas, Rect, Flags);
    const int32_t Reach = 2 * M.LineHeight;  // ink reaches at most this far past a pen position
    const uint8_t* P = reinterpret_cast<const uint8_t*>(Text.data());
    auto Adv = [&](size_t I) { return TR.Advance(Face, CP1252ToUnicode(P[I])); };
    const int32_t OX = Canvas.Origin().X;
    size_t First = 0, Last = Len;
    int32_t Width = 0, X = Rect.Left;
    if (Visible.IsEmpty() || !Canvas.Target().Pixels) {
      Last = 0;  // nothing to draw
    } else if (Flags & DT_RIGHT) {
      // Back from the end to the first character whose pen stands a reach left of the clip.
      const int32_t Stop = Visible.Left - OX - Reach;  // rectangle coordinates
      First = Len;
      while (First > 0 && Rect.Right - Width > Stop) Width += Adv(--First);
      X = Rect.Right - Width;
    } else {
      const int32_t Stop = Visible.Right - OX + Reach;
      Last = 0;
      while (Last < Len && Rect.Left + Width < Stop) Width += Adv(Last++);
    }
    for (size_t I = First; I < Last; ++I) Chars.push_back({CP1252ToUnicode(P[I]), false});
    Lines.push_back({0, Chars.size(), Width, X});
  } else {
    ParseText(Text, Len, Flags, Chars);
    // Lines: hard breaks, then greedy wrapping between words. With DT_EDITCONTROL a word too
    // wide for a row breaks where it overflows, as in the editor; the blanks that end such a row
    // are neither drawn nor measured.
    TLayoutRules Rules;
    Rules.LineBreaks = !SingleLine;
    Rules.Wrap = !WordBreak ? TWrap::wrNone : BreakWords ? TWrap::wrAnywhere : TWrap::wrWords;
    Rules.Width = Rect.Width();
    LayoutRows(
        Chars.size(), [](size_t I) { return Chars[I].Code; },
        [&](uint32_t C, int32_t X) { return Layout.Step(C, X); }, Rules,
        [&](size_t B, size_t E, int32_t W) {
          if (BreakWords && E > B && IsBlank(Chars[E - 1].Code)) {
            while (E > B && IsBlank(Chars[E - 1].Code)) --E;
            W = 0;
            for (size_t I = B; I < E; ++I) W += Layout.Step(Chars[I].Code, W);
          }
          int32_t X = Rect.Left;
          if (Flags & DT_CENTER) X = Rect.Left + (Rect.Width() - W) / 2;
          else if (Flags & DT_RIGHT) X = Rect.Right - W;
          Lines.push_back({B, E, W, X});
        });
  }

  const int32_t LH = M.LineHeight;
  const int32_t Total = LH * int32_t(Lines.size());
  if (Flags & DT_CALCRECT) {
    int32_t W = 0;
    for (const TLine& L : Lines) W = std::max(W, L.Width);
    Rect.Right = Rect.Left + W;
    Rect.Bottom = Rect.Top + Total;
    return Total;
  }

  int32_t Y = Rect.Top;
  if (SingleLine) {
    if (Flags & DT_BOTTOM) Y = Rect.Bottom - LH;
    else if (Flags & DT_VCENTER) Y = Rect.Top + (Rect.Height() - LH) / 2;
  }

  const TPoint O = Canvas.Origin();
  const TRect Clip = VisibleClip(Canvas, Rect, Flags);
  if (Clip.IsEmpty() || !Canvas.Target().Pixels) return Total;

  const uint32_t Ink = ColorToPixel(Canvas.Font().Color());
  const bool Opaque = Canvas.Brush.Style == bsSolid;
  const uint32_t Box = ColorToPixel(Canvas.Brush.Color);
  const bool FontUnderline = Canvas.Font().Style().Contains(fsUnderline);
  const bool FontStrike = Canvas.Font().Style().Contains(fsStrikeOut);
  TSurface S = Canvas.Target();
  // The layout above is in logical pixels; glyphs come from the font at the surface's scale and
  // sit at the logical pen positions scaled, so text stays where the caret and selection put it.
  const int32_t K = S.Scale;
  TSizedFace* InkFace = K > 1 ? TR.Resolve(Canvas.Font(), K) : Face;
  const TRect DevClip{Clip.Left * K, Clip.Top * K, Clip.Right * K, Clip.Bottom * K};
  TRect Touched, GlyphsTouched;  // logical; device
  auto Fill = [&](TRect R, uint32_t Pixel) {
    TRect D;
    if (!IntersectRect(D, R, Clip)) return;
    for (int32_t Row = D.Top * K; Row < D.Bottom * K; ++Row)
      std::fill_n(S.Pixels + size_t(Row) * size_t(S.Stride) + D.Left * K, D.Width() * K, Pixel);
    ClearUnder(S, {D.Left * K, D.Top * K, D.Right * K, D.Bottom * K});
    Touched = UnionRect(Touched, D);
  };

  for (const TLine& L : Lines) {
    if (Flags & DT_RTLREADING) ReorderRTL(Chars, L.Begin, L.End);
    const int32_t X = L.X;
    const int32_t SX = X + O.X, SY = Y + O.Y, Base = SY + M.Ascent;
    if (Opaque && L.Width > 0) Fill({SX, SY, SX + L.Width, SY + LH}, Box);
    int32_t PX = 0;
    for (size_t I = L.Begin; I < L.End; ++I) {
      const uint32_t C = Chars[I].Code;
      const int32_t Adv = Layout.Step(C, PX);
      if (!(C == '\t' && Layout.ExpandTabs))
        TR.DrawGlyph(Canvas, InkFace, C, (SX + PX) * K, Base * K, DevClip, Ink, GlyphsTouched);
      if (Chars[I].Underline && Adv > 0) Fill({SX + PX, Base + M.UnderlineY, SX + PX + Adv, Base + M.UnderlineY + 1}, Ink);
      PX += Adv;
    }
    if (FontUnderline && L.Width > 0) Fill({SX, Base + M.UnderlineY, SX + L.Width, Base + M.UnderlineY + 1}, Ink);
    if (FontStrike && L.Width > 0) Fill({SX, Base + M.StrikeOutY, SX + L.Width, Base + M.StrikeOutY + 1}, Ink);
    Y += LH;
  }
  if (K > 1 && !GlyphsTouched.IsEmpty())  // the logical pixels that hold the device ones
    GlyphsTouched = {GlyphsTouched.Left / K, GlyphsTouched.Top / K, (GlyphsTouched.Right + K - 1) / K,
                     (GlyphsTouched.Bottom + K - 1) / K};
  Touched = UnionRect(Touched, GlyphsTouched);
  if (!Touched.IsEmpty() && Canvas.OnDrawn) Canvas.OnDrawn(Touched);
  return Total;
}

}  // namespace zc
