// Build-time tool: the program's icon, made from the embedded picture. The largest centred
// square of the picture is scaled, by the same decoder and box filter the program uses, to each
// size asked for. Writes the hicolor theme's PNG files and a C++ source that gives the window
// its _NET_WM_ICON; or, for the Windows build, one .ico file.
//
//   vendrasil-make-icons PICTURE.jpg THEME_DIR WINDOW_ICON.cpp SIZE... -- WINDOW_SIZE...
//   vendrasil-make-icons --ico PICTURE.jpg ICON.ico SIZE...
//
// THEME_DIR/<N>x<N>/apps/vendrasil.png for every SIZE; WINDOW_ICON.cpp holds the WINDOW_SIZEs;
// ICON.ico holds every SIZE (at most 256).
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "jpeg_decoding.h"
#include "scaled_drawing.h"

namespace {

std::unique_ptr<ArgbBitmap> Fail(const std::string& message) {
  std::fprintf(stderr, "vendrasil-make-icons: %s\n", message.c_str());
  return nullptr;
}

std::unique_ptr<ArgbBitmap> ReadPicture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return Fail(path + ": cannot read it");
  std::unique_ptr<ArgbBitmap> picture;
  if (DecodeJpeg(bytes.data(), bytes.size(), &picture) != Ok) {
    return Fail(path + ": does not decode as a JPEG picture");
  }
  return picture;
}

// The picture's centred square, side x side pixels.
std::unique_ptr<ArgbBitmap> MakeIcon(const ArgbBitmap& picture, int side) {
  std::unique_ptr<ArgbBitmap> icon;
  if (MakeArgbBitmap(side, side, true, &icon) != Ok) return Fail("cannot make an icon bitmap");
  const double square = picture.Width < picture.Height ? picture.Width : picture.Height;
  const double scale = side / square;
  const double width = picture.Width * scale;
  const double height = picture.Height * scale;
  if (DrawScaledOver(picture, *icon, (side - width) / 2, (side - height) / 2, width, height) !=
      Ok) {
    return Fail("cannot scale the picture to " + std::to_string(side) + " pixels");
  }
  // The picture is opaque and covers the square, but the filter's weights need not sum to
  // exactly one: an alpha of 254 here and there would show as a faint seam.
  for (INT y = 0; y < side; ++y) {
    for (INT x = 0; x < side; ++x) icon->Row(y)[x] |= 0xFF000000u;
  }
  return icon;
}

std::vector<uint8_t> RgbaPixels(const ArgbBitmap& icon) {
  std::vector<uint8_t> rgba;
  rgba.reserve(static_cast<size_t>(icon.Width) * icon.Height * 4);
  for (INT y = 0; y < icon.Height; ++y) {
    for (INT x = 0; x < icon.Width; ++x) {
      const uint32_t argb = icon.Row(y)[x];
      rgba.insert(rgba.end(), {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                               static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)});
    }
  }
  return rgba;
}

png_image PngImageOf(const ArgbBitmap& icon) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(icon.Width);
  image.height = static_cast<png_uint_32>(icon.Height);
  image.format = PNG_FORMAT_RGBA;
  return image;
}

bool WritePng(const ArgbBitmap& icon, const std::filesystem::path& path) {
  const std::vector<uint8_t> rgba = RgbaPixels(icon);
  png_image image = PngImageOf(icon);
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) == 0) {
    std::fprintf(stderr, "vendrasil-make-icons: %s: %s\n", path.c_str(), image.message);
    return false;
  }
  return true;
}

// Writes the file whole or not at all: under a temporary name, then renamed.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string partial = path + ".partial";
  {
    std::ofstream out(partial, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) {
      std::fprintf(stderr, "vendrasil-make-icons: %s: cannot write it\n", partial.c_str());
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  return !error;
}

// _NET_WM_ICON's layout: for each size its width, its height, then its pixels as 0xAARRGGBB,
// top row first.
bool WriteWindowIcon(const std::vector<std::unique_ptr<ArgbBitmap>>& icons,
                     const std::string& path) {
  std::string source = "// Generated at build time from the embedded picture; do not edit.\n"
                       "#include \"window_icon_pixels.h\"\n\n"
                       "const uint32_t WindowIconCardinals[] = {\n";
  size_t count = 0;
  char number[16];
  for (const auto& icon : icons) {
    source += "    " + std::to_string(icon->Width) + ", " + std::to_string(icon->Height) + ",";
    count += 2;
    for (INT y = 0; y < icon->Height; ++y) {
      source += "\n   ";
      for (INT x = 0; x < icon->Width; ++x) {
        std::snprintf(number, sizeof number, " 0x%08X,", static_cast<unsigned>(icon->Row(y)[x]));
        source += number;
        ++count;
      }
    }
    source += "\n";
  }
  source += "};\nconst size_t WindowIconCardinalCount = " + std::to_string(count) + ";\n";
  return WriteFile(path, std::vector<uint8_t>(source.begin(), source.end()));
}

void AppendLittleEndian(std::vector<uint8_t>* bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// An .ico image as Windows has read it since its first colour icons: a 32-bit bitmap without
// its file header, twice as tall to make room for the 1-bit mask (all zero: the pixels' alpha
// decides), rows bottom to top.
std::vector<uint8_t> IconBitmap(const ArgbBitmap& icon) {
  std::vector<uint8_t> bytes;
  const uint32_t maskRowBytes = ((static_cast<uint32_t>(icon.Width) + 31) / 32) * 4;
  AppendLittleEndian(&bytes, 40, 4);  // the header's own size
  AppendLittleEndian(&bytes, static_cast<uint32_t>(icon.Width), 4);
  AppendLittleEndian(&bytes, static_cast<uint32_t>(icon.Height) * 2, 4);
  AppendLittleEndian(&bytes, 1, 2);   // planes
  AppendLittleEndian(&bytes, 32, 2);  // bits per pixel
  for (int field = 0; field < 6; ++field) AppendLittleEndian(&bytes, 0, 4);
  for (INT y = icon.Height - 1; y >= 0; --y) {
    for (INT x = 0; x < icon.Width; ++x) AppendLittleEndian(&bytes, icon.Row(y)[x], 4);
  }
  bytes.resize(bytes.size() + maskRowBytes * static_cast<uint32_t>(icon.Height), 0);
  return bytes;
}

// The 256-pixel image as PNG, as Windows stores its own large icons; empty when it fails.
std::vector<uint8_t> IconPng(const ArgbBitmap& icon) {
  const std::vector<uint8_t> rgba = RgbaPixels(icon);
  png_image image = PngImageOf(icon);
  png_alloc_size_t size = 0;
  if (png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr) == 0) return {};
  std::vector<uint8_t> png(size);
  if (png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr) == 0)
    return {};
  png.resize(size);
  return png;
}

