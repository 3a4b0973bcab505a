// WebP decoding with libwebp: the container's chunks through its demuxer (the colour profile,
// the EXIF block and, for an animation, the first frame), the picture through its decoder.
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <bit>

#include "colour_profile.h"
#include "decoded_pixels.h"
#include "exif_orientation.h"
#include "format_decoders.h"

namespace {

struct DemuxCloser {
  void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};

struct FrameIterator {
  WebPIterator Frame{};
  ~FrameIterator() { WebPDemuxReleaseIterator(&Frame); }
};

struct ChunkIterator {
  WebPChunkIterator Chunk{};
  ~ChunkIterator() { WebPDemuxReleaseChunkIterator(&Chunk); }
};

// Decodes the frame's data as 0xAARRGGBB words into `pixels`, `rowPixels` apart.
bool DecodeFrameInto(const WebPData& data, uint32_t* pixels, INT width, INT height, INT rowPixels) {
  auto* bytes = reinterpret_cast<uint8_t*>(pixels);
  const size_t stride = static_cast<size_t>(rowPixels) * 4;
  const size_t total = stride * static_cast<size_t>(height - 1) + static_cast<size_t>(width) * 4;
  const uint8_t* done =
      std::endian::native == std::endian::little
          ? WebPDecodeBGRAInto(data.bytes, data.size, bytes, total, static_cast<int>(stride))
          : WebPDecodeARGBInto(data.bytes, data.size, bytes, total, static_cast<int>(stride));
  return done != nullptr;
}

// The first frame, placed on the canvas; the canvas is transparent where it does not reach.
GpStatus PaintFirstFrame(WebPDemuxer* demux, ArgbBitmap& canvas) {
  FrameIterator iterator;
  if (WebPDemuxGetFrame(demux, 1, &iterator.Frame) == 0) return GenericError;
  const WebPIterator& frame = iterator.Frame;
  if (frame.width <= 0 || frame.height <= 0 || frame.x_offset < 0 || frame.y_offset < 0 ||
      frame.x_offset + int64_t{frame.width} > canvas.Width ||
      frame.y_offset + int64_t{frame.height} > canvas.Height) {
    return GenericError;
  }
  // The frame's own size must be the one its data decodes to.
  int width = 0;
  int height = 0;
  if (WebPGetInfo(frame.fragment.bytes, frame.fragment.size, &width, &height) == 0 ||
      width != frame.width || height != frame.height) {
    return GenericError;
  }
  std::fill_n(canvas.Pixels, static_cast<size_t>(canvas.Width) * canvas.Height, 0u);
  uint32_t* corner = canvas.Row(frame.y_offset) + frame.x_offset;
  return DecodeFrameInto(frame.fragment, corner, frame.width, frame.height, canvas.RowPixels)
             ? Ok
             : GenericError;
}

void ApplyChunks(WebPDemuxer* demux, ArgbBitmap& bitmap) {
  const uint32_t flags = WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS);
  if ((flags & ICCP_FLAG) != 0) {
    ChunkIterator iterator;
    if (WebPDemuxGetChunk(demux, "ICCP", 1, &iterator.Chunk) != 0) {
      ConvertToSrgb(iterator.Chunk.chunk.bytes, iterator.Chunk.chunk.size, bitmap);
    }
  }
  if ((flags & EXIF_FLAG) != 0) {
    ChunkIterator iterator;
    if (WebPDemuxGetChunk(demux, "EXIF", 1, &iterator.Chunk) != 0) {
      bitmap.Orientation =
          ReadExifOrientation(iterator.Chunk.chunk.bytes, iterator.Chunk.chunk.size);
    }
  }
}

}  // namespace

GpStatus DecodeWebp(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded) {
  decoded->reset();
  const WebPData data{bytes, size};
  const std::unique_ptr<WebPDemuxer, DemuxCloser> demux(WebPDemux(&data));
  if (demux == nullptr) return GenericError;
  std::unique_ptr<ArgbBitmap> canvas;
  if (const GpStatus made =
          MakeDecodedBitmap(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH),
                            WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT), &canvas);
      made != Ok) {
    return made;
  }
  if (const GpStatus painted = PaintFirstFrame(demux.get(), *canvas); painted != Ok) {
    return painted;
  }
  ApplyChunks(demux.get(), *canvas);
  *decoded = std::move(canvas);
  return Ok;
}
