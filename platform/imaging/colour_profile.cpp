// The conversion through Little CMS, by each profile's perceptual intent.
#include "colour_profile.h"

#include <lcms2.h>

#include <bit>

namespace {

// The byte order in memory of a 32-bit word 0xAARRGGBB.
constexpr cmsUInt32Number ArgbWordFormat =
    std::endian::native == std::endian::little ? TYPE_BGRA_8 : TYPE_ARGB_8;

struct Profile {
  cmsHPROFILE Handle;
  ~Profile() {
    if (Handle != nullptr) cmsCloseProfile(Handle);
  }
};

}  // namespace

void ConvertToSrgb(const uint8_t* profile, size_t size, ArgbBitmap& bitmap) {
  if (profile == nullptr || size == 0 || size > UINT32_MAX) return;
  const Profile embedded{cmsOpenProfileFromMem(profile, static_cast<cmsUInt32Number>(size))};
  if (embedded.Handle == nullptr || cmsGetColorSpace(embedded.Handle) != cmsSigRgbData) return;
  const Profile srgb{cmsCreate_sRGBProfile()};
  if (srgb.Handle == nullptr) return;
  cmsHTRANSFORM transform =
      cmsCreateTransform(embedded.Handle, ArgbWordFormat, srgb.Handle, ArgbWordFormat,
                         INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA);
  if (transform == nullptr) return;
  for (INT y = 0; y < bitmap.Height; ++y) {
    cmsDoTransform(transform, bitmap.Row(y), bitmap.Row(y),
                   static_cast<cmsUInt32Number>(bitmap.Width));
  }
  cmsDeleteTransform(transform);
}