// The .ico file: its header, one 16-byte entry per image (a side of 256 is written as 0), then
// the images.
bool WriteIco(const std::vector<std::unique_ptr<ArgbBitmap>>& icons, const std::string& path) {
  std::vector<std::vector<uint8_t>> images;
  for (const auto& icon : icons) {
    images.push_back(icon->Width >= 256 ? IconPng(*icon) : IconBitmap(*icon));
    if (images.back().empty()) {
      std::fprintf(stderr, "vendrasil-make-icons: cannot encode the icon as PNG\n");
      return false;
    }
  }
  std::vector<uint8_t> file;
  AppendLittleEndian(&file, 0, 2);
  AppendLittleEndian(&file, 1, 2);  // an icon, not a cursor
  AppendLittleEndian(&file, static_cast<uint32_t>(icons.size()), 2);
  auto offset = static_cast<uint32_t>(6 + 16 * icons.size());
  for (size_t i = 0; i < icons.size(); ++i) {
    const auto side = static_cast<uint32_t>(icons[i]->Width);
    AppendLittleEndian(&file, side >= 256 ? 0 : side, 1);
    AppendLittleEndian(&file, side >= 256 ? 0 : side, 1);
    AppendLittleEndian(&file, 0, 2);   // no palette, reserved
    AppendLittleEndian(&file, 1, 2);   // planes
    AppendLittleEndian(&file, 32, 2);  // bits per pixel
    AppendLittleEndian(&file, static_cast<uint32_t>(images[i].size()), 4);
    AppendLittleEndian(&file, offset, 4);
    offset += static_cast<uint32_t>(images[i].size());
  }
  for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());
  return WriteFile(path, file);
}

int MakeIco(int argc, char** argv) {
  const std::unique_ptr<ArgbBitmap> picture = ReadPicture(argv[2]);
  if (picture == nullptr) return 1;
  std::vector<std::unique_ptr<ArgbBitmap>> icons;
  for (int i = 4; i < argc; ++i) {
    const int side = std::atoi(argv[i]);
    if (side < 1 || side > 256) {
      std::fprintf(stderr, "vendrasil-make-icons: not an .ico size: %s\n", argv[i]);
      return 2;
    }
    icons.push_back(MakeIcon(*picture, side));
    if (icons.back() == nullptr) return 1;
  }
  return WriteIco(icons, argv[3]) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::string(argv[1]) == "--ico") return MakeIco(argc, argv);
  if (argc < 5) {
    std::fprintf(stderr, "usage: vendrasil-make-icons PICTURE.jpg THEME_DIR WINDOW_ICON.cpp "
                         "SIZE... -- WINDOW_SIZE...\n"
                         "       vendrasil-make-icons --ico PICTURE.jpg ICON.ico SIZE...\n");
    return 2;
  }
  const std::unique_ptr<ArgbBitmap> picture = ReadPicture(argv[1]);
  if (picture == nullptr) return 1;
  const std::filesystem::path theme = argv[2];
  std::vector<std::unique_ptr<ArgbBitmap>> windowIcons;
  bool forWindow = false;
  for (int i = 4; i < argc; ++i) {
    if (std::string(argv[i]) == "--") {
      forWindow = true;
      continue;
    }
    const int side = std::atoi(argv[i]);
    if (side < 1 || side > 1024) {
      std::fprintf(stderr, "vendrasil-make-icons: not an icon size: %s\n", argv[i]);
      return 2;
    }
    std::unique_ptr<ArgbBitmap> icon = MakeIcon(*picture, side);
    if (icon == nullptr) return 1;
    if (forWindow) {
      windowIcons.push_back(std::move(icon));
      continue;
    }
    const std::string folder = std::to_string(side) + "x" + std::to_string(side);
    if (!WritePng(*icon, theme / folder / "apps" / "vendrasil.png")) return 1;
  }
  return WriteWindowIcon(windowIcons, argv[3]) ? 0 : 1;
}
