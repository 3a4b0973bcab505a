// HEIF decoding with libheif, which decodes HEVC pictures (HEIC) and AV1 ones (AVIF) through
// the codec libraries it was built with, and applies the container's own rotation, mirroring
// and cropping itself: the bitmap's orientation stays 1. A grid picture larger than the
// container's own size for it is refused before libheif makes its canvas.
#include <libheif/heif.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>
#include <cstring>
#include <string_view>
#include <vector>

#include "box_reduction.h"
#include "colour_profile.h"
#include "decoded_pixels.h"
#include "format_decoders.h"
#include "heif_grid.h"
#include "picture_formats.h"

namespace {

// The brands of ISO media files whose pictures libheif decodes.
constexpr std::string_view Av1Brands[] = {"avif", "avis"};
constexpr std::string_view HevcBrands[] = {"heic", "heix", "heim", "heis", "hevc",
                                           "hevx", "hevm", "hevs", "mif1", "msf1"};

bool IsOneOf(std::string_view brand, auto& brands) {
  for (const std::string_view known : brands) {
    if (brand == known) return true;
  }
  return false;
}

struct ContextFreer {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleReleaser {
  void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageReleaser {
  void operator()(heif_image* image) const { heif_image_release(image); }
};

bool Failed(const heif_error& error) { return error.code != heif_error_Ok; }

GpStatus StatusOf(const heif_error& error) {
  return error.code == heif_error_Memory_allocation_error ? OutOfMemory : GenericError;
}

void ApplyProfile(const heif_image_handle* handle, ArgbBitmap& bitmap) {
  const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
  if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC) return;
  std::vector<uint8_t> profile(heif_image_handle_get_raw_color_profile_size(handle));
  if (profile.empty() || Failed(heif_image_handle_get_raw_color_profile(handle, profile.data()))) {
    return;
  }
  ConvertToSrgb(profile.data(), profile.size(), bitmap);
}

// A grid picture larger than the container's size for it claims a canvas that nothing of the
// file fills.
bool GridFitsItsContainer(const uint8_t* bytes, size_t size, const heif_image_handle* handle) {
  GridSize grid;
  if (!ReadPrimaryGridSize(bytes, size, &grid)) return true;
  return grid.Width <=
             static_cast<uint32_t>(std::max(heif_image_handle_get_ispe_width(handle), 0)) &&
         grid.Height <=
             static_cast<uint32_t>(std::max(heif_image_handle_get_ispe_height(handle), 0));
}

GpStatus DecodePrimary(heif_context* context, const uint8_t* bytes, size_t size,
                       std::unique_ptr<ArgbBitmap>* decoded) {
  heif_image_handle* handleMade = nullptr;
  if (const heif_error error = heif_context_get_primary_image_handle(context, &handleMade);
      Failed(error)) {
    return StatusOf(error);
  }
  const std::unique_ptr<heif_image_handle, HandleReleaser> handle(handleMade);
  // The size after the container's transformations, checked before any pixel is decoded.
  const int width = heif_image_handle_get_width(handle.get());
  const int height = heif_image_handle_get_height(handle.get());
  std::unique_ptr<ArgbBitmap> bitmap;
  if (width <= 0 || height <= 0 || !GridFitsItsContainer(bytes, size, handle.get())) {
    return GenericError;
  }
  if (const GpStatus made =
          MakeDecodedBitmap(static_cast<uint64_t>(width), static_cast<uint64_t>(height), &bitmap);
      made != Ok) {
    return made;
  }
  heif_image* imageMade = nullptr;
  if (const heif_error error = heif_decode_image(handle.get(), &imageMade, heif_colorspace_RGB,
                                                 heif_chroma_interleaved_RGBA, nullptr);
      Failed(error)) {
    return StatusOf(error);
  }
  const std::unique_ptr<heif_image, ImageReleaser> image(imageMade);
  int stride = 0;
  const uint8_t* plane =
      heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  if (plane == nullptr || heif_image_get_width(image.get(), heif_channel_interleaved) != width ||
      heif_image_get_height(image.get(), heif_channel_interleaved) != height ||
      stride < width * 4) {
    return GenericError;
  }
  for (INT y = 0; y < height; ++y) {
    StoreRgbaRow(plane + static_cast<size_t>(y) * static_cast<size_t>(stride), width,
                 bitmap->Row(y));
  }
  ApplyProfile(handle.get(), *bitmap);
  *decoded = std::move(bitmap);
  return Ok;
}

// The colour profile of the primary picture, for rows converted a part at a time.
void StartColours(const heif_image_handle* handle, SrgbRows* colours) {
  const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
  if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC) return;
  std::vector<uint8_t> profile(heif_image_handle_get_raw_color_profile_size(handle));
  if (profile.empty() || Failed(heif_image_handle_get_raw_color_profile(handle, profile.data()))) {
    return;
  }
  StartSrgbRows(profile.data(), profile.size(), false, colours);
}

using Context = std::unique_ptr<heif_context, ContextFreer>;
using Handle = std::unique_ptr<heif_image_handle, HandleReleaser>;
using Image = std::unique_ptr<heif_image, ImageReleaser>;

// A context over the bytes (not copied) and its primary picture's handle.
GpStatus OpenPrimary(const uint8_t* bytes, size_t size, int threads, Context* context,
                     Handle* handle) {
  context->reset(heif_context_alloc());
  if (*context == nullptr) return OutOfMemory;
  heif_context_set_maximum_image_size_limit(context->get(), MostBitmapSide);
  heif_context_set_max_decoding_threads(context->get(), threads);
  if (const heif_error error =
          heif_context_read_from_memory_without_copy(context->get(), bytes, size, nullptr);
      Failed(error)) {
    return StatusOf(error);
  }
  heif_image_handle* made = nullptr;
  const heif_error error = heif_context_get_primary_image_handle(context->get(), &made);
  handle->reset(made);
  return Failed(error) ? StatusOf(error) : Ok;
}

// The picture decoded to R, G, B, A bytes, and its plane; GenericError unless it has the size
// asked for.
GpStatus DecodeRgba(const heif_image_handle* handle, int width, int height, Image* image,
                    const uint8_t** plane, int* stride) {
  heif_image* made = nullptr;
  if (const heif_error error = heif_decode_image(handle, &made, heif_colorspace_RGB,
                                                 heif_chroma_interleaved_RGBA, nullptr);
      Failed(error)) {
    return StatusOf(error);
  }
  image->reset(made);
  *plane = heif_image_get_plane_readonly(made, heif_channel_interleaved, stride);
  if (*plane == nullptr || heif_image_get_width(made, heif_channel_interleaved) != width ||
      heif_image_get_height(made, heif_channel_interleaved) != height || *stride < width * 4) {
    return GenericError;
  }
  return Ok;
}

// A part of the picture, `width` x `height` R, G, B, A bytes at (x, y), into the reduction.
void ReduceRgba(const uint8_t* plane, int stride, INT x, INT y, INT width, INT height,
                const SrgbRows& colours, std::vector<uint32_t>* words, BoxReduction& reduction,
                std::mutex* guard) {
  words->resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (INT row = 0; row < height; ++row) {
    uint32_t* into = words->data() + static_cast<size_t>(row) * static_cast<size_t>(width);
    StoreRgbaRow(plane + static_cast<size_t>(row) * static_cast<size_t>(stride), width, into);
    ConvertSrgbRow(colours, into, width);
  }
  const std::lock_guard lock(*guard);
  for (INT row = 0; row < height; ++row) {
    AddSourcePixels(reduction, y + row, x, 1,
                    words->data() + static_cast<size_t>(row) * static_cast<size_t>(width), width);
  }
}

// The file of one HEVC picture, a grid's tile in a container of its own with the tile's own
// properties, which libheif decodes as it decodes the tile inside the grid.
struct TileFileWriter {
  std::vector<uint8_t> Bytes;

