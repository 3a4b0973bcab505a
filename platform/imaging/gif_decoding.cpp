// GIF decoding with giflib: the first frame, drawn on the file's logical screen, which is
// transparent wherever the frame does not cover it; a frame larger than its screen is refused.
#include <gif_lib.h>

#include <algorithm>
#include <vector>

#include "decoded_pixels.h"
#include "format_decoders.h"
#include "memory_reader.h"

namespace {

constexpr int NoTransparency = -1;

int ReadFromMemory(GifFileType* gif, GifByteType* into, int count) {
  return static_cast<int>(ReadUpTo(*static_cast<MemoryReader*>(gif->UserData), into, count));
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// The transparent index of a graphic control extension, or NoTransparency.
int TransparentIndex(const GifByteType* extension) {
  GraphicsControlBlock control{};
  if (DGifExtensionToGCB(extension[0], extension + 1, &control) != GIF_OK) return NoTransparency;
  return control.TransparentColor;
}

// Skips an extension's blocks, noting the transparency of a graphic control block.
bool ReadExtension(GifFileType* gif, int* transparent) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
    *transparent = TransparentIndex(block);
  }
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
  }
  return true;
}

// The frame's rows in the order the file stores them: interlaced files in four passes.
std::vector<int> StoredRowOrder(int height, bool interlaced) {
  std::vector<int> order;
  order.reserve(static_cast<size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  constexpr int InterlacedPassStart[] = {0, 4, 2, 1};
  constexpr int InterlacedPassStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = InterlacedPassStart[pass]; y < height; y += InterlacedPassStep[pass])
      order.push_back(y);
  }
  return order;
}

// Reads the frame's pixels and paints those that fall on the screen. An index past the
// colour map is drawn transparent, as an unset pixel would be.
bool PaintFrame(GifFileType* gif, int transparent, ArgbBitmap& screen) {
  const GifImageDesc& frame = gif->Image;
  const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (colours == nullptr || frame.Width <= 0 || frame.Height <= 0) return false;
  std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
  for (const int y : StoredRowOrder(frame.Height, frame.Interlace)) {
    if (DGifGetLine(gif, line.data(), frame.Width) != GIF_OK) return false;
    const int64_t screenY = int64_t{frame.Top} + y;
    if (screenY < 0 || screenY >= screen.Height) continue;
    uint32_t* row = screen.Row(static_cast<INT>(screenY));
    for (int x = 0; x < frame.Width; ++x) {
      const int64_t screenX = int64_t{frame.Left} + x;
      if (screenX < 0 || screenX >= screen.Width) continue;
      const int index = line[static_cast<size_t>(x)];
      if (index == transparent || index >= colours->ColorCount) continue;
      const GifColorType& colour = colours->Colors[index];
      row[screenX] =
          0xFF000000u | uint32_t{colour.Red} << 16 | uint32_t{colour.Green} << 8 | colour.Blue;
    }
  }
  return true;
}

// Walks the records to the first frame's descriptor, noting its transparency.
bool FindFirstFrame(GifFileType* gif, int* transparent) {
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) != GIF_OK) return false;
    switch (record) {
      case EXTENSION_RECORD_TYPE:
        if (!ReadExtension(gif, transparent)) return false;
        break;
      case IMAGE_DESC_RECORD_TYPE: return DGifGetImageDesc(gif) == GIF_OK;
      default:
        // The trailer, or a record giflib does not know, before any frame.
        return false;
    }
  }
}

}  // namespace

GpStatus DecodeGif(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded) {
  decoded->reset();
  MemoryReader file{bytes, size, 0};
  int error = 0;
  const GifFile gif(DGifOpen(&file, ReadFromMemory, &error));
  if (gif == nullptr) return error == D_GIF_ERR_NOT_ENOUGH_MEM ? OutOfMemory : GenericError;
  // The screen is made only once a frame is found, so that a file cut short before it costs
  // nothing however large a screen it claims.
  int transparent = NoTransparency;
  if (!FindFirstFrame(gif.get(), &transparent)) return GenericError;
  // Every row of a frame is decoded, seen or not: a frame larger than the screen it is drawn
  // on claims more than the file can be, and would keep the decoder busy for nothing.
  if (gif->Image.Width > gif->SWidth || gif->Image.Height > gif->SHeight) return GenericError;
  std::unique_ptr<ArgbBitmap> screen;
  if (const GpStatus sized =
          MakeDecodedBitmap(static_cast<uint64_t>(std::max(gif->SWidth, 0)),
                            static_cast<uint64_t>(std::max(gif->SHeight, 0)), &screen);
      sized != Ok) {
    return sized;
  }
  std::fill_n(screen->Pixels, static_cast<size_t>(screen->Width) * screen->Height, 0u);
  if (!PaintFrame(gif.get(), transparent, *screen)) return GenericError;
  *decoded = std::move(screen);
  return Ok;
}
