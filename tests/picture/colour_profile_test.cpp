// A JPEG file's own CMYK or grey profile: its numbers are shown as the profile says, as Little
// CMS converts them, not as plain inks or plain grey. The profiles are made here with Little
// CMS: a CMYK one whose black ink is bluish, so that its colours are far from plain inks, and a
// grey one of gamma 1, far from sRGB's curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "picture/picture_decoder.h"
#include "tests/picture/imaging_fixture.h"
#include "tests/picture/jpeg_fixtures.h"

// Last: it defines TRUE and FALSE as macros, which the platform's header declares as constants.
#include <lcms2.h>

namespace {

struct Profile {
  cmsHPROFILE Handle;
  explicit Profile(cmsHPROFILE handle) : Handle(handle) {}
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;
  ~Profile() {
    if (Handle != nullptr) cmsCloseProfile(Handle);
  }
};

std::vector<uint8_t> Saved(const Profile& profile) {
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile.Handle, nullptr, &size);
  std::vector<uint8_t> bytes(size);
  cmsSaveProfileToMem(profile.Handle, bytes.data(), &size);
  return bytes;
}

// Lab of the plain inks (0 no ink, 1 full), the black ink tinted blue.
cmsInt32Number BluishInks(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  const double ink[4] = {in[0] / 65535.0, in[1] / 65535.0, in[2] / 65535.0, in[3] / 65535.0};
  cmsCIELab lab{};
  const double paper = 1.0 - ink[3];
  lab.L = 100.0 * paper * (1.0 - 0.3 * (ink[0] + ink[1] + ink[2]) / 3.0);
  lab.a = 60.0 * (ink[1] - ink[0]) * paper;
  lab.b = 60.0 * (ink[1] + ink[0]) / 2.0 * paper - 60.0 * ink[2] * paper - 40.0 * ink[3];
  cmsFloat2LabEncoded(out, &lab);
  return TRUE;
}

std::vector<uint8_t> BluishCmykProfile() {
  const Profile profile{cmsCreateProfilePlaceholder(nullptr)};
  // Version 2, whose lut16 tag takes a table alone.
  cmsSetProfileVersion(profile.Handle, 2.1);
  cmsSetDeviceClass(profile.Handle, cmsSigOutputClass);
  cmsSetColorSpace(profile.Handle, cmsSigCmykData);
  cmsSetPCS(profile.Handle, cmsSigLabData);
  cmsPipeline* toLab = cmsPipelineAlloc(nullptr, 4, 3);
  cmsStage* table = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
  cmsStageSampleCLut16bit(table, BluishInks, nullptr, 0);
  cmsPipelineInsertStage(toLab, cmsAT_END, table);
  cmsWriteTag(profile.Handle, cmsSigAToB0Tag, toLab);
  cmsPipelineFree(toLab);
  return Saved(profile);
}

std::vector<uint8_t> LinearGreyProfile() {
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  const Profile profile{cmsCreateGrayProfile(cmsD50_xyY(), linear)};
  cmsFreeToneCurve(linear);
  return Saved(profile);
}

// The file's own numbers as libjpeg gives them: 4 CMYK bytes or 1 grey byte a pixel.
std::vector<uint8_t> RawSamples(const std::vector<uint8_t>& file, bool* adobe) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&info, TRUE);
  if (info.num_components == 4) info.out_color_space = JCS_CMYK;
  jpeg_start_decompress(&info);
  *adobe = info.saw_Adobe_marker != FALSE;
  const size_t row = static_cast<size_t>(info.output_width) * info.output_components;
  std::vector<uint8_t> samples(row * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW at = samples.data() + row * info.output_scanline;
    jpeg_read_scanlines(&info, &at, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return samples;
}

// Little CMS's own conversion of the samples to sRGB, one RGB triple a pixel.
std::vector<uint8_t> ConvertedByLittleCms(const std::vector<uint8_t>& profile,
                                          const std::vector<uint8_t>& samples, bool cmyk,
                                          bool inverted) {
  const Profile embedded{
      cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()))};
  const Profile srgb{cmsCreate_sRGBProfile()};
  const cmsUInt32Number input = !cmyk ? TYPE_GRAY_8 : inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8;
  cmsHTRANSFORM transform =
      cmsCreateTransform(embedded.Handle, input, srgb.Handle, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
  const size_t pixels = samples.size() / (cmyk ? 4 : 1);
  std::vector<uint8_t> rgb(pixels * 3);
  cmsDoTransform(transform, samples.data(), rgb.data(), static_cast<cmsUInt32Number>(pixels));
  cmsDeleteTransform(transform);
  return rgb;
}

int Farthest(uint32_t color, const uint8_t* rgb) {
  const int channels[3] = {static_cast<int>(color >> 16 & 0xFF),
                           static_cast<int>(color >> 8 & 0xFF), static_cast<int>(color & 0xFF)};
  int farthest = 0;
  for (int i = 0; i < 3; ++i) farthest = std::max(farthest, std::abs(channels[i] - rgb[i]));
  return farthest;
}

using ColourProfile = ImagingTest;

TEST_F(ColourProfile, CmykAndGreyFilesAreShownAsTheirOwnProfileSays) {
  const std::vector<uint8_t> cmyk = BluishCmykProfile();
  const std::vector<uint8_t> grey = LinearGreyProfile();
  const struct {
    const char* Name;
    JpegFixture Fixture;
  } cases[] = {
      {"CMYK, Adobe inverted", {40, 30, JCS_CMYK, false, true, cmyk}},
      {"CMYK without Adobe marker", {40, 30, JCS_CMYK, false, false, cmyk}},
      {"YCCK progressive", {40, 30, JCS_YCCK, true, true, cmyk}},
      {"grey", {40, 30, JCS_GRAYSCALE, false, true, grey}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_FALSE(c.Fixture.Profile.empty());
    const std::vector<uint8_t> file = MakeJpeg(c.Fixture);
    bool adobe = false;
    const std::vector<uint8_t> samples = RawSamples(file, &adobe);
    const bool isCmyk = c.Fixture.Stored != JCS_GRAYSCALE;
    const std::vector<uint8_t> expected =
        ConvertedByLittleCms(c.Fixture.Profile, samples, isCmyk, adobe);
    GpBitmap* decoded = DecodePictureText(HexText(file));
    ASSERT_NE(decoded, nullptr);
    int worst = 0;
    int fromPlain = 0;
    for (INT y = 0; y < c.Fixture.Height; ++y) {
      for (INT x = 0; x < c.Fixture.Width; ++x) {
        ARGB color = 0;
        ASSERT_EQ(GdipBitmapGetPixel(decoded, x, y, &color), Ok);
        ASSERT_EQ(color >> 24, 0xFFu);
        const size_t at = static_cast<size_t>(y) * c.Fixture.Width + x;
        worst = std::max(worst, Farthest(color, &expected[at * 3]));
        fromPlain = std::max(fromPlain, ColorDistance(color, FixtureColor(c.Fixture, x, y)));
      }
    }
    EXPECT_LE(worst, 2);
    // The profile made a difference: plain inks or plain grey would be far from it.
    EXPECT_GT(fromPlain, 20);
    GdipDisposeImage(decoded);
  }
}

}  // namespace