  void Put(uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) Bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  void PutZeros(size_t count) { Bytes.insert(Bytes.end(), count, 0); }
  void Put(std::string_view text) { Bytes.insert(Bytes.end(), text.begin(), text.end()); }
  void Put(const uint8_t* from, uint64_t length) { Bytes.insert(Bytes.end(), from, from + length); }
  // Starts a box and gives where its size goes; End writes it.
  size_t Begin(std::string_view type) {
    const size_t at = Bytes.size();
    Put(0, 4);
    Put(type);
    return at;
  }
  void End(size_t at) {
    const auto size = static_cast<uint32_t>(Bytes.size() - at);
    for (int i = 0; i < 4; ++i)
      Bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (24 - 8 * i));
  }
};

std::vector<uint8_t> TileFile(const uint8_t* file, const GridTile& tile) {
  TileFileWriter out;
  const size_t ftyp = out.Begin("ftyp");
  out.Put("heic");
  out.Put(0, 4);
  out.Put("mif1heic");
  out.End(ftyp);
  const size_t meta = out.Begin("meta");
  out.Put(0, 4);
  const size_t hdlr = out.Begin("hdlr");
  out.Put(0, 8);
  out.Put("pict");
  out.PutZeros(13);
  out.End(hdlr);
  const size_t pitm = out.Begin("pitm");
  out.Put(0, 4);
  out.Put(1, 2);
  out.End(pitm);
  const size_t iinf = out.Begin("iinf");
  out.Put(0, 4);
  out.Put(1, 2);
  const size_t infe = out.Begin("infe");
  out.Put(uint64_t{2} << 24, 4);
  out.Put(1, 2);
  out.Put(0, 2);
  out.Put("hvc1");
  out.Put(0, 1);
  out.End(infe);
  out.End(iinf);
  // One item of one extent; offsets and lengths of 4 bytes, no base offset.
  const size_t iloc = out.Begin("iloc");
  out.Put(0, 4);
  out.Put(0x4400, 2);
  out.Put(1, 2);
  out.Put(1, 2);
  out.Put(0, 2);
  out.Put(1, 2);
  const size_t extentOffset = out.Bytes.size();
  out.Put(0, 4);
  out.Put(tile.Data.Length, 4);
  out.End(iloc);
  const size_t iprp = out.Begin("iprp");
  const size_t ipco = out.Begin("ipco");
  for (const FileSpan& property : tile.Properties) out.Put(file + property.Offset, property.Length);
  out.End(ipco);
  const size_t ipma = out.Begin("ipma");
  out.Put(0, 4);
  out.Put(1, 4);
  out.Put(1, 2);
  out.Put(tile.Properties.size(), 1);
  for (size_t i = 0; i < tile.Properties.size(); ++i) {
    out.Put((tile.Essential[i] ? 0x80u : 0u) | static_cast<uint32_t>(i + 1), 1);
  }
  out.End(ipma);
  out.End(iprp);
  out.End(meta);
  const size_t mdat = out.Begin("mdat");
  const size_t dataAt = out.Bytes.size();
  out.Put(file + tile.Data.Offset, tile.Data.Length);
  out.End(mdat);
  for (int i = 0; i < 4; ++i) {
    out.Bytes[extentOffset + static_cast<size_t>(i)] = static_cast<uint8_t>(dataAt >> (24 - 8 * i));
  }
  return std::move(out.Bytes);
}

