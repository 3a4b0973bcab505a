// HEIF decoding with libheif, which decodes HEVC pictures (HEIC) and AV1 ones (AVIF) through
// the codec libraries it was built with, and applies the container's own rotation, mirroring
// and cropping itself: the bitmap's orientation stays 1. A grid picture larger than the
// container's own size for it is refused before libheif makes its canvas.
#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "colour_profile.h"
#include "decoded_pixels.h"
#include "format_decoders.h"
#include "heif_grid.h"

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
