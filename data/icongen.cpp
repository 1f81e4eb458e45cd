// zc_icongen: writes the programs' icon at build time.
//   zc_icongen png SIZE FILE   a SIZE x SIZE RGBA PNG
//   zc_icongen svg FILE        the scalable icon
//   zc_icongen table FILE      a C++ source with the window icon's pixels (for platform/backend/AppIcon.cpp)
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "data/IconDraw.h"

namespace {

constexpr int kWindowIconSizes[] = {16, 32, 48};

bool WritePng(int Size, const char* File) {
  const std::vector<uint32_t> Argb = DrawAppIcon(Size);
  std::vector<png_byte> Rgba(Argb.size() * 4);
  for (size_t I = 0; I < Argb.size(); ++I) {
    Rgba[I * 4 + 0] = png_byte(Argb[I] >> 16);
    Rgba[I * 4 + 1] = png_byte(Argb[I] >> 8);
    Rgba[I * 4 + 2] = png_byte(Argb[I]);
    Rgba[I * 4 + 3] = png_byte(Argb[I] >> 24);
  }
  png_image Image{};
  Image.version = PNG_IMAGE_VERSION;
  Image.width = png_uint_32(Size);
  Image.height = png_uint_32(Size);
  Image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&Image, File, 0, Rgba.data(), 0, nullptr) != 0;
}

bool WriteTable(const char* File) {
  std::ofstream Out(File);
  Out << "// Written by zc_icongen from data/IconDraw.cpp; do not edit.\n"
         "#include <cstddef>\n#include <cstdint>\n\n"
         "// For each size: width, height, then width x height pixels 0xAARRGGBB.\n"
         "extern \"C\" const uint32_t zc_app_icon_cardinals[] = {\n";
  size_t Count = 0;
  for (int Size : kWindowIconSizes) {
    Out << "    " << Size << ", " << Size << ",\n";
    const std::vector<uint32_t> P = DrawAppIcon(Size);
    for (size_t I = 0; I < P.size(); ++I) {
      char Hex[16];
      std::snprintf(Hex, sizeof Hex, "0x%08x,", unsigned(P[I]));
      Out << (I % 8 == 0 ? "    " : " ") << Hex << (I % 8 == 7 ? "\n" : "");
    }
    Count += 2 + P.size();
  }
  Out << "};\n\nextern \"C\" const size_t zc_app_icon_cardinal_count = " << Count << ";\n";
  return bool(Out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string Mode = argc > 1 ? argv[1] : "";
  bool Ok = false;
  if (Mode == "png" && argc == 4) {
    Ok = WritePng(std::atoi(argv[2]), argv[3]);
  } else if (Mode == "svg" && argc == 3) {
    std::ofstream Out(argv[2]);
    Ok = bool(Out << AppIconSvg());
  } else if (Mode == "table" && argc == 3) {
    Ok = WriteTable(argv[2]);
  } else {
    std::fprintf(stderr, "usage: zc_icongen png SIZE FILE | svg FILE | table FILE\n");
    return 2;
  }
  if (!Ok) std::fprintf(stderr, "zc_icongen: cannot write %s\n", argv[argc - 1]);
  return Ok ? 0 : 1;
}
