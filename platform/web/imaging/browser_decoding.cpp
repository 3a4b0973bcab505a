// Decoding a picture file with the browser's own decoders: createImageBitmap, awaited through
// ASYNCIFY, turns it upright (its EXIF orientation) and, when asked, into sRGB (its embedded
// colour profile); an OffscreenCanvas gives its pixels back as R, G, B, A bytes.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "bitmap_records.h"
#include "failure_record.h"

namespace {

// What createImageBitmap gives back: the sides and the malloc'd R, G, B, A bytes, or a status.
struct BrowserPicture {
  int32_t Width;
  int32_t Height;
  uint8_t* Rgba;
};

constexpr int DecodedOk = 0;
constexpr int DecodingFailed = 1;
constexpr int DecodingOutOfMemory = 2;

// The file's bytes at `bytes`; on DecodedOk *picture holds the pixels, on DecodingFailed the
// page's reason is kept for TakeBrowserFailure. (JavaScript: clang-format would break it.)
// clang-format off
EM_ASYNC_JS(int, DecodeInBrowser,
            (const uint8_t* bytes, size_t size, int convertColours, BrowserPicture* picture), {
  try {
    const blob = new Blob([HEAPU8.slice(bytes, bytes + size)]);
    const image = await createImageBitmap(blob, {
      imageOrientation: 'from-image',
      premultiplyAlpha: 'none',
      colorSpaceConversion: convertColours ? 'default' : 'none'
    });
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d', {willReadFrequently: true});
    context.drawImage(image, 0, 0);
    image.close();
    const rgba = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const at = _malloc(rgba.length);
    if (at === 0) return 2;
    HEAPU8.set(rgba, at);
    HEAP32[picture >> 2] = canvas.width;
    HEAP32[(picture >> 2) + 1] = canvas.height;
    HEAP32[(picture >> 2) + 2] = at;
    return 0;
  } catch (error) {
    Module.browserFailure = String(error && error.message ? error.message : error);
    return 1;
  }
});

// The reason the last decoding failed, as new UTF-8 text the caller frees.
EM_JS(char*, TakeBrowserFailure, (), {
  const text = Module.browserFailure || "the browser does not decode it";
  Module.browserFailure = "";
  return allocateUTF8(text);
});
// clang-format on

bool Starts(const std::vector<uint8_t>& file, size_t at, const char* bytes, size_t count) {
  return file.size() >= at + count && std::memcmp(file.data() + at, bytes, count) == 0;
}

// AVIF: an ISO media file whose file-type box names an AVIF brand, major or compatible.
bool IsAvif(const std::vector<uint8_t>& file) {
  if (!Starts(file, 4, "ftyp", 4)) return false;
  const size_t box = static_cast<size_t>(file[0]) << 24 | file[1] << 16 | file[2] << 8 | file[3];
  const size_t end = std::min(box, file.size());
  for (size_t at = 8; at + 4 <= end; at += 4) {
    if (at == 12) continue;  // the minor version
    if (Starts(file, at, "avif", 4) || Starts(file, at, "avis", 4)) return true;
  }
  return false;
}

// Known by its contents, whatever the file is called: the formats every current browser
// decodes.
bool IsPictureFormatRead(const std::vector<uint8_t>& file) {
  return Starts(file, 0, "\xFF\xD8\xFF", 3) || Starts(file, 0, "\x89PNG\r\n\x1A\n", 8) ||
         Starts(file, 0, "GIF87a", 6) || Starts(file, 0, "GIF89a", 6) || Starts(file, 0, "BM", 2) ||
         (Starts(file, 0, "RIFF", 4) && Starts(file, 8, "WEBP", 4)) || IsAvif(file);
}

// The stream's bytes from where it stands to its end.
bool ReadStream(IStream* stream, std::vector<uint8_t>* file) {
  uint64_t size = 0;
  uint64_t position = 0;
  if (stream->GetSize(&size) != S_OK || stream->Seek(0, STREAM_SEEK_CUR, &position) != S_OK ||
      position > size) {
    return false;
  }
  file->resize(static_cast<size_t>(size - position));
  ULONG done = 0;
  if (!file->empty() &&
      stream->Read(file->data(), static_cast<ULONG>(file->size()), &done) != S_OK) {
    return false;
  }
  file->resize(done);
  return true;
}

GpStatus BitmapFromRgba(const BrowserPicture& picture, GpBitmap** bitmap) {
  std::unique_ptr<uint8_t, decltype(&std::free)> rgba(picture.Rgba, &std::free);
  std::unique_ptr<WebBitmap> made;
  if (const GpStatus status = MakeWebBitmap(picture.Width, picture.Height, &made); status != Ok) {
    // An empty picture decodes to nothing to draw: a damaged file, as the desktop says.
    return status == InvalidParameter ? GenericError : status;
  }
  const uint8_t* from = rgba.get();
  for (uint32_t& pixel : made->Pixels) {
    pixel = static_cast<uint32_t>(from[3]) << 24 | static_cast<uint32_t>(from[0]) << 16 |
            static_cast<uint32_t>(from[1]) << 8 | from[2];
    from += 4;
  }
  *bitmap = AdoptBitmap(std::move(made));
  return Ok;
}

GpStatus DecodeStream(IStream* stream, bool convertColours, GpBitmap** bitmap) {
  if (bitmap == nullptr) return InvalidParameter;
  *bitmap = nullptr;
  if (stream == nullptr) return InvalidParameter;
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  std::vector<uint8_t> file;
  if (!ReadStream(stream, &file)) {
    RecordPlatformFailure("GdipCreateBitmapFromStream", "the stream cannot be read");
    return Win32Error;
  }
  if (!IsPictureFormatRead(file)) return UnknownImageFormat;
  BrowserPicture picture{0, 0, nullptr};
  const int decoded = DecodeInBrowser(file.data(), file.size(), convertColours ? 1 : 0, &picture);
  if (decoded == DecodingOutOfMemory) return OutOfMemory;
  if (decoded == DecodingFailed) {
    char* why = TakeBrowserFailure();
    RecordPlatformFailure("createImageBitmap", why);
    std::free(why);
    return GenericError;
  }
  if (decoded != DecodedOk) return GenericError;
  return BitmapFromRgba(picture, bitmap);
}

}  // namespace

GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
  return DecodeStream(stream, false, bitmap);
}

GpStatus GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap) {
  return DecodeStream(stream, true, bitmap);
}