// The tiles of a grid, decoded by a few threads of their own, each tile into the reduction as
// soon as it is decoded: a tile's pixels, not the picture's, are held at a time.
struct TileWork {
  const uint8_t* File = nullptr;
  const GridLayout* Grid = nullptr;
  const SrgbRows* Colours = nullptr;
  BoxReduction* Reduction = nullptr;
  int TileWidth = 0;
  int TileHeight = 0;
  std::mutex Guard;
  std::atomic<size_t> Next{0};
  std::atomic<int> Status{Ok};
};

// The grid's tiles are all of one size; the right and bottom ones are cut to the grid's sides.
GpStatus DecodeTile(TileWork& work, size_t index, int* width, int* height) {
  const std::vector<uint8_t> file = TileFile(work.File, work.Grid->Tiles[index]);
  Context context;
  Handle handle;
  if (const GpStatus opened = OpenPrimary(file.data(), file.size(), 0, &context, &handle);
      opened != Ok) {
    return opened;
  }
  *width = heif_image_handle_get_width(handle.get());
  *height = heif_image_handle_get_height(handle.get());
  if (*width <= 0 || *height <= 0 ||
      (index > 0 && (*width != work.TileWidth || *height != work.TileHeight))) {
    return GenericError;
  }
  const auto x = static_cast<int64_t>(index % work.Grid->Columns) * *width;
  const auto y = static_cast<int64_t>(index / work.Grid->Columns) * *height;
  if (x >= work.Grid->Width || y >= work.Grid->Height) return Ok;
  Image image;
  const uint8_t* plane = nullptr;
  int stride = 0;
  if (const GpStatus decoded = DecodeRgba(handle.get(), *width, *height, &image, &plane, &stride);
      decoded != Ok) {
    return decoded;
  }
  std::vector<uint32_t> words;
  ReduceRgba(plane, stride, static_cast<INT>(x), static_cast<INT>(y),
             static_cast<INT>(std::min<int64_t>(*width, work.Grid->Width - x)),
             static_cast<INT>(std::min<int64_t>(*height, work.Grid->Height - y)), *work.Colours,
             &words, *work.Reduction, &work.Guard);
  return Ok;
}

