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

// The orientation the EXIF chunk states; 1 without one.
uint16_t ChunkOrientation(WebPDemuxer* demux) {
  if ((WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & EXIF_FLAG) == 0) return 1;
  ChunkIterator iterator;
  if (WebPDemuxGetChunk(demux, "EXIF", 1, &iterator.Chunk) == 0) return 1;
  return ReadExifOrientation(iterator.Chunk.chunk.bytes, iterator.Chunk.chunk.size);
}

void ApplyChunks(WebPDemuxer* demux, ArgbBitmap& bitmap) {
  if ((WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & ICCP_FLAG) != 0) {
    ChunkIterator iterator;
    if (WebPDemuxGetChunk(demux, "ICCP", 1, &iterator.Chunk) != 0) {
      ConvertToSrgb(iterator.Chunk.chunk.bytes, iterator.Chunk.chunk.size, bitmap);
    }
  }
  bitmap.Orientation = ChunkOrientation(demux);
}

// A still picture whose one frame fills its canvas, decoded by libwebp scaled to width x height
// as its rows come (its rescaler is an area average too), into a bitmap of that size; the
// colour profile is applied after the scaling. Null with Ok for an animation or a frame that
// leaves part of the canvas, which are decoded whole.
GpStatus DecodeScaled(WebPDemuxer* demux, INT width, INT height,
                      std::unique_ptr<ArgbBitmap>* reduced) {
  if (WebPDemuxGetI(demux, WEBP_FF_FRAME_COUNT) != 1) return Ok;
  FrameIterator iterator;
  if (WebPDemuxGetFrame(demux, 1, &iterator.Frame) == 0) return GenericError;
  const WebPIterator& frame = iterator.Frame;
  if (frame.x_offset != 0 || frame.y_offset != 0 ||
      static_cast<uint32_t>(frame.width) != WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH) ||
      static_cast<uint32_t>(frame.height) != WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT)) {
    return Ok;
  }
  std::unique_ptr<ArgbBitmap> bitmap;
  if (const GpStatus made = MakeArgbBitmap(width, height, false, &bitmap); made != Ok) return made;
  WebPDecoderConfig config;
  if (WebPInitDecoderConfig(&config) == 0) return GenericError;
  config.options.use_scaling = 1;
  config.options.scaled_width = width;
  config.options.scaled_height = height;
  config.output.colorspace = std::endian::native == std::endian::little ? MODE_BGRA : MODE_ARGB;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = reinterpret_cast<uint8_t*>(bitmap->Pixels);
  config.output.u.RGBA.stride = bitmap->RowPixels * 4;
  config.output.u.RGBA.size = static_cast<size_t>(bitmap->RowPixels) * 4 * height;
  const VP8StatusCode status = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
  WebPFreeDecBuffer(&config.output);
  if (status == VP8_STATUS_OUT_OF_MEMORY) return OutOfMemory;
  if (status != VP8_STATUS_OK) return GenericError;
  ApplyChunks(demux, *bitmap);
  *reduced = std::move(bitmap);
  return Ok;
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

GpStatus ReadWebpHeader(const uint8_t* bytes, size_t size, PictureHeader* header) {
  const WebPData data{bytes, size};
  const std::unique_ptr<WebPDemuxer, DemuxCloser> demux(WebPDemux(&data));
  if (demux == nullptr) return GenericError;
  header->Orientation = ChunkOrientation(demux.get());
  return CheckReducedSize(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH),
                          WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT), header);
}

GpStatus DecodeReducedWebp(const uint8_t* bytes, size_t size, const PictureHeader& header,
                           double drawnWidth, double drawnHeight,
                           std::unique_ptr<ArgbBitmap>* reduced) {
  reduced->reset();
  INT width = 0;
  INT height = 0;
  if (!ReducedSides(header, drawnWidth, drawnHeight, &width, &height)) return Ok;
  const WebPData data{bytes, size};
  const std::unique_ptr<WebPDemuxer, DemuxCloser> demux(WebPDemux(&data));
  if (demux == nullptr) return GenericError;
  return DecodeScaled(demux.get(), width, height, reduced);
}
