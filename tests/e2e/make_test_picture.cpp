// Writes a plain grey JPEG file of the size asked for: the pictures that the start-up tests
// embed to see the program refuse one too small or too large to show. Generated at build time,
// so that no large file lives in the repository. Rows are written one at a time, so even the
// largest picture costs one row of memory.
#include <cstdio>
#include <cstdlib>
#include <vector>

// After the standard headers: jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT OUTPUT.jpg\n", argv[0]);
    return 2;
  }
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  if (width < 1 || height < 1 || width > 65500 || height > 65500) {
    std::fprintf(stderr, "%s: each side must be 1 to 65500 pixels\n", argv[0]);
    return 2;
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
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 50, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> grey(static_cast<size_t>(width), 0x80);
  JSAMPROW row = grey.data();
  while (info.next_scanline < info.image_height) jpeg_write_scanlines(&info, &row, 1);
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  if (std::fclose(out) != 0) {
    std::perror(argv[3]);
    return 1;
  }
  return 0;
}