void DecodeTiles(TileWork& work) {
  for (size_t index = work.Next++; index < work.Grid->Tiles.size() && work.Status == Ok;
       index = work.Next++) {
    int width = 0;
    int height = 0;
    const GpStatus status = DecodeTile(work, index, &width, &height);
    if (status != Ok) work.Status = status;
  }
}

// Enough threads to keep the decoding ahead of the rest of the start-up, few enough that their
// memory stays small beside the picture's.
constexpr unsigned MostTileThreads = 4;

GpStatus DecodeGridReduced(const uint8_t* bytes, const GridLayout& grid,
                           const heif_image_handle* handle, BoxReduction& reduction) {
  SrgbRows colours;
  StartColours(handle, &colours);
  TileWork work;
  work.File = bytes;
  work.Grid = &grid;
  work.Colours = &colours;
  work.Reduction = &reduction;
  // The first tile on its own, to learn the tiles' size.
  work.Next = 1;
  if (const GpStatus first = DecodeTile(work, 0, &work.TileWidth, &work.TileHeight); first != Ok) {
    return first;
  }
  if (int64_t{work.TileWidth} * grid.Columns < grid.Width ||
      int64_t{work.TileHeight} * grid.Rows < grid.Height) {
    return GenericError;
  }
  std::vector<std::thread> threads;
  const unsigned wanted = std::clamp(std::thread::hardware_concurrency(), 1u, MostTileThreads);
  try {
    for (unsigned i = 1; i < wanted; ++i) threads.emplace_back([&work] { DecodeTiles(work); });
  } catch (const std::system_error&) {
    // Fewer threads, or none but this one.
  }
  DecodeTiles(work);
  for (std::thread& thread : threads) thread.join();
  return static_cast<GpStatus>(work.Status.load());
}

