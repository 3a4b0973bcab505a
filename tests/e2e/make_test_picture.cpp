// Writes a JPEG file of the size asked for: a plain grey one, for the pictures that the
// start-up tests embed to see the program refuse one too small or too large to show; or a
// "photo", for the tests and the benchmark that show a camera's picture, also as PNG, TIFF,
// WebP or HEIC (tests/e2e/photo_formats.h). Generated at build
// time, so that no large file lives in the repository. Rows are written one at a time, so even
// the largest picture costs one row of memory.
//
// The photo is a colour gradient with a little noise, as a photograph compresses, and two
// marks as it is meant to be seen: a red square at the top-left corner and a blue one at the
// bottom-right, each an eighth of the shorter side. With an EXIF orientation other than 1, the
// pixels are stored turned so that the orientation shows the marks in those corners again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/photo_formats.h"

// After the standard headers: jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace {

struct Rgb {
  JSAMPLE Red, Green, Blue;
};

struct Photo {
  int Width;  // as shown
  int Height;
  // How far the noise takes a channel either way.
  int Noise = 8;
};

// A small hash of the position: the photo's noise, the same on every run.
int Noise(int x, int y, int reach) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<int>(h % static_cast<uint32_t>(2 * reach + 1)) - reach;
}

JSAMPLE Clamped(int value) {
  return static_cast<JSAMPLE>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// The photo's pixel at (x, y) as shown.
Rgb PhotoPixel(const Photo& photo, int x, int y) {
  const int mark = (photo.Width < photo.Height ? photo.Width : photo.Height) / 8;
  if (x < mark && y < mark) return {255, 0, 0};
  if (x >= photo.Width - mark && y >= photo.Height - mark) return {0, 0, 255};
  const int noise = Noise(x, y, photo.Noise);
  return {Clamped(40 + 175 * x / photo.Width + noise), Clamped(40 + 175 * y / photo.Height + noise),
          Clamped(110 + noise)};
}

// Where stored pixel (x, y) of a width x height file is shown, for the EXIF orientation: the
// inverse of what the orientation asks a viewer to do.
void ShownAt(int orientation, int width, int height, int x, int y, int* shownX, int* shownY) {
  switch (orientation) {
    case 2:
      *shownX = width - 1 - x;
      *shownY = y;
      break;
    case 3:
      *shownX = width - 1 - x;
      *shownY = height - 1 - y;
      break;
    case 4:
      *shownX = x;
      *shownY = height - 1 - y;
      break;
    case 5:
      *shownX = y;
      *shownY = x;
      break;
    case 6:
      *shownX = height - 1 - y;
      *shownY = x;
      break;
    case 7:
      *shownX = height - 1 - y;
      *shownY = width - 1 - x;
      break;
    case 8:
      *shownX = y;
      *shownY = width - 1 - x;
      break;
    default:
      *shownX = x;
      *shownY = y;
      break;
  }
}

// An APP1 segment's body that holds only the EXIF orientation: "Exif", a little-endian TIFF
// header and one directory of one SHORT entry.
std::vector<JOCTET> ExifOrientation(int orientation) {
  const JOCTET body[] = {'E',
                         'x',
                         'i',
                         'f',
                         0,
                         0,
                         'I',
                         'I',
                         42,
                         0,
                         8,
                         0,
                         0,
                         0,  // TIFF header, directory at 8
                         1,
                         0,  // one entry
                         0x12,
                         0x01,
                         3,
                         0,
                         1,
                         0,
                         0,
                         0,  // orientation, SHORT, one value
                         static_cast<JOCTET>(orientation),
                         0,
                         0,
                         0,
                         0,
                         0,
                         0,
                         0};  // no next directory
  return {body, body + sizeof body};
}

void WritePhotoRows(jpeg_compress_struct& info, int orientation) {
  const int width = static_cast<int>(info.image_width);
  const int height = static_cast<int>(info.image_height);
  const bool sideways = orientation >= 5;
  const Photo photo{sideways ? height : width, sideways ? width : height};
  std::vector<JSAMPLE> pixels(static_cast<size_t>(width) * 3);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < width; ++x) {
      int shownX = 0, shownY = 0;
      ShownAt(orientation, width, height, x, y, &shownX, &shownY);
      const Rgb rgb = PhotoPixel(photo, shownX, shownY);
      pixels[3 * static_cast<size_t>(x)] = rgb.Red;
      pixels[3 * static_cast<size_t>(x) + 1] = rgb.Green;
      pixels[3 * static_cast<size_t>(x) + 2] = rgb.Blue;
    }
    JSAMPROW row = pixels.data();
    jpeg_write_scanlines(&info, &row, 1);
  }
}

void WriteGreyRows(jpeg_compress_struct& info) {
  std::vector<JSAMPLE> grey(info.image_width, 0x80);
  JSAMPROW row = grey.data();
  while (info.next_scanline < info.image_height) jpeg_write_scanlines(&info, &row, 1);
}

}  // namespace

int main(int argc, char** argv) {
  const bool photo = (argc == 6 || argc == 7) && std::strcmp(argv[4], "photo") == 0;
  if (argc != 4 && !photo) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT OUTPUT.jpg [photo ORIENTATION]\n", argv[0]);
    std::fprintf(stderr,
                 "       %s WIDTH HEIGHT OUTPUT.{png,i.png,tif,webp,heic} photo 1 [NOISE]\n",
                 argv[0]);
    std::fprintf(stderr, "NOISE: how far the photo's noise takes a channel either way (8)\n");
    return 2;
  }
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  const int orientation = photo ? std::atoi(argv[5]) : 1;
  if (width < 1 || height < 1 || width > 65500 || height > 65500) {
    std::fprintf(stderr, "%s: each side must be 1 to 65500 pixels\n", argv[0]);
    return 2;
  }
  if (orientation < 1 || orientation > 8) {
    std::fprintf(stderr, "%s: the orientation must be 1 to 8\n", argv[0]);
    return 2;
  }
  const std::string path = argv[3];
  if (photo && path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") != 0) {
    if (orientation != 1) {
      std::fprintf(stderr, "%s: only a JPEG file states an orientation\n", argv[0]);
      return 2;
    }
    const Photo shown{width, height, argc == 7 ? std::atoi(argv[6]) : 8};
    return WritePhoto(path, width, height,
                      [&](int y, uint8_t* rgb) {
                        for (int x = 0; x < width; ++x) {
                          const Rgb pixel = PhotoPixel(shown, x, y);
                          rgb[3 * x] = pixel.Red;
                          rgb[3 * x + 1] = pixel.Green;
                          rgb[3 * x + 2] = pixel.Blue;
                        }
                      })
               ? 0
               : 1;
  }
  std::FILE* out = std::fopen(argv[3], "wb");
  if (out == nullptr) {
    std::perror(argv[3]);
    return 1;
  }
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);  // a failure prints libjpeg's message and exits
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = photo ? 3 : 1;
  info.in_color_space = photo ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, photo ? 90 : 50, TRUE);
  jpeg_start_compress(&info, TRUE);
  if (photo) {
    // A file that states an orientation carries it; one as it is shown states none.
    if (orientation != 1) {
      const std::vector<JOCTET> exif = ExifOrientation(orientation);
      jpeg_write_marker(&info, JPEG_APP0 + 1, exif.data(), static_cast<unsigned int>(exif.size()));
    }
    WritePhotoRows(info, orientation);
  } else {
    WriteGreyRows(info);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  if (std::fclose(out) != 0) {
    std::perror(argv[3]);
    return 1;
  }
  return 0;
}
