// The conversion through Little CMS, by each profile's perceptual intent.
#include "colour_profile.h"

#include <lcms2.h>

#include <bit>

namespace {

constexpr bool LittleEndian = std::endian::native == std::endian::little;

// The byte order in memory of a 32-bit word 0xAARRGGBB.
constexpr cmsUInt32Number ArgbWordFormat = LittleEndian ? TYPE_BGRA_8 : TYPE_ARGB_8;
// The grey of such a word (its three colour bytes are equal) read from the blue byte, the other
// three passed over.
constexpr cmsUInt32Number GreyWordFormat = COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) |
                                           EXTRA_SH(3) | (LittleEndian ? 0 : DOSWAP_SH(1));

struct Profile {
  cmsHPROFILE Handle;
  ~Profile() {
    if (Handle != nullptr) cmsCloseProfile(Handle);
  }
};

// The transform from the embedded profile's colours, read as `input`, to sRGB ARGB words; null
// when the profile cannot be read or is not of `space`. Without `flags`' cmsFLAGS_COPY_ALPHA
// the alpha byte is left as it was.
cmsHTRANSFORM MakeTransform(const uint8_t* profile, size_t size, cmsColorSpaceSignature space,
                            cmsUInt32Number input, cmsUInt32Number flags) {
  if (profile == nullptr || size == 0 || size > UINT32_MAX) return nullptr;
  const Profile embedded{cmsOpenProfileFromMem(profile, static_cast<cmsUInt32Number>(size))};
  if (embedded.Handle == nullptr || cmsGetColorSpace(embedded.Handle) != space) return nullptr;
  const Profile srgb{cmsCreate_sRGBProfile()};
  if (srgb.Handle == nullptr) return nullptr;
  return cmsCreateTransform(embedded.Handle, input, srgb.Handle, ArgbWordFormat, INTENT_PERCEPTUAL,
                            flags);
}

// Converts every word of the bitmap in place as MakeTransform's transform does; false, with
// nothing changed, when there is none.
bool Convert(const uint8_t* profile, size_t size, cmsColorSpaceSignature space,
             cmsUInt32Number input, cmsUInt32Number flags, ArgbBitmap& bitmap) {
  cmsHTRANSFORM transform = MakeTransform(profile, size, space, input, flags);
  if (transform == nullptr) return false;
  for (INT y = 0; y < bitmap.Height; ++y) {
    cmsDoTransform(transform, bitmap.Row(y), bitmap.Row(y),
                   static_cast<cmsUInt32Number>(bitmap.Width));
  }
  cmsDeleteTransform(transform);
  return true;
}

// Whether every pixel's red, green and blue are equal: a grey profile describes only such.
bool IsGrey(const ArgbBitmap& bitmap) {
  for (INT y = 0; y < bitmap.Height; ++y) {
    const uint32_t* row = bitmap.Row(y);
    for (INT x = 0; x < bitmap.Width; ++x) {
      const uint32_t colour = row[x] & 0xFFFFFFu;
      if (colour != (colour & 0xFFu) * 0x010101u) return false;
    }
  }
  return true;
}

}  // namespace

void ConvertToSrgb(const uint8_t* profile, size_t size, ArgbBitmap& bitmap) {
  if (Convert(profile, size, cmsSigRgbData, ArgbWordFormat, cmsFLAGS_COPY_ALPHA, bitmap)) return;
  // A colour picture tagged with a grey profile is shown as its numbers, never made grey.
  if (IsGrey(bitmap)) Convert(profile, size, cmsSigGrayData, GreyWordFormat, 0, bitmap);
}

bool ConvertCmykToSrgb(const uint8_t* profile, size_t size, bool inverted, ArgbBitmap& bitmap) {
  if (!Convert(profile, size, cmsSigCmykData, inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, 0,
               bitmap)) {
    return false;
  }
  // The black ink stood where the alpha is written.
  for (INT y = 0; y < bitmap.Height; ++y) {
    uint32_t* row = bitmap.Row(y);
    for (INT x = 0; x < bitmap.Width; ++x) row[x] |= 0xFF000000u;
  }
  return true;
}

SrgbRows::~SrgbRows() {
  if (Transform != nullptr) cmsDeleteTransform(static_cast<cmsHTRANSFORM>(Transform));
}

void StartSrgbRows(const uint8_t* profile, size_t size, bool grey, SrgbRows* rows) {
  // Without the one-pixel cache, so that several threads may convert rows at once.
  cmsHTRANSFORM transform = MakeTransform(profile, size, cmsSigRgbData, ArgbWordFormat,
                                          cmsFLAGS_COPY_ALPHA | cmsFLAGS_NOCACHE);
  if (transform == nullptr && grey) {
    transform = MakeTransform(profile, size, cmsSigGrayData, GreyWordFormat, cmsFLAGS_NOCACHE);
  }
  rows->Transform = transform;
}

void ConvertSrgbRow(const SrgbRows& rows, uint32_t* pixels, INT count) {
  if (rows.Transform == nullptr || count < 1) return;
  cmsDoTransform(static_cast<cmsHTRANSFORM>(rows.Transform), pixels, pixels,
                 static_cast<cmsUInt32Number>(count));
}