// The whole picture decoded by libheif with its own threads (for a grid), its rows into the
// reduction.
GpStatus DecodeWholeReduced(const heif_image_handle* handle, BoxReduction& reduction) {
  SrgbRows colours;
  StartColours(handle, &colours);
  Image image;
  const uint8_t* plane = nullptr;
  int stride = 0;
  if (const GpStatus decoded = DecodeRgba(handle, reduction.SourceWidth, reduction.SourceHeight,
                                          &image, &plane, &stride);
      decoded != Ok) {
    return decoded;
  }
  std::vector<uint32_t> words;
  std::mutex guard;
  for (INT y = 0; y < reduction.SourceHeight; ++y) {
    ReduceRgba(plane + static_cast<size_t>(y) * static_cast<size_t>(stride), stride, 0, y,
               reduction.SourceWidth, 1, colours, &words, reduction, &guard);
  }
  return Ok;
}

unsigned DecodingThreads() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, MostTileThreads);
}

}  // namespace

HeifKind HeifKindOf(const uint8_t* bytes, size_t size) {
  // The file-type box comes first: its size, "ftyp", the major brand, a version, then the
  // compatible brands up to the box's end.
  if (size < 16 || std::memcmp(bytes + 4, "ftyp", 4) != 0) return HeifKind::None;
  const size_t boxSize = Read32(bytes, false);
  if (boxSize < 16 || boxSize > size) return HeifKind::None;
  bool hevc = false;
  for (size_t at = 8; at + 4 <= boxSize; at += at == 8 ? 8 : 4) {
    const std::string_view brand(reinterpret_cast<const char*>(bytes + at), 4);
    if (IsOneOf(brand, Av1Brands)) return HeifKind::Av1;
    hevc = hevc || IsOneOf(brand, HevcBrands);
  }
  return hevc ? HeifKind::Hevc : HeifKind::None;
}

GpStatus DecodeHeif(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded) {
  decoded->reset();
  const std::unique_ptr<heif_context, ContextFreer> context(heif_context_alloc());
  if (context == nullptr) return OutOfMemory;
  heif_context_set_maximum_image_size_limit(context.get(), MostBitmapSide);
  if (const heif_error error =
          heif_context_read_from_memory_without_copy(context.get(), bytes, size, nullptr);
      Failed(error)) {
    return StatusOf(error);
  }
  return DecodePrimary(context.get(), bytes, size, decoded);
}

GpStatus ReadHeifHeader(const uint8_t* bytes, size_t size, PictureHeader* header) {
  Context context;
  Handle handle;
  if (const GpStatus opened = OpenPrimary(bytes, size, 0, &context, &handle); opened != Ok) {
    return opened;
  }
  const int width = heif_image_handle_get_width(handle.get());
  const int height = heif_image_handle_get_height(handle.get());
  if (width <= 0 || height <= 0 || !GridFitsItsContainer(bytes, size, handle.get())) {
    return GenericError;
  }
  return CheckReducedSize(static_cast<uint64_t>(width), static_cast<uint64_t>(height), header);
}

GpStatus DecodeReducedHeif(const uint8_t* bytes, size_t size, const PictureHeader& header,
                           double drawnWidth, double drawnHeight,
                           std::unique_ptr<ArgbBitmap>* reduced) {
  reduced->reset();
  INT width = 0;
  INT height = 0;
  if (!ReducedSides(header, drawnWidth, drawnHeight, &width, &height)) return Ok;
  Context context;
  Handle handle;
  if (const GpStatus opened =
          OpenPrimary(bytes, size, static_cast<int>(DecodingThreads()), &context, &handle);
      opened != Ok) {
    return opened;
  }
  BoxReduction reduction;
  if (const GpStatus started =
          StartBoxReduction(header.Width, header.Height, width, height, &reduction);
      started != Ok) {
    return started;
  }
  GridLayout grid;
  const bool tiled = ReadTiledGrid(bytes, size, &grid) &&
                     grid.Width == static_cast<uint32_t>(header.Width) &&
                     grid.Height == static_cast<uint32_t>(header.Height);
  const GpStatus status = tiled ? DecodeGridReduced(bytes, grid, handle.get(), reduction)
                                : DecodeWholeReduced(handle.get(), reduction);
  if (status != Ok) return status;
  return FinishBoxReduction(reduction, reduced);
}
