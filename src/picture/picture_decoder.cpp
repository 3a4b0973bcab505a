#include "picture/picture_decoder.h"

#include <cstring>
#include <vector>

namespace {

// The value of one hexadecimal digit, either case. Any other character counts as 0, so a
// damaged text still gives one byte per pair and is left for the decoder to refuse.
unsigned HexDigitValue(char digit) {
  if (digit >= '0' && digit <= '9') return static_cast<unsigned>(digit - '0');
  if (digit >= 'a' && digit <= 'f') return static_cast<unsigned>(digit - 'a' + 10);
  if (digit >= 'A' && digit <= 'F') return static_cast<unsigned>(digit - 'A' + 10);
  return 0;
}

}  // namespace

std::vector<BYTE> PictureBytesOfText(const std::string& text) {
  const size_t length = text.size();
  // One byte per pair; a text of odd length ends in a lone digit, read as a one-digit byte.
  std::vector<BYTE> pictureBytes((length + 1) / 2);
  size_t i = 0;
  for (size_t p = 0; p < length; p += 2) {
    unsigned value = HexDigitValue(text[p]);
    if (p + 1 < length) value = value * 16 + HexDigitValue(text[p + 1]);
    pictureBytes[i] = static_cast<BYTE>(value & 0xFF);
    ++i;
  }
  return pictureBytes;
}

GpBitmap* DecodePictureText(const std::string& text, GpStatus* status) {
  const std::vector<BYTE> pictureBytes = PictureBytesOfText(text);
  return DecodePictureBytes(pictureBytes.data(), pictureBytes.size(), status);
}

GpBitmap* DecodePictureBytes(const BYTE* bytes, size_t byteCount, GpStatus* status) {
  // The stream does not own the block and nothing frees it: it holds the picture file until
  // the process ends.
  HGLOBAL pictureBlock = GlobalAlloc(GMEM_MOVEABLE, byteCount);
  void* blockBytes = GlobalLock(pictureBlock);
  if (blockBytes != nullptr && byteCount > 0) {
    std::memcpy(blockBytes, bytes, byteCount);
  }
  GlobalUnlock(pictureBlock);

  return DecodePictureBlock(pictureBlock, status);
}

GpBitmap* DecodePictureBlock(HGLOBAL pictureBlock, GpStatus* status) {
  IStream* stream = nullptr;
  CreateStreamOnHGlobal(pictureBlock, FALSE, &stream);
  GpBitmap* decodedPicture = nullptr;
  // The colour-managed form: a picture with an embedded colour profile is shown in the
  // screen's sRGB, one without is decoded exactly as the plain form decodes it.
  const GpStatus decoded = GdipCreateBitmapFromStreamICM(stream, &decodedPicture);
  if (status != nullptr) *status = decoded;
  if (stream != nullptr) stream->Release();
  return decodedPicture;
}
